#pragma once
// An SQLite file system that passes everything to the real one but can fail on request: writes
// with an I/O error or a full disk, syncs, and the creation of files (as in a read-only folder).
// `under` limits the faults to the files of one folder.
//
//   FaultVfs faults;                 // installed as the default while it lives
//   faults.failWritesFrom = 1;       // every write from the first fails...
//   faults.writeError = SQLITE_FULL; // ...as on a full disk
#include <sqlite3.h>

#include <cstring>
#include <string>

class FaultVfs {
public:
    int failWritesFrom = 0;           // 0: no write fails; N: the Nth write and later ones fail
    int failWritesUntil = 0;          // if set, writes after this one succeed again (N..until fail)
    int writeError = SQLITE_IOERR_WRITE;
    bool failSyncs = false;
    bool noNewFiles = false;          // opening a file that does not exist fails (read-only folder),
                                      // also the shared memory file of a write-ahead log
    bool readOnlyFiles = false;       // existing files open read-only (read-only files)
    int failReadAt = 0;               // 0: no read fails; N: the Nth read fails, once
    int readError = SQLITE_IOERR_CORRUPTFS;  // what the unix file system gives for EIO on a read
    int writes = 0;                   // writes seen so far
    int reads = 0;                    // reads seen so far
    std::string under;                // if set, only files whose names start with it see faults

    FaultVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "castle-fault";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultVfs() {
        sqlite3_vfs_register(real_, 1);
        sqlite3_vfs_unregister(&vfs_);
    }
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    void Clear() {
        failWritesFrom = failWritesUntil = failReadAt = 0;
        failSyncs = noNewFiles = readOnlyFiles = false;
    }

private:
    struct File {
        sqlite3_file base;
        FaultVfs* owner;
        const char* name;  // SQLite keeps it until the file is closed
        bool faulty;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* F(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* R(sqlite3_file* f) { return F(f)->real(); }

    bool WriteFails() {
        ++writes;
        return failWritesFrom > 0 && writes >= failWritesFrom && (failWritesUntil == 0 || writes <= failWritesUntil);
    }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        FaultVfs* self = static_cast<FaultVfs*>(vfs->pAppData);
        File* f = F(file);
        f->base.pMethods = nullptr;
        f->owner = self;
        f->name = name;
        f->faulty = !name || self->under.empty() || std::string(name).rfind(self->under, 0) == 0;
        if (name && f->faulty && (self->noNewFiles || self->readOnlyFiles)) {
            int exists = 0;
            self->real_->xAccess(self->real_, name, SQLITE_ACCESS_EXISTS, &exists);
            if (!exists && self->noNewFiles) return SQLITE_CANTOPEN;
            if (exists && self->readOnlyFiles && (flags & SQLITE_OPEN_READWRITE))
                flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        int rc = self->real_->xOpen(self->real_, name, f->real(), flags, outFlags);
        if (rc == SQLITE_OK && f->real()->pMethods) f->base.pMethods = Methods();
        return rc;
    }

    // The unix file system's files all have the third version of the methods.
    static const sqlite3_io_methods* Methods() {
        static sqlite3_io_methods m = [] {
            sqlite3_io_methods x{};
            x.iVersion = 3;
            x.xClose = [](sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); };
            x.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
                FaultVfs* owner = F(f)->owner;
                if (F(f)->faulty && ++owner->reads == owner->failReadAt) return owner->readError;
                return R(f)->pMethods->xRead(R(f), b, n, o);
            };
            x.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                if (F(f)->faulty && F(f)->owner->WriteFails()) return F(f)->owner->writeError;
                return R(f)->pMethods->xWrite(R(f), b, n, o);
            };
            x.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return R(f)->pMethods->xTruncate(R(f), n); };
            x.xSync = [](sqlite3_file* f, int flags) {
                if (F(f)->faulty && F(f)->owner->failSyncs) return SQLITE_IOERR_FSYNC;
                return R(f)->pMethods->xSync(R(f), flags);
            };
            x.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return R(f)->pMethods->xFileSize(R(f), n); };
            x.xLock = [](sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); };
            x.xUnlock = [](sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); };
            x.xCheckReservedLock = [](sqlite3_file* f, int* r) { return R(f)->pMethods->xCheckReservedLock(R(f), r); };
            x.xFileControl = [](sqlite3_file* f, int op, void* a) { return R(f)->pMethods->xFileControl(R(f), op, a); };
            x.xSectorSize = [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); };
            x.xDeviceCharacteristics = [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); };
            x.xShmMap = [](sqlite3_file* f, int i, int sz, int e, void volatile** p) {
                if (F(f)->faulty && F(f)->owner->noNewFiles && F(f)->name) {
                    int exists = 0;
                    sqlite3_vfs* real = F(f)->owner->real_;
                    real->xAccess(real, (std::string(F(f)->name) + "-shm").c_str(), SQLITE_ACCESS_EXISTS, &exists);
                    if (!exists) return SQLITE_CANTOPEN;
                }
                return R(f)->pMethods->xShmMap(R(f), i, sz, e, p);
            };
            x.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return R(f)->pMethods->xShmLock(R(f), o, n, fl); };
            x.xShmBarrier = [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); };
            x.xShmUnmap = [](sqlite3_file* f, int d) { return R(f)->pMethods->xShmUnmap(R(f), d); };
            x.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return R(f)->pMethods->xFetch(R(f), o, n, p); };
            x.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); };
            return x;
        }();
        return &m;
    }

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
};
