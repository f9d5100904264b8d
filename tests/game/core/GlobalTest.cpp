/*
 * Checks what a new Global leaves in the preferences and in its static fields, and how the volume
 * switch and the mute calls act on saved values and sound sources. Tests prepare saved keys and
 * statics before adding the component, because its effects are expected as soon as Add returns,
 * with no frame run in between.
 */
#include "engine/audio/SoundPlayer.h"
#include "game/core/Global.h"
#include "game/core/SoundManager.h"
#include "support/GameFixture.h"

namespace gametest {
using game::Global;

class GlobalTest : public GameFixture {};

TEST_F(GlobalTest, FirstGlobalStoresCompletedLevelsZero) {
    ASSERT_FALSE(Prefs().HasKey("CompletedLevels"));
    SceneObject::Create("G")->Add<Global>();
    EXPECT_TRUE(Prefs().HasKey("CompletedLevels"));
    EXPECT_EQ(Key("CompletedLevels"), 0);
}

TEST_F(GlobalTest, FirstGlobalRaisesLevelToOne) {
    ASSERT_FALSE(Prefs().HasKey("CompletedLevels"));
    SceneObject::Create("G")->Add<Global>();
    EXPECT_EQ(Global::Level, 1);
}

TEST_F(GlobalTest, ExistingProgressIsCopied) {
    Prefs().SetInt("CompletedLevels", 6);
    SceneObject::Create("G")->Add<Global>();
    EXPECT_EQ(Global::compLevels, 6);
}

TEST_F(GlobalTest, ChosenDayIsKeptOverSavedProgress) {
    Prefs().SetInt("CompletedLevels", 6);
    // Chosen before the component exists: a level already set stays 3 despite the saved 6, whereas
    // an unset one is raised to 1.
    Global::Level = 3;
    SceneObject::Create("G")->Add<Global>();
    EXPECT_EQ(Global::Level, 3);
}

TEST_F(GlobalTest, VolumeOnOffFlipsAnyNonZeroToZero) {
    struct Case {
        // Zero alone means off, so 5 and -2 count as on and the toggle stores 0 for both.
        int before, after;
    } cases[] = {{0, 1}, {1, 0}, {5, 0}, {-2, 0}};
    for (auto c : cases) {
        Prefs().SetInt("Volume", c.before);
        Global::VolumeONOFF();
        EXPECT_EQ(Key("Volume"), c.after) << c.before;
    }
}

TEST_F(GlobalTest, SoundOffTouchesOnlySourcesActiveAtThatMoment) {
    auto* a = SceneObject::Create("A")->Add<SoundPlayer>();
    SceneObject* later = SceneObject::Create("B");
    // Inactive at the time of the mute, so SoundOff passes it by, and waking it later does not
    // mute it.
    later->SetActive(false);
    auto* b = later->Add<SoundPlayer>();
    Global::SoundOff();
    EXPECT_TRUE(a->mute);
    later->SetActive(true);
    EXPECT_FALSE(b->mute);
    Global::SoundOn();
    EXPECT_FALSE(a->mute);
}

TEST_F(GlobalTest, AbsentSoundIndexIsGuarded) {
    SceneObject* go = SceneObject::Create("S");
    auto* src = go->Add<SoundPlayer>();
    auto* sm = go->Add<game::SoundManager>();
    sm->Sound = src;
    LogCapture log;
    sm->PlayIndex(5);
    EXPECT_TRUE(log.Contains("My_Sounds has no entry 5"));
    EXPECT_FALSE(src->isPlaying());
}
}  // namespace gametest
