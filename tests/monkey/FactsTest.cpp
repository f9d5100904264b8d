#include "app/monkey/Facts.h"
#include "app/monkey/Sight.h"
#include "game/core/Manager.h"
#include "support/GameFixture.h"

namespace monkeytest {
using gametest::GameFixture;

class FactsTest : public GameFixture {
protected:
    schoolday::ScreenFacts Read() {
        sight.Look();
        return schoolday::ReadScreen(sight);
    }
    schoolday::Sight sight;
};

// Time stopped is fine while a panel offers the way on, and stuck once something covers it.
TEST_F(FactsTest, AFrozenPanelCountsOnlyWhileAControlOnItCanBeUsed) {
    LoadLevelSkippingTheBus();
    Frames(5);
    game::Manager* m = game::Manager::manager.Get();
    ASSERT_TRUE(m && m->loading);
    EXPECT_FALSE(Read().frozenPanelUp);

    m->Pause();
    Frames(1);
    schoolday::ScreenFacts paused = Read();
    EXPECT_EQ(paused.timeScale, 0);
    EXPECT_TRUE(paused.frozenPanelUp);
    EXPECT_NE(sight.FindUsable("Resume"), nullptr);

    m->RateUs();  // over the pause panel: its Later button is the way back
    Frames(1);
    EXPECT_TRUE(Read().frozenPanelUp) << sight.Describe();
    m->Later();

    m->loading->SetActive(true);  // the loading screen lies over the panel
    Frames(1);
    schoolday::ScreenFacts covered = Read();
    EXPECT_FALSE(covered.frozenPanelUp) << sight.Describe();
    EXPECT_EQ(covered.timeScale, 0);
}

}  // namespace monkeytest
