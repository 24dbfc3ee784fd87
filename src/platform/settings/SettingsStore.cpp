#include "platform/settings/SettingsStore.h"

#include <SDL.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include <stdlib.h>

#include "platform/core/Log.h"
#include "platform/core/PrintableText.h"
#include "platform/core/Resources.h"
#include "platform/web/Browser.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Tries of one open or one save before a failed read, stat or lock counts.
constexpr int kTries = 3;

SettingsStore* installed = nullptr;
std::unique_ptr<SettingsStore> fallback;

// Result codes that mean the file itself is damaged. An I/O error, a full disk, a read-only or busy
// file is no reason to set a good file aside.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Moves the file (and any journal SQLite left beside it) to a free ".corrupt-TIME" name.
// Returns the new name, or empty if it could not be moved.
std::string SetAside(const std::string& path, std::string& error) {
    std::string base = path + ".corrupt-" + Timestamp();
    std::string target = base;
    for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-journal"); ++n)
        target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    // A stale journal must not be replayed into the fresh file, so it goes along.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (!Exists(path + suffix)) continue;
        fs::rename(path + suffix, target + suffix, ec);
        if (ec) {
            Log::Error("could not move " + path + suffix + " aside: " + ec.message());
            error = ec.message();
            return target;
        }
    }
    return target;
}

enum class Header { Good, Bad, Unread };

// A non-empty file that does not start like an SQLite database is Bad. Checked before SQLite opens
// it, since opening may already reset journals lying beside it. A failed read shows nothing.
Header CheckHeader(const std::string& path, std::string& problem) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec) {
        problem = "cannot look at it: " + ec.message();
        return Header::Unread;
    }
    if (size == 0) return Header::Good;
    static const char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char head[16] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Header::Good;  // SQLite will say what is wrong
    size_t n = std::fread(head, 1, sizeof head, f);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || n < std::min<uintmax_t>(size, sizeof head)) {
        problem = "cannot read its first bytes";
        return Header::Unread;
    }
    if (n < sizeof head || std::memcmp(head, kHeader, sizeof head) != 0) {
        problem = "not a database (no SQLite header)";
        return Header::Bad;
    }
    return Header::Good;
}

// A folder of our own for a copy of the file, or empty.
std::string TempFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) return {};
    std::string name = (base / "castlerun-settings-XXXXXX").string();
    if (!mkdtemp(name.data())) return {};
    return name;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// SQLite's message may quote bytes of the file itself.
std::string ErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        std::string detail = sqlite3_errmsg(db);
        if (!detail.empty() && detail != text) text += " (" + Printable(detail, 200) + ")";
    }
    return text;
}

}  // namespace

std::string SettingsStore::UserDataDir() {
    char* p = SDL_GetPrefPath("CastleRun", "CastleRun");
    if (!p) return {};
    std::string dir = p;
    SDL_free(p);
    return dir;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore());
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& dataDir, SettingsJournal journal) {
    auto store = OpenInMemory();
#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory for the write-ahead log's index.
    journal = SettingsJournal::Delete;
#endif
    store->journal_ = journal;
    std::string dir = dataDir.empty() ? UserDataDir() : dataDir;
    if (dir.empty()) {
        Log::Warning(std::string("settings: no per-user data folder (") + SDL_GetError() +
                     "); progress is kept in memory only and will not be saved");
        return store;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        Log::Warning("settings: cannot create the data folder " + dir + " (" +
                     (ec ? ec.message() : std::string("not a folder")) +
                     "); progress is kept in memory only and will not be saved");
        return store;
    }
    std::string path = (fs::path(dir) / kFileName).string();

    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string problem;
        FileState state = FileState::Unreachable;
        bool read = false, shown = false;
        // A failed read, stat or lock may pass: the file is looked at again before anything is decided.
        for (int tries = 0; tries < kTries && state != FileState::Ready; ++tries) {
            bool readNow = false;
            state = store->Examine(path, problem, readNow, shown);
            read = read || readNow;
            if (state != FileState::Ready) store->Close();
        }
        if (state == FileState::Ready) {
            store->DropOddRows();
            return store;
        }
        if (state == FileState::Damaged && !shown) {
            // SQLite takes a failed read for damage too: only a copy read without an error shows it.
            std::string copyProblem;
            FileState copy = store->ReadCopy(path, copyProblem);
            if (copy == FileState::Ready) {
                problem = "reading it failed, but a copy of it reads well";
                read = true;
                state = FileState::Unreachable;
            } else if (copy == FileState::Unreachable) {
                problem = copyProblem;
                state = FileState::Unreachable;
            }
        }
        if (state == FileState::Unreachable) {
            // An I/O error, a full disk or a read-only folder says nothing against the file: it stays
            // where it is, and what it holds is played with from memory.
            std::string copyProblem;
            if (!read) read = store->ReadCopy(path, copyProblem) == FileState::Ready;
            store->ReportOddRows(path, false);
            if (!read) {
                store->cache_.clear();
                Log::Warning("settings: cannot read " + path + " (" + problem +
                             "); it is left as it is and progress is kept in memory only this time");
                return store;
            }
            store->retryPath_ = path;
            store->path_ = path;
            store->warned_ = true;
            Log::Warning("settings: cannot use " + path + " right now (" + problem +
                         "); playing on with the progress read from it, kept in memory; saving is tried "
                         "again at the next change");
            return store;
        }
        store->cache_.clear();
        store->oddRows_.clear();
        if (attempt == 1 || !Exists(path)) {
            Log::Warning("settings: cannot use " + path + ": " + problem +
                         "; progress is kept in memory only and will not be saved");
            return store;
        }
        std::string moveError;
        std::string moved = SetAside(path, moveError);
        if (moved.empty()) {
            Log::Error("settings: " + path + " is unusable (" + problem + ") and could not be moved aside (" +
                       moveError + "); it is left untouched and progress is kept in memory only");
            return store;
        }
        Log::Error("settings: " + path + " is unusable (" + problem + "); moved it to " + moved +
                   " and started with default settings");
    }
    return store;
}

SettingsStore::FileState SettingsStore::Examine(const std::string& path, std::string& problem, bool& read,
                                                bool& shown) {
    read = shown = false;
    std::error_code ec;
    fs::file_status st = fs::symlink_status(path, ec);
    if (ec && st.type() != fs::file_type::not_found) {
        problem = "cannot look at it: " + ec.message();
        return FileState::Unreachable;
    }
    if (fs::exists(st)) {
        fs::file_status target = fs::status(path, ec);
        if (ec && target.type() != fs::file_type::not_found) {
            problem = "cannot look at it: " + ec.message();
            return FileState::Unreachable;
        }
        // What a stat or a read that worked says needs no second look.
        shown = true;
        if (!fs::is_regular_file(target)) {
            problem = fs::is_directory(st) ? "a folder is in its place" : "it is not a regular file";
            return FileState::Damaged;
        }
        switch (CheckHeader(path, problem)) {
            case Header::Unread: return FileState::Unreachable;
            case Header::Bad: return FileState::Damaged;
            case Header::Good: break;
        }
        shown = false;
    }
    return OpenFile(path, problem, read);
}

namespace {

// Checks a database's health and table and reads every value; nothing is written.
using OddRows = std::vector<std::pair<std::string, std::string>>;

SettingsStore::FileState ReadSettings(sqlite3* db, std::unordered_map<std::string, int32_t>& cache, OddRows& odd,
                                      std::string& problem) {
    auto fail = [&](int code, const std::string& what) {
        problem = what + ": " + ErrorText(db, code);
        return IsDamage(code) ? SettingsStore::FileState::Damaged : SettingsStore::FileState::Unreachable;
    };
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot read");
    rc = sqlite3_step(st);
    std::string check = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return fail(rc, "cannot read");
    if (check != "ok") {
        for (size_t at = check.find('\n'); at != std::string::npos; at = check.find('\n', at)) check.replace(at, 1, "; ");
        problem = "damaged database (" + Printable(check, 200) + ")";
        return SettingsStore::FileState::Damaged;
    }

    bool haveTable = false;
    int otherTables = 0;
    rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot read");
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (name == "settings") haveTable = true;
        else if (name.rfind("sqlite_", 0) != 0) ++otherTables;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(rc, "cannot read");
    if (!haveTable && otherTables > 0) {
        problem = "wrong schema (no table \"settings\", other tables present)";
        return SettingsStore::FileState::Damaged;
    }
    if (!haveTable) return SettingsStore::FileState::Ready;  // a new file: nothing to read yet
    // The columns the game knows are read and written; others (a later version's) are left alone.
    rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('settings') ORDER BY cid", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot read");
    std::string shape;
    bool keyIsTheKey = false, haveValue = false;
    int keyColumns = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        bool pk = sqlite3_column_int(st, 1) != 0;
        shape += name + (pk ? "* " : " ");
        keyColumns += pk;
        keyIsTheKey = keyIsTheKey || (pk && name == "key");
        haveValue = haveValue || name == "value";
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(rc, "cannot read");
    if (!keyIsTheKey || keyColumns != 1 || !haveValue) {
        problem = "wrong schema (table \"settings\" has columns: " + Printable(shape, 200) + ")";
        return SettingsStore::FileState::Damaged;
    }

    rc = sqlite3_prepare_v2(db, "SELECT key, value, typeof(value) FROM settings", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot read");
    std::unordered_map<std::string, int32_t> read;
    OddRows odds;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        sqlite3_int64 v = sqlite3_column_int64(st, 1);
        if (type != "integer" || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            // One odd row is not worth the whole file: it reads as unset.
            odds.emplace_back(key, type);
            continue;
        }
        read[key] = static_cast<int32_t>(v);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(rc, "cannot read");
    cache = std::move(read);
    odd = std::move(odds);
    return SettingsStore::FileState::Ready;
}

}  // namespace

SettingsStore::FileState SettingsStore::OpenFile(const std::string& path, std::string& problem, bool& read) {
    read = false;
    path_ = path;
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        problem = "cannot open: " + ErrorText(db_, rc);
        return IsDamage(rc) ? FileState::Damaged : FileState::Unreachable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // Everything is read before anything is written, so that a file set aside is exactly as found
    // and a file that cannot be written still gives its values.
    FileState state = ReadSettings(db_, cache_, oddRows_, problem);
    if (state != FileState::Ready) return state;
    read = true;
    return PrepareWrites(problem);
}

SettingsStore::FileState SettingsStore::PrepareWrites(std::string& problem) {
    auto fail = [&](int code, const std::string& what) {
        problem = what + ": " + ErrorText(db_, code);
        return IsDamage(code) ? FileState::Damaged : FileState::Unreachable;
    };
    // SQLite opens some good files for reading only (a newer file format version in the header, a
    // read-only file): their values are played with from memory, and nothing is set aside.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        problem = "SQLite can only read this file";
        return FileState::Unreachable;
    }
    const char* mode = journal_ == SettingsJournal::Wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE";
    int rc = sqlite3_exec(db_, mode, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot set the journal mode");
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot set synchronous writes");
    rc = sqlite3_exec(db_,
                      "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                      "WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot create the table");
    rc = sqlite3_prepare_v2(db_,
                            "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                            -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot prepare writes");
    rc = sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &remove_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot prepare writes");
    return FileState::Ready;
}

SettingsStore::FileState SettingsStore::ReadCopy(const std::string& path, std::string& problem) {
    std::unordered_map<std::string, int32_t> values;
    OddRows odd;
    // First as a reader of the file itself (works where the journal files exist or can be made)...
    sqlite3* reader = nullptr;
    bool direct = sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                  ReadSettings(reader, values, odd, problem) == FileState::Ready;
    sqlite3_close_v2(reader);
    if (direct) {
        cache_ = std::move(values);
        oddRows_ = std::move(odd);
        return FileState::Ready;
    }
    // ...else from a copy of its bytes.
    std::string why;
    auto bytes = Resources::ReadFile(path, Resources::kMaxFileBytes, &why);
    if (!bytes) {
        problem = "cannot read: " + why;
        return FileState::Unreachable;
    }
    // What SQLite would read along with the file: the write-ahead log, or a journal to roll back.
    std::vector<std::pair<std::string, std::string>> beside;
    for (const char* suffix : {"-wal", "-journal"}) {
        std::error_code ec;
        fs::file_status st = fs::symlink_status(path + suffix, ec);
        if (ec && st.type() != fs::file_type::not_found) {
            problem = "cannot look at " + path + suffix + ": " + ec.message();
            return FileState::Unreachable;
        }
        if (!fs::exists(st)) continue;
        auto side = Resources::ReadFile(path + suffix, Resources::kMaxFileBytes, &why);
        if (!side) {
            problem = "cannot read " + path + suffix + ": " + why;
            return FileState::Unreachable;
        }
        beside.emplace_back(suffix, std::move(*side));
    }
    FileState state = FileState::Unreachable;
    // A folder of our own lets SQLite read the copy exactly as it reads the file.
    if (std::string folder = TempFolder(); !folder.empty()) {
        std::string copy = folder + "/" + kFileName;
        bool written = WriteFile(copy, *bytes);
        for (const auto& [suffix, side] : beside) written = written && WriteFile(copy + suffix, side);
        sqlite3* db = nullptr;
        if (written && sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            state = ReadSettings(db, values, odd, problem);
        } else {
            problem = "cannot copy it to " + folder;
        }
        sqlite3_close_v2(db);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    if (state == FileState::Unreachable && bytes->size() >= 100) {
        // Else from memory, which needs no folder but cannot read a log or a journal.
        if ((*bytes)[18] == 2) (*bytes)[18] = (*bytes)[19] = 1;
        auto size = static_cast<sqlite3_int64>(bytes->size());
        auto* image = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(size)));
        sqlite3* db = nullptr;
        if (image && sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            std::memcpy(image, bytes->data(), bytes->size());
            // the image is SQLite's from here on, also when this fails
            if (sqlite3_deserialize(db, "main", image, size, size,
                                    SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) == SQLITE_OK)
                state = ReadSettings(db, values, odd, problem);
        } else {
            sqlite3_free(image);
        }
        sqlite3_close_v2(db);
        // Without what lies beside it, the file alone may be older or half-written.
        bool besideMatters = false;
        for (const auto& side : beside) besideMatters = besideMatters || !side.second.empty();
        if (besideMatters) {
            if (state == FileState::Damaged) state = FileState::Unreachable;
            if (state == FileState::Ready) {
                problem = "its log or journal cannot be read with it";
                state = FileState::Unreachable;
            }
        }
    }
    if (state == FileState::Ready) {
        cache_ = std::move(values);
        oddRows_ = std::move(odd);
    }
    return state;
}

bool SettingsStore::Reattach() {
    std::string problem;
    int rc = sqlite3_open_v2(retryPath_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 2000);
        if (PrepareWrites(problem) == FileState::Ready) {
            retryPath_.clear();
            return true;
        }
    }
    std::string path = retryPath_;
    Close();
    path_ = path;
    return false;
}

void SettingsStore::Close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
}

SettingsStore::~SettingsStore() {
    if (installed == this) installed = nullptr;
    // The last chance for what could not be written before.
    if (!unsaved_.empty() && !SaveAll({})) {
        std::vector<std::string> keys(unsaved_.begin(), unsaved_.end());
        std::sort(keys.begin(), keys.end());
        std::string names;
        for (const std::string& key : keys) names += (names.empty() ? "\"" : ", \"") + Printable(key) + "\"";
        Log::Error("settings: " + std::to_string(keys.size()) + " change(s) could not be saved to " + path_ +
                   " before the end and are lost: " + Printable(names, 400));
    }
    Close();
}

SettingsStore& SettingsStore::Instance() {
    if (installed) return *installed;
    if (!fallback) {
        Log::Warning("settings: no store was set up; using one in memory that keeps nothing");
        fallback = OpenInMemory();
    }
    return *fallback;
}

bool SettingsStore::HasInstance() { return installed != nullptr; }

SettingsStore* SettingsStore::SetInstance(SettingsStore* store) {
    SettingsStore* old = installed;
    installed = store;
    return old;
}

int32_t SettingsStore::GetInt(const std::string& key, int32_t defaultValue) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? defaultValue : it->second;
}

bool SettingsStore::HasKey(const std::string& key) const { return cache_.count(key) != 0; }

std::vector<std::pair<std::string, int32_t>> SettingsStore::Entries() const {
    std::vector<std::pair<std::string, int32_t>> entries(cache_.begin(), cache_.end());
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool SettingsStore::Transaction(const std::vector<std::string>& keys, std::string& error) {
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (size_t i = 0; rc == SQLITE_OK && i < keys.size(); ++i) {
        auto cached = cache_.find(keys[i]);
        sqlite3_stmt* statement = cached != cache_.end() ? upsert_ : remove_;
        sqlite3_bind_text(statement, 1, keys[i].data(), static_cast<int>(keys[i].size()), SQLITE_TRANSIENT);
        if (cached != cache_.end()) sqlite3_bind_int(statement, 2, cached->second);
        rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    error = ErrorText(db_, rc);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool SettingsStore::SaveAll(const std::vector<std::string>& changed) {
    unsaved_.insert(changed.begin(), changed.end());  // until they are on disk
    if (!db_ && !retryPath_.empty() && !Reattach()) return false;
    if (!db_) {
        unsaved_.clear();  // a store in memory by design
        return true;
    }
    if (unsaved_.empty()) return true;
    // What earlier failures left in memory goes along with this change, in the same transaction.
    std::vector<std::string> keys(unsaved_.begin(), unsaved_.end());
    std::sort(keys.begin(), keys.end());
    std::string error;
    for (int tries = 0; tries < kTries; ++tries) {
        if (tries > 0) {
            // A connection whose lock could not be taken or given back stays stuck: a fresh one.
            std::string path = path_;
            Close();
            retryPath_ = path_ = path;
            if (!Reattach()) break;
        }
        if (!Transaction(keys, error)) continue;
        unsaved_.clear();
        if (warned_) Log::Info("settings: saving to " + path_ + " works again");
        warned_ = false;
        return true;
    }
    // Said once per outage: a full disk would otherwise repeat itself at every change.
    if (!warned_) {
        std::string what = "\"" + Printable(changed.empty() ? keys.front() : changed.front()) + "\"";
        if (keys.size() > 1) what += " and " + std::to_string(keys.size() - 1) + " more";
        Log::Error("settings: could not save " + what + " to " + path_ + ": " + error +
                   "; changes are kept in memory and saved as soon as writing works again");
    }
    warned_ = true;
    return false;
}

bool SettingsStore::SetInt(const std::string& key, int32_t value) { return SetInts({{key, value}}); }

bool SettingsStore::SetInts(const std::vector<std::pair<std::string, int32_t>>& values) {
    std::vector<std::string> changed;
    for (const auto& [key, value] : values) {
        auto it = cache_.find(key);
        if (it != cache_.end() && it->second == value && !unsaved_.count(key)) continue;  // already on disk
        cache_[key] = value;
        changed.push_back(key);
    }
    if (changed.empty()) return true;
    bool saved = SaveAll(changed);
    if (db_) browser::FlushSavedFiles();
    return saved;
}

bool SettingsStore::DeleteKey(const std::string& key) {
    if (cache_.erase(key) == 0 && !unsaved_.count(key)) return true;
    bool saved = SaveAll({key});
    if (db_) browser::FlushSavedFiles();
    return saved;
}

void SettingsStore::ReportOddRows(const std::string& path, bool dropping) {
    FirstProblems shown;
    for (const auto& [key, type] : oddRows_)
        if (shown.Add(key))
            Log::Warning("settings: " + path + ": key \"" + Printable(key) + "\" holds no 32-bit integer (" + type +
                         (dropping ? "); it reads as unset and is dropped" : "); it reads as unset"));
    if (std::string rest = shown.Rest("settings: " + path, "row(s) holding no 32-bit integer"); !rest.empty())
        Log::Warning(rest + (dropping ? ", all dropped" : ""));
}

// Said once and dropped once: the next start reads a clean table.
void SettingsStore::DropOddRows() {
    if (oddRows_.empty()) return;
    ReportOddRows(path_, true);
    std::vector<std::string> keys;
    for (const auto& row : oddRows_) keys.push_back(row.first);
    oddRows_.clear();
    std::string error;
    if (!Transaction(keys, error))
        Log::Warning("settings: could not drop those rows from " + path_ + " (" + error + "); they stay unread");
}

}  // namespace engine
