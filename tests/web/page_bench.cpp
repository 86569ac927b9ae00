// korvane_page_bench: the players' page's figures in headless Chromium, for
// scripts/bench-wasm-page.sh. Prints the page's size, the time from choosing
// a file to its report (the first and the fastest of RUNS openings of a
// broken golden file), the time of a preview of MINUTES minutes of the town
// (worker, run and replay page), and whether the preview's summary is the
// native run's.
//
//   korvane_page_bench PAGE KORVANE_SIM PLUGIN MINUTES RUNS
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "support/browser.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

int Fail(const std::string& message) {
    std::fprintf(stderr, "korvane_page_bench: %s\n", message.c_str());
    return 2;
}

std::string WithoutStackDepth(const std::string& summary) {
    return std::regex_replace(summary, std::regex("  Deepest script stack [^\\n]*\\n"), "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        return Fail("usage: korvane_page_bench PAGE KORVANE_SIM PLUGIN MINUTES RUNS");
    }
    const std::string page = fs::absolute(argv[1]).string();
    const std::string sim = fs::absolute(argv[2]).string();
    const std::string plugin = fs::absolute(argv[3]).string();
    const int minutes = std::atoi(argv[4]);
    const int runs = std::max(1, std::atoi(argv[5]));
    const std::string source = KORVANE_SOURCE_DIR;
    TempWorkingDirectory work;

    HeadlessBrowser browser;
    std::string error;
    if (!browser.Start(1280, 900, &error) || !browser.Navigate("file://" + page, &error)) {
        return Fail(error);
    }
    const std::string ready =
        "new Promise((done) => { (function again() { if (window.KorvaneReady) done(true);"
        " else setTimeout(again, 20); })(); })";
    if (browser.Evaluate(ready) != json(true)) {
        return Fail("the page never became ready");
    }

    // Each opening is of a file of another name, so that every one is a
    // change the page must report.
    double fastestReport = -1.0;
    double firstReport = -1.0;
    for (int i = 0; i < runs; ++i) {
        const std::string name = "broken" + std::to_string(i) + ".ini";
        fs::copy_file(source + "/tests/sim/checker/ini_check/space_before_colon.ini",
                      work.Path() / name);
        if (!browser.SetInputFile("#file-input", (work.Path() / name).string(), &error)) {
            return Fail(error);
        }
        const json ms = browser.Evaluate(
            "new Promise((done) => { (function again() {"
            " if (document.getElementById('file-name').textContent === '" +
            name + "') done(window.KorvaneLastReportMs); else setTimeout(again, 5); })(); })");
        if (!ms.is_number()) {
            return Fail("no report of " + name);
        }
        const double value = ms.get<double>();
        fastestReport = fastestReport < 0 ? value : std::min(fastestReport, value);
        firstReport = firstReport < 0 ? value : firstReport;
    }

    const json preview =
        browser.Evaluate("KorvanePage.preview(" + std::to_string(minutes) + ", 1)");
    if (!preview.is_object() || preview["status"] != 0) {
        return Fail("the preview failed: " + browser.LastError() + " " + preview.dump());
    }
    work.Write("preview.ini", preview["ini"].get<std::string>());
    CommandResult native =
        RunCommand("cd " + source + "/sim/scenarios && " + sim + " --plugin " + plugin +
                       " --scenario town.json --frames " + std::to_string(minutes * 3600) +
                       " --seed 1 --ini " + (work.Path() / "preview.ini").string(),
                   (work.Path() / "sim.out").string(), (work.Path() / "sim.err").string());
    const bool same =
        native.status == 0 &&
        WithoutStackDepth(native.out) == WithoutStackDepth(preview["summary"].get<std::string>());
    bool offline = true;
    for (const std::string& url : browser.Requests()) {
        offline = offline && (url == "file://" + page || url.rfind("blob:", 0) == 0 ||
                              url.rfind("data:", 0) == 0);
    }

    const double size = static_cast<double>(fs::file_size(page));
    std::printf("page:            %.0f bytes (%.2f MB)\n", size, size / 1e6);
    std::printf(
        "report:          %.0f ms from choosing the file (the first; fastest of %d: %.0f ms)\n",
        firstReport, runs, fastestReport);
    std::printf("preview:         %.1f s for %d minutes (%d frames), the replay page included\n",
                preview["ms"].get<double>() / 1000.0, minutes, minutes * 3600);
    std::printf("replay page:     %.0f bytes\n", preview["htmlBytes"].get<double>());
    std::printf("summary:         %s\n",
                same ? "identical to native korvane-sim's (but the stack depth)" : "DIFFERS");
    std::printf("requests:        %s\n", offline ? "none outside the page" : "SOME OUTSIDE");
    return same && offline ? 0 : 1;
}
