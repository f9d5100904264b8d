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

class PrefsStoreTest : public testing::ServicesTest {
protected:
    fs::path DbPath() const { return dir_ / "prefs.db"; }

    // Files set aside; with companions = false only the main files, not their -wal and -shm.
    std::vector<fs::path> Aside(bool companions = false) const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
            if (name.rfind("prefs.db.corrupt-", 0) == 0 && (companions || !companion))
                out.push_back(e.path());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // A second connection, as another process would have.
    sqlite3* RawOpen() {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
        return db;
    }
    std::string RawScalar(sqlite3* db, const char* sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sql;
        std::string out;
        if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }
};

TEST_F(PrefsStoreTest, ValuesPersistAcrossReopenWithHasKeyAndDefaults) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(dir_.string()));
        EXPECT_FALSE(store.HasKey("Volume"));
        EXPECT_EQ(store.GetInt("Volume"), 0);
        EXPECT_EQ(store.GetInt("Volume", 7), 7);
        store.SetInt("Volume", 1);
        store.SetInt("TotalCash", 1500);
        store.SetInt("TotalCash", 1700);  // overwrite, not a second row
        store.SetInt("Min", INT_MIN);
        store.SetInt("Max", INT_MAX);
        store.SetInt("", 3);
        store.SetInt("Schlüssel ключ", -2);
        EXPECT_EQ(store.GetInt("TotalCash"), 1700);
    }
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.string()));
    EXPECT_TRUE(store.HasKey("Volume"));
    EXPECT_EQ(store.GetInt("Volume", 9), 1);
    EXPECT_EQ(store.GetInt("TotalCash"), 1700);
    EXPECT_EQ(store.GetInt("Min"), INT_MIN);
    EXPECT_EQ(store.GetInt("Max"), INT_MAX);
    EXPECT_EQ(store.GetInt(""), 3);
    EXPECT_EQ(store.GetInt("Schlüssel ключ"), -2);
    EXPECT_FALSE(store.HasKey("volume")) << "keys are case-sensitive";
    EXPECT_EQ(store.UnsavedCount(), 0u);

    sqlite3* raw = RawOpen();
    EXPECT_EQ(RawScalar(raw, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(RawScalar(raw, "SELECT count(*) FROM prefs"), "6");
    EXPECT_EQ(RawScalar(raw, "PRAGMA user_version"), "1");
    sqlite3_close(raw);
}

TEST_F(PrefsStoreTest, SqlLookingKeysAreStoredAsPlainKeys) {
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
TEST_F(PrefsStoreTest, DamagedFileIsMovedAsideWithOneLineAndAFreshStoreWorks) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path& db);
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& db) {
             std::string junk(3000, '\0');
             for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 131 + 7);
             WriteFile(db, junk);
             WriteFile(db.string() + "-wal", "not a wal either");
         }},
        {"truncated database",
         [](const fs::path& db) {
             {
                 PrefsStore full;
                 ASSERT_TRUE(full.Open(db.parent_path().string()));
                 for (int i = 0; i < 2000; ++i) full.SetInt("key-number-" + std::to_string(i), i);
             }
             const auto size = fs::file_size(db);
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
             ASSERT_GT(bytes.size(), 48u);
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
             bytes[18] = 3;  // the header's write version
             WriteFile(db, bytes);
         }},
        {"a database of another shape",
         [](const fs::path& db) {
             sqlite3* raw = nullptr;
             ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE prefs(name TEXT, data BLOB)", nullptr,
                                    nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(raw);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        c.damage(DbPath());
        ASSERT_FALSE(HasFatalFailure());

        LogCapture log;
        PrefsStore store;
        EXPECT_TRUE(store.Open(dir_.string()));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(DbPath().string()), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("moved it to"), std::string::npos) << log.Lines()[0];
        const auto aside = Aside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(fs::exists(DbPath()));
        EXPECT_FALSE(store.HasKey("Cash"));

        store.SetInt("Cash", 400);
        store.Close();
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
    EXPECT_TRUE(ReadFile(aside[0]) == junk);
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-shm");  // SQLite rewrites its index
    EXPECT_EQ(ReadFile(aside[2]), "wal bytes");
    EXPECT_EQ(log.Lines().size(), 1u);
}

// The child commits and dies at once, without closing: the parent must find every value whose
// SetInt had returned.
TEST_F(PrefsStoreTest, WriteSurvivesAKillRightAfterSetIntReturns) {
    for (int signal : {0, SIGKILL}) {
        SCOPED_TRACE(signal ? "SIGKILL" : "_exit");
        for (auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrefsStore store;
            if (!store.Open(dir_.string())) _exit(3);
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
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_TRUE(Aside().empty());
    }
}

TEST_F(PrefsStoreTest, FailedWriteKeepsValueInMemoryAndIsSavedByTheNextWrite) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.string()));
    store.SetInt("Volume", 0);

    // Another process holds the write lock for longer than the store waits.
    sqlite3* other = RawOpen();
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    store.SetInt("Volume", 1);
    store.SetInt("Quality", 2);
    EXPECT_EQ(store.GetInt("Volume"), 1);
    EXPECT_EQ(store.GetInt("Quality"), 2);
    EXPECT_EQ(store.UnsavedCount(), 2u);
    ASSERT_EQ(log.Lines().size(), 1u) << "one line for a run of failed writes";
    EXPECT_NE(log.Lines()[0].find("kept in memory"), std::string::npos);
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    store.SetInt("Cash", 200);
    EXPECT_EQ(store.UnsavedCount(), 0u);
    EXPECT_EQ(log.Lines().size(), 2u);
    store.Close();

    ASSERT_TRUE(store.Open(dir_.string()));
    EXPECT_EQ(store.GetInt("Volume"), 1);
    EXPECT_EQ(store.GetInt("Quality"), 2);
    EXPECT_EQ(store.GetInt("Cash"), 200);
}

TEST_F(PrefsStoreTest, ValuesSetBeforeOpenWinOverTheFileAndAreWritten) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(dir_.string()));
        store.SetInt("Volume", 0);
        store.SetInt("Quality", 2);
    }
    PrefsStore store;
    LogCapture log;
    store.SetInt("Volume", 1);
    store.SetInt("Cash", 5);
    EXPECT_EQ(store.GetInt("Volume"), 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("before Open"), std::string::npos);

    ASSERT_TRUE(store.Open(dir_.string()));
    EXPECT_EQ(store.GetInt("Volume"), 1);
    EXPECT_EQ(store.GetInt("Quality"), 2);
    store.Close();
    ASSERT_TRUE(store.Open(dir_.string()));
    EXPECT_EQ(store.GetInt("Volume"), 1);
    EXPECT_EQ(store.GetInt("Cash"), 5);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PrefsStoreTest, UnopenableFolderRunsFromMemoryWithOneLine) {
    WriteFile(dir_ / "blocker", "a file where the folder should be");
    PrefsStore store;
    LogCapture log;
    EXPECT_FALSE(store.Open((dir_ / "blocker").string()));
    EXPECT_EQ(log.Lines().size(), 1u);
    store.SetInt("Volume", 1);
    store.SetInt("Volume", 0);
    EXPECT_EQ(store.GetInt("Volume", 5), 0);
    EXPECT_TRUE(store.HasKey("Volume"));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ReadFile(dir_ / "blocker"), "a file where the folder should be");
}

TEST_F(PrefsStoreTest, ReadsDoNotAllocateForAnyKeyForm) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.string()));
    const char* longKey = "a key far longer than any small-string buffer";
    store.SetInt(longKey, 42);
    const std::string asString = longKey;
    const long before = sd::alloc::Count();
    int sum = 0;
    for (int i = 0; i < 100; ++i) {
        sum += store.GetInt(longKey);
        sum += store.GetInt(std::string_view(asString));
        sum += store.GetInt(asString);
        sum += store.HasKey("missing key that is also rather long") ? 1 : 0;
    }
    EXPECT_EQ(sd::alloc::Count(), before);
    EXPECT_EQ(sum, 42 * 300);
}

TEST_F(PrefsStoreTest, ProcessWideStoreResetsForTests) {
    ASSERT_TRUE(Prefs().Open(dir_.string()));
    Prefs().SetInt("CompletedLevels", 4);
    PrefsStore::ResetForTests();
    EXPECT_FALSE(Prefs().IsOpen());
    EXPECT_FALSE(Prefs().HasKey("CompletedLevels"));
    ASSERT_TRUE(Prefs().Open(dir_.string()));
    EXPECT_EQ(Prefs().GetInt("CompletedLevels"), 4);
}

}  // namespace
}  // namespace engine
