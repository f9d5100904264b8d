// Writes the fuzz targets' seed corpus and dictionaries from the shipped assets:
//   fuzz_make_corpus OUT_FOLDER      (the `fuzz_corpus` target runs it on fuzz/)
// corpus/scene      the small scenes, and the school scene's world without the day machinery
//                   (its root objects that do not reach the game manager by references)
// corpus/prefab     the shipped prefabs and two scene objects that stand alone (a 3D one, a UI one)
// corpus/animator   every animation controller
// corpus/settings   the settings file
// corpus/prefs_open saved settings files made by the store itself: empty, with the game's keys,
//                   and with its write-ahead log still beside it
// dict/*.dict       libFuzzer dictionaries: scene keys and every registered type, field and
//                   operation name; the controller format's words; the settings' keys.
// JSON seeds are written compactly: the same document, fewer bytes for the fuzzer to carry.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/common/Runtime.h"
#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "engine/services/PrefsStore.h"
#include "fuzz/FuzzPrefsInput.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = SD_ASSETS_DIR;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fuzz_make_corpus: cannot read %s\n", p.c_str());
        std::exit(1);
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::fprintf(stderr, "fuzz_make_corpus: cannot write %s\n", p.c_str());
        std::exit(1);
    }
}

json ReadJson(const fs::path& p) { return json::parse(Read(p)); }

void Walk(const json& j, const std::function<void(const json&)>& f) {
    f(j);
    if (j.is_structured())
        for (const json& c : j) Walk(c, f);
}

// Ids an object tree defines, and the ids its references name ("@id" or "@id/inner").
std::set<std::string> IdsOf(const json& obj) {
    std::set<std::string> ids;
    std::function<void(const json&)> visit = [&](const json& o) {
        if (o.contains("id") && o["id"].is_string()) ids.insert(o["id"].get<std::string>());
        if (o.contains("children"))
            for (const json& c : o["children"]) visit(c);
    };
    visit(obj);
    return ids;
}
std::set<std::string> RefsOf(const json& obj) {
    std::set<std::string> refs;
    Walk(obj, [&](const json& j) {
        if (j.is_string() && j.get_ref<const std::string&>().size() > 1 && j.get_ref<const std::string&>()[0] == '@') {
            const std::string& s = j.get_ref<const std::string&>();
            refs.insert(s.substr(1, s.find('/') == std::string::npos ? std::string::npos : s.find('/') - 1));
        }
    });
    return refs;
}

// The roots a root needs, following references across roots.
std::set<size_t> Closure(const json& roots, size_t start) {
    std::map<std::string, size_t> owner;
    for (size_t i = 0; i < roots.size(); ++i)
        for (const std::string& id : IdsOf(roots[i])) owner[id] = i;
    std::set<size_t> seen{start};
    std::vector<size_t> todo{start};
    while (!todo.empty()) {
        size_t i = todo.back();
        todo.pop_back();
        for (const std::string& r : RefsOf(roots[i]))
            if (auto it = owner.find(r); it != owner.end() && seen.insert(it->second).second) todo.push_back(it->second);
    }
    return seen;
}

// The school without the day machinery: the roots whose references never reach `hub`.
json SchoolWorld(const json& scene, const std::string& hub) {
    const json& roots = scene["objects"];
    json out = json::array();
    for (size_t i = 0; i < roots.size(); ++i) {
        bool reachesHub = false;
        for (size_t k : Closure(roots, i)) reachesHub |= IdsOf(roots[k]).count(hub) > 0;
        if (!reachesHub) out.push_back(roots[i]);
    }
    return json{{"objects", out}};
}

// A root object of a scene that references nothing outside itself, as a prefab file.
json AsPrefab(const json& scene, const std::string& name) {
    for (const json& o : scene["objects"]) {
        if (o.value("name", "") != name) continue;
        const std::set<std::string> ids = IdsOf(o);
        for (const std::string& r : RefsOf(o))
            if (!ids.count(r)) {
                std::fprintf(stderr, "fuzz_make_corpus: %s references '%s' outside itself\n", name.c_str(), r.c_str());
                std::exit(1);
            }
        return json{{"object", o}};
    }
    std::fprintf(stderr, "fuzz_make_corpus: no root object '%s'\n", name.c_str());
    std::exit(1);
}

// libFuzzer dictionary lines: "..." with \\, \" and \xNN escapes.
std::string DictLine(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') { out += '\\'; out += char(c); }
        else if (c < 0x20 || c >= 0x7f) { char b[5]; std::snprintf(b, sizeof b, "\\x%02X", c); out += b; }
        else out += char(c);
    }
    return out + "\"\n";
}

void WriteDict(const fs::path& p, const std::string& comment, const std::set<std::string>& words) {
    std::string text = "# " + comment + " (written by fuzz_make_corpus)\n";
    for (const std::string& w : words) text += DictLine(w);
    Write(p, text);
}

std::set<std::string> Quoted(std::initializer_list<const char*> words) {
    std::set<std::string> out;
    for (const char* w : words) out.insert("\"" + std::string(w) + "\"");
    return out;
}

void CopyCompact(const fs::path& from, const fs::path& to) { Write(to, ReadJson(from).dump()); }

void PrefsSeeds(const fs::path& out, const fs::path& scratch) {
    fs::remove_all(scratch);
    const std::string dir = scratch.string();
    const fs::path db = scratch / "prefs.db";
    {
        engine::PrefsStore store;
        store.Open(dir);
        store.Close();
        Write(out / "empty.db", Read(db));
    }
    const std::pair<const char*, int> keys[] = {{"TermsShown", 1}, {"userConsent", 1}, {"Volume", 1}, {"Quality", 2},
                                                {"SelectedCharacter", 1}, {"CompletedLevels", 3}, {"Cash", 200},
                                                {"TotalCash", 1500}};
    {
        engine::PrefsStore store;
        store.Open(dir);
        for (auto [k, v] : keys) store.SetInt(k, v);
        store.Close();
        Write(out / "keys.db", Read(db));
    }
    // While the store is open its newest rows are still in the write-ahead log.
    engine::PrefsStore store;
    store.Open(dir);
    store.SetInt("CompletedLevels", 4);
    store.SetInt("TotalCash", 1700);
    const std::string wal = Read(scratch / "prefs.db-wal");
    Write(out / "keys-with-wal", Read(db) + std::string(fuzz::kWalMarker) + wal);
    // The same log with its header overwritten: SQLite would ignore it without a word.
    Write(out / "keys-with-junk-wal",
          Read(db) + std::string(fuzz::kWalMarker) + std::string(32, 'x') + wal.substr(std::min<size_t>(32, wal.size())));
    store.Close();
    fs::remove_all(scratch);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_corpus OUT_FOLDER (it gets corpus/ and dict/)\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path scratch = fs::temp_directory_path() / ("schoolday-make-corpus-" + std::to_string(::getpid()));
    engine::Log::SetStdout(false);
    schoolday::RuntimeOptions o;
    o.dataDir = (scratch / "data").string();
    o.assets = kAssets.string();
    std::string error;
    if (!schoolday::Runtime::Init(o, &error)) {
        std::fprintf(stderr, "fuzz_make_corpus: the game does not start: %s\n", error.c_str());
        return 1;
    }
    schoolday::Runtime::Shutdown();

    const fs::path corpus = out / "corpus";
    for (const char* t : {"scene", "prefab", "animator", "settings", "prefs_open"}) fs::remove_all(corpus / t);

    for (const char* s : {"Consent", "Splash", "MainMenu", "LevelSelection"})
        CopyCompact(kAssets / "scenes" / (std::string(s) + ".json"), corpus / "scene" / (std::string(s) + ".json"));
    const json school = ReadJson(kAssets / "scenes/SchoolSceneDay.json");
    Write(corpus / "scene/SchoolWorld.json", SchoolWorld(school, "manager").dump());

    for (const auto& e : fs::directory_iterator(kAssets / "prefabs"))
        CopyCompact(e.path(), corpus / "prefab" / e.path().filename());
    Write(corpus / "prefab/direction_arrow.json", AsPrefab(school, "DirectionArrow").dump());
    Write(corpus / "prefab/splash_canvas.json", AsPrefab(ReadJson(kAssets / "scenes/Splash.json"), "SplashCanvas").dump());

    for (const auto& e : fs::directory_iterator(kAssets / "animators"))
        CopyCompact(e.path(), corpus / "animator" / e.path().filename());
    CopyCompact(kAssets / "settings.json", corpus / "settings/settings.json");
    PrefsSeeds(corpus / "prefs_open", scratch / "prefs");

    // Scenes and prefabs: their keys, and every name the registry knows.
    std::set<std::string> scene = Quoted({"objects", "object", "id", "name", "tag", "active", "static", "layer",
                                          "transform", "position", "rotation", "scale", "rect", "anchor", "pivot",
                                          "pos", "size", "anchorMin", "anchorMax", "components", "type", "enabled",
                                          "children", "prefab", "comment", "target", "component", "method", "arg",
                                          "stretch", "center", "topLeft", "bottomRight"});
    for (const auto& t : engine::Registry::Get().Types()) {
        scene.insert("\"" + t->name + "\"");
        for (const auto& f : t->fields) scene.insert("\"" + f.name + "\"");
        for (const auto& m : t->methods) scene.insert("\"" + m.name + "\"");
    }
    for (const char* w : {"\"@", "true", "false", "null", "-1", "1e9", "[0, 0, 0]", "\"#ff0000\"", "\"prefabs/",
                          "\"sounds/", "\"pictures/", "\"animators/"})
        scene.insert(w);
    WriteDict(out / "dict/scene.dict", "scene and prefab files", scene);
    WriteDict(out / "dict/prefab.dict", "scene and prefab files", scene);

    std::set<std::string> anim = Quoted({"parameters", "name", "type", "default", "float", "int", "bool", "trigger",
                                         "layers", "weight", "entry", "states", "length", "loop", "speed",
                                         "speedParameter", "pose", "blend", "parameter", "poses", "at", "rootMotion",
                                         "forward", "forwardParameter", "turn", "turnParameter", "transitions", "from",
                                         "to", "exitTime", "duration", "offset", "canTransitionToSelf", "conditions",
                                         "mode", "threshold", "Any State", "Greater", "Less", "Equals", "NotEqual",
                                         "If", "IfNot"});
    for (const char* w : {"true", "false", "0", "1", "-1", "0.5", "1e39", "2147483648"}) anim.insert(w);
    WriteDict(out / "dict/animator.dict", "animation controller files", anim);

    std::set<std::string> settings;
    Walk(ReadJson(kAssets / "settings.json"), [&](const json& j) {
        if (j.is_object())
            for (auto it = j.begin(); it != j.end(); ++it) settings.insert("\"" + it.key() + "\"");
    });
    for (const char* w : {"\\u0000", "\\\"", "1e400", "-0", "NotReachable"}) settings.insert(w);
    WriteDict(out / "dict/settings.dict", "the settings file", settings);

    WriteDict(out / "dict/prefs_open.dict", "saved settings files",
              {"SQLite format 3", std::string(fuzz::kWalMarker), "prefs", "TotalCash", "CompletedLevels",
               std::string("\x37\x7f\x06\x82", 4), std::string("\x37\x7f\x06\x83", 4)});
    fs::remove_all(scratch);
    std::printf("fuzz_make_corpus: wrote %s/corpus and %s/dict\n", out.c_str(), out.c_str());
    return 0;
}
