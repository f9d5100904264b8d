/*
 * Checks that settings are read by dotted path, that absent or wrongly typed values give the
 * caller's default, and that unusable text is refused. The tests load literal text or a file
 * written to the test's folder, then read values back or inspect the lines held by LogCapture. A
 * failed load must log one line that tells where the trouble is without quoting secrets or digits,
 * and must leave nothing of the settings loaded before. The last test loads the shipped settings
 * file.
 */
#include "engine/services/Settings.h"

#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/services/ServicesFixture.h"

namespace engine {
namespace {

class SettingsTest : public testing::ServicesTest {
protected:
    // A secret where a number is read and a number given as text.
    void LoadWrongTypes(SettingsFile& s) {
        ASSERT_TRUE(s.LoadFromText(
            R"({"ads": {"bannerAdId": "secret-unit-id"}, "sdk": {"loadDelay": "2"}})",
            "settings.json"));
    }
};

struct MalformedCase {
    const char* name;
    std::string text;
    const char* expected;  // part of the one log line
};

std::vector<MalformedCase> MalformedCases() {
    return {
        {"unterminated secret", "{\"analytics\": {\"secretKey\": \"TOPSECRET-42\n}}", "line 2"},
        {"missing brace", "{\"ads\": {\"bannerAdId\": \"TOPSECRET-42\"}\n", "line 2"},
        {"stray token", "{\"ads\": TOPSECRET-42}", "column"},
        // The parser quotes the string it stopped in; the quote may look like its own words.
        {"secret that reads like the parser", "{\"ads\": {\"bannerAdId\": \"x'; expected TOPSECRET-42\x01\"}}", "line 1"},
        {"empty file", "", "not valid JSON"},
        {"number beyond a double", "{\"sdk\": {\"loadDelay\": 1e400}}", "number overflow"},
        {"array at the top", "[\"TOPSECRET-42\"]", "must hold a JSON object"},
        {"nested 100,000 deep", "{\"ads\": " + std::string(100000, '[') + std::string(100000, ']') + "}", "nested more than 64 levels deep"},
    };
}

TEST_F(SettingsTest, ReadsGroupsByDottedPath) {
    const auto path = dir_ / "settings.json";
    testing::WriteFile(path, R"({
        "ads": {"bannerAdId": "banner-unit", "adsGameId": "12345"},
        "sdk": {"loadDelay": 1.5, "failLoads": 2, "nested": {"deep": "yes"}},
        "top": "level"
    })");
    SettingsFile s;
    LogCapture log;
    ASSERT_TRUE(s.Load(path.string()));
    EXPECT_EQ(s.GetString("ads.bannerAdId"), "banner-unit");
    EXPECT_EQ(s.GetString("ads.adsGameId"), "12345");
    EXPECT_DOUBLE_EQ(s.GetNumber("sdk.loadDelay"), 1.5);
    // The default 9 differs from the stored 2, so a lookup that wrongly fell back would show.
    EXPECT_DOUBLE_EQ(s.GetNumber("sdk.failLoads", 9), 2.0);
    EXPECT_EQ(s.GetString("sdk.nested.deep"), "yes");
    EXPECT_EQ(s.GetString("top"), "level");
    // Has accepts a whole group as well as a single value.
    EXPECT_TRUE(s.Has("sdk"));
    EXPECT_TRUE(s.Has("sdk.nested.deep"));
    // Covers a missing last step, a missing group, a step below a text value, the empty path, and
    // an empty step at either end. "top.child" must not stop at "level", the value of "top".
    for (const char* missing : {"ads.nope", "nope.bannerAdId", "top.child", "", "ads.", ".ads",
                                "ads.bannerAdId.more"}) {
        SCOPED_TRACE(missing);
        EXPECT_FALSE(s.Has(missing));
        EXPECT_EQ(s.GetString(missing, "def"), "def");
        EXPECT_DOUBLE_EQ(s.GetNumber(missing, 4.0), 4.0);
    }
    EXPECT_TRUE(log.Lines().empty()) << "absent settings take their default silently";
}

TEST_F(SettingsTest, WrongTypeGivesTheDefault) {
    SettingsFile s;
    // An ASSERT inside the helper returns only from the helper; this wrapper ends the test too
    // when loading failed.
    ASSERT_NO_FATAL_FAILURE(LoadWrongTypes(s));
    EXPECT_DOUBLE_EQ(s.GetNumber("ads.bannerAdId", 3.0), 3.0);
    // The text "2" is not converted to a number: the result is the default 1.0, not 2.0.
    EXPECT_DOUBLE_EQ(s.GetNumber("sdk.loadDelay", 1.0), 1.0);
    EXPECT_EQ(s.GetString("ads", "def"), "def");
}

TEST_F(SettingsTest, WrongTypeLogNamesThePathNotTheValue) {
    SettingsFile s;
    ASSERT_NO_FATAL_FAILURE(LoadWrongTypes(s));
    // Starts after loading, so the three lines belong to the three reads below, in their order.
    LogCapture log;
    s.GetNumber("ads.bannerAdId", 3.0);
    s.GetNumber("sdk.loadDelay", 1.0);
    s.GetString("ads", "def");
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_NE(log.Lines()[0].find("'ads.bannerAdId'"), std::string::npos);
    EXPECT_NE(log.Lines()[1].find("'sdk.loadDelay'"), std::string::npos);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find("secret-unit-id"), std::string::npos);
}

TEST_F(SettingsTest, MalformedFileLogsOneLineWithTheError) {
    for (const MalformedCase& c : MalformedCases()) {
        SCOPED_TRACE(c.name);
        const auto path = dir_ / "broken.json";
        testing::WriteFile(path, c.text);
        SettingsFile s;
        // Good settings go in first, so the single line has to come from the failed load and not
        // from a first use of the object.
        ASSERT_TRUE(s.LoadFromText(R"({"ads": {"bannerAdId": "old"}})", "earlier"));
        LogCapture log;
        EXPECT_FALSE(s.Load(path.string()));
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines()[0];
        EXPECT_NE(line.find(path.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
        EXPECT_EQ(line.find("TOPSECRET"), std::string::npos) << line;
    }
}

TEST_F(SettingsTest, MalformedFileLeavesTheSettingsEmpty) {
    for (const MalformedCase& c : MalformedCases()) {
        SCOPED_TRACE(c.name);
        const auto path = dir_ / "broken.json";
        testing::WriteFile(path, c.text);
        SettingsFile s;
        // Without this load the final check would pass even if a failed Load kept the old values,
        // because a new SettingsFile has no ads.bannerAdId anyway.
        ASSERT_TRUE(s.LoadFromText(R"({"ads": {"bannerAdId": "old"}})", "earlier"));
        LogCapture log;
        s.Load(path.string());
        EXPECT_FALSE(s.Has("ads.bannerAdId")) << "nothing of the earlier settings remains";
    }
}

// The parser quotes the digits of a number it cannot hold; the line names where it stands.
TEST_F(SettingsTest, NumberBeyondADoubleNamesItsKeyNeverItsDigits) {
    struct Case {
        std::string text;
        const char* where;
    };
    // The second case closes the nested object "a" before the bad number, so the path must have
    // dropped back to "sdk". The third shows that an array element is written as [] without its
    // index, even after an object inside the array. The fourth has no exponent: its 404 digits
    // alone exceed the range. A bare number has no key, so the line speaks of the top level.
    const Case cases[] = {
        {R"({"sdk": {"loadDelay": 4242e400}})", "'sdk.loadDelay'"},
        {R"({"sdk": {"a": {"b": 1}, "failLoads": -4242e999}})", "'sdk.failLoads'"},
        {R"({"ads": {"list": [1, {"x": 2}, 4242e400]}})", "'ads.list[]'"},
        {"{\"urls\": {\"big\": 4242" + std::string(400, '7') + "}}", "'urls.big'"},
        {"[4242e400]", "'[]'"},
        {"4242e400", "the top level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsFile s;
        LogCapture log;
        EXPECT_FALSE(s.LoadFromText(c.text, "settings.json"));
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines()[0];
        EXPECT_NE(line.find(c.where), std::string::npos) << line;
        EXPECT_NE(line.find("expected a number"), std::string::npos) << line;
        EXPECT_EQ(line.find("4242"), std::string::npos) << line;
        // Catches the tail of the 404-digit number, in case a line quoted it without its first
        // digits.
        EXPECT_EQ(line.find("777"), std::string::npos) << line;
    }
}

TEST_F(SettingsTest, MissingFileLogsOneLine) {
    SettingsFile s;
    LogCapture log;
    EXPECT_FALSE(s.Load((dir_ / "absent.json").string()));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("absent.json"), std::string::npos);
}

// The shipped file: valid, with every id, key and address the game reads.
TEST_F(SettingsTest, ShippedSettingsFileHoldsEverythingTheGameReads) {
    SettingsFile s;
    LogCapture log;
    ASSERT_TRUE(s.Load(std::string(SD_ASSETS_DIR) + "/settings.json"));
    for (const char* key : {"ads.bannerAdId", "ads.interstitialAdId", "ads.rewardVideoAdId",
                            "ads.adsGameId", "interstitial.adUnitId", "interstitial.sdkKey",
                            "analytics.gameKey", "analytics.secretKey", "urls.store"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(s.GetString(key).empty());
    }
    EXPECT_EQ(s.GetString("ads.adsGameId").size(), 5u);
    EXPECT_EQ(s.GetString("interstitial.adUnitId").size(), 16u);
    // rfind with position 0 can match only at the start, so a result of 0 means the address begins
    // with this prefix.
    EXPECT_EQ(s.GetString("urls.store").rfind("https://", 0), 0u);
    EXPECT_EQ(s.GetString("urls.storeApp").rfind("market://", 0), 0u);
    // The default -1 makes an absent or wrongly typed delay fail, while a real delay of 0 passes.
    EXPECT_GE(s.GetNumber("sdk.loadDelay", -1), 0.0);
    // Reading a value of the wrong type logs a line, so silence also shows that the values read
    // above have the right types.
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace engine
