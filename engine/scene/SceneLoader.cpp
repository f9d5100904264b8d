/*
 * Turns scene or prefab JSON into live objects through staged, resumable work. A Start function
 * parses the text and puts the root nodes on a stack; Step then creates objects from that stack,
 * optionally prefetches assets, sets component fields, and checks requirements. Objects are all
 * made before the first field is read, so an "@id" may point to an object that comes later in the
 * file. Stack items and queued fields hold raw pointers into the parsed documents, which therefore
 * stay in memory until the build is done. The first error is kept, ends the build and destroys the
 * objects made so far.
 */
#include "engine/core/JsonDepth.h"
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Reflection.h"

namespace engine {

using nlohmann::json;

// The ids visible to one file instance: the scene has one scope, and each prefab instance gets its
// own. Two instances of a prefab can thus use the same inner ids without a clash.
struct SceneBuild::Scope {
    std::unordered_map<std::string, SceneObject*> ids;
    Scope* outer = nullptr;
    std::string prefix;  // "instanceId/": inner ids are also reachable from the outer scope
    // Climbs outwards, adding one prefix per level. With prefixes "a/" here and "b/" one level
    // out, "x" is stored as "x", then "a/x", then "b/a/x". It stops at the first scope with an
    // empty prefix, so the ids of an instance without an id stay inside it. A repeated id
    // overwrites the earlier entry; BuildItem does its own duplicate check before it calls this.
    void Register(const std::string& id, SceneObject* go) {
        ids[id] = go;
        if (outer && !prefix.empty()) outer->Register(prefix + id, go);
    }
    // The innermost scope wins, then the search goes outwards, so a reference inside a prefab can
    // also reach objects of the scene that holds the instance.
    SceneObject* Find(const std::string& id) const {
        for (const Scope* s = this; s; s = s->outer)
            if (auto it = s->ids.find(id); it != s->ids.end()) return it->second;
        return nullptr;
    }
};

// One node waiting to be built. The path is that of the parent, and BuildItem adds the node's own
// name.
struct SceneBuild::Item {
    const json* node = nullptr;
    SceneObject* parent = nullptr;
    Scope* scope = nullptr;
    std::string path;  // object path for error lines: Root/Child/...
    std::string file;
    int depth = 0;
};

// One component field to set once every object exists. The scope is that of the file the value was
// written in, which decides what its "@id" means; path and file serve only the error line.
struct SceneBuild::Assignment {
    Component* component;
    const FieldInfo* field;
    const json* value;
    Scope* scope;
    std::string path;
    std::string file;
};

namespace {

// An object's path in the file being read, for error lines: its parents' names, then its own.
std::string ChildPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

class ScopeContext : public LoadContext {
public:
    explicit ScopeContext(const std::function<SceneObject*(const std::string&)>& f) : find_(f) {}
    // "@boy" looks up "boy". A lone "@" is refused like a missing one, and each null result comes
    // with an error text.
    SceneObject* ResolveId(const std::string& ref, std::string& error) override {
        if (ref.size() < 2 || ref[0] != '@') {
            error = "expected a reference \"@id\", got \"" + ref + "\"";
            return nullptr;
        }
        SceneObject* go = find_(ref.substr(1));
        if (!go) error = "dangling reference '" + ref + "' (no object has that id)";
        return go;
    }

private:
    // A reference, not a copy, so the function must outlive this context. Assign keeps its lambda
    // in a named std::function for that reason: a lambda passed straight to the constructor would
    // become a temporary that is gone after that statement.
    const std::function<SceneObject*(const std::string&)>& find_;
};

// Counts for the progress figure only. A prefab instance counts as one node plus its own children;
// BuildItem adds the prefab's contents when it opens the file. The cut at 64 lies beyond the 48
// levels BuildItem accepts and bounds the recursion.
size_t CountNodes(const json& node, int depth) {
    if (depth > 64 || !node.is_object()) return 1;
    size_t n = 1;
    if (auto it = node.find("children"); it != node.end() && it->is_array())
        for (auto& c : *it) n += CountNodes(c, depth + 1);
    return n;
}

// The element count must match exactly, which lets callers try one length after another. On false,
// out may be partly written and must not be used.
bool ReadVec(const json& j, float* out, int n) {
    if (!j.is_array() || int(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Points are fractions of the parent with y going up, so "topLeft" is {0, 1}. "stretch" is not in
// the table because it needs two different anchors; ApplyObjectFields handles it first.
bool AnchorPreset(const std::string& name, Vec2& a) {
    static const std::pair<const char*, Vec2> presets[] = {
        {"center", {0.5f, 0.5f}}, {"top", {0.5f, 1}},     {"bottom", {0.5f, 0}},   {"left", {0, 0.5f}},
        {"right", {1, 0.5f}},     {"topLeft", {0, 1}},    {"topRight", {1, 1}},    {"bottomLeft", {0, 0}},
        {"bottomRight", {1, 0}},
    };
    for (auto& [n, v] : presets)
        if (name == n) { a = v; return true; }
    return false;
}
}  // namespace

SceneBuild::SceneBuild(std::string displayName, Scene* scene, Transform* parent)
    : name_(std::move(displayName)), scene_(scene), parent_(parent) {}

// Defined here because Scope, Item and Assignment are incomplete types in the header, and
// destroying their containers needs the full definitions. Objects already built are not destroyed
// with the build.
SceneBuild::~SceneBuild() = default;

// Keeps only the first message, so a later failure cannot hide the cause. It always returns false
// so that callers can fail and return in one statement; a filled error_ also makes every later
// Step return false.
bool SceneBuild::Fail(const std::string& file, const std::string& path, const std::string& msg) {
    if (error_.empty()) error_ = file + ": " + (path.empty() ? "" : path + ": ") + msg;
    return false;
}

SceneBuild::SceneText SceneBuild::ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return {json(), "cannot open the scene file"};
    std::stringstream ss;
    ss << f.rdbuf();
    return ParseText(ss.str());
}

SceneBuild::SceneText SceneBuild::ParseText(const std::string& text) {
    SceneText out;
    // Measured on the raw text, so a document that is nested too deep never reaches the parser.
    // The document is marked discarded to agree with the error.
    if (JsonNestedDeeperThan(text)) {
        out.doc = json(json::value_t::discarded);
        out.error = JsonTooDeepMessage();
        return out;
    }
    // With exceptions off, a failed parse gives a discarded value and no reason, hence the second
    // parse below, which only bad files pay for.
    out.doc = json::parse(text, nullptr, false);
    if (out.doc.is_discarded()) {
        // Parse again with exceptions on: report where it broke.
        try {
            json again = json::parse(text);
            (void)again;
            out.error = "malformed JSON";
        } catch (const json::exception& e) {  // a syntax error, or a number too large for a double
            out.error = std::string("malformed JSON: ") + e.what();
        }
    }
    return out;
}

bool SceneBuild::StartFile(const std::string& path) { return StartParsed(ReadFile(path)); }

bool SceneBuild::StartText(const std::string& text) { return StartParsed(ParseText(text)); }

bool SceneBuild::StartParsed(SceneText text) {
    if (!text.error.empty()) return Fail(name_, "", text.error);
    json doc = std::move(text.doc);
    if (!doc.is_object()) return Fail(name_, "", "a scene file is an object with \"objects\": [...]");
    // Unknown keys are errors, so a misspelt "objects" or a stray setting is reported by name.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "name" && it.key() != "comment")
            return Fail(name_, "", "unknown key '" + it.key() + "' (a scene has \"objects\")");
    if (!doc.contains("objects") || !doc["objects"].is_array()) return Fail(name_, "", "\"objects\" must be a list");
    // The document moves to its final place before any pointer into it is taken. docs_ is a deque,
    // so adding prefab documents later does not move this one.
    docs_.push_back(std::move(doc));
    const json& objects = docs_.back()["objects"];
    scopes_.push_back(std::make_unique<Scope>());
    Scope* root = scopes_.back().get();
    for (auto& o : objects) totalNodes_ += CountNodes(o, 0);
    // Pushed last to first because the stack pops from the back: for [A, B, C], A is built first.
    // A's children then go on top of B, so A's whole tree is finished before B starts.
    for (size_t i = objects.size(); i-- > 0;) stack_.push_back({&objects[i], nullptr, root, "", name_, 0});
    stage_ = Stage::Create;
    return true;
}

// Queues the prefab's root as an ordinary node without a parent, so the build ends with a single
// entry in Roots().
bool SceneBuild::StartPrefab(const std::string& assetName) {
    std::string file;
    const json* obj = LoadPrefabJson(assetName, file);
    if (!obj) return false;
    scopes_.push_back(std::make_unique<Scope>());
    totalNodes_ += CountNodes(*obj, 0);
    stack_.push_back({obj, nullptr, scopes_.back().get(), "", file, 0});
    stage_ = Stage::Create;
    return true;
}

// Parses each prefab once per build; later instances share the same JSON through the cache. The
// pointer returned belongs to docs_ and is valid until the build is done. Null means that Fail has
// already been called. The file name is set in either case, for error lines.
const json* SceneBuild::LoadPrefabJson(const std::string& asset, std::string& file) {
    file = asset;
    if (auto it = prefabCache_.find(asset); it != prefabCache_.end()) return it->second;
    // Names are relative to Assets::Root(): a leading "/" is refused, and so is ".." anywhere in
    // the name, even in "a..b". The empty test comes first because asset[0] is read last.
    if (asset.empty() || asset.find("..") != std::string::npos || asset[0] == '/') {
        Fail(name_, "", "prefab '" + asset + "' is not a valid asset name");
        return nullptr;
    }
    std::string path = Assets::Root() + "/" + asset;
    std::ifstream f(path, std::ios::binary);
    if (!f) { Fail(asset, "", "prefab file not found"); return nullptr; }
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    if (JsonNestedDeeperThan(text)) { Fail(asset, "", JsonTooDeepMessage()); return nullptr; }
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) { Fail(asset, "", "malformed JSON"); return nullptr; }
    if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object()) {
        Fail(asset, "", "a prefab file is an object with \"object\": {...}");
        return nullptr;
    }
    docs_.push_back(std::move(doc));
    const json* obj = &docs_.back()["object"];
    prefabCache_[asset] = obj;
    return obj;
}

// The extra 1 in the total stands for the final check, and the cap of 0.999 keeps 1 for a finished
// build. For example, 4 of 10 nodes made with no fields queued gives 4/11, about 0.36. If the next
// node brings a prefab that adds 19 nodes, the raw value falls to 5/30, but 0.36 is still
// reported.
float SceneBuild::Progress() const {
    if (stage_ == Stage::Done) return 1;
    double total = double(totalNodes_) + double(assignments_.size()) + 1;
    double done = double(createdNodes_) + double(assignIndex_);
    // Prefab instances add their nodes to the total as they are met: never report going back.
    lastProgress_ = std::max(lastProgress_, float(std::min(0.999, done / total)));
    return lastProgress_;
}

bool SceneBuild::RunToEnd() {
    // Makes Step block on the asset workers instead of returning while they decode. The huge
    // budget keeps the time checks from ending the call early, so it returns either finished or
    // failed.
    waitForWorkers_ = true;
    return Step(1e9);
}

// True means only that nothing failed; callers ask Done() to learn whether work is left. The
// stages run in order and fall through, so one call may pass several of them when time allows.
bool SceneBuild::Step(double budget) {
    if (Failed()) return false;
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    auto spent = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
    auto timeUp = [&] { return spent() >= budget; };

    while (stage_ == Stage::Create) {
        if (stack_.empty()) { stage_ = prefetchThreads > 0 ? Stage::Prefetch : Stage::Fields; break; }
        // Moved out before the pop because BuildItem pushes children onto the same stack, which
        // may reallocate it.
        Item it = std::move(stack_.back());
        stack_.pop_back();
        if (!BuildItem(it)) { DiscardBuilt(); return false; }
        // Tested after the work, so each call in this stage builds at least one object even if the
        // budget is tiny.
        if (timeUp()) return true;
    }
    if (stage_ == Stage::Prefetch) {
        // Started once, on the first call that reaches this stage; later calls find prefetch_ set
        // and just poll it. The names come from assignments_, which is complete only when all
        // objects have been created.
        if (!prefetch_) prefetch_ = Assets::Get().StartPrefetch(AssetNames(), prefetchThreads);
        if (!waitForWorkers_ && !prefetch_->Ready()) return true;  // decoding on the worker; the frames go on
        prefetch_->Take();
        prefetch_.reset();
        stage_ = Stage::Fields;
    }
    // Fields are set in the order they were queued, which is what lets an instance's value replace
    // its prefab's. With a 4 ms slice, a field that may load an asset is put off to the next call
    // once 1 ms has been spent.
    while (stage_ == Stage::Fields) {
        if (assignIndex_ >= assignments_.size()) { stage_ = Stage::Check; break; }
        // Decoding a sound or a picture can take milliseconds: a field that loads one waits for
        // the next slice unless this one has only begun, so its cost never comes on top of most
        // of a slice's worth.
        if (spent() > budget / 4 && MayLoadAsset(assignments_[assignIndex_])) return true;
        if (!Assign(assignments_[assignIndex_])) { DiscardBuilt(); return false; }
        ++assignIndex_;
        if (timeUp()) return true;
    }
    if (stage_ == Stage::Check) {
        if (!CheckRequirements()) { DiscardBuilt(); return false; }
        stage_ = Stage::Done;
        // Only now can the JSON go: the queued fields and the prefab cache pointed into it until
        // here. The built objects stay, reachable through Roots().
        docs_.clear();
        prefabCache_.clear();
        assignments_.clear();
    }
    return true;
}

// Builds one object and queues its children instead of recursing, so Step can pause between any
// two objects.
bool SceneBuild::BuildItem(const Item& it) {
    // Children are one level deeper than their parent, also across a prefab border, so a prefab
    // that contains itself among its children ends here.
    if (it.depth > 48) return Fail(it.file, it.path, "objects nested too deep (more than 48 levels, or a prefab includes itself)");
    // A few small prefabs that instance each other can multiply into millions of objects.
    if (built_.size() >= kMaxObjects)
        return Fail(name_, "", "more than " + std::to_string(kMaxObjects) + " objects (prefabs that include each other many times?)");
    const json& node = *it.node;
    if (!node.is_object()) return Fail(it.file, it.path, "an object must be a JSON object");
    std::string nm = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : std::string("SceneObject");
    Item self = it;
    self.path = ChildPath(it.path, nm);

    static const char* kKeys[] = {"id", "name", "tag", "active", "static", "layer", "transform", "rect", "components", "children", "prefab", "comment"};
    for (auto k = node.begin(); k != node.end(); ++k) {
        bool known = false;
        for (const char* key : kKeys) known |= k.key() == key;
        if (!known) return Fail(it.file, self.path, "unknown key '" + k.key() + "'");
    }
    // Fails only now because the path used in the error needs a name first; a name that is not a
    // string counts as "SceneObject" in it.
    if (node.contains("name") && !node["name"].is_string()) return Fail(it.file, self.path, "'name' must be a string");

    SceneObject* go = nullptr;
    std::vector<Item> kids;
    // An instance makes one object out of two nodes. The prefab's root gives the object, its
    // fields and its components; then this node's fields and components are laid over them. The
    // prefab's children are queued before the children listed here.
    if (node.contains("prefab")) {
        if (!node["prefab"].is_string()) return Fail(it.file, self.path, "'prefab' must be an asset name");
        std::string pfile;
        const json* pnode = LoadPrefabJson(node["prefab"].get<std::string>(), pfile);
        // LoadPrefabJson has already filled error_, and Fail would not replace it, so the place of
        // the instance is put in front by hand: "main.json: Root/Boy: prefabs/boy.json: prefab
        // file not found".
        if (!pnode) { error_ = it.file + ": " + self.path + ": " + error_; return false; }
        scopes_.push_back(std::make_unique<Scope>());
        Scope* inner = scopes_.back().get();
        // Must be set before anything registers in the inner scope, since Register copies ids
        // outwards at that moment and not later.
        inner->outer = it.scope;
        if (node.contains("id") && node["id"].is_string()) inner->prefix = node["id"].get<std::string>() + "/";
        Item pi{pnode, it.parent, inner, it.path, pfile, it.depth + 1};
        // Minus one because the prefab's root and this node become the same object, which is
        // already counted. A prefab of 3 nodes adds 2.
        totalNodes_ += CountNodes(*pnode, 0) - 1;
        if (!CreateObject(pi, *pnode, go)) return false;
        std::string ppath = ChildPath(it.path, go->name);
        if (auto pc = pnode->find("components"); pc != pnode->end()) {
            if (!pc->is_array()) return Fail(pfile, ppath, "'components' must be a list");
            if (!AddComponents(*pc, go, inner, ppath, pfile, false, nullptr)) return false;
        }
        if (pnode->contains("id") && (*pnode)["id"].is_string()) inner->Register((*pnode)["id"].get<std::string>(), go);
        if (!ApplyObjectFields(node, go, self, true)) return false;
        // The instance may have renamed the object, so the path for later errors and for the
        // children is made again.
        self.path = ChildPath(it.path, go->name);
        if (node.contains("components")) {
            if (!node["components"].is_array()) return Fail(it.file, self.path, "'components' must be a list");
            // One flag for each component the prefab brought, sized before the merge. If the
            // prefab has one component of a type and the instance lists two, the first entry
            // changes the prefab's and the second adds a new one.
            std::vector<bool> matched(go->components().size(), false);
            // Uses the outer scope and file, since these values are written there: "@boy" here
            // means the scene's "boy", not one inside the prefab. They are queued after the
            // prefab's own values and so win when both set the same field.
            if (!AddComponents(node["components"], go, it.scope, self.path, it.file, true, &matched)) return false;
        }
        if (auto c = pnode->find("children"); c != pnode->end()) {
            if (!c->is_array()) return Fail(pfile, self.path, "'children' must be a list");
            // These nodes belong to the prefab's file, so they keep its inner scope and file name
            // although their parent was configured by the instance.
            for (auto& ch : *c) kids.push_back({&ch, go, inner, self.path, pfile, it.depth + 1});
        }
    } else {
        if (!CreateObject(self, node, go)) return false;
        self.path = ChildPath(it.path, go->name);
        if (node.contains("components")) {
            if (!node["components"].is_array()) return Fail(it.file, self.path, "'components' must be a list");
            if (!AddComponents(node["components"], go, it.scope, self.path, it.file, false, nullptr)) return false;
        }
    }
    if (node.contains("id")) {
        if (!node["id"].is_string() || node["id"].get<std::string>().empty()) return Fail(it.file, self.path, "'id' must be a non-empty string");
        std::string id = node["id"].get<std::string>();
        // Unique within one scope only. An id may repeat in another prefab instance.
        if (it.scope->ids.count(id)) return Fail(it.file, self.path, "id '" + id + "' is used twice");
        it.scope->Register(id, go);
    }
    if (auto c = node.find("children"); c != node.end()) {
        if (!c->is_array()) return Fail(it.file, self.path, "'children' must be a list");
        for (auto& ch : *c) kids.push_back({&ch, go, it.scope, self.path, it.file, it.depth + 1});
    }
    ++createdNodes_;
    for (size_t i = kids.size(); i-- > 0;) stack_.push_back(std::move(kids[i]));
    return true;
}

bool SceneBuild::CreateObject(const Item& it, const json& node, SceneObject*& out) {
    std::string nm = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : std::string("SceneObject");
    // Whether an object is a UI object is settled here, by the presence of the key, and cannot
    // change later: an instance that gives a "rect" to a prefab without one is refused in
    // ApplyObjectFields.
    bool rect = node.contains("rect");
    auto owned = std::make_unique<SceneObject>(nm, rect, scene_);
    // The world owns the object from here on; built_, roots_ and the scopes hold plain pointers.
    SceneObject* go = World::Get().Adopt(std::move(owned));
    built_.push_back(go);
    out = go;
    if (it.parent) {
        go->transform()->SetParent(it.parent->transform(), false);
    } else {
        // A root is a node with no parent in the file, even when it is attached to the parent_
        // given by the caller. DiscardBuilt destroys by this list.
        roots_.push_back(go);
        if (parent_) go->transform()->SetParent(parent_, false);
    }
    std::string path = ChildPath(it.path, nm);
    return ApplyObjectFields(node, go, Item{it.node, it.parent, it.scope, path, it.file, it.depth}, false);
}

// Touches only the keys that are present, so it can run twice on one object: first with the
// prefab's node, then with the instance's, whose missing keys leave the prefab's values alone.
// Values take effect at once, unlike component fields. A failure leaves the earlier ones applied,
// and Step then discards the whole build.
bool SceneBuild::ApplyObjectFields(const json& node, SceneObject* go, const Item& it, bool) {
    if (auto v = node.find("name"); v != node.end()) go->name = v->get<std::string>();
    if (auto v = node.find("tag"); v != node.end()) {
        if (!v->is_string()) return Fail(it.file, it.path, "'tag' must be a string");
        go->tag = v->get<std::string>();
    }
    if (auto v = node.find("active"); v != node.end()) {
        if (!v->is_boolean()) return Fail(it.file, it.path, "'active' must be true or false");
        go->SetActive(v->get<bool>());
    }
    if (auto v = node.find("static"); v != node.end()) {
        if (!v->is_boolean()) return Fail(it.file, it.path, "'static' must be true or false");
        go->isStatic = v->get<bool>();
    }
    if (auto v = node.find("layer"); v != node.end()) {
        if (!v->is_number_integer()) return Fail(it.file, it.path, "'layer' must be an integer");
        go->layer = v->get<int>();
    }
    if (auto t = node.find("transform"); t != node.end()) {
        if (!t->is_object()) return Fail(it.file, it.path, "'transform' must be an object");
        for (auto k = t->begin(); k != t->end(); ++k) {
            float f[4];
            if (k.key() == "position") {
                if (!ReadVec(*k, f, 3)) return Fail(it.file, it.path, "transform.position: expected [x, y, z]");
                go->transform()->SetLocalPosition({f[0], f[1], f[2]});
            } else if (k.key() == "rotation") {
                // The number of elements tells the two forms apart. The file writes w last while
                // the Quat constructor takes it first, so [0, 0, 0, 1] becomes Quat(1, 0, 0, 0).
                if (ReadVec(*k, f, 3)) go->transform()->SetLocalRotation(EulerDegrees({f[0], f[1], f[2]}));
                else if (ReadVec(*k, f, 4)) go->transform()->SetLocalRotation(Quat(f[3], f[0], f[1], f[2]));
                else return Fail(it.file, it.path, "transform.rotation: expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
            } else if (k.key() == "scale") {
                if (k->is_number()) { float s = k->get<float>(); go->transform()->SetLocalScale({s, s, s}); }
                else if (ReadVec(*k, f, 3)) go->transform()->SetLocalScale({f[0], f[1], f[2]});
                else return Fail(it.file, it.path, "transform.scale: expected [x, y, z] or a number");
            } else {
                return Fail(it.file, it.path, "transform: unknown key '" + k.key() + "' (position, rotation, scale)");
            }
        }
    }
    if (auto r = node.find("rect"); r != node.end()) {
        UiRect* rt = go->uiRect();
        if (!rt) return Fail(it.file, it.path, "'rect' on an object that is not a UI object (its prefab has no rect)");
        if (!r->is_object()) return Fail(it.file, it.path, "'rect' must be an object");
        // nlohmann::json keeps object keys sorted, so the order in the file does not matter:
        // "anchor" comes before "anchorMax", "anchorMin", "pivot" and "size". The preset thus acts
        // as a default which the explicit keys refine. For example, "anchor": "bottom" with
        // "pivot": [0.5, 0.5] keeps both anchors at {0.5, 0} but uses the given pivot.
        for (auto k = r->begin(); k != r->end(); ++k) {
            float f[4];
            const std::string& key = k.key();
            if (key == "anchor") {
                Vec2 a;
                // Stretch zeroes the size beyond the anchors so the rect fills its parent, and
                // leaves the pivot as it was. A "size" key is read later and still applies.
                if (k->is_string() && k->get<std::string>() == "stretch") { rt->anchorMin = {0, 0}; rt->anchorMax = {1, 1}; rt->sizeBeyondAnchors = {0, 0}; continue; }
                if (!k->is_string() || !AnchorPreset(k->get<std::string>(), a))
                    return Fail(it.file, it.path, "rect.anchor: expected one of center, top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight, stretch");
                rt->anchorMin = rt->anchorMax = rt->pivot = a;
            } else if (key == "anchorMin" || key == "anchorMax" || key == "pivot" || key == "pos" || key == "size") {
                if (!ReadVec(*k, f, 2)) return Fail(it.file, it.path, "rect." + key + ": expected [x, y]");
                Vec2 v{f[0], f[1]};
                if (key == "anchorMin") rt->anchorMin = v;
                else if (key == "anchorMax") rt->anchorMax = v;
                else if (key == "pivot") rt->pivot = v;
                else if (key == "pos") rt->anchoredPosition = v;
                else rt->sizeBeyondAnchors = v;
            } else if (key == "rotation") {
                if (!k->is_number()) return Fail(it.file, it.path, "rect.rotation: expected degrees");
                rt->SetLocalRotation(EulerDegrees({0, 0, k->get<float>()}));
            } else if (key == "scale") {
                // UI objects scale in the plane, so z stays 1 in both forms.
                if (k->is_number()) { float s = k->get<float>(); rt->SetLocalScale({s, s, 1}); }
                else if (ReadVec(*k, f, 2)) rt->SetLocalScale({f[0], f[1], 1});
                else return Fail(it.file, it.path, "rect.scale: expected a number or [x, y]");
            } else {
                return Fail(it.file, it.path, "rect: unknown key '" + key + "'");
            }
        }
        rt->SetLocalPosition(rt->localPosition());  // mark for layout
    }
    return true;
}

// Finds or adds the component for each entry and queues its fields; the values are read later by
// Assign. With mergeByType, an entry first looks for a component of the prefab that has not been
// claimed yet. Without it, each entry adds a component, apart from the transform types.
bool SceneBuild::AddComponents(const json& list, SceneObject* go, Scope* scope, const std::string& path, const std::string& file,
                               bool mergeByType, std::vector<bool>* matched) {
    for (size_t i = 0; i < list.size(); ++i) {
        const json& cj = list[i];
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            return Fail(file, path, "components[" + std::to_string(i) + "]: expected {\"type\": \"Name\", ...}");
        std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = Registry::Get().Find(typeName);
        if (!type) return Fail(file, path, "unknown component type '" + typeName + "'");
        Component* c = nullptr;
        if (mergeByType && matched) {
            auto& comps = go->components();
            for (size_t k = 0; k < comps.size(); ++k) {
                // The size test leaves out components added during this same call, which have no
                // flag. The type must be exactly the same; a derived type does not match.
                if (k < matched->size() && !(*matched)[k] && comps[k]->Type() == type) {
                    (*matched)[k] = true;
                    c = comps[k].get();
                    break;
                }
            }
        }
        // The object has had its transform since creation, so such an entry configures that one
        // and never adds a second.
        if (!c && (typeName == "Transform" || typeName == "UiRect")) c = go->transform();
        if (!c) {
            // A type without a factory can still be configured when the object already has it, but
            // not added by name.
            if (!type->factory) return Fail(file, path, "component type '" + typeName + "' cannot be added");
            c = go->AddOfType(type);
        }
        // Keys come in sorted order, so the fields of one entry are set alphabetically and not as
        // written in the file.
        for (auto k = cj.begin(); k != cj.end(); ++k) {
            if (k.key() == "type") continue;
            if (k.key() == "enabled") {
                if (!k->is_boolean()) return Fail(file, path, typeName + ".enabled: expected true or false");
                // Set at once instead of being queued, so the component is already enabled or
                // disabled when its fields are assigned.
                c->SetEnabled(k->get<bool>());
                continue;
            }
            const FieldInfo* f = type->FindField(k.key());
            if (!f) {
                std::string known;
                // Walks up the base types so that inherited fields are listed too.
                for (const TypeRecord* t = type; t; t = t->base)
                    if (const TypeInfo* info = InfoOf(t))
                        for (auto& fi : info->fields) known += (known.empty() ? "" : ", ") + fi.name;
                return Fail(file, path, typeName + ": unknown field '" + k.key() + "'" + (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
            }
            assignments_.push_back({c, f, &k.value(), scope, path, file});
        }
    }
    return true;
}

bool SceneBuild::MayLoadAsset(const Assignment& a) const {
    // Records (quiz questions with their pictures) may hold assets the field types do not show.
    if (a.field->typeName.find("record") != std::string::npos) return true;
    const std::type_index type = a.field->assetType;
    // An asset type of void marks a field that names no asset.
    if (type == typeid(void)) return false;
    auto unloaded = [&](const json& v) { return v.is_string() && !Assets::Get().IsLoaded(type, v.get<std::string>()); };
    // One asset not yet loaded is enough to make the whole list count as slow.
    if (a.value->is_array()) return std::any_of(a.value->begin(), a.value->end(), unloaded);
    return unloaded(*a.value);
}

// The type and name pairs to decode ahead, in field order. A name used by several fields appears
// several times.
std::vector<std::pair<std::type_index, std::string>> SceneBuild::AssetNames() const {
    std::vector<std::pair<std::type_index, std::string>> out;
    for (const Assignment& a : assignments_) {
        const std::type_index type = a.field->assetType;
        if (type == typeid(void)) continue;
        auto add = [&](const json& v) {
            if (v.is_string()) out.emplace_back(type, v.get<std::string>());
        };
        if (a.value->is_array())
            for (const json& v : *a.value) add(v);
        else
            add(*a.value);
    }
    return out;
}

// The field's own reader converts the JSON and stores it in the component; references go through
// the context to the scope the value was written in.
bool SceneBuild::Assign(const Assignment& a) {
    std::function<SceneObject*(const std::string&)> find = [&](const std::string& id) { return a.scope->Find(id); };
    ScopeContext ctx(find);
    std::string err;
    if (!a.field->read(a.component, *a.value, ctx, err))
        return Fail(a.file, a.path, a.component->TypeName() + "." + a.field->name + ": " + err);
    return true;
}

// Runs after all fields are set, because a type's check may look at their values.
bool SceneBuild::CheckRequirements() {
    for (SceneObject* go : built_) {
        for (auto& c : go->components()) {
            // Goes through the base types too, so a derived component must also meet the
            // requirements and checks of its bases.
            for (const TypeRecord* r = c->Type(); r; r = r->base) {
                const TypeInfo* t = InfoOf(r);
                if (!t) continue;
                for (auto& req : t->requires_) {
                    const TypeInfo* rt = Registry::Get().Find(req);
                    bool ok = false;
                    // A component derived from the required type is accepted as well. A required
                    // name that is not registered can never be met and shows as "?" in the error.
                    for (auto& o : go->components()) ok |= o->Type() && rt && o->Type()->IsA(rt);
                    if (!ok) return Fail(name_, go->Path(), c->TypeName() + " needs a " + (rt ? rt->name : std::string("?")) + " on the same object");
                }
                std::string err;
                if (t->check && !t->check(c.get(), err)) return Fail(name_, go->Path(), c->TypeName() + ": " + err);
            }
        }
    }
    return true;
}

// Destroys through the roots only; built_ also lists their descendants, so it is just emptied.
// With both lists cleared, a second call does nothing.
void SceneBuild::DiscardBuilt() {
    World& w = World::Get();
    for (SceneObject* go : roots_)
        if (Object::Resolve(go->Id())) w.DestroyNow(go);
    roots_.clear();
    built_.clear();
}

// Builds in one go into the active scene. When Step fails it has already discarded the objects, so
// only the log line is left to do here.
SceneObject* CreateFromPrefab(const std::string& assetName, Transform* parent) {
    SceneBuild b(assetName, World::Get().activeScene, parent);
    if (!b.StartPrefab(assetName) || !b.RunToEnd()) {
        Log::Error("CreateFromPrefab: " + b.Error());
        return nullptr;
    }
    SceneObject* go = b.Roots().empty() ? nullptr : b.Roots().front();
    // Play starts only when the whole tree is built, its fields are set and its checks have
    // passed.
    if (go) World::Get().EnterPlay(go);
    return go;
}

}  // namespace engine
