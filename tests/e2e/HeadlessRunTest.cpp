// The game executable run headless, as a person or CI would run it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// Runs the built programs as child processes through the shell and judges them from outside, by
// exit status, printed text and the files they leave. RunProgram builds the command and fills a
// RunResult, and RunGame ties it to the game executable. The HeadlessRun fixture gives each test
// an empty folder of its own, and the game runs keep their data inside it, so settings carry over
// only between runs of one test. A status of -1 means that no exit status was obtained.
struct RunResult {
    int status = -1;
    std::string out;
};

RunResult RunProgram(const char* program, const std::string& args, const std::string& assets = SD_ASSETS_DIR) {
    // The assets folder is passed as an environment variable for this one command. The arguments
    // go in unquoted so that the shell splits them, which is why callers quote their own paths.
    // Error output is merged into the captured text.
    std::string cmd = "SD_ASSETS_DIR='" + assets + "' '" + std::string(program) + "' " + args + " 2>&1";
    RunResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = ::pclose(p);
    // Turns the wait status into the plain exit code, such as 64. A program ended by a signal has
    // none and gives -1, which no exit code from 0 to 255 can equal.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

RunResult RunGame(const std::string& args, const std::string& assets = SD_ASSETS_DIR) { return RunProgram(SD_GAME_BIN, args, assets); }

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sd_e2e_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // A short run with bytes that are no database where the settings should be.
    RunResult RunOnACorruptSettingsFile() {
        // Opening a file for writing does not create its folder, so the data folder is made first.
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "prefs.db") << "this is not a database, just some bytes that look wrong";
        return RunGame("--headless --scene SchoolSceneDay --frames 30 --data-dir '" + (dir / "data").string() + "'");
    }
    fs::path dir;
};

TEST_F(HeadlessRun, LevelScenePrintsTheGameLogLines) {
    RunResult r = RunGame("--headless --scene SchoolSceneDay --frames 120 --data-dir '" + (dir / "data").string() + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_THAT(r.out, ::testing::HasSubstr("Level is  1\n"));
    // Shows that the settings went to the folder given by --data-dir.
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.db"));
}

// Nothing is counted before a grown-up's yes on the terms panel; after it the Android paths
// send the started screen to the analytics file.
TEST_F(HeadlessRun, AndroidPlatformCountsTheStartedScreenOnlyAfterAYes) {
    // Both runs share these arguments and so the same data folder: the second run finds the
    // settings file the first one left.
    const std::string args = "--headless --scene SchoolSceneDay --frames 1500 --platform android --data-dir '" + (dir / "data").string() + "'";
    RunResult r = RunGame(args);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(fs::exists(dir / "data" / "analytics.jsonl"));
#if !SCHOOLDAY_KIDS_EDITION_TEST  // the kids edition counts nothing, whatever the answer
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "data" / "prefs.db").c_str(), &db), SQLITE_OK);
    // Stands in for the grown-up's answer. The insert creates no table, so it relies on the first
    // run having set up the settings database.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES('TermsShown', 1), ('userConsent', 1)", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the next run, so the game does not share the file with this connection.
    sqlite3_close(db);
    r = RunGame(args);
    ASSERT_EQ(r.status, 0) << r.out;
    std::ifstream f(dir / "data" / "analytics.jsonl");
    std::stringstream ss;
    ss << f.rdbuf();
    // A missing analytics file reads as empty text, so it fails here too.
    EXPECT_THAT(ss.str(), ::testing::HasSubstr("LogScreen:Level # 1 Started."));
#endif
}

TEST_F(HeadlessRun, ImpossibleCommandLineFailsWithItsReason) {
    const std::string data = " --data-dir '" + (dir / "data").string() + "'";
    struct Case {
        std::string args;
        int status;
        const char* says;
    } cases[] = {
        {"--headless --frames 99999999999999999999", 64, "--frames is out of range"},
        {"--headless --frames 5 --screenshot '" + (dir / "a.png").string() + "' --at-frame 5", 64, "--at-frame 5 is past the last frame"},
        {"--headless --frames 5 --scene ../scenes/SchoolSceneDay", 64, "--scene takes a scene name of the assets folder, not a path"},
        {"--headless --frames 5 --scene /etc/passwd", 64, "not a path"},
        {"--headless --frames 3 --screenshot '" + (dir / "a-file" / "a.png").string() + "' --at-frame 1", 1,
         "could not write the screenshot"},
    };
    // Must exist before the loop: with a plain file of that name in the way, no folder can be made
    // there and the last case's screenshot cannot be written.
    std::ofstream(dir / "a-file") << "a file where the screenshot's folder should be";
    for (const Case& c : cases) {
        RunResult r = RunGame(c.args + data);
        // A refused command line ends with 64, while the screenshot that fails during the run ends
        // with 1.
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        EXPECT_THAT(r.out, ::testing::HasSubstr(c.says)) << c.args;
    }
}

TEST_F(HeadlessRun, CheckerAnswersHelp) {
    RunResult r = RunProgram(SD_CHECK_BIN, "--help");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_THAT(r.out, ::testing::HasSubstr("schoolday-check [--data-dir DIR]"));
}

TEST_F(HeadlessRun, BadSceneFileExitsWithStatusTwoNamingTheField) {
    // A private copy, because the scene file is overwritten next. LevelNum gets the text "one"
    // where a whole number belongs.
    fs::path assets = dir / "assets";
    fs::copy(SD_ASSETS_DIR, assets, fs::copy_options::recursive);
    std::ofstream(assets / "scenes" / "SchoolSceneDay.json") << R"({"objects": [{"name": "GameManager", "components": [{"type": "Manager", "LevelNum": "one"}]}]})";
    RunResult r = RunGame("--headless --scene SchoolSceneDay --frames 10 --data-dir '" + (dir / "data").string() + "'", assets.string());
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.out, ::testing::HasSubstr("scenes/SchoolSceneDay.json: GameManager: Manager.LevelNum: expected an integer"));
}

TEST_F(HeadlessRun, CorruptSettingsDatabaseIsMovedAside) {
    // The result is ignored on purpose; the test after this one checks the status and output of
    // the same run.
    RunOnACorruptSettingsFile();
    bool movedAside = false;
    for (auto& e : fs::directory_iterator(dir / "data"))
        movedAside |= e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0;
    EXPECT_TRUE(movedAside);
}

TEST_F(HeadlessRun, GameGoesOnPastACorruptSettingsDatabase) {
    RunResult r = RunOnACorruptSettingsFile();
    EXPECT_EQ(r.status, 0) << r.out;
    // The level's log line shows that the game got as far as starting the level, not merely that
    // it exited without an error.
    EXPECT_THAT(r.out, ::testing::HasSubstr("Level is  1"));
}
}  // namespace
