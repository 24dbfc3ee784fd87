/*
 * Checks that settings values outlive the store that wrote them, and what happens when the
 * database file is damaged, odd, read-only or cannot be created. Each test works in its own folder
 * under /tmp, with a log sink that gathers messages into a string. Many tests first plant a
 * settings.db as raw bytes or through SQL, then open a store on the folder and judge it by its
 * answers, by the files left behind and by the logged text. Where a value must have been kept, it
 * is read through a second store opened after the first is gone, so it comes from the file and not
 * from memory.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact for the before and after comparisons. A file that cannot be
// opened reads as an empty string, the same as an empty file.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole content. The stream closes on return, so the bytes are in the file before a
// store opens it.
void WriteAll(const fs::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary);
    out << data;
}

// Runs SQL on a database file directly, as another program (or an older game) would have.
void Sql(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test is marked failed but runs
    // on.
    ASSERT_EQ(sqlite3_open(p.string().c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases it, and the database is closed before the
    // last ASSERT, so a failing statement leaves no open handle or lock on the file.
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Counts one entry per incident: the -wal, -shm and -journal companions moved along with a
// database are left out. Order is whatever the directory gives, so callers that compare several
// must sort.
std::vector<fs::path> SetAsideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("settings.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos && name.find("-journal") == std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

// Gives each test an empty folder and captures the log. The sink refers to this fixture, so
// TearDown must put the old one back before the object dies.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/castle_settings_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        db = dir / "settings.db";
        oldSink = Log::SetSink([this](LogLevel, const std::string& m) { logged += m + "\n"; });
    }
    void TearDown() override {
        Log::SetSink(oldSink);
        fs::remove_all(dir);
    }
    fs::path dir, db;
    std::string logged;
    Log::Sink oldSink;
};

TEST_F(SettingsStoreTest, ValuesAreKeptAcrossInstances) {
    {
        auto s = SettingsStore::Open(dir.string());
        ASSERT_TRUE(s->persistent()) << logged;
        EXPECT_EQ(s->path(), db.string());
        EXPECT_EQ(s->GetInt("Coin"), 0);
        // A default passed to GetInt is only returned, never stored: the key is still missing on
        // the next line.
        EXPECT_EQ(s->GetInt("Coin", 7), 7);
        EXPECT_FALSE(s->HasKey("Coin"));
        EXPECT_TRUE(s->SetInt("Coin", 250));
        EXPECT_TRUE(s->SetInt("Level", 3));
        EXPECT_TRUE(s->SetInt("Level", 4));  // overwrite
        EXPECT_TRUE(s->SetInt("Min", INT32_MIN));
        EXPECT_TRUE(s->SetInt("Max", INT32_MAX));
        EXPECT_TRUE(s->SetInt("Gone", 1));
        EXPECT_TRUE(s->DeleteKey("Gone"));
        // Deleting a key that was never set counts as success.
        EXPECT_TRUE(s->DeleteKey("NeverThere"));
    }
    auto s = SettingsStore::Open(dir.string());
    ASSERT_TRUE(s->persistent());
    EXPECT_EQ(s->GetInt("Coin"), 250);
    EXPECT_EQ(s->GetInt("Level"), 4);
    EXPECT_EQ(s->GetInt("Min"), INT32_MIN);
    EXPECT_EQ(s->GetInt("Max"), INT32_MAX);
    EXPECT_FALSE(s->HasKey("Gone"));
    EXPECT_EQ(s->GetInt("Gone", -5), -5);
    // Coin, Level, Min and Max remain; Gone was deleted and the overwritten Level counts once.
    EXPECT_EQ(s->size(), 4u);
    EXPECT_TRUE(SetAsideFiles(dir).empty());
    EXPECT_EQ(logged, "");
}

TEST_F(SettingsStoreTest, KeysWithQuotesAndSqlRoundTrip) {
    // The explicit length 8 keeps the NUL and the four letters after it; without it the string
    // would end at "nul". The empty key is a valid key too.
    std::vector<std::string> keys = {"it's",     "say \"hi\"",  "a;b;c",  "'); DROP TABLE settings; --",
                                     "Star%_*",  "caf\xc3\xa9", "",       std::string("nul\0byte", 8),
                                     " spaced "};
    {
        auto s = SettingsStore::Open(dir.string());
        // Values start at 1 because GetInt gives 0 for a missing key, which would hide the loss of
        // the first one.
        for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(s->SetInt(keys[i], static_cast<int>(i) + 1));
    }
    auto s = SettingsStore::Open(dir.string());
    ASSERT_TRUE(s->persistent()) << logged;
    EXPECT_EQ(s->size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(s->GetInt(keys[i]), static_cast<int>(i) + 1) << keys[i];
    EXPECT_FALSE(s->HasKey("nul"));  // the key was not cut at the NUL byte
    EXPECT_TRUE(SetAsideFiles(dir).empty());
}

// Each case leaves something unusable where the settings file belongs.
struct Damage {
    const char* what;
    // A plain function pointer, so the lambdas in the table may not capture anything; the path
    // comes in as the argument.
    void (*make)(const fs::path& db);
    const char* reason;  // part of the logged explanation
};

TEST_F(SettingsStoreTest, UnusableFileIsSetAsideIntactAndDefaultsApply) {
    std::vector<Damage> cases = {
        {"garbage", [](const fs::path& p) { WriteAll(p, "this is not a database\n\x01\x02\x03 garbage garbage garbage"); },
         "not a database"},
        {"another program's database", [](const fs::path& p) { Sql(p, "CREATE TABLE scores (name TEXT, points INT)"); },
         "wrong schema"},
        {"settings table of another shape",
         [](const fs::path& p) { Sql(p, "CREATE TABLE settings (id INTEGER PRIMARY KEY, blob BLOB)"); }, "wrong schema"},
        {"a folder in its place",
         [](const fs::path& p) {
             fs::create_directory(p);
             WriteAll(p / "inside.txt", "keep me");
         },
         "folder"},
        {"truncated database",
         [](const fs::path& p) {
             Sql(p, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                    "INSERT INTO settings VALUES ('Coin', 5)");
             std::string bytes = ReadAll(p);
             // Keeps the first 100 bytes, which are SQLite's file header, and overwrites the rest
             // with 0x55 at the same length. The file still looks like a database at the start,
             // but its pages are unreadable.
             WriteAll(p, bytes.substr(0, 100) + std::string(bytes.size() - 100, '\x55'));
         },
         "settings.db"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from an empty folder, since each case expects exactly one file set aside.
        fs::remove_all(dir);
        fs::create_directory(dir);
        logged.clear();
        c.make(db);
        bool wasFolder = fs::is_directory(db);
        // Must be read before Open, which moves the file away. A folder has no bytes of its own,
        // so its inner file is checked instead.
        std::string before = wasFolder ? "" : ReadAll(db);

        auto s = SettingsStore::Open(dir.string());
        ASSERT_TRUE(s->persistent()) << logged;
        EXPECT_EQ(s->size(), 0u);
        EXPECT_EQ(s->GetInt("Coin"), 0);

        auto moved = SetAsideFiles(dir);
        ASSERT_EQ(moved.size(), 1u) << logged;
        std::string name = moved[0].filename().string();
        // settings.db.corrupt-YYYYMMDD-HHMMSS
        ASSERT_GE(name.size(), std::string("settings.db.corrupt-").size() + 15);
        // The prefix takes 20 characters and the date 8, so the dash before the time is at index
        // 28. The shortest name is 20 + 15 = 35; a longer one is accepted.
        EXPECT_EQ(name[28], '-');
        if (wasFolder) {
            EXPECT_EQ(ReadAll(moved[0] / "inside.txt"), "keep me");
        } else {
            EXPECT_EQ(ReadAll(moved[0]), before);
        }
        EXPECT_NE(logged.find(db.string()), std::string::npos) << logged;
        EXPECT_NE(logged.find(moved[0].string()), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.reason), std::string::npos) << logged;

        // The fresh file works and keeps what is written next.
        EXPECT_TRUE(s->SetInt("Coin", 9));
        s.reset();
        auto again = SettingsStore::Open(dir.string());
        EXPECT_EQ(again->GetInt("Coin"), 9);
        // Still one: the fresh file opens normally and is not set aside in turn.
        EXPECT_EQ(SetAsideFiles(dir).size(), 1u);
    }
}

// The names carry a time in whole seconds and these rounds can fall within the same second, so the
// store has to find a free name each time.
TEST_F(SettingsStoreTest, RepeatedDamageNeverOverwritesAnEarlierSetAside) {
    for (int i = 0; i < 3; ++i) {
        WriteAll(db, "garbage number " + std::to_string(i) + std::string(600, 'x'));
        SettingsStore::Open(dir.string());
    }
    auto moved = SetAsideFiles(dir);
    ASSERT_EQ(moved.size(), 3u) << logged;
    std::vector<std::string> contents;
    // "garbage number 0" is 16 characters, enough to tell the three files apart without the
    // padding.
    for (auto& p : moved) contents.push_back(ReadAll(p).substr(0, 16));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"garbage number 0", "garbage number 1", "garbage number 2"}));
}

TEST_F(SettingsStoreTest, StaleJournalGoesAlongWithTheDamagedFile) {
    WriteAll(db, std::string(4096, '\x7f'));
    WriteAll(dir / "settings.db-wal", "stale log");
    auto s = SettingsStore::Open(dir.string());
    ASSERT_TRUE(s->persistent()) << logged;
    auto moved = SetAsideFiles(dir);
    ASSERT_EQ(moved.size(), 1u);
    // SQLite finds a write-ahead log by the database name plus "-wal". Left in place, the stale
    // log would sit beside the fresh database; moved under the new name, it stays with the file it
    // belonged to.
    EXPECT_EQ(ReadAll(moved[0].string() + "-wal"), "stale log");
    EXPECT_TRUE(s->SetInt("Level", 2));
}

TEST_F(SettingsStoreTest, OddRowsReadAsUnsetWithoutLosingTheRest) {
    // Three ways to be odd despite the INTEGER column: text that is no number, 99999999999 which
    // is above the 32-bit maximum of 2147483647, and 1.5 which has a fraction.
    Sql(db,
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "INSERT INTO settings VALUES ('Coin', 12), ('Level', 'three'), ('Star1', 99999999999), ('Sound', 1.5)");
    auto s = SettingsStore::Open(dir.string());
    ASSERT_TRUE(s->persistent());
    EXPECT_EQ(s->GetInt("Coin"), 12);
    for (const char* k : {"Level", "Star1", "Sound"}) {
        EXPECT_FALSE(s->HasKey(k)) << k;
        EXPECT_NE(logged.find(std::string("\"") + k + "\""), std::string::npos) << logged;
    }
    EXPECT_TRUE(SetAsideFiles(dir).empty());
    EXPECT_TRUE(s->SetInt("Level", 3));  // replaces the odd row
    s.reset();
    EXPECT_EQ(SettingsStore::Open(dir.string())->GetInt("Level"), 3);
}

// A later version's table with more columns: the game reads and writes the two it knows.
TEST_F(SettingsStoreTest, ExtraColumnsAreLeftAlone) {
    Sql(db,
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL, changed TEXT) WITHOUT ROWID;"
        "INSERT INTO settings VALUES ('Coin', 12, 'yesterday'), ('Level', 3, NULL)");
    {
        auto s = SettingsStore::Open(dir.string());
        ASSERT_TRUE(s->persistent()) << logged;
        EXPECT_EQ(s->GetInt("Coin"), 12);
        EXPECT_EQ(s->GetInt("Level"), 3);
        EXPECT_TRUE(s->SetInts({{"Coin", 13}, {"Star1", 2}}));
    }
    auto s = SettingsStore::Open(dir.string());
    // Entries come back in key order. Level was not part of the SetInts call and keeps its 3.
    EXPECT_EQ(s->Entries(), (std::vector<std::pair<std::string, int32_t>>{{"Coin", 13}, {"Level", 3}, {"Star1", 2}}));
    EXPECT_TRUE(SetAsideFiles(dir).empty()) << logged;
}

// Many odd rows: a few lines and a count, once; they are dropped, and the next start says nothing.
TEST_F(SettingsStoreTest, ManyOddRowsAreSaidBrieflyAndDroppedOnce) {
    Sql(db,
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO settings SELECT 'odd' || i, 'x' || i FROM n;"
        "INSERT INTO settings VALUES ('Coin', 12)");
    SettingsStore::Open(dir.string());
    EXPECT_LE(std::count(logged.begin(), logged.end(), '\n'), 7) << logged.substr(0, 2000);
    // Of 100000 odd rows 5 are named one by one and the other 99995 only counted, which keeps the
    // log within the 7 lines allowed above.
    EXPECT_NE(logged.find("99995 more"), std::string::npos) << logged.substr(0, 2000);
    logged.clear();
    auto s = SettingsStore::Open(dir.string());
    EXPECT_EQ(logged, "");
    EXPECT_EQ(s->Entries(), (std::vector<std::pair<std::string, int32_t>>{{"Coin", 12}}));
}

// A good file that SQLite will only read (its header names a newer write format): its progress is
// played with from memory and the file stays as it is, not set aside.
TEST_F(SettingsStoreTest, AFileSqliteCanOnlyReadKeepsItsProgressAndStaysInPlace) {
    Sql(db,
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "INSERT INTO settings VALUES ('Level', 4), ('Coin', 250)");
    std::string bytes = ReadAll(db);
    bytes[18] = 10;  // the write format version; the read version stays 1
    WriteAll(db, bytes);
    auto s = SettingsStore::Open(dir.string());
    EXPECT_FALSE(s->persistent());
    EXPECT_EQ(s->GetInt("Level"), 4);
    // The false return says the value did not reach the file, yet the store uses it: the next read
    // gives 1234.
    EXPECT_FALSE(s->SetInt("Coin", 1234)) << "not saved";
    EXPECT_EQ(s->GetInt("Coin"), 1234);
    s.reset();
    // Checked after the store is gone, so a write made while closing would show as well.
    EXPECT_TRUE(ReadAll(db) == bytes) << "the file was changed";
    EXPECT_TRUE(SetAsideFiles(dir).empty());
    EXPECT_NE(logged.find("kept in memory"), std::string::npos) << logged;
}

TEST_F(SettingsStoreTest, UnwritableFolderGivesAStoreInMemory) {
    WriteAll(dir / "plainfile", "x");
    // A regular file stands where a parent folder is needed, so creating the path fails even for
    // root, which a folder without write permission would not ensure.
    auto s = SettingsStore::Open((dir / "plainfile" / "sub").string());
    EXPECT_FALSE(s->persistent());
    EXPECT_NE(logged.find("memory only"), std::string::npos) << logged;
    EXPECT_NE(logged.find("plainfile"), std::string::npos) << logged;
    // With no file at all a set returns true, unlike the store over a read-only file, where it
    // returns false.
    EXPECT_TRUE(s->SetInt("Coin", 3));
    EXPECT_EQ(s->GetInt("Coin"), 3);
    EXPECT_EQ(ReadAll(dir / "plainfile"), "x");
}

TEST_F(SettingsStoreTest, MissingFolderIsCreated) {
    auto s = SettingsStore::Open((dir / "a" / "b").string());
    ASSERT_TRUE(s->persistent()) << logged;
    EXPECT_TRUE(s->SetInt("Coin", 1));
    EXPECT_TRUE(fs::exists(dir / "a" / "b" / "settings.db"));
}

TEST_F(SettingsStoreTest, BothJournalModesKeepValues) {
    for (SettingsJournal j : {SettingsJournal::Wal, SettingsJournal::Delete}) {
        fs::remove_all(dir / "j");
        {
            auto s = SettingsStore::Open((dir / "j").string(), j);
            ASSERT_TRUE(s->persistent());
            // The store closes at the end of this block, before the other mode opens the same
            // file.
            s->SetInt("Star2", 3);
        }
        // Switching modes on an existing file is fine too.
        auto other = j == SettingsJournal::Wal ? SettingsJournal::Delete : SettingsJournal::Wal;
        EXPECT_EQ(SettingsStore::Open((dir / "j").string(), other)->GetInt("Star2"), 3);
    }
}

// A write that returned is on disk even if the process dies right after, without closing.
TEST_F(SettingsStoreTest, WritesSurviveAProcessThatDies) {
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(progress[0]);
        auto s = SettingsStore::Open(dir.string());
        s->SetInt("Coin", 42);
        s->SetInt("agreementdone", 1);
        for (int i = 1;; ++i) {  // until killed: A is written before B each round
            s->SetInt("A", i);
            s->SetInt("B", i);
            // The byte goes out once A and B both hold 20, so the parent never kills before that.
            // The child leaves only by SIGKILL or _exit, and so never runs TearDown on the folder
            // it shares with the parent.
            if (i == 20 && write(progress[1], "x", 1) != 1) _exit(1);
        }
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 and the
    // test fail, instead of blocking forever.
    close(progress[1]);
    char c;
    ASSERT_EQ(read(progress[0], &c, 1), 1);
    close(progress[0]);
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so its file locks are released before the store is
    // opened here.
    waitpid(child, &status, 0);

    auto s = SettingsStore::Open(dir.string());
    ASSERT_TRUE(s->persistent());
    EXPECT_TRUE(SetAsideFiles(dir).empty()) << logged;
    EXPECT_EQ(s->GetInt("Coin"), 42);
    EXPECT_EQ(s->GetInt("agreementdone"), 1);
    int a = s->GetInt("A"), b = s->GetInt("B");
    EXPECT_GE(b, 20);
    // A kill between the two writes leaves A one ahead, such as A = 37 and B = 36. Any other
    // difference means a finished write was lost or the order was broken.
    EXPECT_TRUE(a == b || a == b + 1) << a << " " << b;
}

TEST_F(SettingsStoreTest, InstanceIsWhatTheAppInstalled) {
    auto s = SettingsStore::Open(dir.string());
    SettingsStore* previous = SettingsStore::SetInstance(s.get());
    EXPECT_TRUE(SettingsStore::HasInstance());
    SettingsStore::Instance().SetInt("CurrentLevel", 5);
    EXPECT_EQ(s->GetInt("CurrentLevel"), 5);
    s.reset();  // a store that goes away uninstalls itself
    EXPECT_FALSE(SettingsStore::HasInstance());
    EXPECT_EQ(SettingsStore::Instance().persistent(), false);  // the in-memory stand-in
    // Puts back whatever was installed before, so later tests in this process see no change.
    SettingsStore::SetInstance(previous);
}

}  // namespace
