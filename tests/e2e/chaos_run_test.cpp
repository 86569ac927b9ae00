// The whole plug-in in the chaos town, loaded by korvane-sim: a short run at a
// high rate comes through clean, counts every kind of fault it injects, and
// is the same run for the same seed.
#include <gtest/gtest.h>

#include <string>

#include "support/process.h"
#include "support/sim_run.h"
#include "support/temp_dir.h"

namespace {

const std::string ChaosTown = std::string(KORVANE_SOURCE_DIR) + "/sim/scenarios/chaos_town.json";

class ChaosRunTest : public ::testing::Test {
protected:
    SimRun Sim(const std::string& args) {
        return RunSim(dir.Path(), "--scenario " + ChaosTown + " " + args);
    }
    std::string Path(const std::string& name) const { return (dir.Path() / name).string(); }

    TempWorkingDirectory dir;
};

TEST_F(ChaosRunTest, AShortRunAtAHighRateIsCleanAndTheSameForTheSameSeed) {
    const std::string common = "--frames 1500 --chaos 0.2 ";
    SimRun first = Sim(common + "--seed 5 --trace " + Path("a.jsonl"));
    SimRun second = Sim(common + "--seed 5 --trace " + Path("b.jsonl"));
    SimRun other = Sim(common + "--seed 6 --trace " + Path("c.jsonl"));
    ASSERT_EQ(first.status, 0) << first.err << first.out;
    ASSERT_EQ(other.status, 0) << other.err << other.out;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.summary, second.summary);
    const std::string a = ReadWholeFile(Path("a.jsonl"));
    EXPECT_TRUE(a == ReadWholeFile(Path("b.jsonl"))) << "the same trace";
    EXPECT_FALSE(a == ReadWholeFile(Path("c.jsonl"))) << "the seed reaches the faults";

    const std::string& s = first.out;
    EXPECT_NE(s.find("Chaos (rate 0.2)"), std::string::npos) << s;
    EXPECT_EQ(first.summary["chaos"]["rate"], 0.2) << first.summary.dump(2);
    for (const char* kind :
         {"heldEntityDeleted", "poolFull", "handleReused", "nullText", "countOutOfRange",
          "rayWithoutEntity", "settingsRewritten", "noSafePoint", "mousePick", "goneHandleQuery"}) {
        EXPECT_GT(first.Figure(std::string("/chaos/kinds/") + kind + "/count"), 0) << kind << "\n"
                                                                                   << s;
    }
    EXPECT_GT(first.Figure("/chaos/longestPass/frames"), 0) << s;
}

}  // namespace
