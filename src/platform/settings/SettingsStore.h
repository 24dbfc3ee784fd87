#pragma once
// Saved progress: 32-bit integers by string key, one row per key in an SQLite file.
//
// Every change goes to disk in one transaction before SetInt (or SetInts, for several keys that
// belong together, such as a level clear) returns, so a crash never loses a value written before it
// and never leaves half of a change. Reads come from a copy in memory made when the store opens.
//
// A damaged file (not a database, a table the game cannot use, a folder in its place) is moved aside
// as settings.db.corrupt-YYYYMMDD-HHMMSS, never deleted, and the game goes on with a fresh file.
// A file is damaged only when reading all of it without an error shows so: a failed read or stat is
// tried again, and a file that still cannot be read stays where it is. A good file that cannot be
// written (an I/O error, a full disk, a read-only folder) stays where it is too: its values are read
// and kept in memory, the log says so once, and the next change and the end of the program try to
// write again, saving what failed before along with it. When the folder cannot be used at all the
// store lives in memory only.
//
//   auto store = engine::SettingsStore::Open(dataDir);   // "" = the per-user data folder
//   engine::SettingsStore::SetInstance(store.get());
//   int coins = engine::SettingsStore::Instance().GetInt("Coin");
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class SettingsJournal {
    Wal,     // write-ahead log, synchronous=FULL: one append and one sync per write
    Delete,  // rollback journal, synchronous=FULL: the most portable
};

class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.db";

    // Opens (or creates) DIR/settings.db. An empty dir means the per-user data folder. Never fails:
    // the worst case is a store in memory, and the log says why.
    static std::unique_ptr<SettingsStore> Open(const std::string& dataDir,
                                               SettingsJournal journal = SettingsJournal::Wal);
    // A store that keeps nothing once the program ends.
    static std::unique_ptr<SettingsStore> OpenInMemory();

    // The store the game uses. Set by the application; without one, a store in memory is made on
    // first use (with a warning) so that game code never has to check.
    static SettingsStore& Instance();
    static bool HasInstance();
    // Installs the store the game uses (null removes it); returns the previous one. Not owning.
    static SettingsStore* SetInstance(SettingsStore* store);

    // The per-user data folder (created if needed), with a trailing slash; empty if there is none.
    static std::string UserDataDir();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // 0 (or the given default) for a key never written.
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    // Stores the value durably. Returns false if it could not be saved (the value still holds for
    // this run, and the log says why).
    bool SetInt(const std::string& key, int32_t value);
    // Stores several values in one transaction: after a crash the file holds all of them or none.
    bool SetInts(const std::vector<std::pair<std::string, int32_t>>& values);
    bool HasKey(const std::string& key) const;
    bool DeleteKey(const std::string& key);

    // Every key with its value, sorted by key.
    std::vector<std::pair<std::string, int32_t>> Entries() const;

    // Writing to the file right now (false in memory, and while the file cannot be written).
    bool persistent() const { return db_ != nullptr; }
    // Changes made while the file could not be written, not yet on disk.
    size_t unsaved() const { return unsaved_.size(); }
    const std::string& path() const { return path_; }  // empty in memory
    size_t size() const { return cache_.size(); }

    enum class FileState { Ready, Damaged, Unreachable };

private:
    SettingsStore() = default;
    // Opens, checks and reads the file, then readies it for writing; `read` tells whether the
    // values were read before a problem stopped it.
    // Looks at the file and opens it; `shown` tells that a verdict of damage needs no second look.
    FileState Examine(const std::string& path, std::string& problem, bool& read, bool& shown);
    FileState OpenFile(const std::string& path, std::string& problem, bool& read);
    FileState PrepareWrites(std::string& problem);
    // The values of a file that cannot be opened for writing, read from a copy; Damaged only when
    // the whole file was read without an error and is damaged.
    FileState ReadCopy(const std::string& path, std::string& problem);
    bool Reattach();  // opens retryPath_ for writing again
    // Writes the changed keys (and whatever earlier failures left unsaved) in one transaction.
    bool SaveAll(const std::vector<std::string>& changed);
    bool Transaction(const std::vector<std::string>& keys, std::string& error);
    void ReportOddRows(const std::string& path, bool dropping);
    void DropOddRows();
    void Close();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::string path_;
    std::unordered_map<std::string, int32_t> cache_;
    std::unordered_set<std::string> unsaved_;  // in the cache, but the last write failed
    std::string retryPath_;  // a good file that could not be written when opened
    // Rows holding no 32-bit integer (key, what it holds): they read as unset and are dropped once.
    std::vector<std::pair<std::string, std::string>> oddRows_;
    SettingsJournal journal_ = SettingsJournal::Wal;
    bool warned_ = false;    // the current failure to write has been logged
};

}  // namespace engine
