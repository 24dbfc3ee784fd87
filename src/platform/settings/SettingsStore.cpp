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

#include "platform/core/Log.h"
#include "platform/web/Browser.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

SettingsStore* installed = nullptr;
std::unique_ptr<SettingsStore> fallback;

// Result codes that mean the file itself is unusable, as opposed to busy or read-only.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_IOERR ||
           primary == SQLITE_CANTOPEN || primary == SQLITE_FORMAT;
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

// A non-empty file that does not start like an SQLite database. Checked before SQLite opens it,
// since opening may already reset journals lying beside it.
bool LacksSqliteHeader(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec || size == 0) return false;
    static const char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char head[16] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;  // SQLite will say what is wrong
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n < sizeof head || std::memcmp(head, kHeader, sizeof head) != 0;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        std::string detail = sqlite3_errmsg(db);
        if (!detail.empty() && detail != text) text += " (" + detail + ")";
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
        bool corrupt = false;
        fs::file_status st = fs::symlink_status(path, ec);
        if (fs::exists(st) && !fs::is_regular_file(fs::status(path, ec))) {
            problem = fs::is_directory(st) ? "a folder is in its place" : "it is not a regular file";
            corrupt = true;
        } else if (fs::exists(st) && LacksSqliteHeader(path)) {
            problem = "not a database (no SQLite header)";
            corrupt = true;
        } else if (store->OpenFile(path, journal, problem, corrupt)) {
            return store;
        }
        store->Close();
        store->cache_.clear();
        if (!corrupt || attempt == 1 || !Exists(path)) {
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

bool SettingsStore::OpenFile(const std::string& path, SettingsJournal journal, std::string& problem,
                             bool& corrupt) {
    path_ = path;
#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory for the write-ahead log's index.
    journal = SettingsJournal::Delete;
#endif
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, const std::string& what) {
        problem = what + ": " + ErrorText(db_, code);
        corrupt = IsDamage(code);
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc, "cannot open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);

    // Check before changing anything, so that a file we set aside is exactly as we found it.
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot read");
    rc = sqlite3_step(st);
    std::string check = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return fail(rc, "cannot read");
    if (check != "ok") {
        problem = "damaged database (" + check + ")";
        corrupt = true;
        return false;
    }

    bool haveTable = false;
    int otherTables = 0;
    rc = sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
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
        corrupt = true;
        return false;
    }
    if (haveTable) {
        rc = sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('settings') ORDER BY cid", -1, &st,
                                nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot read");
        std::string shape;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            shape += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            shape += sqlite3_column_int(st, 1) ? "* " : " ";
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return fail(rc, "cannot read");
        if (shape != "key* value ") {
            problem = "wrong schema (table \"settings\" has columns: " + shape + ")";
            corrupt = true;
            return false;
        }
    }

    const char* mode = journal == SettingsJournal::Wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE";
    rc = sqlite3_exec(db_, mode, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot set the journal mode");
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot set synchronous writes");
    if (!haveTable) {
        rc = sqlite3_exec(db_,
                          "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot create the table");
    }
    rc = sqlite3_prepare_v2(db_,
                            "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                            -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot prepare writes");
    rc = sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &remove_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot prepare writes");
    if (!LoadCache(problem)) {
        corrupt = true;
        return false;
    }
    return true;
}

bool SettingsStore::LoadCache(std::string& problem) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value, typeof(value) FROM settings", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        problem = "cannot read: " + ErrorText(db_, rc);
        return false;
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        sqlite3_int64 v = sqlite3_column_int64(st, 1);
        if (type != "integer" || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            // One odd row is not worth the whole file: skip it, it is replaced when the key is next written.
            Log::Warning("settings: " + path_ + ": key \"" + key + "\" holds no 32-bit integer (" + type +
                         "); it reads as unset");
            continue;
        }
        cache_[key] = static_cast<int32_t>(v);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        problem = "cannot read: " + ErrorText(db_, rc);
        return false;
    }
    return true;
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

bool SettingsStore::SetInt(const std::string& key, int32_t value) {
    auto it = cache_.find(key);
    if (it != cache_.end() && it->second == value && !unsaved_.count(key)) return true;  // already on disk
    cache_[key] = value;
    if (!db_) return true;
    // A single statement outside BEGIN is its own transaction: all of it reaches the disk or none.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, value);
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) {
        Log::Error("settings: could not save \"" + key + "\" to " + path_ + ": " + ErrorText(db_, rc));
        unsaved_.insert(key);
        return false;
    }
    unsaved_.erase(key);
    browser::FlushSavedFiles();
    return true;
}

bool SettingsStore::DeleteKey(const std::string& key) {
    if (cache_.erase(key) == 0) return true;
    unsaved_.erase(key);
    if (!db_) return true;
    sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(remove_);
    sqlite3_reset(remove_);
    sqlite3_clear_bindings(remove_);
    if (rc != SQLITE_DONE) {
        Log::Error("settings: could not delete \"" + key + "\" from " + path_ + ": " + ErrorText(db_, rc));
        return false;
    }
    browser::FlushSavedFiles();
    return true;
}

}  // namespace engine
