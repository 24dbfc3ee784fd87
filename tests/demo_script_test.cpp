// The headless demo of `make run` is a recorded run: when level 1 or the character's movement
// changes, it must be recorded again (tests/session_level_clear_test.cpp writes flow.txt, which is
// the demo without its last two lines), or the demo player dies on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_run.h"

TEST(Demo, TheMakeRunDemoPlaysLevelOneFromHomeToTheCastleGate) {
    std::string dir = testing::TempDir() + "demo_run";
    std::filesystem::remove_all(dir);
    ProgramRun run = RunCastlerun("--headless --frames 1100 --data-dir " + dir + " --input " +
                                  std::string(CASTLE_SOURCE_DIR) + "/assets/demo/level1.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string state = LastLine(run.out);
    EXPECT_NE(state.find("\"scene\":\"Home\""), std::string::npos) << state;
    EXPECT_NE(state.find("\"Star1\":"), std::string::npos) << "level 1 was not cleared: " << state;
}
