// The checker fed broken copies of the shipped assets: each problem is found and named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/check/Checker.h"
#include "app/common/Runtime.h"
#include "engine/core/Log.h"
#include "engine/scene/Asset.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Breaks a temporary copy of the shipped assets in a known way and looks for the checker's line
// that names the damage. Each test hands CheckWith an edit; FindByName and ComponentOf lead that
// edit to a place inside the parsed scene, and what they return points into the tree, so changes
// land there directly. CheckWith writes the scene back, starts the runtime on the copy and returns
// the checker's problems. The runtime stays up afterwards, so a test that calls CheckWith again
// shuts it down first, through FreshAssets or directly.
json* FindByName(json& objects, const std::string& name) {
    for (auto& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (json* f = FindByName(o["children"], name)) return f;
    }
    return nullptr;
}

// Returns the first component of that type by reference, so an assignment through it changes the
// scene. A missing component throws instead of giving a null, which makes a wrong name in a test's
// edit fail that test at once.
json& ComponentOf(json& obj, const std::string& type) {
    for (auto& c : obj["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no " + type);
}

class CheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStdout(false);
        // The process id and the test's name keep test programs running side by side out of each
        // other's folder.
        root = fs::temp_directory_path() / ("sd_check_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run must go first: the recursive copy below does not overwrite
        // and would throw on a file that already exists.
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(SD_ASSETS_DIR, root / "assets", fs::copy_options::recursive);
    }
    void TearDown() override {
        // The runtime comes down before its folders are deleted, since its data folder lies under
        // root too.
        schoolday::Runtime::Shutdown();
        engine::Assets::SetRoot("");
        fs::remove_all(root);
    }
    // Applies the edit to the day scene's object list and returns every problem the checker finds.
    // The scene is rewritten even when the edit does nothing, and edits add up across calls until
    // FreshAssets restores the files.
    std::vector<std::string> CheckWith(const std::function<void(json&)>& edit) {
        fs::path scene = root / "assets" / "scenes" / "SchoolSceneDay.json";
        json j;
        {
            // The inner block closes the input file before the same path is opened for writing.
            std::ifstream f(scene);
            f >> j;
        }
        edit(j["objects"]);
        // The unnamed stream is flushed and closed at the end of this statement, so the whole
        // scene is on disk before Init runs.
        std::ofstream(scene) << j.dump(1);
        schoolday::RuntimeOptions o;
        o.assets = (root / "assets").string();
        o.dataDir = (root / "data").string();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(schoolday::Runtime::Init(o));
        return schoolday::Checker().CheckAll();
    }
    // Back to the shipped assets for the next case of a table.
    void FreshAssets() {
        schoolday::Runtime::Shutdown();
        // Removing the whole folder also drops files a case added, such as the nested prefabs,
        // which copying over the top would leave behind. The data folder is kept.
        fs::remove_all(root / "assets");
        fs::copy(SD_ASSETS_DIR, root / "assets", fs::copy_options::recursive);
    }
    fs::path root;
};

// The baseline for the other tests: where they count problems exactly, every line must come from
// their own edit. It also shows that parsing and rewriting the scene adds no problem by itself.
TEST_F(CheckerTest, ShippedAssetsHaveNoProblem) {
    EXPECT_THAT(CheckWith([](json&) {}), ::testing::IsEmpty());
}

TEST_F(CheckerTest, EachBrokenInvariantIsReportedWhereItLies) {
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        // A part of the expected line, matched anywhere within a problem. For example, Cash cut to
        // the single entry 100 must give "has 1 rewards for 10 days".
        const char* expect;
    } cases[] = {
        {"too few rewards", [](json& o) { ComponentOf(*FindByName(o, "GameManager"), "Manager")["Cash"] = json::array({100}); },
         "scenes/SchoolSceneDay.json: GameManager: Manager.Cash has 1 rewards for 10 days"},
        {"a missing day", [](json& o) { ComponentOf(*FindByName(o, "GameManager"), "Manager")["levels"].erase(9); },
         "Manager.levels has 9 days"},
        {"too few sounds", [](json& o) { ComponentOf(*FindByName(o, "SoundManager"), "SoundManager")["My_Sounds"] = json::array({"sounds/wrong"}); },
         "SoundManager: SoundManager.My_Sounds needs at least 6 clips"},
        {"an empty trigger point", [](json& o) { ComponentOf(*FindByName(o, "Day1"), "LevelManager")["ProgressingPositions"][1] = nullptr; },
         "SchoolDays/Day1: trigger point 1 is empty"},
        {"a task object missing", [](json& o) { ComponentOf(*FindByName(o, "Day2"), "LevelManager").erase("assignment"); },
         "SchoolDays/Day2/HandIn: task 5 (on foot) needs the day's 'assignment' to be set"},
        {"an untagged player", [](json& o) { (*FindByName(o, "Girl"))["tag"] = "Untagged"; },
         "Girl: a player character must be tagged \"Player\""},
        {"a binding to a missing operation", [](json& o) {
             json& btn = ComponentOf(*FindByName(o, "AssignmentButton"), "Button");
             // Only the operation's name changes; the binding's other fields stay, so the missing
             // operation is what gets reported.
             btn["onClick"][0]["method"] = "PutAssignmentNow";
         }, "GiveAssignment has no operation 'PutAssignmentNow'"},
        {"a binding with the wrong argument kind", [](json& o) {
             // The search starts from Day2's children, so it finds the HandIn beneath that day and
             // not the first one in the scene.
             json& pt = ComponentOf(*FindByName(FindByName(o, "Day2")->at("children"), "HandIn"), "PositioningEventTrigger");
             pt["OnReaching_Triger"][0]["arg"] = "yes";
         }, "GiveAssignment.AssignmentOnOff: this operation takes a bool"},
        {"a line with no speech", [](json& o) {
             ComponentOf(*FindByName(FindByName(o, "Day1")->at("children"), "ToSchool"), "PositioningEventTrigger")["Dlg"] = "Nobody said this yet.";
         }, "SchoolDays/Day1/ToSchool: the line \"Nobody said this yet.\" has no speech"},
        {"a label with no speech", [](json& o) { ComponentOf(FindByName(o, "PauseButton")->at("children")[0], "Text")["text"] = "Stop a bit"; },
         "PauseButton/Label: the line \"Stop a bit\" has no speech"},
        {"too few time limits", [](json& o) { ComponentOf(*FindByName(o, "Clock"), "TimeController")["timeToCompleteLevels"] = json::array({60, 60}); },
         "TimeController.timeToCompleteLevels has 2 limits for 10 days"},
    };
    for (auto& c : cases) {
        auto problems = CheckWith(c.edit);
        bool found = false;
        // One matching line is enough. Further problems are allowed here, as one edit may upset
        // more than one rule.
        for (auto& p : problems) found |= p.find(c.expect) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": got\n" << ::testing::PrintToString(problems);
        FreshAssets();
    }
}

// Small files that would cost gigabytes: each refused from what it claims, before it is built.
TEST_F(CheckerTest, AssetsOverTheSizeLimitsAreReported) {
    struct Case {
        const char* what;
        // Puts files into the copied assets, while edit changes the scene; a case may need either
        // or both.
        std::function<void()> write;
        std::function<void(json&)> edit;
        std::vector<std::string> expect;
    } cases[] = {
        {"a 20000 x 20000 picture", [&] {
             // Signature and header chunk of an 8-bit grey picture; its size is all the checker may read.
             std::string png = "\x89PNG\r\n\x1a\n";
             // The explicit lengths 8 and 13 are needed because the data holds zero bytes, at
             // which a plain literal would end. Width and height are each the four bytes 00 00 4e
             // 20, which is 0x4e20 = 20000.
             png += std::string("\0\0\0\x0dIHDR", 8) + std::string("\0\0\x4e\x20\0\0\x4e\x20\x08\0\0\0\0", 13) + std::string(4, '\0');
             std::ofstream(root / "assets/pictures/pics/cow.png", std::ios::binary) << png;
         }, [](json&) {},
         {"scenes/SchoolSceneDay.json: HUDCanvas/QuizScreen/QuizPanel: MyQuiz_Handler.Quiz_Images: [10]: sprite 'pics/cow' "
          "(pictures/pics/cow.png): the picture is 20000x20000 pixels; pictures are limited to 4096x4096"}},
        {"six prefabs nesting ten of each other, 111111 objects", [&] {
             fs::create_directories(root / "assets/prefabs/nest");
             // Each file from p1 to p5 holds ten references to the next, and p6 holds none. One p1
             // therefore unfolds to 1 + 10 + 100 + 1000 + 10000 + 100000 = 111111 objects.
             for (int n = 1; n <= 6; ++n) {
                 json obj = {{"name", "P" + std::to_string(n)}};
                 for (int i = 0; n < 6 && i < 10; ++i) obj["children"].push_back({{"prefab", "prefabs/nest/p" + std::to_string(n + 1) + ".json"}});
                 std::ofstream(root / ("assets/prefabs/nest/p" + std::to_string(n) + ".json")) << json{{"object", obj}}.dump();
             }
         }, [](json& o) { o.push_back({{"prefab", "prefabs/nest/p1.json"}}); },
         {"scenes/SchoolSceneDay.json: more than 100000 objects", "prefabs/nest/p1.json: more than 100000 objects"}},
    };
    for (auto& c : cases) {
        c.write();
        auto problems = CheckWith(c.edit);
        // The count is exact, so no extra line may appear. In the prefab case the scene and p1 are
        // over the limit, while p2 unfolds to only 11111 objects and must not be reported.
        EXPECT_EQ(problems.size(), c.expect.size()) << c.what << ": got\n" << ::testing::PrintToString(problems);
        for (auto& e : c.expect) EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr(e))) << c.what;
        FreshAssets();
    }
}

TEST_F(CheckerTest, BuildListNamingAMissingSceneIsReported) {
    // Replaces the build list in the copy before CheckWith starts the runtime; the scene itself
    // needs no edit.
    std::ofstream(root / "assets" / "scenes" / "build.json") << R"({"scenes": ["Consent", "Playground", "SchoolSceneDay"]})";
    auto problems = CheckWith([](json&) {});
    EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr("scene 'Playground' has no file scenes/Playground.json")));
}

TEST_F(CheckerTest, ButtonWithNoWordNeedsASpokenNameWithSpeech) {
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        const char* expect;
        size_t lines;  // a missing speech is missing in English and in Spanish
    } cases[] = {
        {"no spoken name", [](json& o) {
             // The whole component is taken out, not just its text, so the button is left with no
             // spoken name at all.
             json& comps = FindByName(o, "PauseButton")->at("components");
             for (size_t i = 0; i < comps.size(); ++i)
                 if (comps[i]["type"] == "SpokenName") comps.erase(i);
         }, "HUDCanvas/PauseButton: this button has no word and says nothing when held", 1},
        {"a spoken name with no speech", [](json& o) { ComponentOf(*FindByName(o, "PauseButton"), "SpokenName")["text"] = "Have a rest"; },
         "HUDCanvas/PauseButton: the line \"Have a rest\" has no speech", 2},
        {"a switch's other name with no speech",
         [](json& o) { ComponentOf(*FindByName(o, "VolumeButton"), "SpokenName")["names"][0] = "All quiet"; },
         "HUDCanvas/VolumeButton: the line \"All quiet\" has no speech", 2},
    };
    for (auto& c : cases) {
        auto problems = CheckWith(c.edit);
        EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr(c.expect))) << c.what;
        // Pins the number of lines as well as the wording, so a speech reported for one language
        // only fails the case.
        EXPECT_EQ(problems.size(), c.lines) << c.what << ": got\n" << ::testing::PrintToString(problems);
        FreshAssets();
    }
}
}  // namespace

namespace {

// A text the game shows in Spanish needs its translation and its Spanish speech; a catalogue
// that cannot be read is named.
TEST_F(CheckerTest, TextWithoutItsSpanishIsReported) {
    auto problems = CheckWith([](json& o) { ComponentOf(FindByName(o, "PauseButton")->at("children")[0], "Text")["text"] = "Stop a bit"; });
    EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr("PauseButton/Label: the text \"Stop a bit\" has no Spanish translation (add it to po/es.po")));
    EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr("PauseButton/Label: the line \"Stop a bit\" has no Spanish speech")));
    // The second CheckWith below needs a fresh start to meet the damaged catalogue. The assets are
    // not restored, so the label's problems may appear again, and the check asks only that the
    // catalogue's line is among them.
    schoolday::Runtime::Shutdown();
    std::ofstream(root / "assets" / "lang" / "es.mo", std::ios::binary | std::ios::trunc) << "not a catalogue";
    EXPECT_THAT(CheckWith([](json&) {}), ::testing::Contains("lang/es.mo: the catalogue cannot be read (tools/lang/make_catalogue.py makes it)"));
}

}  // namespace
