// korvane-sim as a player runs it: a separate process that loads a plug-in
// the way the game does, runs the frames, writes the trace and the summary,
// and fails loudly on host errors. The stand-in plug-in exercises the host;
// the real one shows that it loads and switches on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/chaos/chaos.h"
#include "support/process.h"
#include "support/sim_run.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

const int Numpad3 = 0x63;

// A run with its trace read back.
struct TracedRun : SimRun {
    std::vector<json> trace;

    std::vector<json> Calls(const std::string& op) const {
        std::vector<json> calls;
        for (const json& entry : trace) {
            if (entry["op"] == op) {
                calls.push_back(entry);
            }
        }
        return calls;
    }
};

class SimRunnerTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        dir.Write(name, text);
        return (dir.Path() / name).string();
    }
    // A small world: the player, and the hotkey down on frames 3 to 7.
    std::string Scenario(const std::string& extra = "") {
        return Write("scenario.json", R"({"player": {"position": [0, 0, 0]}, "keys": [
            {"frame": 3, "key": 99, "down": true}, {"frame": 8, "key": 99, "down": false}])" +
                                          extra + "}");
    }
    // Runs korvane-sim with `args`, the stand-in plug-in in `fakeMode` (or the
    // real one when empty), and a trace.
    // The stand-in plug-in in `fakeMode`, or the real one when empty.
    static SimSetup Setup(const std::string& fakeMode) {
        return fakeMode.empty()
                   ? SimSetup{"", "", ""}
                   : SimSetup{KORVANE_FAKE_PLUGIN_PATH, "KORVANE_FAKE_PLUGIN=" + fakeMode, ""};
    }
    TracedRun Sim(const std::string& args, const std::string& fakeMode = "loop") {
        std::string trace = (dir.Path() / "trace.jsonl").string();
        std::filesystem::remove(trace);
        TracedRun run;
        static_cast<SimRun&>(run) = RunSim(dir.Path(), args + " --trace " + trace, Setup(fakeMode));
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            run.trace.push_back(json::parse(line));
        }
        return run;
    }
    TempWorkingDirectory dir;
};

TEST_F(SimRunnerTest, RunsTheRegisteredScriptFrameByFrame) {
    TracedRun run = Sim("--scenario " + Scenario() + " --frames 40 --seed 5");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_GE(run.trace.size(), 3u);
    EXPECT_EQ(run.trace.front()["op"], "scriptRegister");
    EXPECT_EQ(run.trace.front()["frame"], 0);
    EXPECT_EQ(run.trace.back()["op"], "scriptUnregister");
    EXPECT_EQ(run.trace.back()["frame"], 40);

    // Passes of one frame, and a pass of six after each scriptWait(100).
    std::vector<json> waits = run.Calls("scriptWait");
    std::vector<int> frames;
    for (const json& wait : waits) {
        frames.push_back(wait["frame"]);
    }
    std::vector<int> expected = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  15, 16, 17, 18, 19,
                                 20, 21, 22, 23, 24, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(waits[9]["args"], json::array({100}));

    // The scripted hotkey reaches the plug-in, and its release switches it on.
    std::vector<json> keys = run.Calls("GetAsyncKeyState");
    ASSERT_EQ(keys.size(), waits.size());
    for (const json& key : keys) {
        int frame = key["frame"];
        EXPECT_EQ(key["args"], json::array({Numpad3}));
        EXPECT_EQ(key["ret"], frame >= 3 && frame < 8 ? 32768 : 0) << "frame " << frame;
    }
    std::vector<json> on = run.Calls("SetAllLowPriorityVehicleGeneratorsActive");
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0]["frame"], 8);

    EXPECT_NE(run.out.find("Native calls             31"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("registered; running at the end"), std::string::npos) << run.out;
}

TEST_F(SimRunnerTest, HostErrorsFailTheRun) {
    struct Case {
        const char* mode;
        const char* reported;
    };
    const Case cases[] = {
        {"unknown-hash", "unknown native hash 0x0123456789ABCDEF"},
        {"wrong-slots", "GetPlayerPed (0xD80958FC74E988A6) takes 0 argument slots"},
        {"wait-in-attach", "scriptWait(0) called outside the script fiber"},
        {"no-register", "the plug-in registered no script"},
    };
    std::string scenario = Scenario();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TracedRun run = Sim("--scenario " + scenario + " --frames 20", c.mode);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.reported), std::string::npos) << run.err;
        EXPECT_NE(run.out.find("The run FAILED"), std::string::npos) << run.out;
        const json& error = run.summary["hostError"];
        ASSERT_TRUE(error.is_string()) << run.summary.dump(2);
        EXPECT_NE(run.out.find("The run FAILED: " + error.get<std::string>() + "\n"),
                  std::string::npos)
            << run.out;
        EXPECT_TRUE(run.Calls("scriptWait").empty()) << "the script never went on";
    }
}

TEST_F(SimRunnerTest, ScriptThatReturnsEndsTheRunWell) {
    TracedRun run = Sim("--scenario " + Scenario() + " --frames 10", "return");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Calls("GetPlayerPed").size(), 3u);
    EXPECT_NE(run.out.find("its script returned"), std::string::npos) << run.out;
}

// The run works in a folder of its own; a restart still finds a scenario
// named relative to where korvane-sim was started.
TEST_F(SimRunnerTest, ARestartReloadsAScenarioGivenByARelativePath) {
    Scenario();
    // The real plug-in: the stand-in keeps memory on its fiber's stack, which
    // a restart drops.
    TracedRun run = Sim("--scenario scenario.json --frames 6 --restart-at 4", "");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("cannot load the scenario again"), std::string::npos) << run.err;
    EXPECT_EQ(run.Figure("/scriptRestarts/count"), 1) << run.out;
}

TEST_F(SimRunnerTest, SettingsFilesArePlacedInAFreshWorkingDirectory) {
    std::string ini = Write("mine.ini", "first line of mine\n");
    std::string sibling = Write("sibling.ini", "sibling's first\n");
    Write("from-scenario.ini", "the scenario's own\n");
    std::string scenario = Scenario(R"(, "ini": "from-scenario.ini")");
    struct Case {
        std::string args;
        const char* korvane;
        const char* palvenor;
    };
    const Case cases[] = {
        {"--ini " + ini + " --sibling-ini " + sibling, "first line of mine", "sibling's first"},
        {"", "the scenario's own", "-"},
    };
    std::vector<std::string> workDirs;
    for (const Case& c : cases) {
        TracedRun run = Sim("--scenario " + scenario + " --frames 2 " + c.args, "files");
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<json> shown = run.Calls("GetHashKey");
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[1]["args"][0], c.korvane);
        EXPECT_EQ(shown[2]["args"][0], c.palvenor);
        workDirs.push_back(shown[0]["args"][0]);
    }
    EXPECT_NE(workDirs[0], workDirs[1]);
    for (const std::string& workDir : workDirs) {
        EXPECT_NE(workDir, dir.Path().string());
        EXPECT_FALSE(std::filesystem::exists(workDir)) << "removed after the run: " << workDir;
    }
}

TEST_F(SimRunnerTest, RunsThatCannotBeSetUp) {
    std::string scenario = Scenario();
    Write("broken.json", "{\"player\": ");
    const std::string cases[] = {
        "--scenario " + (dir.Path() / "missing.json").string(),
        "--scenario " + (dir.Path() / "broken.json").string(),
        "--scenario " + scenario + " --plugin " + (dir.Path() / "missing.so").string(),
        "--scenario " + scenario + " --ini " + (dir.Path() / "missing.ini").string(),
        "--scenario " + scenario + " --frames many",
        "--frames 10",
    };
    for (const std::string& args : cases) {
        TracedRun run = Sim(args, "");
        EXPECT_EQ(run.status, 2) << args << "\n" << run.err;
        EXPECT_FALSE(run.err.empty()) << args;
    }
}

TEST_F(SimRunnerTest, RealPluginLoadsFromBesideTheSimulatorAndSwitchesOn) {
    std::string scenario = Scenario();
    TracedRun first = Sim("--scenario " + scenario + " --frames 120 --seed 9", "");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.trace.front()["op"], "scriptRegister");
    EXPECT_EQ(first.Calls("SetAllLowPriorityVehicleGeneratorsActive").size(), 1u);
    std::string firstTrace = ReadWholeFile((dir.Path() / "trace.jsonl").string());

    TracedRun second = Sim("--scenario " + scenario + " --frames 120 --seed 9", "");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(ReadWholeFile((dir.Path() / "trace.jsonl").string()), firstTrace)
        << "the same scenario and seed give the same run";
}

// The printed summary's lines: label and value, split where the label's
// column ends; `section` is the heading above them.
std::map<std::string, std::string> SummaryLines(const std::string& text,
                                                const std::string& section) {
    std::map<std::string, std::string> lines;
    std::istringstream in(text);
    std::string heading;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("  ", 0) != 0) {
            heading = line;
        } else if (heading.rfind(section, 0) == 0 && line.size() > 27 && line[2] != ' ') {
            std::string label = line.substr(2, 25);
            label.erase(label.find_last_not_of(' ') + 1);
            lines[label] = line.substr(27);
        }
    }
    return lines;
}

// A count by type as the printed summary writes it.
std::string ByTypeText(const json& count) {
    std::string parts;
    for (const auto& [type, n] : count.at("byType").items()) {
        parts += (parts.empty() ? "" : ", ") + type + " " + std::to_string(n.get<int>());
    }
    const std::string total = std::to_string(count.at("total").get<int>());
    return parts.empty() ? total : total + " (" + parts + ")";
}

TEST_F(SimRunnerTest, TheSummaryAsJsonHoldsTheFiguresOfThePrintedSummary) {
    // The real plug-in under chaos, so that every section has figures.
    const std::string chaosTown =
        std::string(KORVANE_SOURCE_DIR) + "/sim/scenarios/chaos_town.json";
    TracedRun run = Sim("--scenario " + chaosTown + " --frames 1200 --seed 2 --chaos 0.2", "");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    json j = run.summary;  // a missing key reads as null and fails the test
    ASSERT_TRUE(j.is_object()) << "no summary file";

    const auto head = SummaryLines(run.out, "Korvane in the simulated world");
    EXPECT_EQ(head.at("Version"), j["version"]);
    EXPECT_EQ(head.at("Scenario"), chaosTown + ", seed 2");
    EXPECT_EQ(j["scenario"], chaosTown);
    EXPECT_EQ(j["seed"], 2);
    EXPECT_EQ(head.at("Frames").rfind("1200 of 1200 (20.0 s of game time)", 0), 0u);
    EXPECT_EQ(j["frames"]["run"], 1200);
    EXPECT_EQ(j["frames"]["requested"], 1200);
    EXPECT_NEAR(j["frames"]["gameSeconds"].get<double>(), 20.0, 1e-4);
    EXPECT_EQ(head.at("Plug-in"), "registered; running at the end");
    EXPECT_EQ(j["plugin"], json({{"registered", true}, {"scriptReturned", false}}));
    EXPECT_EQ(head.at("Script restarts"), std::to_string(j["scriptRestarts"]["count"].get<int>()));
    EXPECT_EQ(j["scriptRestarts"]["count"], j["scriptRestarts"]["frames"].size());
    EXPECT_EQ(head.at("Deepest script stack"),
              std::to_string(j["deepestScriptStackBytes"].get<long>()) + " bytes");
    EXPECT_GT(j["deepestScriptStackBytes"].get<long>(), 0);

    const auto did = SummaryLines(run.out, "What the plug-in did");
    json& p = j["pluginDid"];
    EXPECT_EQ(did.at("Vehicles created"), ByTypeText(p["vehiclesCreated"]));
    EXPECT_EQ(did.at("Replacements"), ByTypeText(p["replacements"]));
    EXPECT_EQ(did.at("Road-node spawns"), ByTypeText(p["roadNodeSpawns"]));
    const std::pair<const char*, const char*> counts[] = {
        {"Vehicles deleted", "vehiclesDeleted"},
        {"Peds created", "pedsCreated"},
        {"Peds adopted", "pedsAdopted"},
        {"Peds deleted", "pedsDeleted"},
        {"Entities released", "entitiesReleased"},
        {"Plates written", "platesWritten"},
        {"Parachutes given", "parachutesGiven"},
        {"Aircraft tasks", "aircraftTasks"},
        {"Rockets fired", "rocketsFired"},
        {"Largest TrackedPeds", "largestTrackedPeds"},
        {"Largest TrackedVehicles", "largestTrackedVehicles"},
        {"Native calls", "nativeCalls"},
    };
    for (const auto& [label, key] : counts) {
        EXPECT_EQ(did.at(label), std::to_string(p[key].get<long>())) << label;
    }
    EXPECT_GT(p["nativeCalls"].get<long>(), 0);
    ASSERT_FALSE(p["statusTexts"].empty());
    for (size_t i = 0; i < p["statusTexts"].size() && i < 15; ++i) {
        char times[32];
        std::snprintf(times, sizeof times, "    %8d  ", p["statusTexts"][i]["times"].get<int>());
        // The printed summary writes a line break in a text as \n.
        std::string text;
        for (char ch : p["statusTexts"][i]["text"].get<std::string>()) {
            text += ch == '\n' ? std::string("\\n") : std::string(1, ch);
        }
        const std::string line = times + ("\"" + text + "\"\n");
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    }

    const auto world = SummaryLines(run.out, "What the world did");
    json& w = j["worldDid"];
    EXPECT_EQ(world.at("Ambient vehicles"),
              std::to_string(w["ambientVehiclesSpawned"].get<long>()) + " spawned");
    EXPECT_EQ(world.at("Ambient peds"),
              std::to_string(w["ambientPedsSpawned"].get<long>()) + " spawned");
    EXPECT_EQ(world.at("Cleaned up"),
              std::to_string(w["entitiesCleanedUp"].get<long>()) + " entities far from the player");
    EXPECT_EQ(world.at("Parachute landings"), std::to_string(w["parachuteLandings"].get<long>()));
    EXPECT_EQ(world.at("Fatal falls"), std::to_string(w["fatalFalls"].get<long>()));
    EXPECT_EQ(world.at("In the world now"), std::to_string(w["vehiclesNow"].get<long>()) +
                                                " vehicles, " +
                                                std::to_string(w["pedsNow"].get<long>()) + " peds");

    json& c = j["chaos"];
    ASSERT_TRUE(c.is_object());
    EXPECT_EQ(c["rate"], 0.2);
    EXPECT_NE(run.out.find("Chaos (rate 0.2): " + std::to_string(c["faultsInjected"].get<long>()) +
                           " faults injected\n"),
              std::string::npos)
        << run.out;
    const auto chaos = SummaryLines(run.out, "Chaos (rate");
    long injected = 0;
    for (int k = 0; k < static_cast<int>(sim::ChaosKind::Count); ++k) {
        const auto kind = static_cast<sim::ChaosKind>(k);
        json& counted = c["kinds"][sim::ChaosKindName(kind)];
        std::string text = std::to_string(counted["count"].get<long>());
        std::string parts;
        for (const auto& [detail, n] : counted["details"].items()) {
            parts += (parts.empty() ? "" : ", ") + detail + " " + std::to_string(n.get<long>());
        }
        EXPECT_EQ(chaos.at(sim::ChaosKindLabel(kind)),
                  parts.empty() ? text : text + " (" + parts + ")")
            << sim::ChaosKindName(kind);
        injected += kind == sim::ChaosKind::GoneHandleQuery ? 0 : counted["count"].get<long>();
    }
    EXPECT_EQ(c["faultsInjected"], injected);
    EXPECT_GT(injected, 0);
    json& pass = c["longestPass"];
    EXPECT_EQ(
        chaos.at("Longest pass").rfind(std::to_string(pass["frames"].get<int>()) + " frames", 0),
        0u);
    EXPECT_NE(chaos.at("Longest pass")
                  .find(", ending on frame " + std::to_string(pass["endFrame"].get<int>()) +
                        ", of " + std::to_string(pass["passes"].get<long>()) + " passes"),
              std::string::npos)
        << chaos.at("Longest pass");
    EXPECT_EQ(chaos.at("Player's car deleted"),
              std::to_string(c["playerCarDeletedByScript"].get<long>()) + " times by the plug-in");
    EXPECT_EQ(
        chaos.at("Gone entities tracked"),
        "at most " + std::to_string(c["mostGoneTracked"]["peds"].get<int>()) + " peds and " +
            std::to_string(c["mostGoneTracked"]["vehicles"].get<int>()) +
            " vehicles at once (pools: " + std::to_string(c["poolLimits"]["peds"].get<int>()) +
            " peds, " + std::to_string(c["poolLimits"]["vehicles"].get<int>()) + " vehicles)");
    EXPECT_TRUE(j["hostError"].is_null());
}

TEST_F(SimRunnerTest, TheSummaryAsJsonIsOnlyWhatWasAskedFor) {
    // Without chaos there is no chaos section; with --quiet the file is
    // written all the same.
    TracedRun quiet = Sim("--scenario " + Scenario() + " --frames 20 --quiet");
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_TRUE(quiet.out.empty()) << quiet.out;
    ASSERT_TRUE(quiet.summary.is_object());
    EXPECT_TRUE(quiet.summary["chaos"].is_null());
    EXPECT_EQ(quiet.summary["frames"]["run"], 20);

    // A summary file that cannot be written stops the run before it starts.
    const std::string bad = (dir.Path() / "no" / "such" / "summary.json").string();
    SimSetup setup = Setup("loop");
    setup.summaryJson = bad;
    const std::string trace = (dir.Path() / "bad.jsonl").string();
    SimRun run =
        RunSim(dir.Path(), "--scenario " + Scenario() + " --frames 20 --trace " + trace, setup);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot write the summary file " + bad), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_FALSE(std::filesystem::exists(trace)) << "the run started";
}

TEST_F(SimRunnerTest, TraceDiffToolReportsTheFirstDifference) {
    std::string a = Write("a.jsonl", "{\"op\":\"X\",\"args\":[1.0]}\n{\"op\":\"Y\"}\n");
    std::string b = Write("b.jsonl", "{\"op\":\"X\",\"args\":[1.00001]}\n{\"op\":\"Y\"}\n");
    std::string c = Write("c.jsonl", "{\"op\":\"X\",\"args\":[1.00001]}\n{\"op\":\"Z\"}\n");
    struct Case {
        std::string left, right;
        int status;
    };
    const Case cases[] = {{a, b, 0}, {a, c, 1}, {a, (dir.Path() / "none").string(), 2}};
    for (const Case& cs : cases) {
        std::string out = (dir.Path() / "diff.txt").string();
        int raw = std::system(
            (std::string(KORVANE_TRACE_DIFF_PATH) + " " + cs.left + " " + cs.right + " >" + out)
                .c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), cs.status) << cs.right;
        if (cs.status == 1) {
            EXPECT_NE(ReadWholeFile(out).find("differ at entry 2, in op"), std::string::npos)
                << ReadWholeFile(out);
        }
    }
}

}  // namespace
