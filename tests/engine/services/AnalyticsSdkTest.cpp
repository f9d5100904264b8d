/*
 * Checks that an analytics event ends up in two places: a list in memory and one JSON line in
 * analytics.jsonl inside the data folder. Helpers add a known set of events, and FileLines parses
 * the file back for comparison. The two stores live by different rules: the list can be cleared
 * and drops its oldest events, while the file keeps them all and is appended to across runs.
 * Events added before Initialize are accepted and marked as such, and a file that cannot be
 * written must not cost the list anything.
 */
#include "engine/services/AnalyticsSdk.h"

#include <chrono>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/DataDir.h"
#include "tests/engine/services/ServicesFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class AnalyticsSdkTest : public testing::ServicesTest {
protected:
    std::vector<json> FileLines(const fs::path& folder) {
        std::vector<json> out;
        std::istringstream in(testing::ReadFile(folder / "analytics.jsonl"));
        // parse throws on a line that is not complete JSON, so an event broken over two lines
        // fails the test here.
        for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
        return out;
    }
    static double Now() {
        using namespace std::chrono;
        // Wall-clock seconds since the epoch with a fraction, the scale on which the events' time
        // field is compared.
        return duration<double>(system_clock::now().time_since_epoch()).count();
    }
    // One event of each kind, the first before Initialize.
    static void AddOneOfEach() {
        AnalyticsSdk::AddDesignEvent("LogScreen:Main Menu");  // before Initialize: still kept
        AnalyticsSdk::Initialize("game-key", "secret-key");
        AnalyticsSdk::AddDesignEvent("Shop:Hat:5", 2.5f);
        AnalyticsSdk::AddProgressionEvent(ProgressionStatus::Fail, "GamePlay", "level", "4", 4);
        AnalyticsSdk::AddResourceEvent(ResourceFlow::Sink, "Cash", 150.0f, "Shop", "Hat");
        AnalyticsSdk::AddResourceEvent(ResourceFlow::Source, "Cash", 200.0f, "Reward", "");
    }
    // One line in the data folder, one in a second folder set afterwards.
    void AddAcrossTwoFolders() {
        // This line stands for an earlier run, so it must still come first after the SDK adds its
        // own.
        testing::WriteFile(dir_ / "analytics.jsonl", "{\"kind\":\"design\",\"id\":\"earlier run\"}\n");
        AnalyticsSdk::AddDesignEvent("one");
        // The folder changes between two events with no other call to the SDK, so the second event
        // must find the new place by itself.
        DataDir::SetOverride((dir_ / "other").string());
        AnalyticsSdk::AddDesignEvent("two");
    }
    static constexpr int kLongSession = 5000;
    static void AddLongSession() {
        // Each id carries its index, e0 to e4999, so a test can tell exactly which events were
        // kept.
        for (int i = 0; i < kLongSession; ++i) AnalyticsSdk::AddDesignEvent("e" + std::to_string(i));
    }
};

TEST_F(AnalyticsSdkTest, EventsAreKeptInTheList) {
    AddOneOfEach();
    const auto& events = AnalyticsSdk::Events();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, AnalyticsEventKind::Design);
    EXPECT_EQ(events[0].id, "LogScreen:Main Menu");
    EXPECT_FALSE(events[0].initialized);
    EXPECT_FALSE(events[0].hasValue);
    EXPECT_TRUE(events[1].hasValue);
    EXPECT_FLOAT_EQ(events[1].value, 2.5f);
    EXPECT_EQ(events[2].status, ProgressionStatus::Fail);
    EXPECT_EQ(events[2].progression3, "4");
    EXPECT_EQ(events[2].score, 4);
    EXPECT_EQ(events[3].flow, ResourceFlow::Sink);
    EXPECT_EQ(events[3].itemId, "Hat");
}

TEST_F(AnalyticsSdkTest, EachEventIsOneJsonLineInTheFile) {
    const double before = Now();
    AddOneOfEach();
    const auto lines = FileLines(dir_);
    ASSERT_EQ(lines.size(), 5u);
    // The time is copied from the line itself, so the comparison covers the other keys and also
    // fails on an extra one, such as a value for an event that had none. The times are checked
    // separately below.
    EXPECT_EQ(lines[0], (json{{"kind", "design"}, {"id", "LogScreen:Main Menu"},
                              {"initialized", false}, {"time", lines[0]["time"]}}));
    // 2.5 is exact as a float and as a double, so the exact comparison holds.
    EXPECT_EQ(lines[1]["value"], 2.5);
    EXPECT_EQ(lines[1]["initialized"], true);
    EXPECT_EQ(lines[2], (json{{"kind", "progression"}, {"status", "Fail"}, {"p1", "GamePlay"},
                              {"p2", "level"}, {"p3", "4"}, {"score", 4}, {"initialized", true},
                              {"time", lines[2]["time"]}}));
    EXPECT_EQ(lines[3], (json{{"kind", "resource"}, {"flow", "Sink"}, {"currency", "Cash"},
                              {"amount", 150.0}, {"itemType", "Shop"}, {"itemId", "Hat"},
                              {"initialized", true}, {"time", lines[3]["time"]}}));
    EXPECT_EQ(lines[4]["flow"], "Source");
    for (const json& l : lines) {
        ASSERT_TRUE(l["time"].is_number());
        // A second of slack on either side allows for rounding and small clock adjustments.
        EXPECT_GE(l["time"].get<double>(), before - 1);
        EXPECT_LE(l["time"].get<double>(), Now() + 1);
    }
}

TEST_F(AnalyticsSdkTest, ClearingTheListLeavesTheFileAlone) {
    AddOneOfEach();
    AnalyticsSdk::Clear();
    EXPECT_TRUE(AnalyticsSdk::Events().empty());
    EXPECT_EQ(FileLines(dir_).size(), 5u) << "clearing the list leaves the file alone";
}

TEST_F(AnalyticsSdkTest, FileIsAppendedToTheEarlierRuns) {
    AddAcrossTwoFolders();
    ASSERT_EQ(FileLines(dir_).size(), 2u);
    EXPECT_EQ(FileLines(dir_)[0]["id"], "earlier run");
    EXPECT_EQ(FileLines(dir_)[1]["id"], "one");
}

TEST_F(AnalyticsSdkTest, FileFollowsTheDataFolder) {
    AddAcrossTwoFolders();
    ASSERT_EQ(FileLines(dir_ / "other").size(), 1u);
    EXPECT_EQ(FileLines(dir_ / "other")[0]["id"], "two");
}

TEST_F(AnalyticsSdkTest, LongSessionKeepsOnlyTheNewestEventsInMemory) {
    const int n = kLongSession;
    AddLongSession();
    const auto& events = AnalyticsSdk::Events();
    // The bounds leave open when old events are dropped: any size from 1024 to 2048 will do.
    ASSERT_GE(events.size(), 1024u);
    EXPECT_LE(events.size(), 2048u);
    // what is kept is the unbroken tail, newest last
    const int first = n - int(events.size());
    // If 1500 events were kept, first would be 3500, and the list would have to run from e3500 to
    // e4999 without a gap.
    for (size_t i = 0; i < events.size(); ++i) ASSERT_EQ(events[i].id, "e" + std::to_string(first + int(i)));
}

TEST_F(AnalyticsSdkTest, LongSessionWritesEveryEventToTheFile) {
    AddLongSession();
    EXPECT_EQ(FileLines(dir_).size(), size_t(kLongSession));
}

TEST_F(AnalyticsSdkTest, OddTextStillMakesOneValidLine) {
    AnalyticsSdk::AddDesignEvent("line\nbreak \"quoted\" \xff\xfe bad utf-8");
    const auto lines = FileLines(dir_);
    // The newline has to be escaped, or the event would take two lines. The bad bytes matter too,
    // since the JSON library throws on invalid UTF-8 by default when writing.
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 is a starts-with test. What becomes of the invalid bytes after the
    // prefix is left open.
    EXPECT_EQ(lines[0]["id"].get<std::string>().rfind("line\nbreak \"quoted\" ", 0), 0u);
}

TEST_F(AnalyticsSdkTest, UnwritableFileStillKeepsEventsInMemory) {
    fs::create_directory(dir_ / "analytics.jsonl");  // a folder where the file should be
    LogCapture log;
    AnalyticsSdk::AddDesignEvent("a");
    AnalyticsSdk::AddDesignEvent("b");
    EXPECT_EQ(AnalyticsSdk::Events().size(), 2u);
}

TEST_F(AnalyticsSdkTest, UnwritableFileLogsOneLineNamingIt) {
    fs::create_directory(dir_ / "analytics.jsonl");  // a folder where the file should be
    LogCapture log;
    AnalyticsSdk::AddDesignEvent("a");
    AnalyticsSdk::AddDesignEvent("b");
    // Both writes fail but only one line is logged, so a long session does not flood the log.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("analytics.jsonl"), std::string::npos);
}

}  // namespace
}  // namespace engine
