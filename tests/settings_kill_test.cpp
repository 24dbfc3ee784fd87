// Saves against the worst moment: the game killed (SIGKILL) at random moments while it saves, over
// and over, and real runs of castlerun killed or failed at each of their writes, reads, stats and
// locks. Every stored key is always its old or its new value, a level clear is stored whole or not
// at all, the file always opens, and nothing is ever set aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "program_run.h"
#include "settings_dir_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// What a level clear saves, then the sound switch.
const std::vector<std::string> kClear = {"Star1", "Level", "CurrentLevel", "Coin"};

using SaveSafety = SettingsDirTest;

std::string Entries(const SettingsStore& store) {
    std::string all;
    for (const auto& [key, value] : store.Entries()) all += key + "=" + std::to_string(value) + " ";
    return all;
}

}  // namespace

TEST_F(SaveSafety, AKillAtAnyMomentLeavesEveryKeyOldOrNewAndAClearWhole) {
    std::mt19937 random(20261224);
    int saved = 0;  // the round of saves the file holds in full
    for (int attempt = 0; attempt < 150; ++attempt) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = SettingsStore::Open(dir.string());
            for (int round = saved + 1;; ++round) {
                std::vector<std::pair<std::string, int32_t>> clear;
                for (const std::string& key : kClear) clear.emplace_back(key, round);
                store->SetInts(clear);
                store->SetInt("Sound", round);
            }
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        auto store = SettingsStore::Open(dir.string());
        ASSERT_TRUE(store->persistent()) << AllLogged();
        ASSERT_FALSE(AnythingSetAside()) << AllLogged();
        // The keys of a clear hold one round; the sound switch that round or the one before.
        int round = store->GetInt(kClear[0]);
        ASSERT_GE(round, saved);
        for (const std::string& key : kClear)
            ASSERT_EQ(store->GetInt(key), round) << "half a clear after kill " << attempt << ": " << Entries(*store);
        int sound = store->GetInt("Sound");
        ASSERT_TRUE(sound == round || sound == round - 1) << Entries(*store);
        saved = sound;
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

// The real game under strace, from home through level 1's clear and a sound switch, with one read,
// stat or lock of the save files failing at each of their calls in turn: every change is saved
// (tried again) and nothing is set aside.
TEST_F(SaveSafety, CastlerunWithAFailedReadStatOrLockAtEachCallKeepsEveryKey) {
    if (std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is missing or may not trace here (scripts/install-deps installs it)";
    // The demo without its last line, then the sound switch at home.
    std::ifstream demo(std::string(CASTLE_SOURCE_DIR) + "/assets/demo/level1.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(demo, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    const std::string last = lines.back();  // "FRAME ui Play": the level pages again
    lines.pop_back();
    std::ostringstream script;
    for (const std::string& line : lines) script << line << "\n";
    const int frame = std::stoi(last);
    script << frame << " ui Sound\n" << frame + 2 << " ui Play\n";
    const fs::path flow = dir / "flow.txt", seed = dir / "seed", play = dir / "play";
    std::ofstream(flow) << script.str();
    {
        auto store = SettingsStore::Open(seed.string());
        store->SetInts({{"Coin", 9}, {"Star5", 2}});
    }
    const std::string calls = "pread64,read,newfstatat,fcntl";
    std::mutex opening;
    // One run in its own folder: what it saved, or "set aside" when it moved the file away.
    auto run = [&](const std::string& inject, const std::string& traceFile, const fs::path& folder) {
        fs::remove_all(folder);
        fs::copy(seed, folder);
        std::string strace = "strace -f -qq -o " + traceFile + " -e trace=" + calls + inject;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            strace += " -P " + (folder / "settings.db").string() + suffix;
        RunCastlerun("--headless --frames " + std::to_string(frame + 30) + " --data-dir " + folder.string() +
                         " --input " + flow.string(),
                     strace);
        for (auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().find("corrupt") != std::string::npos) return std::string("set aside");
        std::lock_guard<std::mutex> one(opening);  // the log takes one line at a time
        return Entries(*SettingsStore::Open(folder.string()));
    };
    // A run without faults says what is saved, and how often each call is made.
    const fs::path trace = dir / "trace.txt";
    const std::string expected = run("", trace.string(), play);
    ASSERT_NE(expected.find("Star1="), std::string::npos) << "level 1 was not cleared: " << expected;
    ASSERT_NE(expected.find("Sound=1"), std::string::npos) << expected;
    std::map<std::string, int> count;
    std::ifstream traced(trace);
    for (std::string line; std::getline(traced, line);) {
        std::istringstream words(line);
        std::string pid, call;
        words >> pid >> call;
        ++count[call.substr(0, call.find('('))];
    }
    std::vector<std::string> faults;
    for (const char* fault : {"pread64:error=EIO", "read:error=EIO", "newfstatat:error=EIO", "fcntl:error=EIO",
                              "fcntl:error=EAGAIN"}) {
        std::string call = std::string(fault).substr(0, std::string(fault).find(':'));
        for (int n = 1; n <= count[call]; ++n) faults.push_back(std::string(fault) + ":when=" + std::to_string(n));
    }
    // A failed unlock stalls SQLite for seconds before the store reopens the file: a few runs at once.
    std::vector<std::string> outcome(faults.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            const fs::path folder = dir / ("play" + std::to_string(w));
            for (size_t i; (i = next++) < faults.size();) outcome[i] = run(" -e inject=" + faults[i], "/dev/null", folder);
        });
    for (std::thread& t : workers) t.join();
    for (size_t i = 0; i < faults.size(); ++i) EXPECT_EQ(outcome[i], expected) << faults[i];
}
