/*
 * Checks how mixer voices start, move, end and sound, using clips built in memory from constant or
 * ramp samples so that results can be worked out by hand. Play hands out a VoiceId, through which
 * the tests control and query the voice until it ends and the id goes stale. Time passes in two
 * ways that must agree: Advance moves voices by seconds without output, while Mix renders frames
 * and moves them by the same amount of time. Most tests share a fixture with a small mixer and an
 * output buffer; those that need a clean mixer for each case build their own. Tests of refused
 * calls also capture the log.
 */
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Clips use the mixer's rate unless a test passes another, so one clip frame normally matches one
// output frame.
constexpr int kRate = 48000;

// A clip holding one constant value per channel, so mixed output is easy to predict.
std::shared_ptr<const SoundClip> Constant(double seconds, float left, float right, int rate = kRate) {
    // Rounding matters for lengths given as a quotient such as 1000.0 / kRate: the product may
    // fall just under 1000, and truncation would then lose a frame.
    const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
    std::vector<float> s(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        s[2 * f] = left;
        s[2 * f + 1] = right;
    }
    return SoundClip::FromSamples("constant", rate, 2, std::move(s));
}

// Holds one sample per frame, which the mixer is expected to send to both output sides.
std::shared_ptr<const SoundClip> Mono(double seconds, float value = 0.5f, int rate = kRate) {
    return SoundClip::FromSamples("mono", rate, 1,
                                  std::vector<float>(static_cast<std::size_t>(std::llround(seconds * rate)), value));
}

// The framework builds a new fixture for each test, so every test starts with no voices. Eight
// voices are few enough for a test to fill the mixer.
class MixerTest : public ::testing::Test {
protected:
    // Mixes frames and returns the first output frame (left, right).
    std::pair<float, float> MixFrames(int frames) {
        // The buffer starts with a value no test expects, so a sample that Mix fails to overwrite,
        // or adds to, shows up. At least one frame must be asked for, since the first two samples
        // are read back.
        buffer.assign(2 * static_cast<std::size_t>(frames), 123.0f);
        mixer.Mix(buffer.data(), frames);
        return {buffer[0], buffer[1]};
    }

    Mixer mixer{kRate, 8};
    std::vector<float> buffer;
};

TEST_F(MixerTest, OneShotPlaysUntilItsLengthHasBeenAdvanced) {
    const VoiceId id = mixer.Play(Mono(1.0));
    ASSERT_FALSE(id.IsNull());
    EXPECT_TRUE(mixer.IsPlaying(id));
    mixer.Advance(0.5);
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_NEAR(mixer.Time(id), 0.5, 1e-9);
    // The position is now 0.99 s of 1.0, so the voice still plays; the next 0.02 s takes it past
    // the end.
    mixer.Advance(0.49);
    EXPECT_TRUE(mixer.IsPlaying(id));
    mixer.Advance(0.02);
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_FALSE(mixer.Exists(id));
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
    // An ended voice reports time zero rather than its last position.
    EXPECT_EQ(mixer.Time(id), 0.0);
}

TEST_F(MixerTest, MixingAdvancesLikeTimeDoes) {
    // A 1000-frame clip ends exactly when its last frame has been rendered.
    const VoiceId id = mixer.Play(Mono(1000.0 / kRate));
    MixFrames(999);
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_NEAR(mixer.Time(id), 999.0 / kRate, 1e-12);
    MixFrames(1);
    EXPECT_FALSE(mixer.IsPlaying(id));
    // The part of a buffer after a one-shot ends is silence.
    const VoiceId late = mixer.Play(Mono(10.0 / kRate, 0.5f));
    // Samples are interleaved, so frame f has its left sample at 2 * f. Frame 9 is the last of the
    // ten-frame clip and frame 10 is the first silent one.
    MixFrames(20);
    EXPECT_FLOAT_EQ(buffer[2 * 9], 0.5f);
    EXPECT_FLOAT_EQ(buffer[2 * 10], 0.0f);
    EXPECT_FALSE(mixer.Exists(late));
}

TEST_F(MixerTest, ALoopWrapsAroundWithoutEnding) {
    const VoiceId id = mixer.Play(Mono(0.5), 1.0f, true);
    // Seven steps of 0.3 s make 2.1 s, which is four passes of 0.5 s and 0.1 s into the fifth.
    for (int i = 0; i < 7; ++i) mixer.Advance(0.3);
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_NEAR(mixer.Time(id), 0.1, 1e-9);
    // Through the mix as well: two and a half passes in one buffer.
    MixFrames(kRate * 5 / 4);
    EXPECT_TRUE(mixer.IsPlaying(id));
    // The 60000 frames last 1.25 s, so the position goes from 0.1 to 1.35 s, which wraps to 0.35.
    EXPECT_NEAR(mixer.Time(id), 0.35, 1e-9);
    EXPECT_FLOAT_EQ(buffer.back(), 0.5f);  // no gap at any wrap
}

TEST_F(MixerTest, TurningLoopOffLetsTheCurrentPassFinish) {
    const VoiceId id = mixer.Play(Mono(0.5), 1.0f, true);
    // This leaves the voice 0.2 s into its second pass. With looping off it reaches 0.45 s and
    // still plays, then passes 0.5 s and ends instead of wrapping.
    mixer.Advance(0.7);
    mixer.SetLoop(id, false);
    EXPECT_FALSE(mixer.IsLooping(id));
    mixer.Advance(0.25);
    EXPECT_TRUE(mixer.IsPlaying(id));
    mixer.Advance(0.1);
    EXPECT_FALSE(mixer.Exists(id));
}

TEST_F(MixerTest, PauseKeepsPositionUntilResumed) {
    const VoiceId id = mixer.Play(Mono(1.0));
    mixer.Advance(0.25);
    mixer.Pause(id);
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_TRUE(mixer.IsPaused(id));
    EXPECT_TRUE(mixer.Exists(id));
    // Five times the clip's length goes by, so a pause that let time through would have ended the
    // voice.
    mixer.Advance(5.0);
    EXPECT_EQ(MixFrames(480), std::make_pair(0.0f, 0.0f));  // paused voices are silent
    EXPECT_NEAR(mixer.Time(id), 0.25, 1e-9);
    // A paused voice still counts as active and keeps its id.
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1);

    mixer.Resume(id);
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_FALSE(mixer.IsPaused(id));
    EXPECT_NEAR(mixer.Time(id), 0.25, 1e-9);
    // Only 0.75 s was left after the pause, so 0.76 s ends the voice.
    mixer.Advance(0.76);
    EXPECT_FALSE(mixer.Exists(id));
}

TEST_F(MixerTest, MutedVoiceIsSilentButKeepsAdvancing) {
    const VoiceId id = mixer.Play(Mono(0.5));
    mixer.SetMute(id, true);
    EXPECT_TRUE(mixer.IsMuted(id));
    EXPECT_EQ(MixFrames(kRate / 4), std::make_pair(0.0f, 0.0f));
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_NEAR(mixer.Time(id), 0.25, 1e-9);
    mixer.SetMute(id, false);
    // The very first frame after unmuting is at full level, so there is no fade in. The sound goes
    // on from 0.25 s, not from where it was muted.
    EXPECT_EQ(MixFrames(10), std::make_pair(0.5f, 0.5f));
    mixer.SetMute(id, true);
    mixer.Advance(0.3);
    EXPECT_FALSE(mixer.Exists(id));  // muted voices still finish
}

TEST_F(MixerTest, StopEndsTheVoiceAtOnce) {
    // A loop never ends by itself, so only Stop can account for the voice being gone.
    const VoiceId id = mixer.Play(Mono(1.0), 1.0f, true);
    mixer.Stop(id);
    EXPECT_FALSE(mixer.Exists(id));
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_FALSE(mixer.IsPaused(id));
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
    EXPECT_EQ(MixFrames(16), std::make_pair(0.0f, 0.0f));
    mixer.Stop(id);          // again: nothing
    mixer.Stop(VoiceId{});   // the null id: nothing
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST_F(MixerTest, OneShotsOfOneClipPlayAsSeparateVoices) {
    const auto clip = Mono(0.3, 0.2f);
    const VoiceId a = mixer.Play(clip);
    mixer.Advance(0.1);
    const VoiceId b = mixer.Play(clip);
    mixer.Advance(0.1);
    const VoiceId c = mixer.Play(clip);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 3);
    EXPECT_NEAR(mixer.Time(a), 0.2, 1e-9);
    EXPECT_NEAR(mixer.Time(b), 0.1, 1e-9);
    EXPECT_NEAR(mixer.Time(c), 0.0, 1e-9);
    // The three voices add up to 3 x 0.2 = 0.6, and the sum is expected unchanged by the limiter.
    const auto [left, right] = MixFrames(1);
    EXPECT_NEAR(left, 0.6f, 1e-6);
    EXPECT_NEAR(right, 0.6f, 1e-6);
    // The voices now stand just past 0.3, 0.2 and 0.1 s, the extra being the one frame mixed
    // above, so only the oldest has ended.
    mixer.Advance(0.1);
    EXPECT_FALSE(mixer.Exists(a));
    EXPECT_TRUE(mixer.IsPlaying(b));
    EXPECT_TRUE(mixer.IsPlaying(c));
    // The newest voice has had 0.1 + 0.2 s plus that one mixed frame, which carries it past its
    // 0.3 s length.
    mixer.Advance(0.2);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST_F(MixerTest, LimiterKeepsPiledUpSoundsUnderFullScaleThenLetsGo) {
    // Four voices at half scale sum to twice full scale: turned down as a whole, never clipped.
    for (int i = 0; i < 4; ++i) mixer.Play(Constant(0.1, 0.5f, -0.25f));
    // The sums are 2.0 on the left and -1.0 on the right. The louder side sets one gain for both,
    // so the left lands on the ceiling and the right on half of it. The limit must hold from the
    // first frame on, with no overshoot.
    const auto first = MixFrames(64);
    EXPECT_FLOAT_EQ(first.first, Mixer::kLimiterCeiling);
    EXPECT_FLOAT_EQ(first.second, -Mixer::kLimiterCeiling / 2) << "both sides by the same gain: no distortion";
    for (float v : buffer) EXPECT_LE(std::abs(v), Mixer::kLimiterCeiling + 1e-6f);
    // These 4800 frames last as long as the loud clips, and 64 frames were mixed before, so all
    // four voices are over.
    MixFrames(kRate / 10);  // the loud voices end
    mixer.Play(Constant(2, 0.3f, 0.3f));
    // The gain recovers gradually, which is why a second is allowed and the check has a tolerance.
    // The clip lasts two seconds so that it is still playing then.
    MixFrames(kRate);  // four release times
    EXPECT_NEAR(MixFrames(1).first, 0.3f, 0.01f) << "a quiet sound afterwards is heard at its own level";
}

// One frame of a constant clip through a fresh mixer, against the expected output frame.
struct OutputCase {
    const char* what;
    float left, right;  // clip
    int channels;
    float volume, master;
    float outLeft, outRight;
};
// A new mixer for each case keeps voices, master volume and limiter gain from carrying over. For
// one channel only the left clip value is used.
void ExpectFirstFrames(std::initializer_list<OutputCase> cases) {
    for (const OutputCase& c : cases) {
        Mixer m(kRate, 4);
        m.SetMasterVolume(c.master);
        const auto clip = c.channels == 2 ? Constant(0.01, c.left, c.right) : Mono(0.01, c.left);
        m.Play(clip, c.volume);
        float out[2];
        m.Mix(out, 1);
        EXPECT_FLOAT_EQ(out[0], c.outLeft) << c.what;
        EXPECT_FLOAT_EQ(out[1], c.outRight) << c.what;
    }
}

// The mono row gives 0 as its right clip value yet expects 0.4 on both sides, because that value
// is ignored for one channel.
TEST_F(MixerTest, ClipChannelsMapOntoTheStereoOutput) {
    ExpectFirstFrames({
        {"stereo stays apart", 0.25f, -0.5f, 2, 1.0f, 1.0f, 0.25f, -0.5f},
        {"mono feeds both sides", 0.4f, 0.0f, 1, 1.0f, 1.0f, 0.4f, 0.4f},
    });
}

// Output is sample x voice volume x master volume, as in 0.8 x 0.5 = 0.4 and 0.8 x 0.25 = 0.2. A
// voice volume of 3 acts as 1 and one of -1 acts as 0.
TEST_F(MixerTest, VoiceOrMasterVolumeScalesTheOutput) {
    ExpectFirstFrames({
        {"voice volume", 0.8f, 0.8f, 2, 0.5f, 1.0f, 0.4f, 0.4f},
        {"master volume", 0.8f, 0.8f, 2, 1.0f, 0.25f, 0.2f, 0.2f},
        {"volume above one is clamped", 0.5f, 0.5f, 2, 3.0f, 1.0f, 0.5f, 0.5f},
        {"negative volume is silence", 0.5f, 0.5f, 2, -1.0f, 1.0f, 0.0f, 0.0f},
    });
}

TEST_F(MixerTest, ClipAtAnotherRatePlaysAtItsOwnSpeed) {
    // A 24 kHz ramp: every mixer frame moves half a clip frame, interpolated between them.
    std::vector<float> ramp(12000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 12000.0f;
    const VoiceId id = mixer.Play(SoundClip::FromSamples("ramp", 24000, 1, ramp));
    MixFrames(4);
    EXPECT_NEAR(buffer[0], 0.0f, 1e-7);
    // Output frame 1 lies at clip frame 0.5, between the samples 0 and 1/12000, so interpolation
    // gives half a step. Output frame 2 lands on clip frame 1.
    EXPECT_NEAR(buffer[2], 0.5f / 12000, 1e-7);
    EXPECT_NEAR(buffer[4], 1.0f / 12000, 1e-7);
    EXPECT_NEAR(mixer.Time(id), 4.0 / kRate, 1e-12);
    // The 12000 clip frames fill 24000 output frames. This brings the total to 23994, just short
    // of the end, and the next ten pass it.
    MixFrames(23990);
    EXPECT_TRUE(mixer.IsPlaying(id));
    MixFrames(10);
    EXPECT_FALSE(mixer.Exists(id));  // 0.5 s of clip took 0.5 s
}

TEST_F(MixerTest, StaleIdNeverTouchesTheVoiceNowInItsSlot) {
    const VoiceId old = mixer.Play(Mono(0.1));
    mixer.Advance(0.2);
    ASSERT_FALSE(mixer.Exists(old));
    const VoiceId fresh = mixer.Play(Mono(1.0), 0.7f);
    // The rest of the test proves something only if both ids share a slot and differ in another
    // way, so these are assertions.
    ASSERT_EQ(fresh.index, old.index) << "the freed slot is reused first";
    ASSERT_NE(fresh, old);

    EXPECT_FALSE(mixer.IsPlaying(old));
    EXPECT_FALSE(mixer.IsPaused(old));
    EXPECT_EQ(mixer.Time(old), 0.0);
    EXPECT_EQ(mixer.Clip(old), nullptr);
    // Each value would be visible on the new voice if a call got through: 0.1 differs from its
    // volume of 0.7, and 0.5 s is a valid position in its one-second clip.
    mixer.Pause(old);
    mixer.SetVolume(old, 0.1f);
    mixer.SetMute(old, true);
    mixer.SetLoop(old, true);
    mixer.SetTime(old, 0.5);
    mixer.Stop(old);

    EXPECT_TRUE(mixer.IsPlaying(fresh));
    EXPECT_FLOAT_EQ(mixer.Volume(fresh), 0.7f);
    EXPECT_FALSE(mixer.IsMuted(fresh));
    EXPECT_FALSE(mixer.IsLooping(fresh));
    EXPECT_EQ(mixer.Time(fresh), 0.0);
}

TEST_F(MixerTest, StartTimeLandsOnTheWholeFrame) {
    // 0.01f is not exact in binary; the voice must still start on frame 480, not between frames.
    std::vector<float> ramp(kRate);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / kRate;
    mixer.Play(SoundClip::FromSamples("ramp", kRate, 1, ramp), 1.0f, false, 0.01f);
    MixFrames(2);
    // Neighbouring ramp samples differ, so a start slightly off frame 480 would be interpolated to
    // another value. That is why the comparison is exact.
    EXPECT_EQ(buffer[0], ramp[480]);
    EXPECT_EQ(buffer[2], ramp[481]);
}

TEST_F(MixerTest, StartTimeSetsWhereTheVoiceBegins) {
    const VoiceId id = mixer.Play(Mono(1.0), 1.0f, false, 0.75f);
    EXPECT_NEAR(mixer.Time(id), 0.75, 1e-6);
}

TEST_F(MixerTest, SetTimeMovesThePlayPosition) {
    const VoiceId id = mixer.Play(Mono(1.0), 1.0f, false, 0.75f);
    mixer.SetTime(id, 0.2);
    EXPECT_NEAR(mixer.Time(id), 0.2, 1e-9);
    // Counted from 0.2 s this reaches 0.99 s, so the voice plays on until the next step passes
    // 1.0.
    mixer.Advance(0.79);
    EXPECT_TRUE(mixer.IsPlaying(id));
    mixer.Advance(0.02);
    EXPECT_FALSE(mixer.Exists(id));
}

TEST_F(MixerTest, NullClipIsRefusedWithALogLine) {
    LogCapture log;
    EXPECT_TRUE(mixer.Play(nullptr).IsNull());
    EXPECT_TRUE(log.Contains("Mixer.Play: the clip is null"));
}

TEST_F(MixerTest, StartTimeOutsideTheClipPlaysFromZeroWithALogLine) {
    LogCapture log;
    const VoiceId late = mixer.Play(Mono(1.0), 1.0f, false, 2.0f);
    // A bad start time does not refuse the sound: a valid id comes back and the clip plays from
    // its beginning.
    EXPECT_TRUE(mixer.IsPlaying(late));
    EXPECT_EQ(mixer.Time(late), 0.0);
    EXPECT_TRUE(log.Contains("start time 2.000 s is outside clip 'mono'"));
}

TEST_F(MixerTest, SetTimeOutsideTheClipIsIgnoredWithALogLine) {
    const VoiceId id = mixer.Play(Mono(1.0));
    LogCapture log;
    mixer.SetTime(id, 0.5);
    mixer.SetTime(id, -1.0);
    // A time equal to the clip's length already counts as outside, so the end is exclusive. The
    // valid call above logs nothing, which leaves two lines for the two refused ones.
    mixer.SetTime(id, 1.0);
    EXPECT_NEAR(mixer.Time(id), 0.5, 1e-9);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(MixerTest, NegativeOrNanAdvanceIsIgnoredWithALogLine) {
    const VoiceId id = mixer.Play(Mono(1.0));
    mixer.SetTime(id, 0.5);
    LogCapture log;
    mixer.Advance(-0.1);
    // NaN compares false with everything, so a test for less than zero alone would let it through
    // and spoil the position.
    mixer.Advance(std::nan(""));
    EXPECT_NEAR(mixer.Time(id), 0.5, 1e-9);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(MixerTest, FullMixerRefusesWithOneWarningUntilAVoiceFrees) {
    LogCapture log;
    std::vector<VoiceId> ids;
    // Looping voices keep every slot busy for as long as the test needs.
    for (int i = 0; i < mixer.MaxVoices(); ++i) ids.push_back(mixer.Play(Mono(1.0), 1.0f, true));
    EXPECT_TRUE(mixer.Play(Mono(1.0)).IsNull());
    EXPECT_TRUE(mixer.Play(Mono(1.0)).IsNull());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("all 8 voices are busy"));
    for (const VoiceId& id : ids) EXPECT_TRUE(mixer.IsPlaying(id));  // nothing was stolen

    mixer.Stop(ids[3]);
    // Taking the freed slot renews the warning, so the next refusal logs the second line. The two
    // refusals before it shared one.
    EXPECT_FALSE(mixer.Play(Mono(1.0)).IsNull());
    EXPECT_TRUE(mixer.Play(Mono(1.0)).IsNull());
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(MixerTest, SoakOfOneShotsLeavesNoVoiceBehind) {
    // A minute at 60 frames a second with a short effect every frame and a loop throughout.
    const auto effect = Mono(0.08);
    const VoiceId music = mixer.Play(Mono(2.0), 0.5f, true);
    std::vector<float> out(2 * 800);
    int most = 0;
    for (int frame = 0; frame < 3600; ++frame) {
        // Asserted so that the run stops at the first refused frame; voices left behind would soon
        // fill the eight slots.
        ASSERT_FALSE(mixer.Play(effect).IsNull()) << "frame " << frame;
        // Mixing 800 frames at 48000 a second also lasts 1/60 s, so both branches move time
        // equally.
        if (frame % 2) mixer.Advance(1.0 / 60);
        else mixer.Mix(out.data(), 800);
        most = std::max(most, mixer.ActiveVoiceCount());
    }
    // An effect lasts 0.08 x 60 = 4.8 frames, so the bound leaves some room above the real
    // overlap.
    EXPECT_LE(most, 7);  // the loop and at most six overlapping effects
    EXPECT_TRUE(mixer.IsPlaying(music));
    // Longer than one effect, so all of them end and the loop alone remains.
    mixer.Advance(0.1);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1);
    mixer.StopAll();
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST(NullAudioOutput, AdvancesTheSameVoicesInRealTime) {
    Mixer mixer;
    NullAudioOutput output(mixer);
    EXPECT_FALSE(output.HasDevice());
    const VoiceId id = mixer.Play(Mono(0.5));
    for (int i = 0; i < 29; ++i) output.Advance(1.0 / 60);
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_NEAR(mixer.Time(id), 29.0 / 60, 1e-9);
    // Thirty steps would land right on the clip's end, where rounding could decide either way. The
    // thirty-first puts the voice clearly past it.
    output.Advance(1.0 / 60);
    output.Advance(1.0 / 60);
    EXPECT_FALSE(mixer.Exists(id));
}

// A voice is ducked if it loops or is marked as background, giving 0.4 x 0.25 = 0.1, while a plain
// one-shot stays at 0.4. The duck is set after Play, so it must reach voices that are already
// playing, from the first mixed frame.
TEST_F(MixerTest, DuckLowersLoopsAndBackgroundOneShotsOnly) {
    struct Case {
        const char* what;
        bool loop, background;
        float expect;
    } cases[] = {{"a loop", true, false, 0.1f}, {"a background one-shot", false, true, 0.1f}, {"a plain one-shot", false, false, 0.4f}};
    for (const Case& c : cases) {
        Mixer m{kRate, 8};
        const VoiceId v = m.Play(Constant(1.0, 0.4f, 0.4f), 1.0f, c.loop);
        m.SetBackground(v, c.background);
        m.SetDuck(0.25f);
        float out[2];
        m.Mix(out, 1);
        EXPECT_NEAR(out[0], c.expect, 1e-4f) << c.what;
    }
}

}  // namespace
}  // namespace engine
