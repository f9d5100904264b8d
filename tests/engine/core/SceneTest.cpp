/*
 * Loads scenes from text and files and checks the objects built, the one-line refusals and the
 * switch from one scene to the next. SceneTest gives each test its own temporary asset folder;
 * Write puts scenes and prefabs there, and the loader finds them by relative path. Refused texts
 * go through LoadError, which also demands exactly one log line. Tests that switch scenes by name
 * or index write a build list and load it first. CoreTest's log of hook calls shows which of the
 * loaded components woke up.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "CoreFixture.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneLoader.h"

namespace enginetest {
namespace fs = std::filesystem;

// Covers the field kinds that Recorder lacks: an event's bindings, a list of references and a list
// of numbers.
class Clicker : public Behaviour {
public:
    EventList onClick;
    std::vector<Ref<Transform>> targets;
    std::vector<int> numbers;
    static void Reflect(TypeBuilder<Clicker>& t) {
        t.Field("onClick", &Clicker::onClick);
        t.Field("targets", &Clicker::targets);
        t.Field("numbers", &Clicker::numbers);
    }
};

class SceneTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Registry::Get().Register<Clicker>("Clicker");
        // The process id and the test's name keep runs side by side from sharing a folder, which
        // TearDown deletes.
        root = fs::temp_directory_path() / ("sd_scene_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "prefabs");
        Assets::SetRoot(root.string());
    }
    void TearDown() override {
        // The world is taken down while the asset folder still exists; the folder goes last.
        CoreTest::TearDown();
        Assets::SetRoot("");
        fs::remove_all(root);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // a load on the next line reads it whole. The folder in rel must exist already: SetUp makes
    // scenes and prefabs.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    // A kid prefab whose own child is referenced by id, instanced twice; a pointer reaches into the second.
    void LoadTwoKidInstances() {
        // Inside the prefab "@hand" names its own child, while the scene reaches the same child of
        // one instance as "@k2/hand". Kid1 lists a Recorder again to change its label; Kid2 lists
        // none and keeps "base".
        Write("prefabs/kid.json", R"({"object": {"name": "Kid", "components": [{"type": "Recorder", "label": "base", "other": "@hand"}],
        "children": [{"id": "hand", "name": "Hand", "active": false}]}})");
        const char* text = R"({"objects": [
      {"id": "k1", "prefab": "prefabs/kid.json", "name": "Kid1", "components": [{"type": "Recorder", "label": "one"}]},
      {"id": "k2", "prefab": "prefabs/kid.json", "name": "Kid2", "transform": {"position": [5, 0, 0]}},
      {"name": "Pointer", "components": [{"type": "Recorder", "label": "p", "other": "@k2/hand"}]}
    ]})";
        ASSERT_TRUE(Scenes::Get().LoadSceneFromText("t", text));
    }
    // Two scenes in the build list; One holds an object to keep and one to lose.
    void WriteOneAndTwo() {
        Write("scenes/build.json", R"({"scenes": ["One", "Two"]})");
        Write("scenes/One.json", R"({"objects": [{"name": "Stay", "components": [{"type": "Recorder"}]}, {"name": "Go"}]})");
        Write("scenes/Two.json", R"({"objects": [{"name": "New"}]})");
    }
    // Returns the reason for a refusal. The scene is called bad.json, so messages that name the
    // file start with that, and the captured log makes each caller check for a single line as
    // well.
    std::string LoadError(const std::string& text) {
        std::string err;
        LogCapture log;
        EXPECT_FALSE(Scenes::Get().LoadSceneFromText("bad.json", text, &err));
        EXPECT_EQ(log.Lines().size(), 1u) << "exactly one line per refused scene";
        return err;
    }
    fs::path root;
};

TEST_F(SceneTest, BuildsObjectsWiredAsTheTextSays) {
    // References point both ways: A names "@b" before B appears, and Btn names "@kid", which sits
    // inside A. Ids must therefore be resolved after the objects exist.
    const char* text = R"({"objects": [
      {"id": "a", "name": "A", "components": [{"type": "Recorder", "label": "a", "value": 3, "other": "@b"}],
       "children": [{"id": "kid", "name": "Kid", "transform": {"position": [0, 1, 0]}}]},
      {"id": "b", "name": "B", "active": false, "components": [{"type": "Recorder", "label": "b"}]},
      {"name": "Btn", "components": [{"type": "Clicker", "targets": ["@kid", "@a"], "numbers": [1, 2],
         "onClick": [{"target": "@a", "component": "Recorder", "method": "Add", "arg": 5},
                     {"target": "@b", "component": "Recorder", "method": "Ping"}]}]}
    ]})";
    ASSERT_TRUE(Scenes::Get().LoadSceneFromText("t", text));
    EXPECT_THAT(Take(), ::testing::ElementsAre("a.OnCreate", "a.OnActivate")) << "inactive B does not wake";
    SceneObject* a = SceneObject::Find("A");
    ASSERT_TRUE(a);
    auto* ra = a->Get<Recorder>();
    EXPECT_EQ(ra->value, 3);
    ASSERT_TRUE(ra->other);
    EXPECT_EQ(ra->other->name, "B");
    auto* c = SceneObject::Find("Btn")->Get<Clicker>();
    ASSERT_EQ(c->targets.size(), 2u);
    EXPECT_EQ(c->targets[0]->object()->name, "Kid");
    EXPECT_FLOAT_EQ(c->targets[0]->position().y, 1);
    c->onClick.Fire();
    // The binding's argument 5 is added to the 3 from the text.
    EXPECT_EQ(ra->value, 8);
    EXPECT_THAT(Take(), ::testing::ElementsAre("b.Ping")) << "bindings reach inactive objects too";
}

TEST_F(SceneTest, PrefabInstancesResolveIdsToTheirOwnChildren) {
    // An ASSERT inside the helper returns from the helper alone; this wrapper makes the test stop
    // too, before it uses objects that were not built.
    ASSERT_NO_FATAL_FAILURE(LoadTwoKidInstances());
    auto* r1 = World::Get().activeScene ? SceneObject::Find("Kid1")->Get<Recorder>() : nullptr;
    auto* r2 = SceneObject::Find("Kid2")->Get<Recorder>();
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(r1->other->transform()->parent()->object(), r1->object()) << "@hand is the instance's own hand";
    EXPECT_EQ(r2->other->transform()->parent()->object(), r2->object());
    auto* p = SceneObject::Find("Pointer")->Get<Recorder>();
    // "@k2/hand" from outside and "@hand" from inside the second instance reach the same object.
    EXPECT_EQ(p->other.Get(), r2->other.Get());
}

TEST_F(SceneTest, PrefabInstancesTakeTheirOverrides) {
    ASSERT_NO_FATAL_FAILURE(LoadTwoKidInstances());
    auto* r1 = World::Get().activeScene ? SceneObject::Find("Kid1")->Get<Recorder>() : nullptr;
    auto* r2 = SceneObject::Find("Kid2")->Get<Recorder>();
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(r1->label, "one");
    EXPECT_EQ(r2->label, "base");
    EXPECT_FLOAT_EQ(r2->transform()->position().x, 5);
}

TEST_F(SceneTest, ABadSceneIsRefusedWithOneLineNamingThePlace) {
    // Expected texts are fragments, matched anywhere in the reason. They show how a place is
    // named: the file, the path of objects such as P/A, then the component with its field, and [0]
    // for an entry in a list. 1e400 is valid JSON grammar but larger than a double can hold, so
    // the parser refuses it.
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {R"({"objects": [ {"name": "A",,} ]})", "bad.json: malformed JSON"},
        {R"({"objects": [ {"name": "A", "layer": 1e400} ]})", "bad.json: malformed JSON: [json.exception.out_of_range.406] number overflow"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "bad.json: A: unknown component type 'Nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "valeu": 1}]}]})",
         "bad.json: A: Recorder: unknown field 'valeu' (fields: label, value, other)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "value": "three"}]}]})",
         "bad.json: A: Recorder.value: expected an integer"},
        {R"({"objects": [{"name": "P", "children": [{"name": "A", "components": [{"type": "Recorder", "other": "@ghost"}]}]}]})",
         "bad.json: P/A: Recorder.other: dangling reference '@ghost'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Clicker", "onClick": [{"target": "@x", "component": "Recorder", "method": "Ping"}]}]}]})",
         "bad.json: A: Clicker.onClick: [0]: dangling reference '@x'"},
        {R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Recorder"}, {"type": "Clicker", "onClick": [{"target": "@a", "component": "Recorder", "method": "Add", "arg": "x"}]}]}]})",
         "Recorder.Add: this operation takes an int"},
        {R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Recorder"}, {"type": "Clicker", "onClick": [{"target": "@a", "component": "Recorder", "method": "Jump"}]}]}]})",
         "Recorder has no operation 'Jump'"},
        {R"({"objects": [{"name": "A", "prefab": "prefabs/none.json"}]})", "prefab file not found"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "bad.json: A: unknown key 'colour'"},
        {R"({"things": []})", "unknown key 'things'"},
    };
    for (auto& c : cases) {
        std::string err = LoadError(c.text);
        EXPECT_THAT(err, ::testing::HasSubstr(c.expect)) << c.text;
    }
    // Checked once after the loop, so an object left by one of the refused texts would still be
    // counted.
    EXPECT_EQ(World::Get().ObjectCount(), 0u) << "a refused scene leaves nothing behind";
}

// 100,000 levels once overflowed the stack when an event's argument was copied.
static std::string Nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

TEST_F(SceneTest, TextNestedTooDeepIsRefusedBeforeItIsParsed) {
    // The argument lies seven brackets deep already: the outer object, the list of objects, A, its
    // components, Clicker, onClick and the binding.
    const std::string deepArg = R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Recorder"}, {"type": "Clicker",
        "onClick": [{"target": "@a", "component": "Recorder", "method": "Ping", "arg": )" + Nested(100000) + "}]}]}]}";
    EXPECT_THAT(LoadError(deepArg), ::testing::HasSubstr("bad.json: nested more than 64 levels deep"));
    std::string err;
    // The name starts with an escaped quote. A depth check that took that quote for the end of the
    // string would count the brackets after it and refuse the scene.
    EXPECT_TRUE(Scenes::Get().LoadSceneFromText("name.json", R"({"objects": [{"name": "\")" + Nested(100000) + R"("}]})", &err))
        << "brackets inside a string are text: " << err;

    // A prefab is a file of its own, so its depth has to be checked when the scene pulls it in;
    // the scene text here is shallow.
    Write("prefabs/deep.json", R"({"object": {"name": "P", "tag": )" + Nested(5000) + "}}");
    EXPECT_THAT(LoadError(R"({"objects": [{"name": "A", "prefab": "prefabs/deep.json"}]})"),
                ::testing::HasSubstr("nested more than 64 levels deep"));

    // The build list is read by a different call and needs the same check, again with one log
    // line.
    Write("scenes/build.json", R"({"scenes": )" + Nested(5000) + "}");
    LogCapture log;
    EXPECT_FALSE(Scenes::Get().LoadBuildList(&err));
    EXPECT_THAT(err, ::testing::HasSubstr("nested more than 64 levels deep"));
    EXPECT_EQ(log.Lines().size(), 1u);

    // The deepest shipped scene nests 13 levels; at 64 the file is read (and refused for the argument's type).
    std::string ok = R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Recorder"}, {"type": "Clicker",
        "onClick": [{"target": "@a", "component": "Recorder", "method": "Ping", "arg": )" + Nested(57) + "}]}]}]}";
    // 7 + 57 = 64 levels pass the depth check. LoadError still expects a refusal, which comes from
    // Ping being given an argument.
    EXPECT_THAT(LoadError(ok), ::testing::Not(::testing::HasSubstr("nested")));
    // One more bracket makes 7 + 58 = 65, the first depth refused.
    std::string over = R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Recorder"}, {"type": "Clicker",
        "onClick": [{"target": "@a", "component": "Recorder", "method": "Ping", "arg": )" + Nested(58) + "}]}]}]}";
    EXPECT_THAT(LoadError(over), ::testing::HasSubstr("nested more than 64 levels deep"));
}

TEST_F(SceneTest, ASceneSwitchKeepsOnlyObjectsKeptAcrossScenes) {
    WriteOneAndTwo();
    ASSERT_TRUE(Scenes::Get().LoadBuildList());
    ASSERT_TRUE(Scenes::Get().LoadSceneNow("One"));
    EXPECT_EQ(Scenes::Get().GetActiveScene().buildIndex, 0);
    // Weak handles, so that after the switch they tell whether the very same objects are still
    // there, which a search by name could not.
    Ref<SceneObject> stay = SceneObject::Find("Stay");
    Ref<SceneObject> gone = SceneObject::Find("Go");
    KeepAcrossScenes(stay.Get());
    Scenes::Get().LoadScene(1);
    EXPECT_TRUE(gone) << "the switch happens at the end of the frame";
    Frames(1);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(stay);
    EXPECT_TRUE(SceneObject::Find("New"));
    EXPECT_EQ(Scenes::Get().GetActiveScene().name, "Two");
    EXPECT_EQ(Scenes::Get().GetActiveScene().buildIndex, 1);
}

TEST_F(SceneTest, ASceneStartsInRunningTimeWhateverTheOldOneStopped) {
    WriteOneAndTwo();
    ASSERT_TRUE(Scenes::Get().LoadBuildList());
    ASSERT_TRUE(Scenes::Get().LoadSceneNow("One"));
    // Takes both ways into a scene, the deferred LoadScene and the immediate LoadSceneNow, since
    // each has to put the time scale back to 1.
    for (bool inBackground : {false, true}) {
        Time::SetTimeScale(0);  // the old scene's pause panel
        if (inBackground) {
            Scenes::Get().LoadScene(1);
            // The switch may take several frames; the limit of 600 ends the loop if it does not
            // come, and the name check below then fails.
            for (int i = 0; i < 600 && Scenes::Get().GetActiveScene().name != "Two"; ++i) Frames(1);
        } else {
            ASSERT_TRUE(Scenes::Get().LoadSceneNow("Two"));
        }
        EXPECT_EQ(Scenes::Get().GetActiveScene().name, "Two");
        EXPECT_EQ(Time::TimeScale(), 1) << (inBackground ? "loaded in the background" : "loaded at once");
        // Back to the first scene, so the second round also starts from One with its own stopped
        // clock.
        ASSERT_TRUE(Scenes::Get().LoadSceneNow("One"));
    }
}

TEST_F(SceneTest, ASceneOutsideTheBuildListIsReported) {
    WriteOneAndTwo();
    ASSERT_TRUE(Scenes::Get().LoadBuildList());
    ASSERT_TRUE(Scenes::Get().LoadSceneNow("One"));
    KeepAcrossScenes(SceneObject::Find("Stay"));
    Scenes::Get().LoadScene(1);
    Frames(1);
    LogCapture log;
    Scenes::Get().LoadScene("Three");
    EXPECT_TRUE(log.Contains("not in the build list"));
}

TEST_F(SceneTest, BackgroundLoadProgressRisesUntilTheSwitch) {
    std::string big = R"({"objects": [)";
    // Three thousand objects, enough work to need several frames under the slice set below.
    for (int i = 0; i < 3000; ++i) big += std::string(i ? "," : "") + R"({"name": "N", "components": [{"type": "Recorder", "value": 1}]})";
    big += "]}";
    Write("scenes/build.json", R"({"scenes": ["Small", "Big"]})");
    Write("scenes/Small.json", R"({"objects": [{"name": "Old"}]})");
    Write("scenes/Big.json", big);
    ASSERT_TRUE(Scenes::Get().LoadBuildList());
    ASSERT_TRUE(Scenes::Get().LoadSceneNow("Small"));
    // Half a millisecond of building per frame, so the load cannot finish in one go and the old
    // scene can be seen running meanwhile.
    Scenes::Get().asyncSliceSeconds = 0.0005;
    auto op = Scenes::Get().LoadInBackground("Big");
    std::vector<float> seen;
    int frames = 0;
    // The limit keeps a load that does not finish from hanging the test; the assertion after the
    // loop reports it.
    while (!op->isDone() && frames < 10000) {
        Frames(1);
        ++frames;
        seen.push_back(op->progress());
        if (!op->isDone()) {
            EXPECT_TRUE(SceneObject::Find("Old")) << "old scene plays on while loading";
        }
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_GT(frames, 2) << "built over several frames";
    // Sorted samples mean that progress did not fall between frames; equal neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen[seen.size() / 2], 0.0f);
    EXPECT_LT(seen[0], 1.0f);
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_FALSE(SceneObject::Find("Old"));
    // Small has no Recorder, so the 3000 found are Big's, each built once.
    EXPECT_EQ(FindAll<Recorder>().size(), 3000u);
}

// Small prefabs that instance each other ten times a level: p(n) is 1 + 10 x p(n+1) objects,
// so p1 is 11111 and p0 111111.
TEST_F(SceneTest, ASceneOfMoreThanTheObjectLimitIsRefusedOnceItGetsThere) {
    Write("prefabs/p5.json", R"({"object": {"name": "Leaf"}})");
    // Written from the leaf up: p4 makes 11 objects, p3 111, p2 1111, p1 11111 and p0 111111.
    for (int level = 4; level >= 0; --level) {
        std::string kids;
        for (int i = 0; i < 10; ++i) kids += std::string(i ? "," : "") + R"({"prefab": "prefabs/p)" + std::to_string(level + 1) + R"(.json"})";
        Write("prefabs/p" + std::to_string(level) + ".json", R"({"object": {"name": "L", "children": [)" + kids + "]}}");
    }
    // Makes a scene of one root with the given number of prefab instances under it, plus plain
    // objects beside the root.
    auto scene = [](int instances, const char* prefab, int extraRoots) {
        std::string kids;
        for (int i = 0; i < instances; ++i) kids += std::string(i ? "," : "") + R"({"prefab": ")" + prefab + R"("})";
        std::string s = R"({"objects": [{"name": "Root", "children": [)" + kids + "]}";
        for (int i = 0; i < extraRoots; ++i) s += R"(, {"name": "Extra"})";
        return s + "]}";
    };
    ASSERT_EQ(SceneBuild::kMaxObjects, 100000u);
    // Nine instances of p1 and the root make 9 x 11111 + 1 = 100000, exactly the limit. One extra
    // root in the first case below gives 100001, and ten instances of p0 give 1111111.
    ASSERT_TRUE(Scenes::Get().LoadSceneFromText("full.json", scene(9, "prefabs/p1.json", 0))) << "the limit itself loads";
    EXPECT_EQ(World::Get().ObjectCount(), 100000u);
    // Clears the 100000 objects, so that the counts after the refusals start from nothing.
    World::Get().Reset();

    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"one object over", scene(9, "prefabs/p1.json", 1)},
        {"over a million", scene(10, "prefabs/p0.json", 0)},
    };
    for (auto& c : cases) {
        EXPECT_THAT(LoadError(c.text), ::testing::HasSubstr("bad.json: more than 100000 objects (prefabs that include each other")) << c.what;
        // Frees objects still waiting for destruction, which otherwise happens at the end of a
        // frame, and no frame runs here.
        World::Get().FlushDestroyed();
        EXPECT_EQ(World::Get().ObjectCount(), 0u) << c.what << ": a refused scene leaves nothing behind";
    }
}

TEST_F(SceneTest, RequiredComponentsAreChecked) {
    struct Needs : Behaviour {
        static void Reflect(TypeBuilder<Needs>& t) { t.Requires<Recorder>(); }
    };
    Registry::Get().Register<Needs>("Needs");
    std::string err = LoadError(R"({"objects": [{"name": "P", "children": [{"name": "Kid", "components": [{"type": "Needs"}]}]}]})");
    EXPECT_THAT(err, ::testing::HasSubstr("P/Kid: Needs needs a Recorder on the same object"));
    // Needs is listed before Recorder and still loads, so the check must look at the whole object
    // and not just at the components above it.
    EXPECT_TRUE(Scenes::Get().LoadSceneFromText("ok", R"({"objects": [{"name": "Kid", "components": [{"type": "Needs"}, {"type": "Recorder"}]}]})"));
}
}  // namespace enginetest

namespace enginetest {
TEST_F(SceneTest, ASecondTypeCannotTakeARegisteredName) {
    struct Impostor : Behaviour {};
    LogCapture log;
    // CoreTest's SetUp registered Recorder under this name already, so this call must be refused
    // with a line.
    Registry::Get().Register<Impostor>("Recorder");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0], ::testing::HasSubstr("the name 'Recorder' is already registered for another type"));
    ASSERT_TRUE(Scenes::Get().LoadSceneFromText("ok", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "x"}]}]})"));
    EXPECT_TRUE(SceneObject::Find("A")->Get<Recorder>()) << "scenes still get the first type";
    Registry::Get().Register<Impostor>("Recorder");
    // LogCapture is still the one from the start, so a count of 1 means that the second attempt
    // added no line.
    EXPECT_EQ(log.Lines().size(), 1u) << "registering the same type again is quiet";
}
}  // namespace enginetest

namespace enginetest {
// Freeing objects or replacing the scene while a phase walks its lists would pull objects out
// from under it: inside a phase these calls refuse and say what to use; between frames they work.
TEST_F(SceneTest, CallsThatOnlyWorkBetweenPhasesRefuseInsideOne) {
    struct Meddler : Behaviour {
        // Starts as true, so that false afterwards proves that the load was tried and refused.
        bool flushed = false, loaded = true;
        void OnFrame() override {
            // One attempt is enough: it keeps the log at two lines however many frames run.
            if (flushed) return;
            flushed = true;
            World::Get().FlushDestroyed();
            loaded = Scenes::Get().LoadSceneFromText("other", R"({"objects": [{"name": "Other"}]})");
        }
    };
    Ref<SceneObject> gone = SceneObject::Create("Gone");
    // Leaves an object waiting for destruction, so the flush inside the phase has something it
    // must not free yet.
    Destroy(gone.Get());
    auto* m = SceneObject::Create("M")->Add<Meddler>();
    LogCapture log;
    Frames(1);
    EXPECT_FALSE(m->loaded);
    EXPECT_FALSE(SceneObject::Find("Other"));
    // One line per refused call, in the order OnFrame makes them: first the flush, then the load.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_THAT(log.Lines()[0], ::testing::HasSubstr("FlushDestroyed: refused inside a phase of the frame"));
    EXPECT_THAT(log.Lines()[0], ::testing::HasSubstr("use Destroy"));
    EXPECT_THAT(log.Lines()[1], ::testing::HasSubstr("LoadSceneFromText: refused inside a phase of the frame"));
    EXPECT_THAT(log.Lines()[1], ::testing::HasSubstr("use LoadScene"));
    EXPECT_FALSE(gone) << "the destruction still took effect at the end of the frame";
    EXPECT_TRUE(Scenes::Get().LoadSceneFromText("other", R"({"objects": [{"name": "Other"}]})")) << "between frames it works";
    EXPECT_TRUE(SceneObject::Find("Other"));
}
}  // namespace enginetest
