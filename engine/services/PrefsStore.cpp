#include "engine/services/PrefsStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cassert>
#include <climits>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Another copy of the game may hold the write lock for a moment; longer than this and the
// value waits in memory rather than stalling a frame.
constexpr int kBusyTimeoutMs = 250;
constexpr int kSchemaVersion = 1;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
    "STRICT, WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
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

// prefs.db -> prefs.db.corrupt-<unix time>, and its companions beside it under the same stem.
std::string MoveAside(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string stem = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = stem;
    for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = stem + "." + std::to_string(n);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::string from = path + suffix;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec) {
            error = ec.message();
            return {};
        }
    }
    return aside;
}

}  // namespace

PrefsStore::~PrefsStore() { Close(); }

bool PrefsStore::Open(const std::string& dir) {
    // Values set before the store was opened (or while it could not be) are newer than the
    // file's: they are laid over what the file holds and written straight away.
    ValueMap pending;
    for (const std::string& key : unsaved_) pending.emplace(key, values_[key]);
    if (db_) Close();
    values_.clear();
    unsaved_.clear();
    writeFailing_ = false;

    path_ = (std::filesystem::path(dir) / "prefs.db").string();
    warnedNotOpen_ = true;  // from here on, Open itself reports why there is no file

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string reason;
    OpenOutcome outcome = ec ? OpenOutcome::Failed : TryOpen(reason);
    if (ec) reason = ec.message();

    if (outcome == OpenOutcome::Damaged) {
        // Renamed while still open: closing first would let SQLite delete the -wal and -shm
        // it found beside a damaged file, and they are part of the evidence.
        std::string moveError;
        std::string aside = MoveAside(path_, moveError);
        ReleaseDb();
        values_.clear();
        if (aside.empty()) {
            Log::Error("PrefsStore: '" + path_ + "' is damaged (" + reason +
                       ") and cannot be moved aside (" + moveError +
                       "); settings this run are kept in memory only. Remove the file by hand.");
            outcome = OpenOutcome::Failed;
            reason.clear();
        } else {
            Log::Error("PrefsStore: '" + path_ + "' is damaged (" + reason + "); moved it to '" +
                       aside + "' and started a fresh store.");
            outcome = TryOpen(reason);
            if (outcome == OpenOutcome::Damaged) outcome = OpenOutcome::Failed;
        }
    }
    if (outcome == OpenOutcome::Failed) {
        ReleaseDb();
        values_.clear();
        if (!reason.empty())
            Log::Error("PrefsStore: cannot open '" + path_ + "' (" + reason +
                       "); settings this run are kept in memory only. Check that the data "
                       "folder is writable or pass --data-dir.");
    }

    for (auto& [key, value] : pending) {
        values_[key] = value;
        unsaved_.insert(key);
    }
    if (db_ && !unsaved_.empty()) {
        if (WriteRows(nullptr, 0))
            unsaved_.clear();
        else
            ReportWriteFailure(sqlite3_errmsg(db_));
    }
    return db_ != nullptr;
}

PrefsStore::OpenOutcome PrefsStore::TryOpen(std::string& reason) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path_, ec));
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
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

    // A write-protected file opens read-only: read what it holds, change nothing in it.
    const bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
    // SQLite also opens a file read-only when its header asks for a writer newer than itself;
    // that file is writable, and no copy of the game could ever save into it.
    if (readOnly && access(path_.c_str(), W_OK) == 0) {
        reason = "its header asks for a newer SQLite to write it";
        return OpenOutcome::Damaged;
    }
    if (readOnly) {
        Log::Error("PrefsStore: '" + path_ + "' is read-only; changes this run are kept in "
                   "memory only. Make the file writable to save them.");
        writeFailing_ = true;
    } else {
        std::string mode;
        rc = RunOnce(db_, "PRAGMA journal_mode=WAL", &mode);
        if (rc != SQLITE_OK) return failed(rc);
        // The pragma answers the mode really in force; any mode still commits atomically.
        if (mode != "wal")
            Log::Warning("PrefsStore: '" + path_ + "' stays in journal mode '" + mode +
                         "' (WAL refused); writes still survive a crash of the game.");
        rc = RunOnce(db_, "PRAGMA synchronous=NORMAL");
        if (rc != SQLITE_OK) return failed(rc);
        // A table named prefs of another shape, or an index in the way: not our file.
        rc = RunOnce(db_, kCreateTable);
        if (rc != SQLITE_OK) return failed(rc, true);
        std::string version;
        rc = RunOnce(db_, "PRAGMA user_version", &version);
        if (rc != SQLITE_OK) return failed(rc);
        if (version == "0") {
            rc = RunOnce(db_, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
            if (rc != SQLITE_OK) return failed(rc);
        }
    }

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) return failed(rc, !readOnly);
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

    if (readOnly) return OpenOutcome::Ok;
    const unsigned keep = SQLITE_PREPARE_PERSISTENT;
    for (auto [sql, stmt] : {std::pair{"BEGIN IMMEDIATE", &begin_}, std::pair{kUpsert, &upsert_},
                             std::pair{"COMMIT", &commit_}, std::pair{"ROLLBACK", &rollback_}}) {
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
        unsaved_.clear();
        if (writeFailing_) {
            writeFailing_ = false;
            Log::Info("PrefsStore: writing to '" + path_ + "' works again; all settings are saved.");
        }
    } else {
        if (unsaved_.find(key) == unsaved_.end()) unsaved_.emplace(key);
        ReportWriteFailure(sqlite3_errmsg(db_));
    }
}

// One transaction: the given key, then every key still waiting from failed writes.
bool PrefsStore::WriteRows(const std::string_view* key, int value) {
    auto step = [this](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    };
    auto put = [&](std::string_view k, int v) {
        sqlite3_bind_text(upsert_, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, v);
        return step(upsert_);
    };
    if (!step(begin_)) return false;
    bool ok = !key || put(*key, value);
    for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it)
        if (!key || *it != *key) ok = put(*it, values_.find(*it)->second);
    if (ok) ok = step(commit_);
    // Some errors roll the transaction back by themselves; only an open one needs it.
    if (!ok && !sqlite3_get_autocommit(db_)) step(rollback_);
    return ok;
}

void PrefsStore::ReportWriteFailure(const char* what) {
    if (writeFailing_) return;
    writeFailing_ = true;
    Log::Error("PrefsStore: cannot write to '" + path_ + "' (" + what +
               "); the value is kept in memory and saved with the next write that succeeds. "
               "Free disk space or make the data folder writable.");
}

void PrefsStore::Close() {
    if (db_ && upsert_ && !unsaved_.empty()) {
        const std::size_t lost = unsaved_.size();
        if (!WriteRows(nullptr, 0))
            Log::Error("PrefsStore: closing '" + path_ + "' with " + std::to_string(lost) +
                       " settings not saved (" + sqlite3_errmsg(db_) + ").");
    }
    ReleaseDb();
    values_.clear();
    unsaved_.clear();
    path_.clear();
    writeFailing_ = false;
    warnedNotOpen_ = false;
}

void PrefsStore::ReleaseDb() {
    for (sqlite3_stmt** stmt : {&begin_, &upsert_, &commit_, &rollback_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) {
        [[maybe_unused]] int rc = sqlite3_close(db_);
        assert(rc == SQLITE_OK && "a statement outlived the settings store");
        db_ = nullptr;
    }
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
