// Saves against the worst moment: the game killed (SIGKILL) at random moments while it saves, over
// and over, and real runs of castlerun killed or failed at each of their writes. Every stored key
// is always its old or its new value, the file always opens, and nothing is ever set aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "program_run.h"
#include "settings_dir_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// What a level clear saves, in the order it saves it, then the sound switch.
const std::vector<std::string> kKeys = {"Star1", "Level", "CurrentLevel", "Coin", "Sound"};

using SaveSafety = SettingsDirTest;

}  // namespace

TEST_F(SaveSafety, AKillAtAnyMomentLeavesEveryKeyOldOrNew) {
    std::mt19937 random(20261224);
    int saved = 0;  // the round of saves the file holds in full
    for (int attempt = 0; attempt < 150; ++attempt) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = SettingsStore::Open(dir.string());
            for (int round = saved + 1;; ++round)
                for (const std::string& key : kKeys) store->SetInt(key, round);
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        auto store = SettingsStore::Open(dir.string());
        ASSERT_TRUE(store->persistent()) << AllLogged();
        ASSERT_FALSE(AnythingSetAside()) << AllLogged();
        // Keys are written one after another: those before the kill hold the new round, the rest
        // the one before it.
        int first = store->GetInt(kKeys[0]);
        ASSERT_GE(first, saved);
        for (size_t k = 1; k < kKeys.size(); ++k) {
            int v = store->GetInt(kKeys[k]);
            ASSERT_TRUE(v == first || (v == first - 1 && first > saved) || (first == 0 && v == 0))
                << kKeys[k] << " = " << v << ", " << kKeys[0] << " = " << first << " after kill " << attempt;
            ASSERT_LE(v, store->GetInt(kKeys[k - 1])) << "written out of order";
        }
        saved = store->GetInt(kKeys.back());
    }
    EXPECT_GT(saved, 0) << "the child never got to save";
}

// The real game under strace: killed at its Nth write or sync, or with its Nth write failing.
TEST_F(SaveSafety, CastlerunKilledOrFailingAtEachWriteKeepsTheFile) {
    if (std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is missing or may not trace here (scripts/install-deps installs it)";
    {
        auto store = SettingsStore::Open(dir.string());
        store->SetInt("CurrentLevel", 2);
        store->SetInt("Coin", 9);
    }
    for (const char* fault : {"pwrite64:signal=KILL", "fdatasync:signal=KILL", "pwrite64:error=EIO",
                              "pwrite64:error=ENOSPC", "fdatasync:error=EIO"}) {
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE(std::string(fault) + " at call " + std::to_string(n));
            std::string strace = "strace -f -qq -o /dev/null -e trace=pwrite64,fdatasync -e inject=" + std::string(fault) +
                                 ":when=" + std::to_string(n);
            RunCastlerun("--headless --level 3 --frames 2 --data-dir " + dir.string(), strace);
            auto store = SettingsStore::Open(dir.string());
            ASSERT_TRUE(store->persistent()) << AllLogged();
            EXPECT_FALSE(AnythingSetAside()) << AllLogged();
            int level = store->GetInt("CurrentLevel");
            EXPECT_TRUE(level == 2 || level == 3) << level;
            EXPECT_EQ(store->GetInt("Coin"), 9);
            store->SetInt("CurrentLevel", 2);
        }
    }
}
