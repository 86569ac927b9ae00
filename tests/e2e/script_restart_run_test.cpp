// A game reload as korvane-sim plays it: the host drops the script's fiber,
// rebuilds the world and starts ScriptMain again. The plug-in starts afresh
// (its first pass is the first pass of the run again, handles aside), and a
// fiber dropped in the middle of a pass leaves nothing behind (the sanitizer
// build's leak checker fails the run otherwise).
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/sim_run.h"
#include "support/temp_dir.h"

namespace {

const std::string Town = std::string(KORVANE_SOURCE_DIR) + "/sim/scenarios/town.json";

using nlohmann::json;

class ScriptRestartRunTest : public ::testing::Test {
protected:
    SimRun Sim(const std::string& scenario, const std::string& args) {
        return RunSim(dir.Path(), "--scenario " + scenario + " --seed 1 " + args);
    }
    std::string Path(const std::string& name) const { return (dir.Path() / name).string(); }

    // The trace's lines as text; only the few a test looks at are parsed.
    static std::vector<std::string> Lines(const std::string& path) {
        std::vector<std::string> lines;
        std::istringstream text(ReadWholeFile(path));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(std::move(line));
        }
        return lines;
    }
    static bool IsOp(const std::string& line, const std::string& op) {
        return line.find("\"op\":\"" + op + "\"") != std::string::npos;
    }
    // The entries of one pass: from just after line `start` up to its scriptWait.
    static std::vector<json> PassAfter(const std::vector<std::string>& trace, size_t start) {
        std::vector<json> pass;
        for (size_t i = start + 1; i < trace.size(); ++i) {
            pass.push_back(json::parse(trace[i]));
            if (IsOp(trace[i], "scriptWait")) {
                break;
            }
        }
        return pass;
    }
    static size_t IndexOf(const std::vector<std::string>& trace, const std::string& op,
                          size_t from = 0) {
        for (size_t i = from; i < trace.size(); ++i) {
            if (IsOp(trace[i], op)) {
                return i;
            }
        }
        return trace.size();
    }
    // Whether `a` and `b` are the same but for entity handles, which must map
    // one to one (every old handle to the same new one).
    static bool SameButHandles(const json& a, const json& b, std::map<int64_t, int64_t>* handles) {
        if (a.is_number_integer() && b.is_number_integer() && a != b) {
            const int64_t from = a.get<int64_t>();
            const int64_t to = b.get<int64_t>();
            if (from < 1000 || to < 1000) {
                return false;  // handles start at 1000; anything smaller is a value
            }
            auto [it, added] = handles->emplace(from, to);
            return added ? true : it->second == to;
        }
        if (a.type() != b.type() || a.size() != b.size()) {
            return false;
        }
        if (a.is_array()) {
            for (size_t i = 0; i < a.size(); ++i) {
                if (!SameButHandles(a[i], b[i], handles)) {
                    return false;
                }
            }
            return true;
        }
        return a == b;
    }
    TempWorkingDirectory dir;
};

TEST_F(ScriptRestartRunTest, TheFirstPassAfterARestartIsTheFirstPassOfTheRun) {
#ifdef KORVANE_SANITIZE_BUILD
    const std::string frames = "3000", restartFrame = "1200";
#else
    const std::string frames = "6000", restartFrame = "2400";
#endif
    SimRun run = Sim(Town, "--frames " + frames + " --restart-at " + restartFrame + " --trace " +
                               Path("t.jsonl"));
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(run.Figure("/scriptRestarts/count"), 1) << run.out;

    const std::vector<std::string> trace = Lines(Path("t.jsonl"));
    const size_t restart = IndexOf(trace, "scriptRestart");
    ASSERT_LT(restart, trace.size());
    EXPECT_EQ(trace[restart],
              "{\"frame\":" + restartFrame + ",\"op\":\"scriptRestart\",\"args\":[],\"ret\":null}")
        << "the host's own entry, as documented";
    EXPECT_EQ(IndexOf(trace, "scriptRestart", restart + 1), trace.size()) << "once";

    const std::vector<json> first = PassAfter(trace, IndexOf(trace, "scriptRegister"));
    const std::vector<json> again = PassAfter(trace, restart);
    ASSERT_EQ(again.size(), first.size());
    std::map<int64_t, int64_t> handles;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i]["op"], first[i]["op"]) << "entry " << i;
        EXPECT_TRUE(SameButHandles(first[i]["args"], again[i]["args"], &handles))
            << first[i].dump() << "\n"
            << again[i].dump();
        EXPECT_TRUE(SameButHandles(first[i]["ret"], again[i]["ret"], &handles))
            << first[i].dump() << "\n"
            << again[i].dump();
    }
    EXPECT_FALSE(handles.empty()) << "the player is a new entity";
    for (const auto& [from, to] : handles) {
        EXPECT_GT(to, from) << "new entities take new handles";
    }

    // Switched off again, and nobody presses the hotkey: nothing is created.
    for (size_t i = restart; i < trace.size(); ++i) {
        EXPECT_EQ(trace[i].find("\"op\":\"Create"), std::string::npos) << trace[i];
        EXPECT_FALSE(IsOp(trace[i], "SetAllLowPriorityVehicleGeneratorsActive")) << trace[i];
    }
}

TEST_F(ScriptRestartRunTest, AFiberDroppedMidPassLeavesNothingBehind) {
    // On frame 100 the plug-in pauses a second after a spawn, in the middle
    // of its vehicle phase: frame 130 drops it there.
    SimRun run = Sim(Town, "--frames 400 --restart-at 130 --trace " + Path("t.jsonl"));
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(run.err.find("LeakSanitizer"), std::string::npos) << run.err;
    const std::vector<std::string> trace = Lines(Path("t.jsonl"));
    const size_t restart = IndexOf(trace, "scriptRestart");
    ASSERT_LT(restart, trace.size());
    size_t lastWait = restart;
    while (lastWait > 0 && !IsOp(trace[lastWait], "scriptWait")) {
        --lastWait;
    }
    const json wait = json::parse(trace[lastWait]);
    ASSERT_EQ(wait["op"], "scriptWait");
    EXPECT_EQ(wait["args"][0], 1000) << "the fixture drops the fiber mid-pause";
    EXPECT_EQ(json::parse(trace[restart])["frame"], 130);
    EXPECT_EQ(run.Figure("/scriptRestarts/count"), 1) << run.out;
}

TEST_F(ScriptRestartRunTest, TheScenarioFieldAndTheOptionRestartAlike) {
    json scenario = json::parse(ReadWholeFile(Town));
    scenario["ini"] = std::string(KORVANE_SOURCE_DIR) + "/dist/Korvane.ini";
    scenario["scriptRestarts"] = {300, 900};
    dir.Write("restarts.json", scenario.dump());
    SimRun field = Sim(Path("restarts.json"), "--frames 1200 --trace " + Path("a.jsonl"));
    SimRun option =
        Sim(Town, "--frames 1200 --restart-at 900 --restart-at 300 --trace " + Path("b.jsonl"));
    ASSERT_EQ(field.status, 0) << field.err;
    ASSERT_EQ(option.status, 0) << option.err;
    EXPECT_EQ(field.Figure("/scriptRestarts/count"), 2) << field.out;
    EXPECT_TRUE(ReadWholeFile(Path("a.jsonl")) == ReadWholeFile(Path("b.jsonl")));

    scenario["scriptRestarts"] = {-1};
    dir.Write("bad.json", scenario.dump());
    SimRun bad = Sim(Path("bad.json"), "--frames 10");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("scriptRestarts[0]"), std::string::npos) << bad.err;
}

TEST_F(ScriptRestartRunTest, ChaosRestartsTheScriptAndRefusesItsAllocations) {
    const std::string chaosTown =
        std::string(KORVANE_SOURCE_DIR) + "/sim/scenarios/chaos_town.json";
    SimRun run = Sim(chaosTown, "--frames 3000 --chaos 0.2");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const size_t chaos = run.out.find("Chaos (rate");
    ASSERT_NE(chaos, std::string::npos) << run.out;
    const long restarts = run.Figure("/chaos/kinds/scriptRestart/count");
    EXPECT_GT(restarts, 0) << run.out;
    EXPECT_EQ(run.Figure("/scriptRestarts/count"), restarts) << "every restart here is chaos's";
    EXPECT_GT(run.Figure("/chaos/kinds/allocationRefused/count"), 0) << run.out;
    // After a restart by chaos the player switches Korvane on again.
    EXPECT_GT(run.Figure("/pluginDid/replacements/total"), 0) << run.out;
}

}  // namespace
