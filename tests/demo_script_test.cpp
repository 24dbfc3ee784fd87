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

// make perf plays this recorded run through the largest level in a window: it must still reach
// the castle gate by its last line, unhurt.
TEST(Demo, TheRecordedRunClearsLevelNineUnhurt) {
    const std::string script = std::string(CASTLE_SOURCE_DIR) + "/tests/data/level9_run.txt";
    engine::InputScript run = engine::InputScript::Load(script);
    ASSERT_TRUE(run.ok()) << run.errors().front();
    std::string dir = testing::TempDir() + "level9_run";
    std::filesystem::remove_all(dir);
    ProgramRun r = RunCastlerun("--headless --level 9 --frames " + std::to_string(run.lastFrame()) +
                                " --data-dir " + dir + " --input " + script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string state = LastLine(r.out);
    const std::string again = "\nLevel 9 or the movement changed: record the run again with\n"
                              "  tools/record_run.py --level 9 -o tests/data/level9_run.txt\n";
    EXPECT_NE(state.find("\"cleared\":true"), std::string::npos) << "not cleared: " << state << again;
    EXPECT_NE(state.find("\"IsDead\":false"), std::string::npos) << state << again;
    EXPECT_NE(state.find("\"hearts\":3"), std::string::npos) << "a heart was lost: " << state << again;
}
