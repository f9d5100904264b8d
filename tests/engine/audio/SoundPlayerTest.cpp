// The SoundPlayer component over the mixer: the state model the game relies on.
#include <gtest/gtest.h>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/EngineTypes.h"

namespace {
using namespace engine;

std::shared_ptr<SoundClip> Tone(double seconds) {
    std::vector<float> s(size_t(seconds * kMixerSampleRate), 0.1f);
    return SoundClip::FromSamples("tone", kMixerSampleRate, 1, std::move(s));
}

class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreTypes();
        RegisterAudioTypes();
        World::Get().Reset();
        AudioSystem::Install();
    }
    void TearDown() override { World::Get().Reset(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Frame(World::kHeadlessFrame);
    }
};

TEST_F(SoundPlayerTest, PlayingLastsAsLongAsTheClipInRealTime) {
    auto* src = SceneObject::Create("S")->Add<SoundPlayer>();
    src->clip = Tone(0.5);
    src->Play();
    Time::SetTimeScale(0);  // sound does not follow game time
    Frames(29);
    EXPECT_TRUE(src->isPlaying());
    Frames(2);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(SoundPlayerTest, PauseKeepsThePlaceAndUnPauseGoesOn) {
    auto* src = SceneObject::Create("S")->Add<SoundPlayer>();
    src->clip = Tone(1);
    src->Play();
    Frames(30);
    src->Pause();
    double t = src->time();
    Frames(120);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_DOUBLE_EQ(src->time(), t);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    Frames(31);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(SoundPlayerTest, OneShotsOverlapCountAsPlayingAndStopEndsThemAll) {
    auto* src = SceneObject::Create("S")->Add<SoundPlayer>();
    auto clip = Tone(0.3);
    src->PlayOnce(clip);
    src->PlayOnce(clip);
    EXPECT_EQ(src->VoiceCount(), 2);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(AudioSystem::Get().mixer().ActiveVoiceCount(), 0);
}

TEST_F(SoundPlayerTest, PlayOnCreateStartsOnActivationAndDisablingStops) {
    SceneObject* go = SceneObject::Create("S");
    go->SetActive(false);
    auto* src = go->Add<SoundPlayer>();
    src->clip = Tone(1);
    src->playOnCreate = true;
    src->SetMute(true);
    go->SetActive(true);
    EXPECT_TRUE(src->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(src->isPlaying()) << "a disabled source stops";
}

TEST_F(SoundPlayerTest, DestroyedSourceLeavesNoVoice) {
    SceneObject* go = SceneObject::Create("S");
    auto* src = go->Add<SoundPlayer>();
    src->clip = Tone(5);
    src->loop = true;
    src->Play();
    src->PlayOnce(Tone(5));
    Destroy(go);
    Frames(1);
    EXPECT_EQ(AudioSystem::Get().mixer().ActiveVoiceCount(), 0);
}
}  // namespace
