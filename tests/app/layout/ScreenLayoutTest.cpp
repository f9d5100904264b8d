// Every screen a child meets, at the four screen shapes the game ships for (16:9, a 20:9 phone,
// a 4:3 tablet, a small 800 x 480 phone): no two things to tap overlap, none lies under the ad
// banner or off the screen, and on a phone each is at least an eighth of the screen high.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/common/AdLayer.h"
#include "app/monkey/Sight.h"
#include "engine/services/AdSdk.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Global.h"
#include "game/core/Manager.h"
#include "game/learning/Learner.h"
#include "game/minigames/Puzzle.h"
#include "support/GameFixture.h"
#include "support/Gate.h"

namespace gametest {
using namespace game;

namespace {
struct Shape {
    int w, h;
    bool phone;
};
constexpr Shape kShapes[] = {{1280, 720, false}, {2400, 1080, true}, {1024, 768, false}, {800, 480, true}};

struct Box {
    std::string name;
    float x0, y0, x1, y1;  // screen pixels, origin bottom-left
};
bool Overlap(const Box& a, const Box& b) {
    const float e = 1;  // touching edges are fine
    return a.x0 + e < b.x1 && b.x0 + e < a.x1 && a.y0 + e < b.y1 && b.y0 + e < a.y1;
}
}  // namespace

class ScreenLayoutTest : public GameFixture {
protected:
    // What a finger could press on the screen as it is now.
    std::vector<Box> Tappable(const Shape& s) {
        schoolday::Sight sight;
        sight.Look();
        std::vector<Box> out;
        for (const schoolday::Target& t : sight.Targets()) {
            if (!t.reachable) continue;
            if (t.drag && !t.joystick) continue;  // spin areas and the like take drags, not taps
            if (t.size.x >= 0.8f * float(s.w) && t.size.y >= 0.8f * float(s.h)) continue;  // a whole-screen catcher
            out.push_back({t.name, t.centre.x - t.size.x / 2, t.centre.y - t.size.y / 2, t.centre.x + t.size.x / 2,
                           t.centre.y + t.size.y / 2});
        }
        return out;
    }
    void Check(const std::string& screen, const Shape& s) {
        const std::string where = screen + " at " + std::to_string(s.w) + "x" + std::to_string(s.h);
        const std::vector<Box> boxes = Tappable(s);
        EXPECT_FALSE(boxes.empty()) << where << ": nothing to tap";
        std::vector<Box> banners;
        for (const auto& b : AdSdk::VisibleBanners()) {
            const Vec4 r = schoolday::AdBannerRect(b->Position() == AdPosition::Top, s.w, s.h);  // origin top-left
            banners.push_back({"banner", r.x, float(s.h) - r.y - r.w, r.x + r.z, float(s.h) - r.y});
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box& a = boxes[i];
            EXPECT_TRUE(a.x0 >= -1 && a.y0 >= -1 && a.x1 <= float(s.w) + 1 && a.y1 <= float(s.h) + 1)
                << where << ": " << a.name << " reaches off the screen (" << a.x0 << ", " << a.y0 << ") - (" << a.x1 << ", " << a.y1 << ")";
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(a, boxes[j])) << where << ": " << a.name << " overlaps " << boxes[j].name;
            for (const Box& b : banners) EXPECT_FALSE(Overlap(a, b)) << where << ": " << a.name << " lies under the banner";
            if (s.phone) {
                EXPECT_GE(std::min(a.x1 - a.x0, a.y1 - a.y0), float(s.h) / 8 - 0.5f)
                    << where << ": " << a.name << " is too small for a finger";
            }
        }
    }
    void ForEachShape(const std::function<void(const Shape&)>& f) {
        for (const Shape& s : kShapes) {
            Screen::SetSize(s.w, s.h);
            f(s);
        }
        Screen::SetSize(1280, 720);
    }
    static void Load(const char* scene) {
        std::string err;
        ASSERT_TRUE(Scenes::Get().LoadSceneNow(scene, &err)) << err;
        Frames(90);  // the menus' entrance tweens
    }
    static void TapAndSettle(const char* path) {
        ASSERT_TRUE(UiSystem::Get().TapPath(path)) << path;
        Frames(60);
    }
};

TEST_F(ScreenLayoutTest, FrontEndScreensLeaveEveryTapClearAtEachShape) {
    ForEachShape([&](const Shape& s) {
        Load("Consent");
        Check("consent", s);
        Load("MainMenu");
        Check("main menu", s);
        TapAndSettle("MenuCanvas/ChooseButton");
        Check("boy-or-girl panel", s);
        Load("MainMenu");
        TapAndSettle("MenuCanvas/SettingsButton");
        Check("settings", s);
        Load("LevelSelection");
        Check("day selection", s);
    });
}

TEST_F(ScreenLayoutTest, LevelScreensLeaveEveryTapClearAtEachShape) {
    ForEachShape([&](const Shape& s) {
        Time::SetTimeScale(1);
        Global::Level = 1;
        LoadLevel();
        Frames(120);
        Check("bus cut scene", s);
        SkipBus();
        Frames(120);
        Check("level", s);
        TapAndSettle("HUDCanvas/PauseButton");
        Check("pause", s);
        Manager::manager->Resume();
        Manager::manager->LevelComplete(0);
        Seconds(3);
        Check("day complete", s);
    });
}

// The blackboard quiz and the puzzle, opened over the level as their seats open them.
TEST_F(ScreenLayoutTest, TaskScreensLeaveEveryTapClearAtEachShape) {
    ForEachShape([&](const Shape& s) {
        for (const char* screen : {"QuizScreen", "PuzzleScreen"}) {
            Time::SetTimeScale(1);
            Global::Level = 1;
            LoadLevelSkippingTheBus();
            Frames(30);
            SceneObject* go = SceneObject::FindAny(screen);
            ASSERT_TRUE(go) << screen;
            go->SetActive(true);
            Frames(60);
            Check(screen, s);
        }
    });
}

// The stick on the right for a right-handed steerer, chosen in the settings: the level's
// controls swap sides and still leave every tap clear.
TEST_F(ScreenLayoutTest, MirroredLayoutPutsTheStickOnTheRightAtEachShape) {
    Load("MainMenu");
    TapAndSettle("MenuCanvas/SettingsButton");
    TapAndSettle("MenuCanvas/SettingsPanel/Box/StickSide");
    ASSERT_EQ(Prefs().GetInt("MirroredControls"), 1);
    ForEachShape([&](const Shape& s) {
        Time::SetTimeScale(1);
        Global::Level = 1;
        LoadLevelSkippingTheBus();
        Frames(120);
        Check("mirrored level", s);
        schoolday::Sight sight;
        sight.Look();
        const schoolday::Target* stick = sight.Joystick();
        const schoolday::Target* jump = sight.FindUsable("JumpButton");
        ASSERT_TRUE(stick && jump);
        EXPECT_GT(stick->centre.x, float(s.w) / 2);
        EXPECT_LT(jump->centre.x, float(s.w) / 2);
    });
}

// The blackboard quiz at the easy and the hard level: two or four answers, still clear and big.
TEST_F(ScreenLayoutTest, BlackboardAtEachLevelLeavesEveryTapClearAtEachShape) {
    for (Learner::Setting level : {Learner::Setting::Easy, Learner::Setting::Hard}) {
        Learner::SetSetting(level);
        ForEachShape([&](const Shape& s) {
            Time::SetTimeScale(1);
            Global::Level = 1;
            LoadLevelSkippingTheBus();
            Frames(30);
            SceneObject* go = SceneObject::FindAny("QuizScreen");
            ASSERT_TRUE(go);
            go->SetActive(true);
            Frames(60);
            Check(std::string("QuizScreen (") + Learner::SettingName(level) + ")", s);
        });
    }
}

// The grown-ups' level choice, reached from the settings through the gate.
TEST_F(ScreenLayoutTest, LevelChoiceLeavesEveryTapClearAtEachShape) {
    ForEachShape([&](const Shape& s) {
        Load("MainMenu");
        TapAndSettle("MenuCanvas/SettingsButton");
        TapAndSettle("MenuCanvas/SettingsPanel/Box/LevelButton");
        ASSERT_TRUE(PassGate());
        Frames(30);
        Check("level choice", s);
    });
}

// The grown-ups' gate and the progress view behind it, with the banner up as it is once the
// consent is answered: their keys and buttons stay clear of it.
TEST_F(ScreenLayoutTest, GateAndProgressViewStayClearOfTheBanner) {
    int withBanner = 0;
    ForEachShape([&](const Shape& s) {
        Prefs().SetInt("TermsShown", 1);
        Load("MainMenu");
        TapAndSettle("MenuCanvas/GrownUpsButton");
        withBanner += !AdSdk::VisibleBanners().empty();
        Check("grown-ups' gate", s);
        ASSERT_TRUE(PassGate());
        Frames(30);
        Check("progress view", s);
    });
    EXPECT_GE(withBanner, 3) << "the banner was up for most of the looks";
}

// The puzzle's pieces as they lie in the tray, cut 2 x 2, 3 x 3 and 4 x 4 on a puzzle day: each
// on the screen and clear of the banner, of every button and of the other pieces, and on a
// phone at least an eighth of the screen high even at 4 x 4.
TEST_F(ScreenLayoutTest, PuzzlePiecesTakeAFingerAtEveryGridAndShape) {
    int withBanner = 0;
    ForEachShape([&](const Shape& s) {
        for (int grid : {2, 3, 4}) {
            const std::string where = std::to_string(grid) + " x " + std::to_string(grid) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h);
            Time::SetTimeScale(1);
            Global::Level = 4;
            Prefs().SetInt("TermsShown", 1);  // answered: the banner shows, as it does in play
            LoadLevelSkippingTheBus();
            Frames(30);
            Puzzle* puzzle = SceneObject::FindAny("PuzzleBoard") ? SceneObject::FindAny("PuzzleBoard")->Get<Puzzle>() : nullptr;
            ASSERT_TRUE(puzzle);
            puzzle->SetGridSize(grid);
            puzzle->Cut();
            puzzle->Scatter();
            SceneObject::FindAny("PuzzleScreen")->SetActive(true);
            SceneObject::FindAny("PuzzleGo")->SetActive(false);
            SceneObject::FindAny("WholePicture")->SetActive(false);
            SceneObject* tray = SceneObject::FindAny("PuzzleScreen")->transform()->Find("Pieces")->object();
            tray->SetActive(true);
            tray->Get<Upper_elements>()->On_Drag();  // armed, as after the opening
            Frames(2);
            ASSERT_EQ(puzzle->Live(), grid * grid) << where;
            std::vector<Box> pieces, taps = Tappable(s);
            schoolday::Sight sight;
            sight.Look();
            for (const schoolday::Target& t : sight.Targets())
                if (t.drag && t.name.rfind("Piece", 0) == 0)
                    pieces.push_back({t.name, t.centre.x - t.size.x / 2, t.centre.y - t.size.y / 2, t.centre.x + t.size.x / 2, t.centre.y + t.size.y / 2});
            ASSERT_EQ(int(pieces.size()), grid * grid) << where;
            Check("puzzle " + std::to_string(grid) + " x " + std::to_string(grid), s);  // its buttons, with the banner up
            std::vector<Box> banners;
            for (const auto& b : AdSdk::VisibleBanners()) {
                const Vec4 r = schoolday::AdBannerRect(b->Position() == AdPosition::Top, s.w, s.h);
                banners.push_back({"banner", r.x, float(s.h) - r.y - r.w, r.x + r.z, float(s.h) - r.y});
            }
            withBanner += !banners.empty();
            for (size_t i = 0; i < pieces.size(); ++i) {
                const Box& a = pieces[i];
                EXPECT_TRUE(a.x0 >= 0 && a.y0 >= 0 && a.x1 <= float(s.w) && a.y1 <= float(s.h)) << where << ": " << a.name << " off the screen";
                if (s.phone) {
                    EXPECT_GE(a.y1 - a.y0, float(s.h) / 8 - 0.5f) << where << ": " << a.name << " is too small for a finger";
                }
                for (size_t j = i + 1; j < pieces.size(); ++j) EXPECT_FALSE(Overlap(a, pieces[j])) << where << ": " << a.name << " overlaps " << pieces[j].name;
                for (const Box& b : banners) EXPECT_FALSE(Overlap(a, b)) << where << ": " << a.name << " lies under the banner";
                for (const Box& b : taps)
                    EXPECT_FALSE(Overlap(a, b)) << where << ": " << a.name << " (" << a.x0 << ", " << a.y0 << ") - (" << a.x1 << ", " << a.y1 << ") overlaps " << b.name << " (" << b.x0 << ", " << b.y0 << ") - (" << b.x1 << ", " << b.y1 << ")";
            }
        }
    });
    EXPECT_GE(withBanner, 8) << "the banner was up for most of the looks";
}

}  // namespace gametest
