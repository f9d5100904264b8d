// The picture library: the catalogue's themes, a teacher's pack reaching the quizzes, and each
// kind of bad pack refused with one line while the game plays on with its own pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"
#include "engine/render/Bitmap.h"
#include "engine/scene/Asset.h"
#include "engine/ui/Sprite.h"
#include "game/core/Global.h"
#include "game/core/Language.h"
#include "game/core/Narration.h"
#include "game/learning/Learner.h"
#include "game/minigames/MyQuiz_Handler.h"
#include "game/minigames/PictureLibrary.h"
#include "QuizScenes.h"

namespace gametest {
using namespace game;

namespace {

// Writes a picture in one flat colour; the pack tests vary just its size. ASSERT_TRUE returns from
// this helper alone, so the calling test carries on, marked as failed.
void Png(const fs::path& file, int w, int h) {
    engine::Bitmap b(w, h);
    b.Fill(250, 120, 30, 255);
    ASSERT_TRUE(engine::WritePng(file.string(), b));
}

// Binary mode keeps the bytes as given, which the WAV written through here depends on. The stream
// is a temporary and closes at the end of the statement, so the file is complete when the helper
// returns.
void Text(const fs::path& file, const std::string& s) { std::ofstream(file, std::ios::binary) << s; }

// A short 16-bit mono WAV of a tone: speech as far as the game can tell.
void Wav(const fs::path& file) {
    // A quarter of a second: 22050 / 4 gives 5512 samples, or 11024 bytes of sound. The test of
    // the good pack expects a length above 0.2 s.
    const int rate = 22050, n = rate / 4;
    std::string d;
    // WAV numbers are little-endian, so the lowest byte goes first: 22050 is 0x5622 and is written
    // as 22 56 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) d += char((v >> (8 * i)) & 0xff); };
    auto u16 = [&](uint16_t v) { d += char(v & 0xff); d += char(v >> 8); };
    d += "RIFF";
    // The RIFF size counts all that follows it: 36 bytes of headers and the samples, here 36 +
    // 11024 = 11060.
    u32(36 + n * 2);
    d += "WAVEfmt ";
    // The 16-byte format block in its fixed order: PCM, one channel, the sample rate, bytes per
    // second, bytes per sample frame and bits per sample.
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    d += "data";
    u32(n * 2);
    // A square wave of 50 samples a period, 25 high and 25 low, which at this rate is a tone of
    // 441 Hz.
    for (int i = 0; i < n; ++i) u16(uint16_t(int16_t((i % 50 < 25) ? 4000 : -4000)));
    Text(file, d);
}

fs::path Catalogue() { return fs::path(engine::Assets::Root()) / "pictures" / "pics" / "catalogue.json"; }

// Names in a quiz's picture list.
std::set<std::string> Names(const std::vector<std::shared_ptr<engine::Sprite>>& pics) {
    // A set drops order and repeats. Where a test expects six names, it therefore also proves that
    // the six pictures are different, but a test about order must look at the list itself.
    std::set<std::string> out;
    for (auto& p : pics) out.insert(QuizPictureName(p));
    return out;
}

}  // namespace

class PictureLibraryTest : public QuizFixture<MyQuiz_Handler> {
protected:
    fs::path Packs() { return dataDir / "packs"; }
    // The farm pack: three pictures, "goat" with its own speech, "sunflower" silent.
    fs::path FarmPack() {
        // Only writes the files. The library has to be Reset afterwards before it knows of them.
        const fs::path d = Packs() / "farm";
        fs::create_directories(d);
        Png(d / "goat.png", 128, 128);
        Png(d / "rooster.png", 256, 256);
        Png(d / "sunflower.png", 64, 64);
        Wav(d / "goat.wav");
        // The entries name no picture or sound file, so "goat" has to lead to goat.png and
        // goat.wav beside the list. The rooster gets a second name to check that it comes through.
        Text(d / "pack.json", R"({"theme": "farm", "language": "en", "pictures": [
            {"name": "goat"}, {"name": "rooster", "also": ["cockerel"]}, {"name": "sunflower"}]})");
        return d;
    }
    // The blackboard quiz of six pictures, drawing from the library, started on that day.
    void StartLibraryQuiz(int day) {
        // The day is set before the scene loads, as it decides the theme the library draws from.
        Global::Level = day;
        LoadQuiz("Quiz", McqScene(std::string(kSixPictures) + R"(, "LibraryPictures": true)"), 2);
        quiz->Starter();
    }
    void TearDown() override {
        // The folders go before the Reset: done the other way round, the shared library could read
        // this test's packs again. The base class cleans up last because dataDir is still needed
        // here.
        fs::remove_all(Packs());
        PictureLibrary::Reset();  // the next test reads its own folders
        QuizFixture<MyQuiz_Handler>::TearDown();
    }
};

TEST_F(PictureLibraryTest, CatalogueHoldsEightyPicturesInTheSevenThemes) {
    PictureLibrary lib;
    std::string err;
    ASSERT_TRUE(lib.LoadCatalogue(Catalogue(), &err)) << err;
    EXPECT_GE(lib.Pictures().size(), 80u);
    std::set<std::string> themes;
    // Seven days giving a set of seven themes means that no two of these days share one. Day 8
    // then starts the round again.
    for (int day = 1; day <= 7; ++day) themes.insert(PictureLibrary::ThemeOfDay(day));
    EXPECT_EQ(themes, (std::set<std::string>{"animals", "food", "school", "vehicles", "body", "colours", "numbers"}));
    EXPECT_EQ(PictureLibrary::ThemeOfDay(8), PictureLibrary::ThemeOfDay(1));
    for (const auto& p : lib.Pictures()) {
        // Each catalogue picture needs a theme that some day asks for, a name that can be typed in
        // the name quiz, and a line of speech.
        EXPECT_TRUE(themes.count(p.theme)) << p.name << " has the theme " << p.theme;
        EXPECT_TRUE(PictureLibrary::Typeable(p.name)) << p.name;
        EXPECT_NE(Narration::Find(p.name), nullptr) << p.name << " has no speech";
    }
    ASSERT_NE(lib.Find("bicycle"), nullptr);
    EXPECT_EQ(lib.Find("bicycle")->also, std::vector<std::string>{"bike"});
    // "bike" is only the second name of the bicycle, and it is asked for with a capital. Second
    // names count as taken too, and letter case makes no difference.
    EXPECT_TRUE(lib.Taken("Bike"));
}

TEST_F(PictureLibraryTest, GoodPackReachesTheBlackboardQuizWithItsSpeech) {
    FarmPack();
    // Capturing starts before the Reset, because that is when the packs are read and the line
    // about the farm is written.
    LogCapture log;
    PictureLibrary::Reset();
    EXPECT_TRUE(log.Contains("Picture pack 'farm': 3 pictures (farm)"));
    StartLibraryQuiz(1);
    // Six asked: the pack's three (at most half) and three animals, day 1's theme.
    const auto names = Names(quiz->Quiz_Images);
    ASSERT_EQ(names.size(), 6u);
    for (const char* n : {"goat", "rooster", "sunflower"}) EXPECT_TRUE(names.count(n)) << n;
    const PictureLibrary& lib = PictureLibrary::Get();
    // What remains after the pack's three must come from the catalogue, with the theme of day 1.
    for (const auto& n : names)
        if (n != "goat" && n != "rooster" && n != "sunflower") {
            ASSERT_NE(lib.Find(n), nullptr) << n;
            EXPECT_EQ(lib.Find(n)->theme, "animals") << n;
        }
    // The pack's own speech says its name; a picture without one stays silent.
    const SpokenLine* goat = Narration::Find("goat");
    ASSERT_NE(goat, nullptr);
    EXPECT_NE(goat->file.find("goat.wav"), std::string::npos);
    // The helper's tone lasts about 0.25 s, so the length must have been read from the pack's own
    // file.
    EXPECT_GT(goat->length, 0.2);
    EXPECT_EQ(Narration::Find("sunflower"), nullptr);
    EXPECT_EQ(lib.Find("rooster")->also, std::vector<std::string>{"cockerel"});
}

TEST_F(PictureLibraryTest, GameWithoutPacksAsksTheDaysThemeOnly) {
    StartLibraryQuiz(7);
    const PictureLibrary& lib = PictureLibrary::Get();
    ASSERT_EQ(quiz->Quiz_Images.size(), 6u);
    for (const auto& n : Names(quiz->Quiz_Images)) EXPECT_EQ(lib.Find(n)->theme, "numbers") << n;
}

// One way for a pack to be wrong. The folder's name is also the pack's name in the log line, make
// fills the folder it is given, and fix need only be a part of the line.
struct BadPack {
    const char* folder;
    std::function<void(const fs::path&)> make;
    const char* fix;  // what the one line tells the teacher
};

TEST_F(PictureLibraryTest, EachBadPackIsRefusedWithOneLineSayingWhatToFix) {
    // Leaves the language out. Cases built with it are refused for other reasons, so a missing
    // language is no fault in a pack.
    auto json = [](const std::string& pictures) { return R"({"theme": "farm", "pictures": [)" + pictures + "]}"; };
    const std::vector<BadPack> cases = {
        {"no-json", [](const fs::path& d) { Png(d / "goat.png", 128, 128); }, "has no pack.json"},
        {"broken-json", [](const fs::path& d) { Text(d / "pack.json", R"({"theme": "farm", "pictures": [{"name": "goat"})"); },
         "pack.json is not valid JSON"},
        {"no-theme", [](const fs::path& d) { Png(d / "goat.png", 128, 128); Text(d / "pack.json", R"({"pictures": [{"name": "goat"}]})"); },
         "has no \"theme\""},
        {"bad-language", [](const fs::path& d) {
             // Picture and theme are in order here, so the only thing wrong is the word "english"
             // where a code such as "en" belongs.
             Png(d / "goat.png", 128, 128);
             Text(d / "pack.json", R"({"theme": "farm", "language": "english", "pictures": [{"name": "goat"}]})");
         }, "two-letter code"},
        {"not-png", [&](const fs::path& d) { Text(d / "goat.png", "GIF89a pretending"); Text(d / "pack.json", json(R"({"name": "goat"})")); },
         "goat.png is not a PNG picture"},
        {"too-small", [&](const fs::path& d) { Png(d / "goat.png", 32, 32); Text(d / "pack.json", json(R"({"name": "goat"})")); },
         "goat.png is 32 x 32"},
        {"too-big", [&](const fs::path& d) { Png(d / "goat.png", 1500, 100); Text(d / "pack.json", json(R"({"name": "goat"})")); },
         "goat.png is 1500 x 100"},
        {"missing-file", [&](const fs::path& d) { Png(d / "goat.png", 128, 128); Text(d / "pack.json", json(R"({"name": "goat"}, {"name": "hen2"})")); },
         "hen2.png is missing"},
        {"built-in-name", [&](const fs::path& d) { Png(d / "cat.png", 128, 128); Text(d / "pack.json", json(R"({"name": "cat"})")); },
         "\"cat\" is already one of the game's pictures"},
        {"built-in-second-name", [&](const fs::path& d) { Png(d / "goat.png", 128, 128); Text(d / "pack.json", json(R"({"name": "goat", "also": ["Bike"]})")); },
         "\"Bike\" is already one of the game's pictures"},
        {"twice", [&](const fs::path& d) { Png(d / "goat.png", 128, 128); Text(d / "pack.json", json(R"({"name": "goat"}, {"name": "goat"})")); },
         "\"goat\" comes twice"},
        {"untypeable", [&](const fs::path& d) { Png(d / "g@at.png", 128, 128); Text(d / "pack.json", json(R"({"name": "g@at"})")); },
         "\"g@at\" cannot be typed in the name quiz"},
        {"dot-dot", [&](const fs::path& d) {
             // The picture really exists beside the pack and has a good size, so the refusal is
             // about where it lies and not about a missing file. Being a loose file among the
             // packs, it must not cause a log line of its own.
             Png(d.parent_path() / "outside.png", 128, 128);
             Text(d / "pack.json", json(R"({"name": "goat", "picture": "../outside.png"})"));
         }, "\"../outside.png\" of \"goat\" is outside the pack"},
        {"absolute", [&](const fs::path& d) { Text(d / "pack.json", json(R"({"name": "goat", "picture": "/etc/hostname"})")); },
         "\"/etc/hostname\" of \"goat\" is outside the pack"},
        {"link-out", [&](const fs::path& d) {
             // Here the name in the list looks harmless. Only following the link shows that
             // goat.png leads out of the folder.
             Png(d.parent_path() / "outside.png", 128, 128);
             fs::create_symlink(d.parent_path() / "outside.png", d / "goat.png");
             Text(d / "pack.json", json(R"({"name": "goat"})"));
         }, "goat.png is a link to a file outside the pack"},
        {"too-many", [&](const fs::path& d) {
             std::string list;
             // Runs up to and including the limit, which makes one too many: goat0 to goat100 are
             // 101 names. None of the pictures is written, so the number must be judged before the
             // files are looked for.
             for (int i = 0; i <= PictureLibrary::kMaxPackPictures; ++i) list += std::string(i ? "," : "") + R"({"name": "goat)" + std::to_string(i) + "\"}";
             Text(d / "pack.json", json(list));
         }, "101 pictures: at most 100"},
    };
    std::string err;
    // A catalogue without any packs, as the measure for what a refused pack must leave behind.
    PictureLibrary own;
    ASSERT_TRUE(own.LoadCatalogue(Catalogue(), &err)) << err;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // Each case has a root of its own, so LoadPacks meets exactly one pack. It lies outside
        // Packs(), where the shared library does not look.
        const fs::path root = dataDir / "bad" / c.folder;
        fs::remove_all(root);
        fs::create_directories(root / "packs" / c.folder);
        c.make(root / "packs" / c.folder);
        PictureLibrary lib;
        ASSERT_TRUE(lib.LoadCatalogue(Catalogue(), &err)) << err;
        // Starts after the catalogue is loaded, so what is captured comes from LoadPacks.
        LogCapture log;
        lib.LoadPacks(root / "packs");
        std::vector<std::string> lines;
        // Other log lines are let through; those about packs must be exactly one. The ASSERT below
        // also guards the reading of lines[0].
        for (const auto& l : log.Lines())
            if (l.find("Picture pack") != std::string::npos) lines.push_back(l);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(std::string("Picture pack '") + c.folder + "' is not used: "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.fix), std::string::npos) << lines[0];
        // Nothing of it is used: the game's own pictures stay as they were.
        EXPECT_EQ(lib.Pictures().size(), own.Pictures().size());
    }
}

TEST_F(PictureLibraryTest, BadPackBesideAGoodOneLeavesTheGameItsPictures) {
    FarmPack();
    fs::create_directories(Packs() / "broken");
    Text(Packs() / "broken" / "pack.json", "{ not json");
    LogCapture log;
    PictureLibrary::Reset();
    EXPECT_TRUE(log.Contains("Picture pack 'broken' is not used: pack.json is not valid JSON"));
    // Day 2 has another theme than the farm's. The goat is still among the six, so the good pack
    // is used although its neighbour was refused.
    StartLibraryQuiz(2);
    EXPECT_TRUE(Names(quiz->Quiz_Images).count("goat"));
    EXPECT_EQ(quiz->Quiz_Images.size(), 6u);
}

TEST_F(PictureLibraryTest, PackInAnotherLanguageWaitsForThatLanguage) {
    const fs::path d = Packs() / "granja";
    fs::create_directories(d);
    Png(d / "cabra.png", 128, 128);
    Text(d / "pack.json", R"({"theme": "granja", "language": "es", "pictures": [{"name": "cabra", "also": ["chivo"]}]})");
    PictureLibrary::Reset();
    EXPECT_EQ(PictureLibrary::Get().Find("cabra"), nullptr);
    // No Reset is called here: changing the language alone must make the library take the pack in,
    // and changing back must drop it again. The last change also restores English for later tests.
    ASSERT_TRUE(Language::Load("es"));  // the settings panel's choice reaches the library
    EXPECT_NE(PictureLibrary::Get().Find("cabra"), nullptr);
    Language::Load(Language::kEnglish);
    EXPECT_EQ(PictureLibrary::Get().Find("cabra"), nullptr);
}

TEST_F(PictureLibraryTest, PictureMissedOnAnEarlierDayComesBackInAnyTheme) {
    Learner::DayBegan();
    Learner::Answer("cat", false);  // an animal, on day 1
    // A second day begins after the miss, which makes "cat" a picture from an earlier day by the
    // time the quiz draws.
    Learner::DayBegan();
    StartLibraryQuiz(7);  // numbers
    const auto names = Names(quiz->Quiz_Images);
    ASSERT_EQ(names.size(), 6u);
    EXPECT_TRUE(names.count("cat")) << "the missed picture is offered again";
    // Read from the quiz's own list, since the set of names has lost the order.
    EXPECT_EQ(QuizPictureName(quiz->Quiz_Images.front()), "cat") << "and first";
    for (const auto& n : names)
        if (n != "cat") EXPECT_EQ(PictureLibrary::Get().Find(n)->theme, "numbers") << n;
}

}  // namespace gametest
