// The players' settings page, Korvane.html (built by the wasm preset), in a
// real headless Chromium: a broken file opened through the file input shows
// the checker's report; the repair downloads the fixer's copy; the editor's
// download reads whole with the values typed; a preview's summary is the
// native korvane-sim's for the same run; and the page fetches nothing from
// outside itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/browser.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string SourceDir = KORVANE_SOURCE_DIR;
const std::string PagePath = KORVANE_PAGE_PATH;
const std::string GoldenDir = SourceDir + "/tests/sim/checker/ini_check";
const int FramesPerMinute = 3600;

std::string Quoted(const std::string& text) {
    return json(text).dump();
}

// The summary without its stack depth, which measures the machine code's
// frames (WebAssembly against x86-64), not what the run did.
std::string WithoutStackDepth(const std::string& summary) {
    return std::regex_replace(summary, std::regex("  Deepest script stack [^\\n]*\\n"), "");
}

class SettingsPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(PagePath)) << PagePath << " is missing: build the wasm preset";
        std::string error;
        ASSERT_TRUE(browser_.Start(1280, 900, &error)) << error;
        ASSERT_TRUE(browser_.AllowDownloads(downloads_.Path().string(), &error)) << error;
        ASSERT_TRUE(browser_.Navigate("file://" + PagePath, &error)) << error;
        ASSERT_TRUE(WaitFor("window.KorvaneReady === true")) << Messages();
    }

    void TearDown() override {
        // Nothing but the page itself and what it makes in memory (the
        // page's own load shows that requests are being watched).
        const std::vector<std::string>& requests = browser_.Requests();
        EXPECT_NE(std::find(requests.begin(), requests.end(), "file://" + PagePath),
                  requests.end());
        for (const std::string& url : browser_.Requests()) {
            const bool inside = url == "file://" + PagePath || url.rfind("blob:", 0) == 0 ||
                                url.rfind("data:", 0) == 0;
            EXPECT_TRUE(inside) << "the page requested " << url;
        }
    }

    // Polls a script condition until it holds, for up to a minute.
    bool WaitFor(const std::string& condition, int seconds = 60) {
        const std::string poll =
            "new Promise((done) => { const t0 = Date.now(); (function again() {"
            " let ok = false; try { ok = !!(" +
            condition +
            "); } catch (e) {}"
            " if (ok || Date.now() - t0 > " +
            std::to_string(seconds * 1000) + ") done(ok); else setTimeout(again, 50); })(); })";
        return browser_.Evaluate(poll) == json(true);
    }

    std::string Text(const std::string& id) {
        const json text =
            browser_.Evaluate("document.getElementById(" + Quoted(id) + ").textContent");
        return text.is_string() ? text.get<std::string>() : std::string();
    }

    void Type(const std::string& id, const std::string& value) {
        browser_.Evaluate("(() => { const e = document.getElementById(" + Quoted(id) +
                          "); e.value = " + Quoted(value) +
                          "; e.dispatchEvent(new Event('input')); })()");
    }

    void OpenThroughInput(const std::string& path) {
        std::string error;
        ASSERT_TRUE(browser_.SetInputFile("#file-input", path, &error)) << error;
        ASSERT_TRUE(WaitFor("document.getElementById('file-name').textContent === " +
                            Quoted(fs::path(path).filename().string())))
            << Messages();
    }

    // The downloaded file once the browser has finished writing it.
    std::string Downloaded(const std::string& name) {
        const fs::path file = downloads_.Path() / name;
        for (int i = 0; i < 600; ++i) {
            if (fs::exists(file) && !fs::exists(file.string() + ".crdownload")) {
                return ReadWholeFile(file.string());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "nothing downloaded as " << name;
        return "";
    }

    std::string Messages() {
        std::string all;
        for (const std::string& m : browser_.Messages()) {
            all += m + "\n";
        }
        return all;
    }

    // korvane-ini-check on a file, in its folder.
    CommandResult NativeCheck(const fs::path& file, const std::string& flag) {
        return RunCommand("cd " + file.parent_path().string() + " && " + KORVANE_INI_CHECK_PATH +
                              " " + flag + " " + file.filename().string(),
                          (work_.Path() / "check.out").string(),
                          (work_.Path() / "check.err").string());
    }

    HeadlessBrowser browser_;
    TempWorkingDirectory work_;
    TempWorkingDirectory downloads_;
};

TEST_F(SettingsPage, ABrokenFileOpenedThroughTheInputShowsTheCheckersReport) {
    // Where reading stops and why, every option's value and meaning, and
    // unknown names with suggestions: the report is the golden one.
    for (const char* name :
         {"space_before_colon", "spawn_rate_without_x", "unknown_names", "byte_order_mark"}) {
        SCOPED_TRACE(name);
        OpenThroughInput(GoldenDir + "/" + name + ".ini");
        const std::string golden = ReadWholeFile(GoldenDir + "/" + name + ".txt");
        EXPECT_EQ(Text("report"), golden);
        const bool passes = golden.find("\nResult: OK") != std::string::npos;
        EXPECT_EQ(Text("file-result"),
                  passes ? "OK: the file reads whole" : "NOT OK: see the report");
    }
}

TEST_F(SettingsPage, TheRepairDownloadsTheFixersCopyWhichReadsWhole) {
    const fs::path broken = work_.Path() / "space_before_colon.ini";
    fs::copy_file(GoldenDir + "/space_before_colon.ini", broken);
    OpenThroughInput(broken.string());
    browser_.Evaluate("document.getElementById('repair').click()");
    const std::string downloaded = Downloaded("space_before_colon.fixed.ini");
    ASSERT_FALSE(downloaded.empty());
    EXPECT_NE(Text("repair-report").find("Changes:"), std::string::npos) << Text("repair-report");

    // The same bytes as the native fixer's copy, and a file that reads whole.
    ASSERT_EQ(NativeCheck(broken, "--fix").status, 0);
    EXPECT_TRUE(downloaded ==
                ReadWholeFile((work_.Path() / "space_before_colon.fixed.ini").string()));
    const fs::path copy = downloads_.Path() / "space_before_colon.fixed.ini";
    CommandResult check = NativeCheck(copy, "");
    EXPECT_EQ(check.status, 0) << check.out;
}

TEST_F(SettingsPage, TheEditorsDownloadReadsWholeWithTheValuesTyped) {
    Type("field-Hotkey", "75");
    Type("field-SpawnOdds", "9");
    Type("field-MinAirplaneHeight", "120.5");
    Type("field-UseSmallList", "1");
    Type("field-UseFullList", "0");
    Type("small-list", "asea\ntaxi, police\nzentoro");
    // The check follows the typing: the unknown name is marked, and the
    // report suggests a known one.
    ASSERT_TRUE(
        WaitFor("document.getElementById('small-unknown').textContent.includes('zentoro')"));
    ASSERT_TRUE(WaitFor("document.getElementById('edit-report').textContent.includes('zentorno')"))
        << Text("edit-report");
    Type("small-list", "asea\ntaxi, police\nzentorno");
    ASSERT_TRUE(WaitFor("document.getElementById('small-unknown').textContent === ''"));
    ASSERT_TRUE(WaitFor("document.getElementById('edit-result').textContent.startsWith('OK')"))
        << Text("edit-report");

    browser_.Evaluate("document.getElementById('download').click()");
    ASSERT_FALSE(Downloaded("Korvane.ini").empty());
    CommandResult check = NativeCheck(downloads_.Path() / "Korvane.ini", "--json");
    ASSERT_EQ(check.status, 0) << check.out;
    const json report = json::parse(check.out);
    EXPECT_EQ(report["settings"]["Hotkey"], 0x75);
    EXPECT_EQ(report["settings"]["SpawnOdds"], 9);
    EXPECT_EQ(report["settings"]["MinAirplaneHeight"], 120.5);
    EXPECT_EQ(report["settings"]["UseSmallList"], 1);
    EXPECT_EQ(report["settings"]["UseFullList"], 0);
    // A list gives its names first; the places after them keep their
    // built-in names.
    const json small = report["small_list"];
    ASSERT_GE(small.size(), 4u);
    EXPECT_EQ(json(std::vector<json>(small.begin(), small.begin() + 4)),
              json({"asea", "taxi", "police", "zentorno"}));
}

TEST_F(SettingsPage, APreviewsSummaryIsTheNativeRunsAndItsReplayIsShown) {
    Type("field-SpawnOdds", "3");
    ASSERT_TRUE(WaitFor("document.getElementById('edit-result').textContent.startsWith('OK')"));
    const json preview = browser_.Evaluate("KorvanePage.preview(2, 1)");
    ASSERT_TRUE(preview.is_object()) << browser_.LastError() << Messages();
    ASSERT_EQ(preview["status"], 0) << preview.dump();
    EXPECT_GT(preview["progressUpdates"].get<int>(), 0) << "the progress bar never moved";
    EXPECT_TRUE(WaitFor("document.getElementById('replay').srcdoc.includes('replay-data')"));

    // The same scenario, seed and settings natively, named the same way.
    work_.Write("preview.ini", preview["ini"].get<std::string>());
    CommandResult native =
        RunCommand("cd " + SourceDir + "/sim/scenarios && " + KORVANE_SIM_PATH + " --plugin " +
                       KORVANE_PLUGIN_PATH + " --scenario town.json --frames " +
                       std::to_string(2 * FramesPerMinute) + " --seed 1 --ini " +
                       (work_.Path() / "preview.ini").string(),
                   (work_.Path() / "sim.out").string(), (work_.Path() / "sim.err").string());
    ASSERT_EQ(native.status, 0) << native.err;
    EXPECT_NE(native.out.find("Frames                   7200 of 7200"), std::string::npos)
        << native.out;
    EXPECT_EQ(WithoutStackDepth(preview["summary"].get<std::string>()),
              WithoutStackDepth(native.out));
}

}  // namespace
