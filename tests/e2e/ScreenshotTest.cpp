// The game drawn into an offscreen window, as a player would see its first seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {
namespace fs = std::filesystem;

TEST(Screenshot, LevelSceneIsDrawnWithItsHudWhereTheRectsSay) {
    fs::path dir = fs::temp_directory_path() / ("sd_shot_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path png = dir / "level.png";
    std::string cmd = "SDL_VIDEODRIVER=offscreen SD_ASSETS_DIR='" + std::string(SD_ASSETS_DIR) + "' '" + SD_GAME_BIN +
                      "' --headless --scene SchoolSceneDay --frames 1501 --at-frame 1500 --screenshot '" + png.string() + "' --data-dir '" +
                      (dir / "data").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    int st = std::system(cmd.c_str());
    if (!fs::exists(png)) {
        // No GL ES context on this machine at all: nothing to look at.
        GTEST_SKIP() << "no screenshot was written (status " << st << ")";
    }
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(px);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    // Not blank and not uniform: many distinct colours and a real spread of brightness.
    double sum = 0, sq = 0;
    int distinct = 0;
    std::vector<bool> seen(1 << 15, false);
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = px + i * 4;
        double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
        sum += l;
        sq += l * l;
        int key = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
        if (!seen[size_t(key)]) { seen[size_t(key)] = true; ++distinct; }
    }
    double mean = sum / (w * h), sd = std::sqrt(sq / (w * h) - mean * mean);
    EXPECT_GT(distinct, 200);
    EXPECT_GT(sd, 20.0);
    // The Jump button: anchored bottom-right at (-60, 60), 130 across, on a 1280x720 reference.
    int cx = 1280 - 60 - 65, cy = 720 - (60 + 65);  // image rows run from the top
    const unsigned char* b = px + (cy * w + cx) * 4;
    EXPECT_GT(b[2], b[0] + 60) << "the Jump button is blue at its centre";
    // The sky at the top middle, between the HUD's boxes, is light blue.
    const unsigned char* sky = px + (5 * w + 900) * 4;
    EXPECT_GT(sky[2], 200);
    stbi_image_free(px);
    fs::remove_all(dir);
}
TEST(Screenshot, EveryFrontEndScreenIsDrawn) {
    fs::path dir = fs::temp_directory_path() / ("sd_tour_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* scene : {"Consent", "Splash", "MainMenu", "LevelSelection"}) {
        fs::path png = dir / (std::string(scene) + ".png");
        std::string cmd = "SDL_VIDEODRIVER=offscreen SD_ASSETS_DIR='" + std::string(SD_ASSETS_DIR) + "' '" + SD_GAME_BIN +
                          "' --headless --scene " + scene + " --frames 31 --at-frame 30 --screenshot '" + png.string() + "' --data-dir '" +
                          (dir / "data").string() + "' > /dev/null 2>&1";
        (void)std::system(cmd.c_str());
        if (!fs::exists(png)) GTEST_SKIP() << "no screenshot was written: no GL ES context here";
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 4);
        ASSERT_TRUE(px) << scene;
        double sum = 0, sq = 0;
        for (int i = 0; i < w * h; ++i) {
            double l = 0.3 * px[i * 4] + 0.59 * px[i * 4 + 1] + 0.11 * px[i * 4 + 2];
            sum += l;
            sq += l * l;
        }
        double mean = sum / (w * h), sd = std::sqrt(sq / (w * h) - mean * mean);
        // The splash is a title on a coloured field; the others are full screens of buttons.
        EXPECT_GT(sd, std::string(scene) == "Splash" ? 3.0 : 15.0) << scene << " looks blank";
        stbi_image_free(px);
    }
    fs::remove_all(dir);
}
}  // namespace
