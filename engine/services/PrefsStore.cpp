#include "engine/services/PrefsStore.h"

#ifdef __EMSCRIPTEN__
#include "engine/services/BrowserStorage.h"
#endif

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/services/PrefsFiles.h"

namespace engine {
namespace {

using namespace prefsfiles;

// Another copy of the game may hold the write lock for a moment; longer than this and the
// value waits in memory rather than stalling a frame.
constexpr int kBusyTimeoutMs = 250;
// The log's length that starts a checkpoint, in pages: SQLite's own default.
constexpr int kCheckpointPages = 1000;
constexpr int kSchemaVersion = 2;  // 2: the progress table

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kUpsertProgress =
    "INSERT INTO progress(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// Runs a statement to its end; the first column of the first row goes to firstCell.
int RunOnce(sqlite3* db, const char* sql, std::string* firstCell = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstCell) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *firstCell = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Quick-check reports can run over many lines; the log gets the start of the first one.
std::string FirstLine(std::string text) {
    auto nl = text.find('\n');
    if (nl != std::string::npos) text.resize(nl);
    if (text.size() > 160) text.resize(160);
    return text;
}

bool MeansDamaged(int rc, bool fileExisted) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return true;
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
            return fileExisted;  // a missing file that cannot be created is not damage
        default:
            return false;
    }
}

std::string Count(std::size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

}  // namespace

// Buckets for ten days of progress rows from the start: a day's first new row (a puzzle's first
// piece picked up) then only adds its entry, with no rehash in that frame.
PrefsStore::PrefsStore() { progress_.reserve(512); }
PrefsStore::~PrefsStore() { Close(); }

bool PrefsStore::Open(const std::string& dir) {
    // Values set before the store was opened (or while it could not be) are newer than the
    // file's: they are laid over what the file holds and written straight away.
    ValueMap pending, pendingProgress;
    for (const std::string& key : unsaved_) pending.emplace(key, values_[key]);
    for (const std::string& key : progressUnsaved_) pendingProgress.emplace(key, progress_[key]);
    const bool clear = clearPending_;
    if (db_ || lockFd_ >= 0) Close();
    values_.clear();
    unsaved_.clear();
    progress_.clear();
    progressUnsaved_.clear();
    clearPending_ = false;
    writeFailing_ = false;

    path_ = (std::filesystem::path(dir) / "prefs.db").string();
    warnedNotOpen_ = true;  // from here on, Open itself reports why there is no file

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        Log::Error("PrefsStore: cannot open '" + path_ + "' (" + ec.message() +
                   "); settings this run are kept in memory only. Check that the data "
                   "folder is writable or pass --data-dir.");
    } else {
        const Role role = TakeLock(dir);
        if (role == Role::Owner)
            OpenAsOwner();
        else
            OpenForReading(role, dir);
    }

    for (auto& [key, value] : pending) {
        values_[key] = value;
        unsaved_.insert(key);
    }
    if (clear) {
        progress_.clear();
        clearPending_ = true;
    }
    for (auto& [key, value] : pendingProgress) {
        progress_[key] = value;
        progressUnsaved_.insert(key);
    }
    if (db_ && upsert_ && (!unsaved_.empty() || !progressUnsaved_.empty() || clearPending_)) {
        if (WriteRows(nullptr, 0))
            Saved();
        else
            ReportWriteFailure();
    }
#ifdef __EMSCRIPTEN__
    BrowserStorage::Flush();
#endif
    return db_ != nullptr;
}

PrefsStore::Role PrefsStore::TakeLock(const std::string& dir) {
    const std::string lockPath = path_ + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    int err = errno;
    if (fd >= 0) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lockFd_ = fd;
            return Role::Owner;
        }
        err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Role::SecondCopy;
    } else if ((err == EACCES || err == EPERM || err == EROFS) && access(dir.c_str(), W_OK) != 0) {
        return Role::ReadOnlyFolder;
    }
    Log::Warning("PrefsStore: cannot lock '" + lockPath + "' (" + std::strerror(err) +
                 "); a second copy of the game on this folder would not be kept from writing "
                 "over this one's progress.");
    return Role::Owner;
}

void PrefsStore::OpenAsOwner() {
    // A damaged -wal goes aside before SQLite opens the file, which would start a new log over it.
    std::string walAside;
    std::string walFound = InspectWal(path_ + "-wal");
    if (!walFound.empty()) {
        std::string moveError;
        walAside = MoveAside(path_, moveError, {"-wal", "-shm"});
        if (walAside.empty()) {
            Log::Error("PrefsStore: '" + path_ + "-wal' is not a write-ahead log (" + walFound +
                       ") and cannot be moved aside (" + moveError +
                       "); the changes it held are lost. Remove it by hand.");
            walFound.clear();
        }
    }

    std::string reason;
    OpenOutcome outcome = TryOpen(reason, Role::Owner);
    if (outcome == OpenOutcome::Damaged) {
        // Renamed while still open: closing first would let SQLite delete the -wal and -shm
        // it found beside a damaged file, and they are part of the evidence.
        std::string moveError;
        std::string aside =
            MoveAside(path_, moveError, {"", "-wal", "-shm", "-journal"}, walAside);
        ReleaseDb();
        values_.clear();
        progress_.clear();
        const std::string walNote =
            walFound.empty() ? "" : " Its -wal was not a write-ahead log either (" + walFound + ").";
        if (aside.empty()) {
            Log::Error("PrefsStore: '" + path_ + "' is damaged (" + reason +
                       ") and cannot be moved aside (" + moveError +
                       "); settings this run are kept in memory only. Remove the file by hand." +
                       walNote);
            outcome = OpenOutcome::Failed;
            reason.clear();
        } else {
            Log::Error("PrefsStore: '" + path_ + "' is damaged (" + reason + "); moved it to '" +
                       aside + "' and started a fresh store." + walNote);
            outcome = TryOpen(reason, Role::Owner);
            if (outcome == OpenOutcome::Damaged) outcome = OpenOutcome::Failed;
        }
        walFound.clear();
    }
    if (outcome == OpenOutcome::Failed) {
        ReleaseDb();
        values_.clear();
        progress_.clear();
        if (!reason.empty())
            Log::Error("PrefsStore: cannot open '" + path_ + "' (" + reason +
                       "); settings this run are kept in memory only. Check that the data "
                       "folder is writable or pass --data-dir.");
    }
    if (!walFound.empty())
        Log::Error("PrefsStore: '" + path_ + "-wal' is not a write-ahead log (" + walFound +
                   "), so the changes made since its last checkpoint are lost; moved it to '" +
                   walAside + "-wal' and kept the " + Count(values_.size(), "value") +
                   " saved in '" + path_ + "'.");
}

void PrefsStore::OpenForReading(Role role, const std::string& dir) {
    std::error_code ec;
    std::string reason;
    OpenOutcome outcome = OpenOutcome::Ok;
    if (std::filesystem::exists(std::filesystem::symlink_status(path_, ec)))
        outcome = TryOpen(reason, role);
    // Nothing is ever written from here: the values live in memory from now on.
    ReleaseDb();
    std::string read = "read the " + Count(values_.size(), "saved value");
    if (outcome != OpenOutcome::Ok) {
        values_.clear();
        progress_.clear();
        read = "cannot read '" + path_ + "' (" + reason + ") and starts without saved values";
    }
    if (role == Role::SecondCopy)
        Log::Warning("PrefsStore: another copy of the game is using '" + dir + "'; this copy " +
                     read + " and keeps its changes in memory only, so that neither copy writes "
                     "over the other's progress. Play in one copy to have progress saved.");
    else
        Log::Error("PrefsStore: the data folder '" + dir + "' is read-only; this run " + read +
                   " and keeps its changes in memory only. Make the folder writable or pass "
                   "--data-dir to save them.");
}

PrefsStore::OpenOutcome PrefsStore::TryOpen(std::string& reason, Role role) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path_, ec));
    const bool owner = role == Role::Owner;
    int flags = SQLITE_OPEN_NOMUTEX |
                (owner ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY);
    std::string name = path_;
    // A reader needs a -shm it cannot make in a read-only folder; without a -wal the main file
    // holds everything, and nobody can change it there.
    if (role == Role::ReadOnlyFolder &&
        !std::filesystem::exists(std::filesystem::symlink_status(path_ + "-wal", ec))) {
        name = FileUri(path_) + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    auto failed = [&](int code, bool damagedIfSqlError = false) {
        reason = FirstLine(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
        const bool damaged =
            MeansDamaged(code, existed) || (damagedIfSqlError && (code & 0xff) == SQLITE_ERROR);
        return damaged ? OpenOutcome::Damaged : OpenOutcome::Failed;
    };
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    std::string check;
    // The full check, not the quick one: only it sees rows out of key order, which make lookups
    // by key miss and writes add twins. The file holds a few rows, so it costs nothing.
    rc = RunOnce(db_, "PRAGMA integrity_check", &check);
    // The first read of the file: an error here ("unsupported file format") means it is not ours.
    if (rc != SQLITE_OK) return failed(rc, existed);
    if (check != "ok") {
        reason = "integrity check: " + FirstLine(check);
        return OpenOutcome::Damaged;
    }
    std::string found;
    const Schema schema = ReadSchema(db_, found, rc);
    if (rc != SQLITE_OK) return failed(rc, existed);
    // Any other shape hides saved values from the store or makes every write fail.
    if (schema == Schema::Foreign) {
        reason = "it is not a settings store: it holds " + found;
        return OpenOutcome::Damaged;
    }

    // A write-protected file opens read-only: read what it holds, change nothing in it.
    const bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
    // SQLite also opens a file read-only when its header asks for a writer newer than itself;
    // that file is writable, and no copy of the game could ever save into it.
    if (owner && readOnly && access(path_.c_str(), W_OK) == 0) {
        reason = "its header asks for a newer SQLite to write it";
        return OpenOutcome::Damaged;
    }
    if (owner && readOnly) {
        Log::Error("PrefsStore: '" + path_ + "' is read-only; changes this run are kept in "
                   "memory only. Make the file writable to save them.");
        writeFailing_ = true;
    } else if (owner) {
        std::string mode;
        if (schema == Schema::Empty) {
            // A new file holds nothing to lose yet: its tables are written without syncing and
            // before the write-ahead log, which then starts empty, so that neither this nor the
            // checkpoint on closing waits for the disk (a first start synced it eight times).
            // A power cut meanwhile leaves a file that the next start sets aside and makes again.
            rc = RunOnce(db_, "PRAGMA synchronous=OFF");
            if (rc == SQLITE_OK) rc = RunOnce(db_, "PRAGMA journal_mode=MEMORY", &mode);
            if (rc == SQLITE_OK) rc = RunOnce(db_, kCreateTable);
            if (rc == SQLITE_OK) rc = RunOnce(db_, kCreateProgressTable);
            if (rc == SQLITE_OK) rc = RunOnce(db_, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
            if (rc != SQLITE_OK) return failed(rc);
        }
        rc = RunOnce(db_, "PRAGMA journal_mode=WAL", &mode);
        if (rc != SQLITE_OK) return failed(rc);
        // The pragma answers the mode really in force; any mode still commits atomically.
        if (mode != "wal")
            Log::Warning("PrefsStore: '" + path_ + "' stays in journal mode '" + mode +
                         "' (WAL refused); writes still survive a crash of the game.");
        rc = RunOnce(db_, "PRAGMA synchronous=NORMAL");
        if (rc != SQLITE_OK) return failed(rc);
        if (mode == "wal") StartCheckpointer(name, flags);
        // A file of the first version gains the progress table; its settings stay as they are.
        rc = RunOnce(db_, (std::string(kCreateProgressTable).insert(13, "IF NOT EXISTS ")).c_str());
        if (rc != SQLITE_OK) return failed(rc);
        std::string version;
        rc = RunOnce(db_, "PRAGMA user_version", &version);
        if (rc != SQLITE_OK) return failed(rc);
        if (version == "0" || version == "1") {
            rc = RunOnce(db_, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
            if (rc != SQLITE_OK) return failed(rc);
        }
    }
    const bool writes = owner && !readOnly;
    if (schema == Schema::Empty && !writes) return OpenOutcome::Ok;  // nothing saved yet

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        if (sqlite3_column_type(select, 1) != SQLITE_INTEGER) {
            Log::Warning("PrefsStore: '" + key + "' in '" + path_ +
                         "' does not hold an integer; it reads as absent until written again.");
            continue;
        }
        sqlite3_int64 v = sqlite3_column_int64(select, 1);
        if (v < INT_MIN || v > INT_MAX) {
            Log::Warning("PrefsStore: '" + key + "' in '" + path_ +
                         "' is out of the int range; it is clamped.");
            v = v < INT_MIN ? INT_MIN : INT_MAX;
        }
        values_.insert_or_assign(std::move(key), static_cast<int>(v));
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return failed(rc);
    // A reader may meet a file of the first version, without the progress table.
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM progress", -1, &select, nullptr) == SQLITE_OK) {
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            std::string key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
            const sqlite3_int64 v = sqlite3_column_int64(select, 1);
            progress_.insert_or_assign(std::move(key), static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v));
        }
        sqlite3_finalize(select);
        if (rc != SQLITE_DONE) return failed(rc);
    } else if (writes) {
        return failed(sqlite3_errcode(db_));
    }

    if (!writes) return OpenOutcome::Ok;
    const unsigned keep = SQLITE_PREPARE_PERSISTENT;
    for (auto [sql, stmt] : {std::pair{"BEGIN IMMEDIATE", &begin_}, std::pair{kUpsert, &upsert_},
                             std::pair{"COMMIT", &commit_}, std::pair{"ROLLBACK", &rollback_},
                             std::pair{kUpsertProgress, &upsertProgress_},
                             std::pair{"DELETE FROM progress", &clearProgress_}}) {
        rc = sqlite3_prepare_v3(db_, sql, -1, keep, stmt, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
    }
    return OpenOutcome::Ok;
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int PrefsStore::GetInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        if (it->second == value && unsaved_.find(key) == unsaved_.end()) return;  // already stored
        it->second = value;
    }
    if (!db_ || !upsert_) {
        if (unsaved_.find(key) == unsaved_.end()) unsaved_.emplace(key);
        if (!warnedNotOpen_) {
            warnedNotOpen_ = true;
            Log::Error("PrefsStore: SetInt before Open; values are kept in memory until the "
                       "store is opened. Open Prefs() with DataDir::Path() at start-up.");
        }
        return;
    }
    if (WriteRows(&key, value)) {
        Saved();
#ifdef __EMSCRIPTEN__
        BrowserStorage::Committed(key, value);
#endif
        if (writeFailing_) {
            writeFailing_ = false;
            Log::Info("PrefsStore: writing to '" + path_ + "' works again; all settings are saved.");
        }
    } else {
        if (unsaved_.find(key) == unsaved_.end()) unsaved_.emplace(key);
        ReportWriteFailure();
    }
}

// One transaction: a clear of the progress table still waiting, the given key, then every key
// of either table still waiting from failed writes.
bool PrefsStore::WriteRows(const std::string_view* key, int value, bool progressKey) {
    writeError_.clear();
    auto step = [this](sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE && writeError_.empty()) writeError_ = FirstLine(sqlite3_errmsg(db_));
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    };
    auto put = [&](sqlite3_stmt* upsert, std::string_view k, int v) {
        sqlite3_bind_text(upsert, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, v);
        return step(upsert);
    };
    if (!step(begin_)) return false;
    bool ok = !clearPending_ || step(clearProgress_);
    if (ok && key) ok = put(progressKey ? upsertProgress_ : upsert_, *key, value);
    for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it)
        if (!key || progressKey || *it != *key) ok = put(upsert_, *it, values_.find(*it)->second);
    for (auto it = progressUnsaved_.begin(); ok && it != progressUnsaved_.end(); ++it)
        if (!key || !progressKey || *it != *key) ok = put(upsertProgress_, *it, progress_.find(*it)->second);
    if (ok) ok = step(commit_);
    // Some errors roll the transaction back by themselves; only an open one needs it.
    if (!ok && !sqlite3_get_autocommit(db_)) step(rollback_);
    return ok;
}

void PrefsStore::Saved() {
    unsaved_.clear();
    progressUnsaved_.clear();
    clearPending_ = false;
}

bool PrefsStore::HasProgress(std::string_view key) const { return progress_.find(key) != progress_.end(); }

int PrefsStore::GetProgress(std::string_view key, int def) const {
    auto it = progress_.find(key);
    return it == progress_.end() ? def : it->second;
}

void PrefsStore::SetProgress(std::string_view key, int value) {
    auto it = progress_.find(key);
    if (it == progress_.end()) {
        progress_.emplace(std::string(key), value);
    } else {
        if (it->second == value && progressUnsaved_.find(key) == progressUnsaved_.end()) return;
        it->second = value;
    }
    if (!db_ || !upsertProgress_) {
        if (progressUnsaved_.find(key) == progressUnsaved_.end()) progressUnsaved_.emplace(key);
        return;
    }
    if (WriteRows(&key, value, true)) {
        Saved();
#ifdef __EMSCRIPTEN__
        BrowserStorage::Flush();  // the progress table is saved as the settings are
#endif
        if (writeFailing_) {
            writeFailing_ = false;
            Log::Info("PrefsStore: writing to '" + path_ + "' works again; all settings are saved.");
        }
    } else {
        if (progressUnsaved_.find(key) == progressUnsaved_.end()) progressUnsaved_.emplace(key);
        ReportWriteFailure();
    }
}

void PrefsStore::ClearProgress() {
    progress_.clear();
    progressUnsaved_.clear();
    clearPending_ = true;
    if (!db_ || !clearProgress_) return;
    if (WriteRows(nullptr, 0)) {
        Saved();
#ifdef __EMSCRIPTEN__
        BrowserStorage::Flush();
#endif
    } else
        ReportWriteFailure();
}

void PrefsStore::ReportWriteFailure() {
    if (writeFailing_) return;
    writeFailing_ = true;
    Log::Error("PrefsStore: cannot write to '" + path_ + "' (" + writeError_ +
               "); the value is kept in memory and saved with the next write that succeeds. "
               "Free disk space or make the data folder writable.");
}

void PrefsStore::Close() {
    if (db_ && upsert_ && (!unsaved_.empty() || !progressUnsaved_.empty() || clearPending_)) {
        const std::size_t lost = UnsavedCount();
        if (!WriteRows(nullptr, 0))
            Log::Error("PrefsStore: closing '" + path_ + "' with " + std::to_string(lost) +
                       " settings not saved (" + writeError_ + ").");
    }
    // The last connection checkpoints as it closes: the lock is held until that is done.
    ReleaseDb();
    ReleaseLock();
    values_.clear();
    unsaved_.clear();
    progress_.clear();
    progressUnsaved_.clear();
    clearPending_ = false;
    path_.clear();
    writeError_.clear();
    writeFailing_ = false;
    warnedNotOpen_ = false;
}

struct PrefsStore::Checkpointer {
    sqlite3* db = nullptr;
    std::mutex mutex;
    std::condition_variable wake;
    bool due = false;
    bool stop = false;
    std::thread worker;

    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_one();
        if (worker.joinable()) worker.join();
        sqlite3_close(db);
    }
    void Run() {
        std::unique_lock<std::mutex> lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return due || stop; });
            if (stop) return;
            due = false;
            lock.unlock();
            // Passive: it copies what no reader needs and never makes the game's writes wait.
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }
    // SQLite's commit hook of the game's connection; replacing it turns SQLite's own
    // checkpoints in the commit off.
    static int Committed(void* self, sqlite3*, const char*, int pages) {
        if (pages >= kCheckpointPages) {
            auto* c = static_cast<Checkpointer*>(self);
            {
                std::lock_guard<std::mutex> lock(c->mutex);
                c->due = true;
            }
            c->wake.notify_one();
        }
        return SQLITE_OK;
    }
};

void PrefsStore::StartCheckpointer(const std::string& name, int flags) {
#ifndef __EMSCRIPTEN__
    auto c = std::make_unique<Checkpointer>();
    // Without its own connection SQLite checkpoints in the commit, as it always did.
    if (sqlite3_open_v2(name.c_str(), &c->db, flags & ~SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) return;
    sqlite3_busy_timeout(c->db, kBusyTimeoutMs);
    try {
        c->worker = std::thread([p = c.get()] { p->Run(); });
    } catch (const std::system_error&) {
        return;
    }
    checkpointer_ = std::move(c);
    sqlite3_wal_hook(db_, &Checkpointer::Committed, checkpointer_.get());
#else
    (void)name;
    (void)flags;
#endif
}

void PrefsStore::ReleaseDb() {
    if (checkpointer_) {
        if (db_) sqlite3_wal_hook(db_, nullptr, nullptr);
        checkpointer_.reset();  // closes its connection first: the game's, last, checkpoints as it closes
    }
    for (sqlite3_stmt** stmt : {&begin_, &upsert_, &commit_, &rollback_, &upsertProgress_, &clearProgress_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) {
        [[maybe_unused]] int rc = sqlite3_close(db_);
        assert(rc == SQLITE_OK && "a statement outlived the settings store");
        db_ = nullptr;
    }
}

void PrefsStore::ReleaseLock() {
    if (lockFd_ < 0) return;
    ::close(lockFd_);  // closing the only descriptor of the lock releases it
    lockFd_ = -1;
}

PrefsStore& Prefs() {
    // Touch the log first so that it is built before, and so outlives, the store at exit.
    static PrefsStore& store = [] () -> PrefsStore& {
        Log::RemoveSink(0);
        static PrefsStore s;
        return s;
    }();
    return store;
}

void PrefsStore::ResetForTests() { Prefs().Close(); }

}  // namespace engine
