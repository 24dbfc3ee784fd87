// The headless demo of `make run` and the run through level 9 that make perf plays are recorded
// runs: when a level or the character's movement changes, they must be recorded again (level 1's:
// tests/session_level_clear_test.cpp writes flow.txt, which is the demo without its last three lines;
// level 9's: tools/record_run.py), or the player dies or stops on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/input/InputScript.h"
#include "program_run.h"

TEST(Demo, TheMakeRunDemoPlaysLevelOneFromHomeToTheCastleGate) {
    std::string dir = testing::TempDir() + "demo_run";
    std::filesystem::remove_all(dir);
    ProgramRun run = RunCastlerun("--headless --frames 1200 --data-dir " + dir + " --input " +
                                  std::string(CASTLE_SOURCE_DIR) + "/assets/demo/level1.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string state = LastLine(run.out);
    EXPECT_NE(state.find("\"scene\":\"Home\""), std::string::npos) << state;
    EXPECT_NE(state.find("\"Star1\":"), std::string::npos) << "level 1 was not cleared: " << state;
}
