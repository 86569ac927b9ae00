// The town under the stricter world's rules, run by korvane-sim with the real
// plug-in: the run is clean, the summary's "Strict rules" section tells what
// the rules changed, and the command line switches the rules.
#include <gtest/gtest.h>

#include <string>

#include "support/sim_run.h"
#include "support/summary_text.h"
#include "support/temp_dir.h"

namespace {

const std::string SourceDir = KORVANE_SOURCE_DIR;
const std::string StrictTown = SourceDir + "/sim/scenarios/strict_town.json";

// The sanitizer build runs a shorter stretch of the same town.
#ifdef KORVANE_SANITIZE_BUILD
const int LongFrames = 7200;
#else
const int LongFrames = 72000;
#endif
const int ShortFrames = 1800;

class StrictTownRunTest : public ::testing::Test {
protected:
    SimRun Sim(const std::string& args) {
        return RunSim(dir.Path(), "--scenario " + StrictTown + " --seed 1 " + args);
    }

    TempWorkingDirectory dir;
};

TEST_F(StrictTownRunTest, TwentyMinutesRunCleanAndCountWhatTheRulesChanged) {
    SimRun run = Sim("--frames " + std::to_string(LongFrames));
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(run.err.find("HOST ERROR"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("FAILED"), std::string::npos) << run.out;
    ASSERT_NE(run.out.find("\nStrict rules:\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Rules on                 1, 2, 3, 4, 5, 6 (of 8)"), std::string::npos)
        << run.out;
    // Every replacement deletes a vehicle of the world's, which rule 1 refuses.
    EXPECT_GT(run.Figure("/pluginDid/replacements/total"), 0) << run.out;
    EXPECT_GT(SummaryNumber(run.out, "Deletes refused"), 0) << run.out;
    EXPECT_GT(SummaryNumber(run.out, "Left standing"), 0) << run.out;
    EXPECT_GT(SummaryNumber(run.out, "Seat occupants made"), 0) << run.out;
    EXPECT_GT(SummaryNumber(run.out, "Other scripts' peds"), 0) << run.out;
}

TEST_F(StrictTownRunTest, TheCommandLineSwitchesRulesOnAndOff) {
    SimRun none = Sim("--frames " + std::to_string(ShortFrames) + " --no-strict");
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out.find("Strict rules"), std::string::npos) << none.out;

    SimRun all =
        Sim("--frames " + std::to_string(ShortFrames) + " --strict-rule 7 --strict-rule 8");
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_NE(all.out.find("Rules on                 1, 2, 3, 4, 5, 6, 7, 8 (of 8)"),
              std::string::npos)
        << all.out;

    SimRun two = Sim("--frames " + std::to_string(ShortFrames) +
                     " --no-strict --strict-rule 2 --strict-rule 8");
    ASSERT_EQ(two.status, 0) << two.err;
    EXPECT_NE(two.out.find("Rules on                 2, 8 (of 8)"), std::string::npos) << two.out;
    EXPECT_EQ(two.out.find("Deletes refused"), std::string::npos) << two.out;

    SimRun bad = Sim("--frames 10 --strict-rule 9");
    EXPECT_EQ(bad.status, 2);
}

}  // namespace
