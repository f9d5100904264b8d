// What a child hears as a day starts (the bus, the music, the first lines and the bell): the
// mix, rendered sample by sample, never reaches full scale.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/services/PrefsStore.h"
#include "game/core/Global.h"
#include "game/core/Manager.h"
#include "game/core/Narration.h"
#include "game/core/SoundManager.h"
#include "game/world/StopBus.h"
#include "support/GameFixture.h"

namespace gametest {
using namespace game;

namespace {
// Renders the mix as a sound device would, keeping the loudest sample.
class RenderingOutput final : public AudioOutput {
public:
    RenderingOutput(Mixer& m, float* peak, long* samples) : mixer_(m), peak_(peak), samples_(samples) { buffer_.resize(2 * 4096); }
    void Advance(double dt) override {
        owed_ += dt * mixer_.SampleRate();
        while (owed_ >= 1) {
            const int n = int(std::min(owed_, 4096.0));
            mixer_.Mix(buffer_.data(), n);
            for (int i = 0; i < 2 * n; ++i) *peak_ = std::max(*peak_, std::abs(buffer_[size_t(i)]));
            *samples_ += n;
            owed_ -= n;
        }
    }
    bool HasDevice() const override { return true; }

private:
    Mixer& mixer_;
    float* peak_;
    long* samples_;
    double owed_ = 0;
    std::vector<float> buffer_;
};
}  // namespace

class DayStartSoundTest : public GameFixture {
protected:
    struct Heard {
        float peak = 0;
        long samples = 0;
    };
    // A day's first minute as a child hears it with the sound on (the main menu has stored
    // "Volume" 1), rendered with the mixer's limiter on or off.
    Heard DayStart(int day, bool limiter) {
        Heard h;
        AudioSystem& audio = AudioSystem::Get();
        audio.mixer().SetLimiterOn(limiter);
        audio.UseOutput(std::make_unique<RenderingOutput>(audio.mixer(), &h.peak, &h.samples));
        Prefs().SetInt("Volume", 1);
        Time::SetTimeScale(1);
        Global::Level = day;
        LoadLevel();
        Seconds(60);  // the bus drives up, the children board, the day begins
        audio.UseOutput(nullptr);
        audio.mixer().SetLimiterOn(true);
        return h;
    }

    // The loudest moment a day's start can bring: the bus door, the bell, a right-answer chime
    // and the first line starting on the same frame over the music, through the level's own
    // players.
    Heard PiledUp(bool limiter) {
        Heard h;
        Prefs().SetInt("Volume", 1);
        Time::SetTimeScale(1);
        Global::Level = 1;
        LoadLevel();
        Frames(5);
        AudioSystem& audio = AudioSystem::Get();
        audio.mixer().SetLimiterOn(limiter);
        audio.UseOutput(std::make_unique<RenderingOutput>(audio.mixer(), &h.peak, &h.samples));
        Manager* m = Manager::manager.Get();
        StopBus* stop = SceneObject::FindAny("BusStopZone") ? SceneObject::FindAny("BusStopZone")->Get<StopBus>() : nullptr;
        EXPECT_TRUE(m && m->GamePlayMusic && m->GamePlayMusic->isPlaying() && stop && AudioManager::audioManager);
        if (m && stop && AudioManager::audioManager) {
            AudioManager::audioManager->PlaySound(stop->DoorSound);
            if (SoundManager* sm = SoundManager::Instance.Get()) sm->PlayIndex(5);
            m->BellSoundPlay();
            Narration::Say("Good morning! Walk to the school door.");
        }
        Seconds(3);
        audio.UseOutput(nullptr);
        audio.mixer().SetLimiterOn(true);
        return h;
    }
};

// The day's start as played, and its sounds piled up at once: a plain sum of the piled-up
// sounds clips (so this test sees the fault the limiter is there for); with the limiter no
// sample of either passes full scale.
TEST_F(DayStartSoundTest, NoSampleOfADayStartPassesFullScale) {
    const Heard plain = PiledUp(false);
    EXPECT_GE(plain.peak, 1.0f) << "piled up without the limiter, the sounds clip";
    const Heard piled = PiledUp(true);
    EXPECT_GT(piled.peak, 0.5f);
    EXPECT_LE(piled.peak, Mixer::kLimiterCeiling + 1e-5f);
    for (int day : {1, 2}) {
        SCOPED_TRACE("day " + std::to_string(day));
        const Heard h = DayStart(day, true);
        EXPECT_GT(h.samples, 20L * 48000);
        EXPECT_GT(h.peak, 0.1f) << "something was heard";
        EXPECT_LE(h.peak, Mixer::kLimiterCeiling + 1e-5f);
    }
}

}  // namespace gametest
