/*
 * Checks which addresses may be opened and how they reach the system. The first test swaps in a
 * backend that records addresses, so nothing is really opened, and goes through accepted and
 * refused ones together with the log line expected for each. The second restores the real backend
 * and puts a fake xdg-open first on PATH to see the argument a started program receives.
 */
#include "engine/services/UrlOpener.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"
#include "tests/engine/services/ServicesFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class UrlOpenerTest : public testing::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Set after the base SetUp, which resets the opener. The callback holds this, and the base
        // TearDown resets the opener again while opened_ still exists.
        UrlOpener::SetBackend([this](const std::string& url) { opened_.push_back(url); });
    }
    std::vector<std::string> opened_;
};

TEST_F(UrlOpenerTest, OnlyHttpHttpsOrMarketAddressesOpen) {
    struct Case {
        std::string url;
        bool opens;
        const char* logged;  // nullptr: no line at all
    };
    // Schemes match in either case and the address is passed on unchanged. The intent address is
    // judged by its leading scheme, not by the "market" further in. The length 21 covers the
    // twenty characters up to the last slash plus the zero byte, which a plain literal would be
    // cut at; the x is left out.
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.koa.schoolday", true, nullptr},
        {"http://example.com/page", true, nullptr},
        {"market://details?id=com.koa.schoolday", true, nullptr},
        {"HTTPS://Example.com/", true, nullptr},
        {"Market://details?id=x", true, nullptr},
        {"", false, nullptr},
        {"javascript:alert(document.cookie)", false, "'javascript'"},
        {"file:///etc/passwd", false, "'file'"},
        {"intent://details#Intent;scheme=market;end", false, "'intent'"},
        {"  https://example.com", false, "does not start with a scheme"},
        {"https://example.com\nfile:///etc/passwd", false, "control characters"},
        {"https://example.com/\r", false, "control characters"},
        {std::string("https://example.com/\0x", 21), false, "control characters"},
        {"https://exa mple.com", false, "spaces"},
        {"https:", false, "nothing after the scheme"},
        {"httpsx://example.com", false, "'httpsx'"},
        {"ftp://example.com", false, "'ftp'"},
        {"example.com/page", false, "does not start with a scheme"},
        {"//example.com", false, "does not start with a scheme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The backend appends to this one list, so each case has to start with it empty.
        opened_.clear();
        LogCapture log;
        EXPECT_EQ(UrlOpener::OpenUrl(c.url), c.opens);
        if (c.opens) {
            ASSERT_EQ(opened_.size(), 1u);
            EXPECT_EQ(opened_[0], c.url);
        } else {
            EXPECT_TRUE(opened_.empty());
        }
        if (!c.logged) {
            EXPECT_TRUE(log.Lines().empty());
            continue;
        }
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines()[0];
        EXPECT_NE(line.find(c.logged), std::string::npos) << line;
        // The scheme may be named; nothing after it is.
        const auto colon = c.url.find(':');
        const std::string rest = c.url.substr(colon == std::string::npos ? 0 : colon + 1);
        if (rest.size() > 3) {
            EXPECT_EQ(line.find(rest.substr(0, 8)), std::string::npos) << line;
        }
    }
}

// The real backend: SDL starts xdg-open directly. A fake one on PATH records its arguments;
// shell metacharacters in the address must arrive as they are, in one argument.
TEST_F(UrlOpenerTest, SdlBackendHandsTheAddressToXdgOpenAsOneArgument) {
    const fs::path bin = dir_ / "bin";
    fs::create_directories(bin);
    const fs::path record = dir_ / "opened.txt";
    // The script writes to a .tmp file and then renames it, so the waiting loop cannot see a
    // half-written record.
    testing::WriteFile(bin / "xdg-open",
                       "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + record.string() +
                           ".tmp'\nmv '" + record.string() + ".tmp' '" + record.string() + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    // Copied into a string because setenv may invalidate the pointer from getenv.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The old folders stay on the path behind the fake one, since the script itself needs mv.
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    UrlOpener::SetBackend(nullptr);
    const std::string url = "https://example.com/a?b=$(touch%20pwned)&c='d';e=`id`|f";
    EXPECT_TRUE(UrlOpener::OpenUrl(url));
    // The script runs in its own process, so the test waits for its record, at most 500 times 10
    // ms, about 5 seconds.
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Restored before the ASSERT below, which would otherwise leave the test with the changed
    // PATH.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(fs::exists(record)) << "the fake xdg-open never ran";
    EXPECT_EQ(testing::ReadFile(record), "1|" + url);
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

}  // namespace
}  // namespace engine
