// The grown-ups' gate through the real scenes: every way out of the game and every video offer
// waits behind it, it refuses wrong answers and closes after three, and the child is back where
// it was. The same tests run in the kids edition, where the offers are gifts.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Global.h"
#include "game/frontend/EnvoirnmentSelection.h"
#include "game/frontend/FrontendTypes.h"
#include "game/frontend/Main_Menu.h"
#include "game/frontend/ParentalGate.h"
#include "FrontendFixture.h"

namespace gametest {
using namespace game;

class GateTest : public FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        ParentalGate::Seed(7);
    }
    void Load(const char* name) {
        std::string err;
        ASSERT_TRUE(Scenes::Get().LoadSceneNow(name, &err)) << err;
        Frames(2);
    }
    static ParentalGate* Gate() { return ParentalGate::Instance.Get(); }
    static bool Tap(const std::string& path) {
        bool ok = UiSystem::Get().TapPath(path);
        Frames(1);
        return ok;
    }
    // Types a number on the gate's pad and presses OK, as a grown-up would.
    static void Type(int n) {
        for (char c : std::to_string(n)) ASSERT_TRUE(Tap(std::string("GateCanvas/GatePanel/Box/Key") + c));
        ASSERT_TRUE(Tap("GateCanvas/GatePanel/Box/Enter"));
    }
    static std::string QuestionText() { return Gate()->Question->text; }
    void OpenTheGateFromTheMenu() {
        Load("MainMenu");
        ASSERT_TRUE(Tap("MenuCanvas/MoreButton"));
        ASSERT_TRUE(Gate()->IsOpen());
    }
    static void MissEveryTry() {
        for (int i = 0; i < ParentalGate::kTries; ++i) ASSERT_NO_FATAL_FAILURE(Type(Gate()->Expected() + 1));
    }
    struct Asked {
        std::string question;
        int expected;
    };
    // The gate opened and closed thirty times from the menu, with what each time asked.
    std::vector<Asked> AskThirtyTimes() {
        Load("MainMenu");
        std::vector<Asked> asked;
        for (int i = 0; i < 30; ++i) {
            Main_Menu::Instance->MoreApps();
            asked.push_back({QuestionText(), Gate()->Expected()});
            Gate()->Close();
        }
        return asked;
    }
    // The gate open from the menu with `digits` pressed on its pad.
    void PressOnThePad(std::initializer_list<int> digits) {
        Load("MainMenu");
        Main_Menu::Instance->MoreApps();
        for (int d : digits) Gate()->Digit(d);
    }
    void OpenTheGateDuringPlay() {
        LoadLevelSkippingTheBus();
        Frames(5);
        ASSERT_EQ(Time::TimeScale(), 1);
        ParentalGate::OpenOutside("urls.store");
        ASSERT_TRUE(Gate()->IsOpen());
    }
};

TEST_F(GateTest, EveryWayOutOfTheMenuOpensOnlyAfterTheRightAnswer) {
    struct Case {
        const char* name;
        std::vector<std::string> taps;  // the last one is the link
    };
    const std::vector<Case> cases = {
        {"rate us", {"MenuCanvas/RateButton", "MenuCanvas/RateUsPanel/Box/RateYes"}},
        {"more games", {"MenuCanvas/MoreButton"}},
        {"friends", {"MenuCanvas/FriendsButton"}},
        {"privacy", {"MenuCanvas/PrivacyButton"}},
    };
    Load("MainMenu");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        for (const auto& t : c.taps) ASSERT_TRUE(Tap(t)) << t;
        EXPECT_TRUE(opened.empty());
        ASSERT_TRUE(Gate()->IsOpen());
        EXPECT_TRUE(Active("GatePanel"));
        Type(Gate()->Expected());
        EXPECT_FALSE(Gate()->IsOpen());
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
    }
    // The rate panel speaks to grown-ups; the child is never asked for stars.
    EXPECT_EQ(SceneObject::FindAny("RateUsPanel")->transform()->Find("Box/Title")->object()->Get<Text>()->text, "For grown-ups");
}

TEST_F(GateTest, TheMenuWaitsBehindTheGate) {
    ASSERT_NO_FATAL_FAILURE(OpenTheGateFromTheMenu());
    EXPECT_EQ(Time::TimeScale(), 0);
}

TEST_F(GateTest, WrongAnswerIsRefusedWithANewSum) {
    ASSERT_NO_FATAL_FAILURE(OpenTheGateFromTheMenu());
    for (int tries = ParentalGate::kTries; tries > 0; --tries) {
        SCOPED_TRACE(tries);
        ASSERT_TRUE(Gate()->IsOpen());
        EXPECT_EQ(Gate()->TriesLeft(), tries);
        std::string before = QuestionText();
        Type(Gate()->Expected() + 1);
        if (tries > 1) EXPECT_NE(QuestionText(), before);  // a new sum after each miss
    }
}

TEST_F(GateTest, ThirdWrongAnswerClosesTheGate) {
    ASSERT_NO_FATAL_FAILURE(OpenTheGateFromTheMenu());
    ASSERT_NO_FATAL_FAILURE(MissEveryTry());
    EXPECT_FALSE(Gate()->IsOpen());
    EXPECT_FALSE(Active("GatePanel"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Time::TimeScale(), 1);  // back where it was
    EXPECT_EQ(Scenes::Get().GetActiveScene().name, "MainMenu");
}

TEST_F(GateTest, NextAskAfterThreeMissesHasThreeTriesAgain) {
    ASSERT_NO_FATAL_FAILURE(OpenTheGateFromTheMenu());
    ASSERT_NO_FATAL_FAILURE(MissEveryTry());
    ASSERT_TRUE(Tap("MenuCanvas/FriendsButton"));
    EXPECT_EQ(Gate()->TriesLeft(), ParentalGate::kTries);
}

TEST_F(GateTest, CloseButtonGivesUpAtOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenTheGateFromTheMenu());
    ASSERT_NO_FATAL_FAILURE(MissEveryTry());
    ASSERT_TRUE(Tap("MenuCanvas/FriendsButton"));
    ASSERT_TRUE(Tap("GateCanvas/GatePanel/Box/Close"));
    EXPECT_FALSE(Gate()->IsOpen());
    EXPECT_TRUE(opened.empty());
}

TEST_F(GateTest, TheQuestionIsAProductInWords) {
    const std::regex words("(three|four|five|six|seven|eight|nine) times (three|four|five|six|seven|eight|nine)");
    const std::vector<std::string> names = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    for (const Asked& asked : AskThirtyTimes()) {
        std::smatch m;
        const std::string& q = asked.question;
        ASSERT_TRUE(std::regex_match(q, m, words)) << q;
        int a = int(std::find(names.begin(), names.end(), m[1].str()) - names.begin());
        int b = int(std::find(names.begin(), names.end(), m[2].str()) - names.begin());
        EXPECT_EQ(asked.expected, a * b) << q;
    }
}

TEST_F(GateTest, TheQuestionIsNewEachTime) {
    std::string last;
    std::set<std::string> seen;
    for (const Asked& asked : AskThirtyTimes()) {
        EXPECT_NE(asked.question, last);
        last = asked.question;
        seen.insert(asked.question);
    }
    EXPECT_GT(seen.size(), 10u);
}

// At most three digits, a leading zero dropped.
TEST_F(GateTest, ThePadKeepsAtMostThreeDigits) {
    PressOnThePad({0, 4, 2, 9, 9});
    EXPECT_EQ(Gate()->Typed(), "429");
}

TEST_F(GateTest, ThePadEraseTakesTheLastDigitAway) {
    PressOnThePad({0, 4, 2, 9, 9});
    Gate()->Erase();
    EXPECT_EQ(Gate()->Answer->text, "42");
}

TEST_F(GateTest, AnEmptyAddressAsksNobody) {
    Load("MainMenu");
    Main_Menu::Instance->YouTube();  // its address is empty in the settings
    EXPECT_FALSE(Gate()->IsOpen());
    EXPECT_TRUE(opened.empty());
}

TEST_F(GateTest, TheOpenADayOfferWaitsForAGrownUpOrIsAGift) {
    Load("LevelSelection");
    ASSERT_TRUE(Tap("LevelCanvas/OpenDayButton"));
    Seconds(0.5);
    ASSERT_TRUE(Tap("LevelCanvas/VideoPanel/Box/Watch"));
#if SCHOOLDAY_KIDS_EDITION
    // No videos: the day opens at once, and nobody is asked.
    EXPECT_FALSE(Gate()->IsOpen());
    EXPECT_EQ(Key("CompletedLevels"), 1);
#else
    ASSERT_TRUE(Gate()->IsOpen());
    EXPECT_EQ(EnvoirnmentSelection::Instance->Msg->text, "You can open the next day now.");
    Type(Gate()->Expected());
    // Past the gate: there is no video to watch, and the panel says so.
    EXPECT_EQ(EnvoirnmentSelection::Instance->Msg->text, EnvoirnmentSelection::kNoVideoText);
    EXPECT_EQ(Key("CompletedLevels"), 0);
#endif
}

// Every scene: no button calls a video offer's operation or its reward directly (they belong
// to a RewardedOffer), and a scene with a way out or an offer holds a gate.
TEST_F(GateTest, NoSceneButtonReachesAnOfferOrALinkAroundTheGate) {
    const std::set<std::string> offerOps = {"WatchVideoToUnlockLevel", "RewwardedOption", "UnlockNextLevel", "WatchVideo", "Reward",
                                            "WatchVideoToGetHints", "AddVideoReward", "Show_RewardedPanel", "Puzzle_Reward",
                                            "BaloonReward", "WatchVideoToResume"};
    const std::set<std::string> linkOps = {"Rate_yes", "MoreApps", "GPlus", "YouTube", "FaceBook", "OpenPrivacy"};
    int offers = 0;
    for (const char* name : {"Consent", "MainMenu", "LevelSelection", "SchoolSceneDay"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(SD_ASSETS_DIR) + "/scenes/" + name + ".json");
        nlohmann::json scene = nlohmann::json::parse(in);
        bool hasGate = false, needsGate = false;
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
            for (const auto& c : o.value("components", nlohmann::json::array())) {
                std::string type = c.value("type", "");
                if (type == "ParentalGate") hasGate = true;
                if (type == "RewardedOffer") {
                    ++offers;
                    needsGate = true;
                    EXPECT_FALSE(c.value("onReward", nlohmann::json::array()).empty()) << o.value("name", "");
                }
                if (type != "Button") continue;
                for (const auto& b : c.value("onClick", nlohmann::json::array())) {
                    std::string m = b.value("method", "");
                    EXPECT_FALSE(offerOps.count(m)) << o.value("name", "") << " calls " << m;
                    if (linkOps.count(m)) needsGate = true;
                }
            }
            for (const auto& k : o.value("children", nlohmann::json::array())) walk(k);
        };
        for (const auto& o : scene["objects"]) walk(o);
        if (needsGate) EXPECT_TRUE(hasGate);
    }
    EXPECT_GE(offers, 7);  // open a day, balloon, picture, puzzle hints, name-quiz hints and flips
}

TEST_F(GateTest, PlayStandsStillBehindTheGate) {
    ASSERT_NO_FATAL_FAILURE(OpenTheGateDuringPlay());
    double t = World::Get().time;
    Seconds(1);
    EXPECT_EQ(World::Get().time, t);
}

TEST_F(GateTest, PlayGoesOnPastTheGate) {
    ASSERT_NO_FATAL_FAILURE(OpenTheGateDuringPlay());
    Seconds(1);
    Type(Gate()->Expected());
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(Time::TimeScale(), 1);
}

}  // namespace gametest
