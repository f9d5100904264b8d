#include "engine/services/DataDir.h"

#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"
#include "tests/engine/services/ServicesFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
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
    const char* name_;
    std::optional<std::string> old_;
};

class DataDirTest : public testing::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        DataDir::ResetForTests();  // no override: these tests look at the environment
    }
};

TEST_F(DataDirTest, FollowsXdgThenHomeAndCreatesTheFolder) {
    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        fs::path expected;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME set", (dir_ / "xdg").string(), dir_ / "xdg" / "schoolday"},
        {"XDG_DATA_HOME unset", std::nullopt, dir_ / "home" / ".local" / "share" / "schoolday"},
        {"XDG_DATA_HOME empty", std::string(), dir_ / "home" / ".local" / "share" / "schoolday"},
        {"XDG_DATA_HOME relative is ignored", std::string("relative/dir"),
         dir_ / "home" / ".local" / "share" / "schoolday"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv home("HOME", (dir_ / "home").c_str());
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        DataDir::ResetForTests();
        LogCapture log;
        EXPECT_EQ(DataDir::Path(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
        EXPECT_TRUE(log.Lines().empty());
        fs::remove_all(c.expected);
    }
}

TEST_F(DataDirTest, OverrideWinsAndClearingItGoesBack) {
    ScopedEnv xdg("XDG_DATA_HOME", (dir_ / "xdg").c_str());
    DataDir::SetOverride((dir_ / "flag" / "nested").string());
    EXPECT_EQ(DataDir::Path(), dir_ / "flag" / "nested");
    EXPECT_TRUE(fs::is_directory(dir_ / "flag" / "nested"));
    DataDir::SetOverride("");
    EXPECT_EQ(DataDir::Path(), dir_ / "xdg" / "schoolday");
}

TEST_F(DataDirTest, FolderThatCannotBeCreatedLogsOnceAndIsStillAnswered) {
    testing::WriteFile(dir_ / "file", "in the way");
    DataDir::SetOverride((dir_ / "file" / "data").string());
    LogCapture log;
    EXPECT_EQ(DataDir::Path(), dir_ / "file" / "data");
    EXPECT_EQ(DataDir::Path(), dir_ / "file" / "data");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find((dir_ / "file" / "data").string()), std::string::npos);
}

}  // namespace
}  // namespace engine
