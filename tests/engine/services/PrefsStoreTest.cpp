/*
 * Exercises a key/value store kept in the SQLite file prefs.db through its public calls, and goes
 * behind its back where those calls cannot reach: a raw second connection, forked child processes
 * and edited file bytes. A typical test brings the folder dir_ into a known state, starts a
 * LogCapture, opens a store, then checks the values, the number of log lines and the files set
 * aside. Order matters in that pattern, because a LogCapture started before the set-up would also
 * count the set-up's lines. The helpers that prepare a file use gtest's ASSERT macros, which only
 * leave the helper itself, so callers wrap them in ASSERT_NO_FATAL_FAILURE or ask HasFatalFailure.
 */
#include "engine/services/PrefsStore.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "tests/engine/services/ServicesFixture.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

// The table exactly as the store makes it.
constexpr const char* kStoreTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID";

// Builds a database with plain SQLite, so the schema can be one the store itself would not write.
// A failing statement is only an EXPECT: the test is marked failed, but the connection is still
// closed.
void RawSchema(const fs::path& db, const std::string& sql) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first error. WAL mode is recorded
    // in the file, so it outlives this connection.
    EXPECT_EQ(sqlite3_exec(raw, ("PRAGMA journal_mode=WAL;" + sql).c_str(), nullptr, nullptr, &error),
              SQLITE_OK)
        << (error ? error : "");
    // The message is allocated by SQLite and must go back through sqlite3_free, which accepts null
    // when there was no error.
    sqlite3_free(error);
    sqlite3_close(raw);
}

// Runs body in a child process and gives its exit status; body returns the child's exit code.
template <typename Body>
int InChild(Body body) {
    // The child ends with _exit, so it never returns into the test runner's copy of the stack.
    // Objects local to body are destroyed before that, unless body calls _exit itself, which some
    // tests use to leave a store unclosed.
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    // A signal maps to 128 plus its number, so a child ended by SIGKILL (9) gives 137 and cannot
    // be mistaken for the small codes the bodies return; -1 means fork or waitpid failed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The Write helpers close their store before they return, so the file is complete and free for the
// next one. FailTwoWrites is different: it works on the caller's store and leaves it open.
class PrefsStoreTest : public testing::ServicesTest {
protected:
    fs::path DbPath() const { return dir_ / "prefs.db"; }

    // Files set aside; with companions = false only the main files, not their -wal and -shm.
    std::vector<fs::path> Aside(bool companions = false) const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
            // rfind with position 0 matches only at the start of the name, so it is a prefix test
            // and prefs.db itself is not listed. Folders are listed as well as files.
            if (name.rfind("prefs.db.corrupt-", 0) == 0 && (companions || !companion))
                out.push_back(e.path());
        }
        // Directory order is unspecified. Sorted, a main file comes before its own companions,
        // because its name is their prefix, and -shm comes before -wal; tests index the result on
        // that basis.
        std::sort(out.begin(), out.end());
        return out;
    }

    void WriteSixValues();
    void WriteProgressBesideASetting();
    void WriteVolumeAndQuality();
    // Leaves two writes kept in memory: another connection held the write lock.
    void FailTwoWrites(PrefsStore& store, LogCapture& log);

    // A second connection, as another process would have.
    sqlite3* RawOpen() {
        // The caller owns the connection and must close it with sqlite3_close.
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
        return db;
    }
    // Gives the first column of the first row as text, or an empty string when there is no row.
    // SQLite converts numbers, which is why callers compare counts with strings such as "6".
    std::string RawScalar(sqlite3* db, const char* sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sql;
        std::string out;
        // The text belongs to the statement and dies with sqlite3_finalize, so it is copied out
        // first.
        if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }
};

// Six keys written by a store that is then closed.
void PrefsStoreTest::WriteSixValues() {
    // Seven calls on six distinct keys, since TotalCash is set twice.
    // FileIsInWalModeWithOneRowPerKey relies on that count.
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.string()));
    store.SetInt("Volume", 1);
    store.SetInt("TotalCash", 1500);
    store.SetInt("TotalCash", 1700);  // overwrite, not a second row
    store.SetInt("Min", INT_MIN);
    store.SetInt("Max", INT_MAX);
    // An empty key is a key like the others, and the next one checks that non-ASCII text survives
    // the round trip.
    store.SetInt("", 3);
    store.SetInt("Schlüssel ключ", -2);
    EXPECT_EQ(store.GetInt("TotalCash"), 1700);
}

TEST_F(PrefsStoreTest, AbsentKeyGivesTheDefault) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.string()));
    EXPECT_FALSE(store.HasKey("Volume"));
    EXPECT_EQ(store.GetInt("Volume"), 0);
    // Without a second argument the default is 0, so only HasKey can tell an absent key from a
    // stored 0.
    EXPECT_EQ(store.GetInt("Volume", 7), 7);
}

TEST_F(PrefsStoreTest, ValuesPersistAcrossReopen) {
    ASSERT_NO_FATAL_FAILURE(WriteSixValues());
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.string()));
    EXPECT_TRUE(store.HasKey("Volume"));
    // The default of 9 differs from the stored 1, so a lost row could not pass as a right answer.
    EXPECT_EQ(store.GetInt("Volume", 9), 1);
    EXPECT_EQ(store.GetInt("TotalCash"), 1700);
    EXPECT_EQ(store.GetInt("Min"), INT_MIN);
    EXPECT_EQ(store.GetInt("Max"), INT_MAX);
    EXPECT_EQ(store.GetInt(""), 3);
    EXPECT_EQ(store.GetInt("Schlüssel ключ"), -2);
    EXPECT_FALSE(store.HasKey("volume")) << "keys are case-sensitive";
    EXPECT_EQ(store.UnsavedCount(), 0u);
}

TEST_F(PrefsStoreTest, FileIsInWalModeWithOneRowPerKey) {
    ASSERT_NO_FATAL_FAILURE(WriteSixValues());
    sqlite3* raw = RawOpen();
    // The mode is read through a fresh connection, so this is what the file records and not a
    // setting of the store's own connection.
    EXPECT_EQ(RawScalar(raw, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(RawScalar(raw, "SELECT count(*) FROM prefs"), "6");
    // The version the store stamps on its files; AFileOfTheFirstVersionIsUpgradedInPlace starts
    // from 1 and must end here too.
    EXPECT_EQ(RawScalar(raw, "PRAGMA user_version"), "2");
    sqlite3_close(raw);
}

TEST_F(PrefsStoreTest, SqlLookingKeysAreStoredAsPlainKeys) {
    // Pasted into a statement, this key would end the string literal and drop the table; the next
    // one would turn a WHERE clause into a match for every row. Cash still being 200 and a count
    // of 3 show that both stayed data.
    const std::string evil = "a'); DROP TABLE prefs;--";
    const std::string quoted = "\"key\" = 1 OR '1'='1";
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(dir_.string()));
        store.SetInt("Cash", 200);
        store.SetInt(evil, 5);
        store.SetInt(quoted, 6);
    }
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.string()));
    EXPECT_EQ(store.GetInt("Cash"), 200);
    EXPECT_EQ(store.GetInt(evil), 5);
    EXPECT_EQ(store.GetInt(quoted), 6);
    sqlite3* raw = RawOpen();
    EXPECT_EQ(RawScalar(raw, "SELECT count(*) FROM prefs"), "3");
    sqlite3_close(raw);
}

// Each case leaves a damaged prefs.db behind; the store must set it aside with one line and
// work from a fresh file.
struct DamageCase {
    // The damage function gets the path of a prefs.db that does not exist yet, as the tests empty
    // the folder first. An ASSERT inside it leaves only that function.
    const char* name;
    void (*damage)(const fs::path& db);
};

const std::vector<DamageCase>& DamageCases() {
    static const std::vector<DamageCase> cases = {
        {"garbage bytes",
         [](const fs::path& db) {
             std::string junk(3000, '\0');
             // The bytes run 7, 138, 13 and so on (269 wraps to 13), so the file does not start
             // with SQLite's signature. The multiplier is odd, so all 256 byte values occur before
             // the pattern repeats.
             for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 131 + 7);
             WriteFile(db, junk);
             WriteFile(db.string() + "-wal", "not a wal either");
         }},
        {"truncated database",
         [](const fs::path& db) {
             {
                 // The inner scope closes the store before the file is cut. Otherwise rows could
                 // still sit in the write-ahead log and the cut would miss them.
                 PrefsStore full;
                 ASSERT_TRUE(full.Open(db.parent_path().string()));
                 for (int i = 0; i < 2000; ++i) full.SetInt("key-number-" + std::to_string(i), i);
             }
             const auto size = fs::file_size(db);
             // Ensures that half the file is still more than 8192 bytes, so the header stays whole
             // and the damage lies in the missing later pages.
             ASSERT_GT(size, 16384u);
             fs::resize_file(db, size / 2);
         }},
        {"header cut short",
         [](const fs::path& db) {
             {
                 PrefsStore full;
                 ASSERT_TRUE(full.Open(db.parent_path().string()));
                 full.SetInt("Cash", 1);
             }
             // SQLite's header is 100 bytes, so this leaves a right signature with half a header
             // behind it.
             fs::resize_file(db, 50);
         }},
        {"a folder in the way", [](const fs::path& db) { fs::create_directory(db); }},
        {"a schema format no SQLite reads",
         [](const fs::path& db) {
             {
                 PrefsStore full;
                 ASSERT_TRUE(full.Open(db.parent_path().string()));
                 full.SetInt("Cash", 1);
             }
             std::string bytes = ReadFile(db);
             // The four bytes replaced below are 44 to 47, so the file must be longer than that.
             ASSERT_GT(bytes.size(), 48u);
             // The explicit length keeps the leading zero bytes, where a plain C string would end
             // at once. The field is big-endian, so it reads as 9, while SQLite knows formats 1 to
             // 4.
             bytes.replace(44, 4, std::string("\0\0\0\x09", 4));  // the header's schema format number
             WriteFile(db, bytes);
         }},
        // A quick check passes this one; lookups by key then miss rows and add twins.
        {"rows out of key order",
         [](const fs::path& db) {
             {
                 PrefsStore full;
                 ASSERT_TRUE(full.Open(db.parent_path().string()));
                 for (const char* k : {"Aaaa", "Bbbb", "Cccc"}) full.SetInt(k, 1);
             }
             std::string bytes = ReadFile(db);
             const auto at = bytes.find("Aaaa");
             ASSERT_NE(at, std::string::npos);
             // A replacement of equal length leaves the page layout intact and spoils only the
             // order: Zzzz, Bbbb, Cccc. A search for Zzzz goes right, past the Cccc entry, and
             // misses the row.
             bytes.replace(at, 4, "Zzzz");
             WriteFile(db, bytes);
         }},
        // SQLite opens such a file read-only although the file itself is writable.
        {"a write version no SQLite writes",
         [](const fs::path& db) {
             {
                 PrefsStore full;
                 ASSERT_TRUE(full.Open(db.parent_path().string()));
                 full.SetInt("Cash", 1);
             }
             std::string bytes = ReadFile(db);
             ASSERT_GT(bytes.size(), 20u);
             // SQLite writes 1 here for a rollback journal and 2 for WAL. The read version in the
             // next byte is untouched, so the file can still be read.
             bytes[18] = 3;  // the header's write version
             WriteFile(db, bytes);
         }},
        {"a database of another shape",
         [](const fs::path& db) {
             // The table has the expected name but other columns, and the file keeps SQLite's
             // default journal mode because RawSchema is not used.
             sqlite3* raw = nullptr;
             ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE prefs(name TEXT, data BLOB)", nullptr,
                                    nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(raw);
         }},
        // Files that read as settings but are not the store's: each one's values are read from a
        // shape the store does not write, or every write into it fails.
        {"prefs without its primary key",
         [](const fs::path& db) {
             // Nothing here stops two rows with the same key. The Cash row planted in this and the
             // following cases lets a test tell whether the old file was read: HasKey("Cash") must
             // be false afterwards.
             RawSchema(db, "CREATE TABLE prefs(key TEXT NOT NULL, value INTEGER NOT NULL);"
                           "INSERT INTO prefs VALUES('Cash', 7)");
         }},
        {"a view named prefs",
         [](const fs::path& db) {
             // Selecting key and value works just as on the table, but SQLite refuses to write to
             // a view that has no INSTEAD OF trigger.
             RawSchema(db, "CREATE TABLE data(key TEXT PRIMARY KEY, value INTEGER);"
                           "INSERT INTO data VALUES('Cash', 7);"
                           "CREATE VIEW prefs AS SELECT key, value FROM data");
         }},
        {"an extra NOT NULL column",
         [](const fs::path& db) {
             // Reads work, but an insert that names only key and value fails, because owner has no
             // default.
             RawSchema(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL, "
                           "owner TEXT NOT NULL) STRICT, WITHOUT ROWID;"
                           "INSERT INTO prefs VALUES('Cash', 7, 'me')");
         }},
        {"a trigger on prefs",
         [](const fs::path& db) {
             // The table is exactly the store's, so looking at its definition alone would accept
             // this file. Reads and new keys work; only updating an existing key aborts.
             RawSchema(db, std::string(kStoreTable) + ";INSERT INTO prefs VALUES('Cash', 7);"
                           "CREATE TRIGGER keep BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END");
         }},
        {"a unique index on the values",
         [](const fs::path& db) {
             // Again the table itself is right, but two settings could not share a value: with
             // Cash at 7, setting another key to 7 would fail.
             RawSchema(db, std::string(kStoreTable) + ";INSERT INTO prefs VALUES('Cash', 7);"
                           "CREATE UNIQUE INDEX one_each ON prefs(value)");
         }},
        {"prefs without STRICT",
         [](const fs::path& db) {
             // Without STRICT an INTEGER column accepts text that does not look like a number, so
             // a value might not be an integer.
             RawSchema(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                           "WITHOUT ROWID; INSERT INTO prefs VALUES('Cash', 7)");
         }},
    };
    return cases;
}

TEST_F(PrefsStoreTest, DamagedFileIsMovedAsideWithOneLine) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        // Leftovers of the previous case would add to the files set aside and break the count of
        // one below.
        for (auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        c.damage(DbPath());
        // An ASSERT that failed inside the damage function did not stop this test, so it is
        // stopped here before it judges a file that was not prepared.
        ASSERT_FALSE(HasFatalFailure());

        // Started after the damage, because some cases run a store of their own to make the file.
        LogCapture log;
        PrefsStore store;
        EXPECT_TRUE(store.Open(dir_.string()));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(DbPath().string()), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("moved it to"), std::string::npos) << log.Lines()[0];
        // Main files only: the garbage case also leaves a -wal file, which would raise the count.
        const auto aside = Aside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(fs::exists(DbPath()));
    }
}

TEST_F(PrefsStoreTest, DamagedFileGivesWayToAFreshStoreThatWorks) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        for (auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        c.damage(DbPath());
        ASSERT_FALSE(HasFatalFailure());

        LogCapture log;
        PrefsStore store;
        store.Open(dir_.string());
        // Several cases stored Cash in the damaged file, so its absence shows that nothing was
        // carried over.
        EXPECT_FALSE(store.HasKey("Cash"));

        store.SetInt("Cash", 400);
        store.Close();
        // Saving and reopening shows that the replacement is a working database and not just
        // values held in memory.
        ASSERT_TRUE(store.Open(dir_.string()));
        EXPECT_EQ(store.GetInt("Cash"), 400);
        EXPECT_EQ(log.Lines().size(), 1u) << "the fresh store logs nothing more";
    }
}

TEST_F(PrefsStoreTest, CompanionFilesAreMovedAsideWithTheDamagedFile) {
    const std::string junk(4096, 'x');
    WriteFile(DbPath(), junk);
    WriteFile(DbPath().string() + "-wal", "wal bytes");
    WriteFile(DbPath().string() + "-shm", "shm bytes");
    PrefsStore store;
    LogCapture log;
    ASSERT_TRUE(store.Open(dir_.string()));
    const std::vector<fs::path> aside = Aside(true);
    ASSERT_EQ(aside.size(), 3u);
    // Sorted order gives the main file, then -shm, then -wal. Comparing inside EXPECT_TRUE keeps
    // 4096 bytes of junk out of a failure message.
    EXPECT_TRUE(ReadFile(aside[0]) == junk);
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-shm");  // SQLite rewrites its index
    EXPECT_EQ(ReadFile(aside[2]), "wal bytes");
    EXPECT_EQ(log.Lines().size(), 1u);
}

// The child commits and dies at once, without closing: the parent must find every value whose
// SetInt had returned.
TEST_F(PrefsStoreTest, WriteSurvivesAKillRightAfterSetIntReturns) {
    // 0 stands for a plain _exit. Neither way of dying runs the store's destructor, so nothing is
    // closed or checkpointed.
    for (int signal : {0, SIGKILL}) {
        SCOPED_TRACE(signal ? "SIGKILL" : "_exit");
        for (auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrefsStore store;
            if (!store.Open(dir_.string())) _exit(3);
            // Fifty writes to one key put many versions of it in the log; recovery must end on the
            // last, 50.
            for (int i = 1; i <= 50; ++i) store.SetInt("Counter", i);
            store.SetInt("CompletedLevels", 3);
            store.SetInt("TotalCash", 1234);
            if (signal) raise(signal);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (signal)
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        else
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Nothing was checkpointed: the values live in the write-ahead log only.
        EXPECT_TRUE(fs::exists(DbPath().string() + "-wal"));

        PrefsStore store;
        LogCapture log;
        ASSERT_TRUE(store.Open(dir_.string()));
        EXPECT_EQ(store.GetInt("Counter"), 50);
        EXPECT_EQ(store.GetInt("CompletedLevels"), 3);
        EXPECT_EQ(store.GetInt("TotalCash"), 1234);
        // Recovering an intact log is normal, so it must neither log a line nor set a file aside.
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_TRUE(Aside().empty());
    }
}

// Expects an unopened store and a running LogCapture. On return the store is open, the lock is
// free, Volume 1 and Quality 2 are still unsaved, and the log holds exactly the one failure line.
void PrefsStoreTest::FailTwoWrites(PrefsStore& store, LogCapture& log) {
    ASSERT_TRUE(store.Open(dir_.string()));
    // Saved as 0 first, so the file holds an older value than the 1 that fails to be written
    // below.
    store.SetInt("Volume", 0);

    // Another process holds the write lock for longer than the store waits.
    sqlite3* other = RawOpen();
    // BEGIN IMMEDIATE takes the write lock without changing anything, so each write by the store
    // fails while the file stays as it was.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    log.Clear();
    store.SetInt("Volume", 1);
    store.SetInt("Quality", 2);
    EXPECT_EQ(store.GetInt("Volume"), 1);
    EXPECT_EQ(store.GetInt("Quality"), 2);
    EXPECT_EQ(store.UnsavedCount(), 2u);
    ASSERT_EQ(log.Lines().size(), 1u) << "one line for a run of failed writes";
    // Releases the lock, so the caller's next write can go through.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
}

TEST_F(PrefsStoreTest, FailedWriteKeepsTheValueInMemory) {
    PrefsStore store;
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(FailTwoWrites(store, log));
    EXPECT_NE(log.Lines()[0].find("kept in memory"), std::string::npos);
}

TEST_F(PrefsStoreTest, FailedWriteIsSavedByTheNextWrite) {
    PrefsStore store;
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(FailTwoWrites(store, log));
    // This write must take the two kept values along: the unsaved count goes from 2 to 0, and the
    // success adds a second log line.
    store.SetInt("Cash", 200);
    EXPECT_EQ(store.UnsavedCount(), 0u);
    EXPECT_EQ(log.Lines().size(), 2u);
    store.Close();

    ASSERT_TRUE(store.Open(dir_.string()));
    EXPECT_EQ(store.GetInt("Volume"), 1);
    EXPECT_EQ(store.GetInt("Quality"), 2);
    EXPECT_EQ(store.GetInt("Cash"), 200);
}

// SQLite clears its message when the transaction is rolled back; the line keeps the cause.
TEST_F(PrefsStoreTest, FailedWriteLinesNameTheErrorThatStoppedTheWrite) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.string()));
    // Cash must already have a row, so that the next SetInt updates it and fires the BEFORE UPDATE
    // trigger.
    store.SetInt("Cash", 1);
    // Added behind the store's back: the write starts, then fails inside its transaction.
    sqlite3* other = RawOpen();
    // The trigger inserts NULL into a NOT NULL column, so the error arises inside the store's
    // transaction and not while it waits for a lock.
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TABLE guard(x INTEGER NOT NULL);"
                           "CREATE TRIGGER block BEFORE UPDATE ON prefs BEGIN INSERT INTO guard VALUES(NULL); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    LogCapture log;
    store.SetInt("Cash", 2);
    EXPECT_EQ(store.UnsavedCount(), 1u);
    store.Close();
    ASSERT_EQ(log.Lines().size(), 2u) << "the failed write, then the close with a value unsaved";
    for (const std::string& line : log.Lines()) {
        EXPECT_NE(line.find("NOT NULL constraint failed"), std::string::npos) << line;
        // "not an error" is SQLite's text for a success code, which is what a message fetched
        // after the rollback would say.
        EXPECT_EQ(line.find("not an error"), std::string::npos) << line;
    }
}

// Two copies of the game on one data folder: the second reads the saved progress and plays on,
// but only the first writes, so neither can write its stale view over the other's progress.
TEST_F(PrefsStoreTest, SecondCopyOnTheFolderNeverWritesOverTheFirstCopysProgress) {
    // Two pipes fix the order of events: the first copy reports that its progress is saved, then
    // stays open until the parent lets it go on. The second copy runs entirely in between.
    int toFirst[2], fromFirst[2];
    ASSERT_EQ(pipe(toFirst), 0);
    ASSERT_EQ(pipe(fromFirst), 0);
    const std::string dir = dir_.string();
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        PrefsStore store;
        if (!store.Open(dir)) _exit(3);
        store.SetInt("CompletedLevels", 3);
        store.SetInt("TotalCash", 450);
        char c = 'r';
        // Reports with one byte, then blocks in read with the store still open, so the folder
        // stays taken.
        if (write(fromFirst[1], &c, 1) != 1 || read(toFirst[0], &c, 1) != 1) _exit(4);
        store.SetInt("Volume", 1);
        raise(SIGKILL);  // a crash must free the folder too
        _exit(5);
    }
    char c = 0;
    ASSERT_EQ(read(fromFirst[0], &c, 1), 1);

    // The exit code is a sum of bits, so 5 would mean that 1 and 4 both failed.
    const int second = InChild([&dir] {
        LogCapture log;
        PrefsStore store;
        store.Open(dir);
        int code = 0;
        if (store.GetInt("CompletedLevels") != 3 || store.GetInt("TotalCash") != 450) code |= 1;
        store.SetInt("CompletedLevels", 1);
        store.SetInt("TotalCash", 100);
        // The second copy must see its own changes, though they exist only in its memory.
        if (store.GetInt("CompletedLevels") != 1 || store.GetInt("TotalCash") != 100) code |= 2;
        // Closed before the lines are counted, so a line logged by Close would count too.
        store.Close();
        if (log.Lines().size() != 1 || log.Lines()[0].find("another copy of the game") == std::string::npos)
            code |= 4;
        return code;
    });
    EXPECT_EQ(second, 0) << "1: saved progress not read, 2: not playable, 4: not one line naming the other copy";

    // Only now may the first copy write Volume and die, after the second has come and gone.
    ASSERT_EQ(write(toFirst[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    for (int fd : {toFirst[0], toFirst[1], fromFirst[0], fromFirst[1]}) close(fd);

    LogCapture log;
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir));
    // The first copy's 3 and 450, not the 1 and 100 the second one set.
    EXPECT_EQ(store.GetInt("CompletedLevels"), 3);
    EXPECT_EQ(store.GetInt("TotalCash"), 450);
    EXPECT_EQ(store.GetInt("Volume"), 1);
    store.SetInt("TotalCash", 500);
    EXPECT_EQ(store.UnsavedCount(), 0u) << "the folder is free again once the first copy is gone";
    EXPECT_TRUE(log.Lines().empty());
}

// A folder nobody may write to: the file is still read, the run keeps changes in memory, and
// nothing is moved or created there. Run as another user when the tests run as root.
TEST_F(PrefsStoreTest, ReadOnlyFileInAReadOnlyFolderIsStillRead) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "left with its write-ahead log" : "closed cleanly");
        const fs::path ro = dir_ / (killed ? "killed" : "clean");
        fs::create_directories(ro);
        // Writing in a child lets the killed variant leave through _exit with its values still in
        // the log, while the other variant closes and folds them into prefs.db.
        ASSERT_EQ(InChild([&ro, killed] {
                      PrefsStore store;
                      if (!store.Open(ro.string())) return 1;
                      store.SetInt("CompletedLevels", 4);
                      store.SetInt("Cash", 70);
                      if (killed) _exit(0);
                      store.Close();
                      return 0;
                  }),
                  0);
        std::vector<std::string> before;
        for (auto& e : fs::directory_iterator(ro)) {
            before.push_back(e.path().filename().string());
            // Files become 0444 and their folder 0555 below, so neither changing a file nor
            // creating or renaming one is allowed.
            fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        std::sort(before.begin(), before.end());
        // The parent folder becomes 0755, since the other user must be able to pass through it to
        // reach ro.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

        const int code = InChild([&ro] {
            // Root ignores permission bits, so the child gives up root first. The group has to
            // change before the user, because after setuid it no longer has the right to change
            // it. Code 9 makes the parent skip the test.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 9;
            LogCapture log;
            PrefsStore store;
            store.Open(ro.string());
            int code = 0;
            if (store.GetInt("CompletedLevels") != 4 || store.GetInt("Cash") != 70) code |= 1;
            store.SetInt("Cash", 90);
            if (store.GetInt("Cash") != 90) code |= 2;
            store.Close();
            if (log.Lines().size() != 1 || log.Lines()[0].find("read-only") == std::string::npos) code |= 4;
            return code;
        });
        if (code == 9) GTEST_SKIP() << "running as root and cannot run as another user";
        EXPECT_EQ(code, 0) << "1: saved values not read, 2: not playable, 4: not one line saying read-only";
        // Without write permission on the folder its files could not be removed later.
        fs::permissions(ro, fs::perms::owner_all);
        std::vector<std::string> after;
        for (auto& e : fs::directory_iterator(ro)) after.push_back(e.path().filename().string());
        std::sort(after.begin(), after.end());
        // The same names before and after show that nothing was created, renamed or deleted, log
        // companions included.
        EXPECT_EQ(after, before);
    }
}

// Junk over the write-ahead log hides every change since the last checkpoint; SQLite says
// nothing about it, so the store must.
TEST_F(PrefsStoreTest, JunkOverTheWriteAheadLogIsReportedWithWhatWasKept) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(dir_.string()));
        store.SetInt("CompletedLevels", 2);  // closing checkpoints it into prefs.db
    }
    const std::string dir = dir_.string();
    ASSERT_EQ(InChild([&dir] {
                  PrefsStore store;
                  if (!store.Open(dir)) return 1;
                  store.SetInt("CompletedLevels", 3);
                  store.SetInt("TotalCash", 450);
                  _exit(0);  // without closing: the two values live in the log only
              }),
              0);
    const fs::path wal = DbPath().string() + "-wal";
    const auto size = fs::file_size(wal);
    // The log's header takes 32 bytes, so a longer file really holds changes that the junk will
    // hide.
    ASSERT_GT(size, 32u);
    std::string junk(size, '\0');
    // Cycles through a ten-character marker. It destroys the log's header and also makes any
    // quoting of the file's content easy to spot in the log line.
    for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = "TOPSECRET-"[i % 10];
    WriteFile(wal, junk);

    LogCapture log;
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir));
    // Falls back to the checkpointed 2. The 3 and TotalCash were only in the log and are gone.
    EXPECT_EQ(store.GetInt("CompletedLevels"), 2);
    EXPECT_FALSE(store.HasKey("TotalCash"));
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0];
    EXPECT_NE(line.find(wal.string()), std::string::npos) << line;
    // One value, because CompletedLevels is all that had reached prefs.db.
    EXPECT_NE(line.find("kept the 1 value"), std::string::npos) << line;
    EXPECT_EQ(line.find("TOPSECRET"), std::string::npos) << line;
    EXPECT_TRUE(Aside().empty()) << "prefs.db stays";
    const auto aside = Aside(true);
    // With no main file set aside, -shm sorts first and the log is at index 1.
    ASSERT_EQ(aside.size(), 2u) << "the log and its index go aside";
    EXPECT_TRUE(aside[1].string().ends_with("-wal"));
    EXPECT_TRUE(ReadFile(aside[1]) == junk);

    store.SetInt("TotalCash", 500);
    store.Close();
    ASSERT_TRUE(store.Open(dir));
    EXPECT_EQ(store.GetInt("TotalCash"), 500);
    EXPECT_EQ(log.Lines().size(), 1u);
}

void PrefsStoreTest::WriteVolumeAndQuality() {
    PrefsStore store;
    // Volume 0 is there to conflict with the 1 that the tests set before Open, while Quality is
    // left for the file alone to supply.
    ASSERT_TRUE(store.Open(dir_.string()));
    store.SetInt("Volume", 0);
    store.SetInt("Quality", 2);
}

TEST_F(PrefsStoreTest, SetBeforeOpenIsKeptWithOneLine) {
    ASSERT_NO_FATAL_FAILURE(WriteVolumeAndQuality());
    PrefsStore store;
    LogCapture log;
    store.SetInt("Volume", 1);
    store.SetInt("Cash", 5);
    EXPECT_EQ(store.GetInt("Volume"), 1);
    // Two early calls, yet one line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("before Open"), std::string::npos);
}

TEST_F(PrefsStoreTest, ValuesSetBeforeOpenWinOverTheFile) {
    ASSERT_NO_FATAL_FAILURE(WriteVolumeAndQuality());
    PrefsStore store;
    store.SetInt("Volume", 1);
    store.SetInt("Cash", 5);
    ASSERT_TRUE(store.Open(dir_.string()));
    // The two sources are merged key by key: Volume 1 from memory beats the file's 0, and Quality
    // 2 comes from the file.
    EXPECT_EQ(store.GetInt("Volume"), 1);
    EXPECT_EQ(store.GetInt("Quality"), 2);
}

TEST_F(PrefsStoreTest, ValuesSetBeforeOpenAreWrittenOnOpen) {
    ASSERT_NO_FATAL_FAILURE(WriteVolumeAndQuality());
    PrefsStore store;
    LogCapture log;
    store.SetInt("Volume", 1);
    store.SetInt("Cash", 5);
    ASSERT_TRUE(store.Open(dir_.string()));
    store.Close();
    ASSERT_TRUE(store.Open(dir_.string()));
    EXPECT_EQ(store.GetInt("Volume"), 1);
    EXPECT_EQ(store.GetInt("Cash"), 5);
    // The one line is from setting values before Open; neither writing them nor reopening adds
    // another.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PrefsStoreTest, UnopenableFolderRunsFromMemoryWithOneLine) {
    WriteFile(dir_ / "blocker", "a file where the folder should be");
    PrefsStore store;
    LogCapture log;
    // The path names a regular file, so no folder can be opened or created there.
    EXPECT_FALSE(store.Open((dir_ / "blocker").string()));
    EXPECT_EQ(log.Lines().size(), 1u);
    store.SetInt("Volume", 1);
    store.SetInt("Volume", 0);
    EXPECT_EQ(store.GetInt("Volume", 5), 0);
    EXPECT_TRUE(store.HasKey("Volume"));
    // Open has already reported the problem, so the later writes stay silent.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ReadFile(dir_ / "blocker"), "a file where the folder should be");
}

TEST_F(PrefsStoreTest, ReadsDoNotAllocateForAnyKeyForm) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.string()));
    // The key is too long for std::string's inline buffer, so a lookup that built a temporary
    // string would show up in the count.
    const char* longKey = "a key far longer than any small-string buffer";
    store.SetInt(longKey, 42);
    const std::string asString = longKey;
    // Taken after the insert and the copy of the key, both of which may allocate.
    const long before = sd::alloc::Count();
    int sum = 0;
    for (int i = 0; i < 100; ++i) {
        sum += store.GetInt(longKey);
        sum += store.GetInt(std::string_view(asString));
        sum += store.GetInt(asString);
        sum += store.HasKey("missing key that is also rather long") ? 1 : 0;
    }
    EXPECT_EQ(sd::alloc::Count(), before);
    // Three lookups of 42 in each of 100 passes make 12600; the missing key must add nothing.
    EXPECT_EQ(sum, 42 * 300);
}

TEST_F(PrefsStoreTest, ProcessWideStoreResetsForTests) {
    ASSERT_TRUE(Prefs().Open(dir_.string()));
    Prefs().SetInt("CompletedLevels", 4);
    // Must empty the shared store without touching the file, since the 4 has to come back when it
    // is opened again.
    PrefsStore::ResetForTests();
    EXPECT_FALSE(Prefs().IsOpen());
    EXPECT_FALSE(Prefs().HasKey("CompletedLevels"));
    ASSERT_TRUE(Prefs().Open(dir_.string()));
    EXPECT_EQ(Prefs().GetInt("CompletedLevels"), 4);
}

// ---- The progress table ------------------------------------------------------------------------

void PrefsStoreTest::WriteProgressBesideASetting() {
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.string()));
    store.SetInt("CompletedLevels", 3);
    store.SetProgress("d1.seconds", 95);
    store.AddProgress("d1.quiz.misses", 2);
    // Adds to the stored count: 2 and then 1 give 3, where SetProgress would replace the value.
    store.AddProgress("d1.quiz.misses", 1);
    EXPECT_EQ(store.UnsavedCount(), 0u);
}

TEST_F(PrefsStoreTest, ProgressPersistsApartFromTheSettings) {
    ASSERT_NO_FATAL_FAILURE(WriteProgressBesideASetting());
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.string()));
    EXPECT_EQ(store.GetProgress("d1.seconds"), 95);
    EXPECT_EQ(store.GetProgress("d1.quiz.misses"), 3);
    // The two kinds of key have separate tables, so a name used for progress does not appear among
    // the settings.
    EXPECT_FALSE(store.HasKey("d1.seconds")) << "progress keys are not settings";
}

TEST_F(PrefsStoreTest, ClearingProgressKeepsEverySetting) {
    ASSERT_NO_FATAL_FAILURE(WriteProgressBesideASetting());
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.string()));
    store.ClearProgress();
    EXPECT_FALSE(store.HasProgress("d1.seconds"));
    store.Close();
    ASSERT_TRUE(store.Open(dir_.string()));
    // Checked again after reopening, since the first check would also pass if only the copy in
    // memory had been cleared.
    EXPECT_FALSE(store.HasProgress("d1.seconds"));
    EXPECT_EQ(store.GetInt("CompletedLevels"), 3);
    sqlite3* raw = RawOpen();
    EXPECT_EQ(RawScalar(raw, "SELECT count(*) FROM progress"), "0");
    EXPECT_EQ(RawScalar(raw, "SELECT value FROM prefs WHERE key = 'CompletedLevels'"), "3");
    sqlite3_close(raw);
}

TEST_F(PrefsStoreTest, AFileOfTheFirstVersionIsUpgradedInPlace) {
    // A file of version 1 with the store's own prefs table but no progress table.
    RawSchema(DbPath(), std::string(kStoreTable) + "; INSERT INTO prefs VALUES('TotalCash', 450); PRAGMA user_version=1;");
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(dir_.string()));
        EXPECT_EQ(store.GetInt("TotalCash"), 450);
        // Needs the table that the upgrade adds; the store then closes at the end of the scope.
        store.SetProgress("d2.done", 1);
    }
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.string()));  // the table it made reads as the store's own
    EXPECT_TRUE(Aside().empty());
    EXPECT_EQ(store.GetInt("TotalCash"), 450);
    EXPECT_EQ(store.GetProgress("d2.done"), 1);
    sqlite3* raw = RawOpen();
    EXPECT_EQ(RawScalar(raw, "PRAGMA user_version"), "2");
    sqlite3_close(raw);
}

TEST_F(PrefsStoreTest, AProgressTableOfAnotherShapeIsNotTheStores) {
    // The prefs table is right and only progress differs, yet the whole file must go aside.
    RawSchema(DbPath(), std::string(kStoreTable) + "; CREATE TABLE progress(day INTEGER);");
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.string()));
    EXPECT_EQ(Aside().size(), 1u);
    store.SetProgress("d1.done", 1);
    // The progress was saved, so the fresh file has a progress table of the right shape.
    EXPECT_EQ(store.UnsavedCount(), 0u);
}

}  // namespace
}  // namespace engine
