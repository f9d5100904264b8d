// The splash video player on files made from the shipped video: where a playback ends, and
// which files it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "support/EngineFixture.h"
#include "engine/video/VideoPlayer.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Read but not changed: one test patches its bytes in memory, the other copies it into its own
// folder.
const fs::path kShipped = fs::path(SD_ASSETS_DIR) / "video" / "KOASPLASH.mp4";

// A file that cannot be opened gives an empty string, which the search for the movie header then
// reports. Binary mode keeps the bytes unchanged.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class VideoPlayerTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterUiTypes();
        RegisterVideoTypes();
        InstallUi();
        Screen::SetSize(1280, 720);
        root = FreshFolder("sd_video");
        // Write() needs this folder to exist, since an output stream creates files but no folders.
        fs::create_directories(root / "video");
        Assets::SetRoot(root.string());
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Assets::SetRoot("");
        fs::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // player opens it.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(root / "video" / name, std::ios::binary) << bytes;
    }
    VideoPlayer* Player() {
        VideoPlayer* v = SceneObject::Create("Splash")->Add<VideoPlayer>();
        v->playSound = false;
        // Must be added before Play(): a refused file ends inside that call, and a later listener
        // would miss it.
        v->onFinished.AddListener([this] { ++finishedCalls; });
        return v;
    }
    // Frames at the headless pace until the player ends, for at most `seconds`.
    static void RunWhilePlaying(VideoPlayer* v, double seconds) {
        // The frame limit keeps a player that doesn't end from hanging the test; 10 seconds allow
        // 600 frames.
        for (int i = 0; i < int(seconds * 60) && v->isPlaying(); ++i) World::Get().Frame(World::kHeadlessFrame);
    }
    fs::path root;
    int finishedCalls = 0;
};

TEST_F(VideoPlayerTest, AHeaderClaimingAnHourEndsWithTheLastPictureOfTheStream) {
    // The movie header's duration (version 0: time scale, then duration, in 32 bits) set to an
    // hour; the pictures still last three seconds.
    std::string bytes = Bytes(kShipped);
    // The offsets below count from this four-letter type: the version is at +4, the time scale at
    // +16 and the duration at +20.
    const size_t mvhd = bytes.find("mvhd");
    ASSERT_NE(mvhd, std::string::npos);
    ASSERT_EQ(bytes[mvhd + 4], 0) << "a version 0 movie header";
    // The number is stored highest byte first. Each char goes through uint8_t because a signed
    // char of 0x80 or more would otherwise set all the higher bits.
    const std::uint32_t timeScale = std::uint32_t(std::uint8_t(bytes[mvhd + 16])) << 24 |
                                    std::uint32_t(std::uint8_t(bytes[mvhd + 17])) << 16 |
                                    std::uint32_t(std::uint8_t(bytes[mvhd + 18])) << 8 | std::uint8_t(bytes[mvhd + 19]);
    // The duration counts in units of the time scale: 1000 per second gives 3,600,000. The product
    // fits 32 bits up to a time scale of 1,193,046.
    const std::uint32_t hour = timeScale * 3600;
    // Shifts of 24, 16, 8 and 0 write the highest byte first; 3,600,000 becomes 00 36 EE 80.
    for (int i = 0; i < 4; ++i) bytes[mvhd + 20 + size_t(i)] = char(hour >> (24 - 8 * i));
    Write("LONG.mp4", bytes);

    VideoPlayer* v = Player();
    v->Play("LONG.mp4");
    ASSERT_TRUE(v->isPlaying());
    // Shows that the patched header was read; otherwise the test would pass on the true length.
    EXPECT_GT(v->Duration(), 3000.0) << "the file claims the hour";
    RunWhilePlaying(v, 10);
    EXPECT_TRUE(v->finished());
    EXPECT_FALSE(v->cancelled());
    EXPECT_EQ(finishedCalls, 1);
    // Three seconds at 24 pictures a second make 72; the last, counted from 0, is number 71 and
    // starts at 71/24, about 2.96 s.
    EXPECT_EQ(v->FramesShown(), 72);
    EXPECT_EQ(v->Cover(), nullptr);
    // The last picture had its 1/24 s, and the end came on the next frame.
    EXPECT_NEAR(v->CurrentFrame().time, 71.0 / 24, 0.01);
    EXPECT_LE(v->Clock(), 72.0 / 24 + 1.0 / 60 + 1e-6);
}

TEST_F(VideoPlayerTest, APlaylistOrAConcatListNamedMp4IsRefusedWithOneLine) {
    // Gives the first list a playable target, so its refusal can't come from a missing file.
    fs::copy_file(kShipped, root / "video" / "REAL.mp4");
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"a concat list of a file beside it", "ffconcat version 1.0\nfile REAL.mp4\n"},
        {"an HLS playlist of a file outside the assets",
         "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3.0,\n" + kShipped.string() + "\n#EXT-X-ENDLIST\n"},
        {"an HLS playlist of a file address",
         "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3.0,\nfile:" + kShipped.string() + "\n#EXT-X-ENDLIST\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("LIST.mp4", c.text);
        // The cases share one fixture, so the count of the case before must be cleared.
        finishedCalls = 0;
        LogCapture log;
        VideoPlayer* v = Player();
        v->Play("LIST.mp4");
        // No frame has run since Play(), so the refusal must already be complete, with its finish
        // event sent.
        EXPECT_FALSE(v->isPlaying());
        EXPECT_TRUE(v->finished());
        EXPECT_EQ(finishedCalls, 1);
        EXPECT_EQ(v->Cover(), nullptr);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("'LIST.mp4' cannot be opened as an MP4 file"));
        EXPECT_FALSE(log.Contains("EXT")) << "no bytes of the file in the line";
    }
    // The file the lists name is a good MP4 and plays.
    VideoPlayer* v = Player();
    v->Play("REAL.mp4");
    EXPECT_TRUE(v->isPlaying());
    RunWhilePlaying(v, 4);
    EXPECT_EQ(v->FramesShown(), 72);
    EXPECT_FALSE(v->cancelled());
}

}  // namespace
}  // namespace engine
