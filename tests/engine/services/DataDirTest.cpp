/*
 * Checks which folder DataDir picks and that Path creates it. An override wins; next comes an
 * absolute XDG_DATA_HOME, then .local/share under HOME. The environment and DataDir's choice are
 * both process-wide, so each test restores the variables it set, and the table-driven ones reset
 * DataDir after changing them.
 */
#include "engine/services/DataDir.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/services/ServicesFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied because setenv may invalidate the pointer getenv returned. A null
    // value removes the variable for the test.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    // Empty means the variable was not set, which differs from set to an empty string, and the
    // destructor restores either state.
    std::optional<std::string> old_;
};

class DataDirTest : public testing::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        DataDir::ResetForTests();  // no override: these tests look at the environment
    }
    struct EnvCase {
        const char* name;
        std::optional<std::string> xdg;
        fs::path expected;
    };
    std::vector<EnvCase> EnvCases() const {
        return {
            {"XDG_DATA_HOME set", (dir_ / "xdg").string(), dir_ / "xdg" / "schoolday"},
            {"XDG_DATA_HOME unset", std::nullopt, dir_ / "home" / ".local" / "share" / "schoolday"},
            {"XDG_DATA_HOME empty", std::string(), dir_ / "home" / ".local" / "share" / "schoolday"},
            {"XDG_DATA_HOME relative is ignored", std::string("relative/dir"),
             dir_ / "home" / ".local" / "share" / "schoolday"},
        };
    }
    // An override below a plain file: the folder can never be made.
    void OverrideBelowAFile() {
        testing::WriteFile(dir_ / "file", "in the way");
        DataDir::SetOverride((dir_ / "file" / "data").string());
    }
};

TEST_F(DataDirTest, PathFollowsXdgThenHome) {
    for (const EnvCase& c : EnvCases()) {
        SCOPED_TRACE(c.name);
        ScopedEnv home("HOME", (dir_ / "home").c_str());
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        // The variables have just changed, so DataDir starts afresh for each case.
        DataDir::ResetForTests();
        EXPECT_EQ(DataDir::Path(), c.expected);
        fs::remove_all(c.expected);
    }
}

TEST_F(DataDirTest, PathFolderIsCreatedSilently) {
    for (const EnvCase& c : EnvCases()) {
        SCOPED_TRACE(c.name);
        ScopedEnv home("HOME", (dir_ / "home").c_str());
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        DataDir::ResetForTests();
        LogCapture log;
        DataDir::Path();
        EXPECT_TRUE(fs::is_directory(c.expected));
        EXPECT_TRUE(log.Lines().empty());
        // Three of the cases expect the same folder. Left in place, it would let the later ones
        // pass without creating anything.
        fs::remove_all(c.expected);
    }
}

TEST_F(DataDirTest, OverrideWinsOverTheEnvironment) {
    ScopedEnv xdg("XDG_DATA_HOME", (dir_ / "xdg").c_str());
    DataDir::SetOverride((dir_ / "flag" / "nested").string());
    EXPECT_EQ(DataDir::Path(), dir_ / "flag" / "nested");
    EXPECT_TRUE(fs::is_directory(dir_ / "flag" / "nested"));
}

TEST_F(DataDirTest, ClearingTheOverrideGoesBackToTheEnvironment) {
    ScopedEnv xdg("XDG_DATA_HOME", (dir_ / "xdg").c_str());
    DataDir::SetOverride((dir_ / "flag" / "nested").string());
    // Uses the override once before it is cleared, so the next answer has to move away from a
    // folder already in use.
    DataDir::Path();
    DataDir::SetOverride("");
    EXPECT_EQ(DataDir::Path(), dir_ / "xdg" / "schoolday");
}

TEST_F(DataDirTest, FolderThatCannotBeCreatedIsStillTheAnswer) {
    OverrideBelowAFile();
    EXPECT_EQ(DataDir::Path(), dir_ / "file" / "data");
    // Asking again after the failure must give the same path, not a fallback.
    EXPECT_EQ(DataDir::Path(), dir_ / "file" / "data");
}

TEST_F(DataDirTest, FolderThatCannotBeCreatedLogsOneLine) {
    OverrideBelowAFile();
    LogCapture log;
    DataDir::Path();
    DataDir::Path();
    // Two calls, one line: the failure is reported once, with the full path.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find((dir_ / "file" / "data").string()), std::string::npos);
}

}  // namespace
}  // namespace engine
