// The SoundPlayer component over the mixer: the state model the game relies on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/Log.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Scenes.h"
#include "support/EngineFixture.h"

namespace {
using namespace engine;

// A steady level of 0.1, as these tests look at the length and state of a voice and not at its
// sound. A fraction of a sample is cut off.
std::shared_ptr<SoundClip> Tone(double seconds) {
    std::vector<float> s(size_t(seconds * kMixerSampleRate), 0.1f);
    return SoundClip::FromSamples("tone", kMixerSampleRate, 1, std::move(s));
}

class SoundPlayerTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterCoreTypes();
        RegisterAudioTypes();
        AudioSystem::Install();
    }
    // One source playing the same short clip twice at once.
    static SoundPlayer* TwoOneShots() {
        // The clip goes straight to PlayOnce and src->clip is left unset. No frame passes between
        // the two calls, so both voices start together and overlap.
        auto* src = SceneObject::Create("S")->Add<SoundPlayer>();
        auto clip = Tone(0.3);
        src->PlayOnce(clip);
        src->PlayOnce(clip);
        return src;
    }
    // A muted source set to play on creation, on an object that starts inactive.
    static SceneObject* InactiveSourceThatPlaysOnCreate() {
        // The object is made inactive before the component is added, so the clip, the flag and the
        // mute are all in place by the time a test activates it. A muted source must still report
        // isPlaying().
        SceneObject* go = SceneObject::Create("S");
        go->SetActive(false);
        auto* src = go->Add<SoundPlayer>();
        src->clip = Tone(1);
        src->playOnCreate = true;
        src->SetMute(true);
        return go;
    }
};

// The counts fit frames of 1/60 s: the 0.5 s clip lasts 30 frames, so it still plays after 29
// (0.483 s) and has ended after 31 (0.517 s).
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

// The clip lasts 60 frames. 30 play before the pause, and the 120 paused frames would outlast the
// clip if its time still ran. The 31 after UnPause bring the played total to 61, just past the
// end; a restart from the beginning would still be playing there.
TEST_F(SoundPlayerTest, UnPauseGoesOnFromWherePauseLeftOff) {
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

TEST_F(SoundPlayerTest, OverlappingOneShotsCountAsPlaying) {
    auto* src = TwoOneShots();
    EXPECT_EQ(src->VoiceCount(), 2);
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(SoundPlayerTest, StopEndsEveryOneShot) {
    auto* src = TwoOneShots();
    // The mixer is asked directly, so the zero after Stop() means that the voices themselves are
    // gone and not just that the source has lost track of them.
    ASSERT_EQ(AudioSystem::Get().mixer().ActiveVoiceCount(), 2);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(AudioSystem::Get().mixer().ActiveVoiceCount(), 0);
}

TEST_F(SoundPlayerTest, PlayOnCreateStartsWhenTheObjectIsActivated) {
    SceneObject* go = InactiveSourceThatPlaysOnCreate();
    go->SetActive(true);
    EXPECT_TRUE(go->Get<SoundPlayer>()->isPlaying());
}

TEST_F(SoundPlayerTest, DeactivatingTheObjectStopsItsSound) {
    SceneObject* go = InactiveSourceThatPlaysOnCreate();
    go->SetActive(true);
    auto* src = go->Get<SoundPlayer>();
    ASSERT_TRUE(src->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(src->isPlaying()) << "a disabled source stops";
}

TEST_F(SoundPlayerTest, DestroyedSourceLeavesNoVoice) {
    SceneObject* go = SceneObject::Create("S");
    auto* src = go->Add<SoundPlayer>();
    src->clip = Tone(5);
    // Both the loop and the 5 s one-shot would far outlast the single frame run below, so a count
    // of zero can only come from the source being destroyed.
    src->loop = true;
    src->Play();
    src->PlayOnce(Tone(5));
    Destroy(go);
    Frames(1);
    EXPECT_EQ(AudioSystem::Get().mixer().ActiveVoiceCount(), 0);
}

// A shipped sound cut short, in an assets folder of its own: the scenes naming it still load,
// whether built at once or in the background with the clips decoded on workers.
TEST_F(SoundPlayerTest, ATruncatedClipLoadsAsSilenceWithOneLine) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path root = fs::temp_directory_path() / ("sd_sound_" + std::to_string(::getpid()));
    fs::create_directories(root / "sounds");
    fs::create_directories(root / "scenes");
    {
        std::ifstream in(std::string(SD_ASSETS_DIR) + "/sounds/click.wav", std::ios::binary);
        std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_GT(whole.size(), 1000u);
        // The first 1000 bytes keep the header, whose data size now promises more than is left.
        // The size check above makes sure that something is really cut off. The temporary stream
        // closes at the end of the statement, so the file is complete before anything loads it.
        std::ofstream(root / "sounds/click.wav", std::ios::binary) << whole.substr(0, 1000);
    }
    std::ofstream(root / "scenes/build.json") << R"({"scenes": ["Menu"]})";
    // Two objects name the same clip so that the test can check that they share one decoded clip
    // and cause one log line between them.
    std::ofstream(root / "scenes/Menu.json") << R"({"objects": [
        {"name": "Button", "components": [{"type": "SoundPlayer", "clip": "sounds/click", "playOnCreate": true}]},
        {"name": "Other", "components": [{"type": "SoundPlayer", "clip": "sounds/click", "playOnCreate": false}]}]})";
    Assets::SetRoot(root.string());
    Scenes::Get().Install();
    Scenes::Get().Reset();
    ASSERT_TRUE(Scenes::Get().LoadBuildList());

    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "at once");
        // Without emptying the cache the second pass could reuse the clip of the first, and
        // neither the background decoding nor its log line would be tested.
        Assets::Get().Clear();
        LogCapture log;
        if (background) {
            Scenes::Get().headlessLoadsWait = false;  // as in a window: workers decode
            auto op = Scenes::Get().LoadInBackground("Menu");
            // Gives up after 3000 frames, at least 3 s, so a load that never finishes fails the
            // test and does not hang it. The sleep gives the workers real time to decode between
            // frames.
            for (int i = 0; i < 3000 && !op->isDone(); ++i) {
                Frames(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Restored before the assertion, which would leave the test at once and skip the
            // reset.
            Scenes::Get().headlessLoadsWait = true;
            ASSERT_TRUE(op->isDone());
        } else {
            ASSERT_TRUE(Scenes::Get().LoadSceneNow("Menu"));
        }
        Frames(1);
        SceneObject* button = SceneObject::Find("Button");
        ASSERT_NE(button, nullptr);
        auto* src = button->Get<SoundPlayer>();
        ASSERT_TRUE(src->clip);
        // A broken file still yields a clip object, with 0 frames, so code that uses the clip
        // finds a non-null pointer.
        EXPECT_EQ(src->clip->Frames(), 0);
        EXPECT_EQ(src->clip, SceneObject::Find("Other")->Get<SoundPlayer>()->clip) << "decoded once, shared";
        // Playing an empty clip either way must leave nothing playing after a frame and must add
        // no line to the log.
        src->Play();
        src->PlayOnce(src->clip);
        Frames(1);
        EXPECT_FALSE(src->isPlaying());
        ASSERT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(log.Lines());
        EXPECT_THAT(log.Lines()[0], ::testing::HasSubstr("audio clip 'sounds/click': WAV '"));
        EXPECT_THAT(log.Lines()[0], ::testing::HasSubstr("the file is truncated or corrupt; it plays as silence"));
    }
    Assets::Get().Clear();
    Assets::SetRoot("");
    fs::remove_all(root);
}
// The web page ships its sounds as Ogg Vorbis beside no WAV: a scene naming one still plays it.
TEST_F(SoundPlayerTest, ASoundShippedAsOggAloneLoadsAndPlays) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("sd_sound_ogg_" + std::to_string(::getpid()));
    fs::create_directories(root / "sounds");
    fs::create_directories(root / "scenes");
    // Whichever .ogg the folder listing yields last is used, and that order is unspecified, so the
    // checks below may not depend on a particular recording.
    fs::path speech;
    for (const auto& e : fs::directory_iterator(std::string(SD_ASSETS_DIR) + "/voice"))
        if (e.path().extension() == ".ogg") speech = e.path();
    ASSERT_FALSE(speech.empty());
    // Stored under the name the scene uses, with no click.wav beside it, so the load can only
    // succeed by finding the .ogg.
    fs::copy_file(speech, root / "sounds/click.ogg");
    std::ofstream(root / "scenes/build.json") << R"({"scenes": ["Menu"]})";
    std::ofstream(root / "scenes/Menu.json") << R"({"objects": [
        {"name": "Button", "components": [{"type": "SoundPlayer", "clip": "sounds/click", "playOnCreate": false}]}]})";
    Assets::SetRoot(root.string());
    Scenes::Get().Install();
    Scenes::Get().Reset();
    ASSERT_TRUE(Scenes::Get().LoadBuildList());
    Assets::Get().Clear();
    {
        LogCapture log;
        ASSERT_TRUE(Scenes::Get().LoadSceneNow("Menu"));
        Frames(1);
        auto* src = SceneObject::Find("Button")->Get<SoundPlayer>();
        ASSERT_TRUE(src->clip);
        // Tells a real decode from the silent clip of 0 frames that a damaged file gives.
        EXPECT_GT(src->clip->Frames(), 1000);
        // The scene has playOnCreate off, so the playing state checked below comes from this call.
        src->Play();
        Frames(1);
        EXPECT_TRUE(src->isPlaying());
        EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
    }
    Assets::Get().Clear();
    Assets::SetRoot("");
    fs::remove_all(root);
}
}  // namespace
