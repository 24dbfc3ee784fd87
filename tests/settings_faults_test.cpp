// Saved progress against a failing disk: I/O errors, a full disk and a read-only folder never set
// a good file aside, the values read stay in play, and writing resumes when it can. The same for
// the user's castlerun.ini when an option changes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "program_run.h"
#include "settings_dir_fixture.h"
#include "sqlite_fault_vfs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Tests start from a file holding Coin 42, Level 3 and Star1 2, already closed when the test body
// runs.
class SettingsFaultTest : public SettingsDirTest {
protected:
    void SetUp() override {
        SettingsDirTest::SetUp();
        auto s = SettingsStore::Open(dir.string());
        ASSERT_TRUE(s->persistent());
        s->SetInt("Coin", 42);
        s->SetInt("Level", 3);
        s->SetInt("Star1", 2);
    }
    // What a fresh run reads from the file, with no fault in the way.
    std::vector<int> OnDisk() {
        // Sound is not in the starting file and reads as 0 until a test saves it.
        auto s = SettingsStore::Open(dir.string());
        return {s->GetInt("Coin"), s->GetInt("Level"), s->GetInt("Star1"), s->GetInt("Sound")};
    }
};

}  // namespace

TEST_F(SettingsFaultTest, AnIoErrorOrAFullDiskWhileOpeningSetsNoFileAside) {
    for (int error : {SQLITE_IOERR_WRITE, SQLITE_FULL}) {
        for (bool once : {true, false}) {
            // Moves the first failing write along one by one, so the fault hits opening and saving
            // at different stages.
            for (int n = 1; n <= 12; ++n) {
                SCOPED_TRACE("error " + std::to_string(error) + (once ? " once" : " from then on") + " at write " +
                             std::to_string(n));
                log.clear();
                {
                    // Declared before the store, so the store is closed while the faulty file
                    // system still exists.
                    FaultVfs faults;
                    faults.writeError = error;
                    faults.failWritesFrom = n;
                    // An end equal to the start fails one write; 0 leaves the failure on until
                    // Clear, and then syncs fail too.
                    faults.failWritesUntil = once ? n : 0;
                    faults.failSyncs = !once;
                    auto s = SettingsStore::Open(dir.string());
                    EXPECT_FALSE(AnythingSetAside());
                    EXPECT_EQ(s->GetInt("Coin"), 42) << "the values read stay in play";
                    EXPECT_EQ(s->GetInt("Level"), 3);
                    s->SetInt("Sound", 1);  // may fail while the disk does
                    EXPECT_EQ(s->GetInt("Sound"), 1);
                    faults.Clear();
                    // This save also carries along Sound if it is still waiting, which is why the
                    // file then reads 42, 3, 3, 1.
                    EXPECT_TRUE(s->SetInt("Star1", 3)) << "writing again once the disk works";
                    EXPECT_EQ(s->unsaved(), 0u);
                }
                EXPECT_EQ(OnDisk(), (std::vector<int>{42, 3, 3, 1}));
                EXPECT_LE(Logged("could not save") + Logged("right now"), 1u) << "said once";
                // Puts the starting values back, since the next round uses the same file.
                auto s = SettingsStore::Open(dir.string());
                s->SetInt("Star1", 2);
                s->DeleteKey("Sound");
            }
        }
    }
    EXPECT_FALSE(AnythingSetAside());
}

TEST_F(SettingsFaultTest, AFullDiskDuringPlayKeepsTheChangesAndSavesThemLater) {
    FaultVfs faults;
    auto s = SettingsStore::Open(dir.string());
    // Set after Open, so the store starts healthy and the disk fills up during play.
    faults.failWritesFrom = 1;
    faults.writeError = SQLITE_FULL;
    EXPECT_FALSE(s->SetInt("Coin", 50));
    EXPECT_FALSE(s->SetInt("Star2", 3));
    EXPECT_FALSE(s->SetInt("Coin", 55));
    EXPECT_EQ(s->GetInt("Coin"), 55);
    // Unsaved keys are counted, not changes: Coin was set twice and Star2 once, which makes 2.
    EXPECT_EQ(s->unsaved(), 2u);
    EXPECT_EQ(Logged("could not save"), 1u) << "said once, not at every change";
    faults.Clear();
    // The first save that works writes the waiting Coin and Star2 as well as Level.
    EXPECT_TRUE(s->SetInt("Level", 4));
    EXPECT_EQ(s->unsaved(), 0u);
    EXPECT_EQ(Logged("saving to " + (dir / "settings.db").string() + " works again"), 1u);
    s.reset();
    auto again = SettingsStore::Open(dir.string());
    EXPECT_EQ(again->GetInt("Coin"), 55);
    EXPECT_EQ(again->GetInt("Star2"), 3);
    EXPECT_EQ(again->GetInt("Level"), 4);
    EXPECT_FALSE(AnythingSetAside());
}

TEST_F(SettingsFaultTest, AGoodFileInAReadOnlyFolderIsStillRead) {
    for (bool readOnlyFile : {false, true}) {
        SCOPED_TRACE(readOnlyFile ? "read-only file too" : "writable file");
        log.clear();
        {
            FaultVfs faults;
            faults.noNewFiles = true;  // no journal or log can be made beside the file
            faults.readOnlyFiles = readOnlyFile;
            faults.under = dir.string();
            auto s = SettingsStore::Open(dir.string());
            EXPECT_EQ(s->GetInt("Coin"), 42);
            EXPECT_EQ(s->GetInt("Level"), 3);
            EXPECT_FALSE(s->SetInt("Coin", 60));  // kept in memory
            EXPECT_EQ(s->GetInt("Coin"), 60);
            EXPECT_EQ(Logged("right now"), 1u);
            EXPECT_EQ(Logged("could not save"), 0u) << "said once";
            faults.Clear();  // the folder can be written again
            EXPECT_TRUE(s->SetInt("Level", 5));
        }
        EXPECT_EQ(OnDisk(), (std::vector<int>{60, 5, 2, 0}));
        EXPECT_FALSE(AnythingSetAside());
        auto s = SettingsStore::Open(dir.string());
        s->SetInt("Coin", 42);
        s->SetInt("Level", 3);
    }
}

// The real game under strace, with the Nth open, read or stat of castlerun.ini failing while the
// player turns full screen on in Options: the file is read at start and again at the change. The
// file keeps every key and comment, with the change or (and a warning) without it; the saved
// progress is untouched and nothing is left beside the file.
TEST_F(SettingsFaultTest, AReadOrStatFaultOfTheConfigFileDuringAnOptionChangeLosesNoKey) {
    if (std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is missing or may not trace here (scripts/install-deps installs it)";
    const std::string mine = "# mine\n[privacy]\nopt_out_url = https://example.org/mine\n[keys]\nfire = C\n";
    const std::string changed = mine + "[display]\nfullscreen = true\n";
    fs::path ini = dir / "castlerun.ini", script = dir / "options.txt";
    std::ofstream(script) << "2 ui Agree\n4 ui Options\n6 ui Fullscreen\n";
    auto read = [&] {
        std::ifstream in(ini, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    int saved = 0, kept = 0;
    for (const char* fault : {"openat:error=EIO", "read:error=EIO", "newfstatat:error=EIO", "openat:error=ENOENT",
                              "newfstatat:error=ENOENT"}) {
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(std::string(fault) + " at call " + std::to_string(n));
            std::ofstream(ini) << mine;
            std::string strace = "strace -f -qq -o /dev/null -P " + ini.string() +
                                 " -e trace=openat,read,newfstatat,statx -e inject=" + fault + ":when=" + std::to_string(n);
            ProgramRun r = RunCastlerun("--headless --frames 10 --data-dir " + dir.string() + " --input " + script.string(),
                                        strace);
            EXPECT_EQ(r.exitCode, 0) << r.err;
            std::string after = read();
            EXPECT_TRUE(after == mine || after == changed) << after;
            if (after == mine) {
                ++kept;
                EXPECT_NE(r.err.find("[display] fullscreen holds for this run only"), std::string::npos) << r.err;
            }
            saved += after == changed;
            for (auto& e : fs::directory_iterator(dir))
                EXPECT_EQ(e.path().filename().string().find("castlerun.ini."), std::string::npos) << e.path();
            EXPECT_FALSE(AnythingSetAside());
            EXPECT_EQ(OnDisk(), (std::vector<int>{42, 3, 2, 0}));
        }
    }
    EXPECT_GT(kept, 0) << "a fault met the change";
    EXPECT_GT(saved, 0) << "a fault at the start only: the change is saved";
}

// The last changes of a game that did not close its file are in the write-ahead log beside it: a
// read-only folder must not hide them.
TEST_F(SettingsFaultTest, AReadOnlyFolderShowsWhatTheWriteAheadLogHolds) {
    fs::path copy = dir / "copy";
    fs::create_directory(copy);
    {
        auto s = SettingsStore::Open(dir.string());
        s->SetInts({{"Coin", 77}, {"Level", 4}});
        for (const char* name : {"settings.db", "settings.db-wal"}) fs::copy_file(dir / name, copy / name);
    }
    ASSERT_GT(fs::file_size(copy / "settings.db-wal"), 0u);
    {
        FaultVfs faults;
        faults.noNewFiles = true;
        faults.under = copy.string();
        auto s = SettingsStore::Open(copy.string());
        EXPECT_EQ(s->GetInt("Coin"), 77) << AllLogged();
        EXPECT_EQ(s->GetInt("Level"), 4);
        EXPECT_EQ(s->GetInt("Star1"), 2);
    }
    EXPECT_TRUE(fs::exists(copy / "settings.db-wal")) << "the log stays where it is";
    EXPECT_FALSE(AnythingSetAside());
}

// A read that fails while the file is opened (SQLite may report it as damage, or quick_check as a
// page it could not get) is tried again: the file stays, with every value.
TEST_F(SettingsFaultTest, AFailedReadWhileOpeningSetsNoFileAside) {
    int reads = 0;
    {
        FaultVfs counting;
        SettingsStore::Open(dir.string());
        reads = counting.reads;
    }
    ASSERT_GT(reads, 0);
    for (int error : {SQLITE_IOERR_CORRUPTFS, SQLITE_IOERR_READ, SQLITE_IOERR_SHORT_READ}) {
        for (int n = 1; n <= reads; ++n) {
            SCOPED_TRACE("error " + std::to_string(error) + " at read " + std::to_string(n));
            log.clear();
            {
                FaultVfs faults;
                faults.readError = error;
                faults.failReadAt = n;
                auto s = SettingsStore::Open(dir.string());
                EXPECT_TRUE(s->persistent()) << AllLogged();
                EXPECT_EQ(s->GetInt("Coin"), 42) << AllLogged();
                EXPECT_TRUE(s->SetInt("Sound", n));
            }
            EXPECT_FALSE(AnythingSetAside()) << AllLogged();
            EXPECT_EQ(OnDisk(), (std::vector<int>{42, 3, 2, n}));
        }
    }
}

// A change that could not be written is tried again at the next save, and at the end.
TEST_F(SettingsFaultTest, AChangeThatFailedIsSavedAtTheEnd) {
    {
        FaultVfs faults;
        auto s = SettingsStore::Open(dir.string());
        faults.failWritesFrom = 1;
        EXPECT_FALSE(s->SetInts({{"Star1", 3}, {"Coin", 50}}));
        EXPECT_FALSE(s->SetInt("Sound", 1));
        faults.Clear();
    }  // the program ends
    EXPECT_EQ(OnDisk(), (std::vector<int>{50, 3, 3, 1}));
    // Where it still cannot be written, the end says which changes are lost.
    {
        FaultVfs faults;
        auto s = SettingsStore::Open(dir.string());
        faults.failWritesFrom = 1;
        s->SetInt("Coin", 60);
        log.clear();
    }
    EXPECT_EQ(Logged("could not be saved"), 1u) << AllLogged();
    EXPECT_EQ(Logged("\"Coin\""), 1u) << AllLogged();
    EXPECT_EQ(OnDisk()[0], 50);
}
