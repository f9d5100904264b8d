#pragma once
// The saved settings store: integer values under text keys, kept in SQLite (dir/prefs.db).
//
// Every row is read into memory on Open; reads never touch SQL, so a per-frame GetInt costs one
// hash lookup and no allocation (string_view and const char* keys look up as they are).
// Each SetInt commits before it returns (WAL, synchronous NORMAL): a value whose SetInt has
// returned survives a kill of the process, and the file is never left corrupt. A power cut may
// roll back the last few commits, which is acceptable for settings and progress.
//
// A file that cannot be read, is not a database, fails its integrity check or holds anything but
// the store's one table is renamed to prefs.db.corrupt-<unix time> (with its -wal and -shm) and a
// fresh store takes its place. A -wal whose header is not a write-ahead log's is set aside alone,
// with one line saying how many values prefs.db kept.
// A write that fails (disk full, read-only, locked) keeps the value in memory so play goes on;
// it is written again with the next write that succeeds, and at Close.
//
// One copy of the game writes a data folder at a time: an open store holds an advisory lock on
// prefs.db.lock (released at Close, or by the kernel when the process dies). Each copy keeps its
// values in memory, so two writers would each write back a stale view and lower the other's
// progress. A second copy reads the saved values and plays on with its changes in memory only;
// so does a copy whose data folder is read-only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
public:
    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens or creates dir/prefs.db (creating dir too). False when no file backs the store;
    // the store then still works, from memory only, and one line says why.
    bool Open(const std::string& dir);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int def = 0) const;
    void SetInt(std::string_view key, int value);

    // The progress table: what the game recorded of each day for the grown-ups' view. The same
    // file, the same commit per write and the same crash safety as the settings; unlike them it
    // can be cleared (one transaction), which leaves every setting as it was.
    bool HasProgress(std::string_view key) const;
    int GetProgress(std::string_view key, int def = 0) const;
    void SetProgress(std::string_view key, int value);
    void AddProgress(std::string_view key, int delta) { SetProgress(key, GetProgress(key) + delta); }
    void ClearProgress();
    template <class F>
    void ForEachProgress(F&& f) const {
        for (const auto& [k, v] : progress_) f(k, v);
    }

    // Keys whose last write has not reached the file yet.
    std::size_t UnsavedCount() const { return unsaved_.size() + progressUnsaved_.size(); }
    const std::string& FilePath() const { return path_; }

    // Closes the process-wide store and forgets its values.
    static void ResetForTests();

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    using ValueMap = std::unordered_map<std::string, int, KeyHash, std::equal_to<>>;
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

    enum class OpenOutcome { Ok, Damaged, Failed };
    // Owner: this copy writes the folder. The others only read it, never move or create files.
    enum class Role { Owner, SecondCopy, ReadOnlyFolder };
    Role TakeLock(const std::string& dir);
    void OpenAsOwner();
    void OpenForReading(Role role, const std::string& dir);
    OpenOutcome TryOpen(std::string& reason, Role role);
    // Leaves the first failing step's message in writeError_: a ROLLBACK after it clears SQLite's.
    bool WriteRows(const std::string_view* key, int value, bool progressKey = false);
    void Saved();
    void ReportWriteFailure();
    void ReleaseDb();
    void ReleaseLock();
    void StartCheckpointer(const std::string& name, int flags);

    // Copies the write-ahead log into the database on a worker thread with its own connection, so
    // that no write waits for those syncs (SQLite would do it inside every 1,000th commit).
    struct Checkpointer;
    std::unique_ptr<Checkpointer> checkpointer_;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsertProgress_ = nullptr;
    sqlite3_stmt* clearProgress_ = nullptr;
    std::string path_;
    std::string writeError_;
    int lockFd_ = -1;
    ValueMap values_;
    KeySet unsaved_;
    ValueMap progress_;
    KeySet progressUnsaved_;
    bool clearPending_ = false;  // a ClearProgress not yet in the file
    bool writeFailing_ = false;   // one line per run of failed writes, not one per write
    bool warnedNotOpen_ = false;
};

// The game's one store. The app opens it with DataDir::Path() at start-up.
PrefsStore& Prefs();

}  // namespace engine
