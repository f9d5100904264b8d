// What a child hears as a day starts (the bus, the music, the first lines and the bell): the
// mix, rendered sample by sample, never reaches full scale.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/SoundPlayer.h"
#include "game/core/Global.h"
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

class DayStartSoundTest : public GameFixture {};

TEST_F(DayStartSoundTest, NoSampleOfADayStartPassesFullScale) {
    for (int day : {1, 2}) {
        float peak = 0;
        long samples = 0;
        AudioSystem& audio = AudioSystem::Get();
        audio.UseOutput(std::make_unique<RenderingOutput>(audio.mixer(), &peak, &samples));
        Time::SetTimeScale(1);
        Global::Level = day;
        LoadLevel();
        Seconds(60);  // the bus drives up, the children board, the day begins
        audio.UseOutput(nullptr);
        EXPECT_GT(samples, 20L * 48000) << "day " << day;
        EXPECT_GT(peak, 0.1f) << "day " << day << ": something was heard";
        EXPECT_LE(peak, Mixer::kLimiterCeiling + 1e-5f) << "day " << day;
    }
}

}  // namespace gametest
