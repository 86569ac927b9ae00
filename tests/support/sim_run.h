// korvane-sim run from a test the way a player runs it: a separate process
// that loads a plug-in, with its printed summary, its error output, its exit
// status and its summary as JSON (--summary-json) to read back.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/process.h"

struct SimRun {
    int status = -1;
    std::string out;         // the printed summary
    std::string err;         // what it reported
    nlohmann::json summary;  // the summary as JSON; null when none was written

    // The number at `pointer` in the summary ("/pluginDid/rocketsFired"), -1
    // when there is none.
    long Figure(const std::string& pointer) const {
        const nlohmann::json::json_pointer at(pointer);
        if (!summary.is_object() || !summary.contains(at) || !summary[at].is_number()) {
            return -1;
        }
        return summary[at].get<long>();
    }
};

// How korvane-sim is run, besides its arguments.
struct SimSetup {
    std::string plugin = KORVANE_PLUGIN_PATH;  // empty: korvane-sim's default, beside it
    std::string environment;                   // "NAME=value", empty for none
    std::string summaryJson;                   // empty: summary.json in the run's folder
};

// Runs korvane-sim with `args`; its output and its summary go to files in
// `dir`, which later runs in the same folder overwrite.
inline SimRun RunSim(const std::filesystem::path& dir, const std::string& args,
                     const SimSetup& setup = SimSetup()) {
    const std::string summaryPath =
        setup.summaryJson.empty() ? (dir / "summary.json").string() : setup.summaryJson;
    std::error_code ignored;
    std::filesystem::remove(summaryPath, ignored);
    std::string command = setup.environment.empty() ? "" : setup.environment + " ";
    command += std::string(KORVANE_SIM_PATH) + " --summary-json " + summaryPath;
    if (!setup.plugin.empty()) {
        command += " --plugin " + setup.plugin;
    }
    CommandResult result =
        RunCommand(command + " " + args, (dir / "out.txt").string(), (dir / "err.txt").string());
    SimRun run;
    run.status = result.status;
    run.out = std::move(result.out);
    run.err = std::move(result.err);
    const std::string summary = ReadWholeFile(summaryPath);
    if (!summary.empty()) {
        run.summary = nlohmann::json::parse(summary, nullptr, false);
    }
    return run;
}
