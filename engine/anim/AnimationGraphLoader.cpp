// Reads controller files. Every check names the JSON pointer of the offending value, so an
// asset author can go straight to it; the first problem found refuses the whole asset.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/JsonDepth.h"
#include "engine/anim/AnimationGraph.h"
#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

// Builds one graph from JSON text. Run reads the parameters first and then each layer, and a layer
// reads its states before its transitions, because names are resolved to indices in what was
// stored earlier. A reader that finds a problem records it through Fail and returns false, which
// its callers pass straight up. An instance serves one Run, since error_ is not cleared between
// runs.
class AnimationGraphLoader {
public:
    explicit AnimationGraphLoader(std::string_view source) : source_(source) {}

    std::shared_ptr<const AnimationGraph> Run(std::string_view text, std::string* error);

private:
    using Asset = AnimationGraph;

    // Keeps only the first problem and returns false, so that a check can end with "return
    // Fail(...)". An empty path means the document root and is printed as "/".
    bool Fail(const std::string& path, const std::string& problem) {
        if (error_.empty()) error_ = source_ + ": " + (path.empty() ? std::string("/") : path) + ": " + problem;
        return false;
    }

    bool OnlyKeys(const json& obj, const std::string& path, std::initializer_list<const char*> allowed);
    // In these helpers a missing optional key counts as success and leaves the output untouched,
    // so the defaults are the initial values of the structs in AnimationGraph.h.
    bool ReadString(const json& obj, const std::string& path, const char* key, bool required, std::string* out);
    bool ReadNumber(const json& obj, const std::string& path, const char* key, bool required, float* out);
    bool ReadBool(const json& obj, const std::string& path, const char* key, bool* out);
    const json* ReadArray(const json& obj, const std::string& path, const char* key, bool required);
    bool ReadFloatParameter(const json& obj, const std::string& path, const char* key, int* out);

    bool ReadParameters(const json& root);
    bool ReadLayer(const json& node, const std::string& path, int index);
    bool ReadState(const json& node, const std::string& path, Asset::State* state);
    bool ReadTransition(const json& node, const std::string& path, Asset::Layer* layer);
    bool ReadCondition(const json& node, const std::string& path, Asset::Condition* condition);

    std::string source_;
    std::string error_;
    // Writable only while loading; Run gives it out as a pointer to const.
    std::shared_ptr<Asset> asset_;
};

namespace {

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Checks the range before a double is narrowed: 1e39 is a finite double but lies beyond the
// largest float, about 3.4e38.
bool FitsFloat(double v) {
    return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}

// "line L, column C" of a byte offset, for syntax errors that have no JSON path yet.
std::string LineColumn(std::string_view text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

bool AnimationGraphLoader::OnlyKeys(const json& obj, const std::string& path,
                                        std::initializer_list<const char*> allowed) {
    // The value must be an object, as key() throws for other JSON types; callers test is_object()
    // first. Keys come in sorted order, so with several unknown keys the alphabetically first is
    // reported.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
        if (!known) {
            std::string list;
            for (const char* k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
            return Fail(path + "/" + it.key(), "unknown key " + Quote(it.key()) + "; expected one of: " + list);
        }
    }
    return true;
}

bool AnimationGraphLoader::ReadString(const json& obj, const std::string& path, const char* key,
                                          bool required, std::string* out) {
    auto it = obj.find(key);
    if (it == obj.end()) return required ? Fail(path, std::string("missing ") + Quote(key) + "; add it") : true;
    // Empty strings are refused so that callers can read an empty result as "key not given";
    // ReadFloatParameter and the "entry" lookup depend on that.
    if (!it->is_string() || it->get_ref<const std::string&>().empty())
        return Fail(path + "/" + key, "expected a non-empty string");
    *out = it->get<std::string>();
    return true;
}

bool AnimationGraphLoader::ReadNumber(const json& obj, const std::string& path, const char* key,
                                          bool required, float* out) {
    auto it = obj.find(key);
    if (it == obj.end()) return required ? Fail(path, std::string("missing ") + Quote(key) + "; add it") : true;
    // Integers pass too, so "length": 1 is as good as 1.0. The range is tested on the double,
    // before the conversion to float.
    if (!it->is_number() || !FitsFloat(it->get<double>()))
        return Fail(path + "/" + key, "expected a finite number");
    *out = it->get<float>();
    return true;
}

bool AnimationGraphLoader::ReadBool(const json& obj, const std::string& path, const char* key, bool* out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) return Fail(path + "/" + key, "expected true or false");
    *out = it->get<bool>();
    return true;
}

const json* AnimationGraphLoader::ReadArray(const json& obj, const std::string& path, const char* key,
                                                bool required) {
    // Stands in for an optional array that is absent, so callers loop over it without a special
    // case. It is static because its address is returned. A null result therefore means that Fail
    // has already recorded a problem.
    static const json kEmpty = json::array();
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) Fail(path, std::string("missing ") + Quote(key) + "; add it");
        return required ? nullptr : &kEmpty;
    }
    if (!it->is_array()) {
        Fail(path + "/" + key, "expected an array");
        return nullptr;
    }
    // Points into the parsed document, so it is valid only while the root object in Run lives.
    return &*it;
}

bool AnimationGraphLoader::ReadFloatParameter(const json& obj, const std::string& path, const char* key,
                                                  int* out) {
    // Resolves an optional parameter name to its index. A missing key leaves *out at its initial
    // -1, meaning no parameter. ReadParameters must have finished, because the lookup needs the
    // sorted table.
    std::string name;
    if (!ReadString(obj, path, key, false, &name)) return false;
    if (name.empty()) return true;
    int index = asset_->FindParameter(name);
    if (index < 0)
        return Fail(path + "/" + key, "unknown parameter " + Quote(name) + "; declare it in \"parameters\" or fix the name");
    if (asset_->parameters_[static_cast<size_t>(index)].type != AnimationParameterType::Float)
        return Fail(path + "/" + key, "parameter " + Quote(name) + " is a " +
                                          AnimationParameterTypeName(asset_->parameters_[static_cast<size_t>(index)].type) +
                                          "; this needs a float parameter");
    *out = index;
    return true;
}

// Fills the parameter list in file order; a parameter's position there is the index that states
// and conditions refer to.
bool AnimationGraphLoader::ReadParameters(const json& root) {
    const json* list = ReadArray(root, "", "parameters", false);
    if (!list) return false;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string path = "/parameters/" + std::to_string(i);
        const json& node = (*list)[i];
        if (!node.is_object()) return Fail(path, "expected an object");
        if (!OnlyKeys(node, path, {"name", "type", "default"})) return false;
        Asset::Parameter p;
        std::string type;
        if (!ReadString(node, path, "name", true, &p.name) || !ReadString(node, path, "type", true, &type)) return false;
        if (type == "float") p.type = AnimationParameterType::Float;
        else if (type == "int") p.type = AnimationParameterType::Int;
        else if (type == "bool") p.type = AnimationParameterType::Bool;
        else if (type == "trigger") p.type = AnimationParameterType::Trigger;
        else return Fail(path + "/type", "unknown type " + Quote(type) + "; use float, int, bool or trigger");

        // Without a "default" the zeros from the struct stay in place.
        auto def = node.find("default");
        if (def != node.end()) {
            const std::string dpath = path + "/default";
            switch (p.type) {
                case AnimationParameterType::Float:
                    if (!def->is_number() || !FitsFloat(def->get<double>())) return Fail(dpath, "expected a finite number");
                    p.defaultFloat = def->get<float>();
                    break;
                case AnimationParameterType::Int:
                    // A value written as 1.0 is refused, because the parser stores it as a
                    // floating-point number. Comparing as double is exact for the whole 32-bit
                    // range and also catches larger values before they are narrowed.
                    if (!def->is_number_integer() || def->get<double>() < std::numeric_limits<int32_t>::min() ||
                        def->get<double>() > std::numeric_limits<int32_t>::max())
                        return Fail(dpath, "expected a 32-bit integer");
                    p.defaultInt = def->get<int32_t>();
                    break;
                case AnimationParameterType::Bool:
                case AnimationParameterType::Trigger:
                    if (!def->is_boolean()) return Fail(dpath, "expected true or false");
                    // Bool and trigger share the integer field, as 0 or 1.
                    p.defaultInt = def->get<bool>() ? 1 : 0;
                    break;
            }
        }
        p.hash = AnimationHashOf(p.name);
        // Walks the list instead of using FindParameter, whose table is not sorted until the loop
        // is done. Equal hashes are refused even for different names, since a lookup by hash could
        // not tell them apart.
        for (const Asset::Parameter& other : asset_->parameters_) {
            if (other.name == p.name)
                return Fail(path + "/name", "parameter " + Quote(p.name) + " is declared twice; remove one");
            if (other.hash == p.hash)
                return Fail(path + "/name", "parameter " + Quote(p.name) + " has the same id as " + Quote(other.name) +
                                                "; rename one");
        }
        // Zero is what an unset hash field holds, so no declared name may have it.
        if (p.hash == 0) return Fail(path + "/name", "the name " + Quote(p.name) + " hashes to the null id; rename it");
        // The size before the push is the index this parameter is about to get: the third one is
        // entered as (hash, 2).
        asset_->parameterLookup_.emplace_back(p.hash, static_cast<int>(asset_->parameters_.size()));
        asset_->parameters_.push_back(std::move(p));
    }
    // FindByHash does a binary search, so this must happen before any state or condition looks up
    // a parameter.
    std::sort(asset_->parameterLookup_.begin(), asset_->parameterLookup_.end());
    return true;
}

// Fills a state that the caller passes in with its default values. Whether name and hash are
// unique in the layer is checked by ReadLayer, which knows the other states.
bool AnimationGraphLoader::ReadState(const json& node, const std::string& path, Asset::State* s) {
    if (!node.is_object()) return Fail(path, "expected an object");
    if (!OnlyKeys(node, path, {"name", "length", "loop", "speed", "speedParameter", "pose", "blend", "rootMotion"}))
        return false;
    if (!ReadString(node, path, "name", true, &s->name)) return false;
    // ReadTransition tests "from" against this name before it looks for states, so a state called
    // that could never be a source.
    if (s->name == Asset::AnyStateName)
        return Fail(path + "/name", "\"Any State\" is reserved for transitions; rename the state");
    if (!ReadNumber(node, path, "length", true, &s->length)) return false;
    // Tested after the narrowing to float: 1e-50 is positive in the file but becomes 0 as a float,
    // and is refused here.
    if (!(s->length > 0.0f)) return Fail(path + "/length", "the clip length must be above 0 seconds");
    if (!ReadBool(node, path, "loop", &s->loop) || !ReadNumber(node, path, "speed", false, &s->speed) ||
        !ReadFloatParameter(node, path, "speedParameter", &s->speedParameter))
        return false;

    const bool hasPose = node.contains("pose"), hasBlend = node.contains("blend");
    // Equal flags mean that both keys are given or neither is.
    if (hasPose == hasBlend) return Fail(path, "give exactly one of \"pose\" or \"blend\"");
    if (hasPose) {
        Asset::BlendPoint point;
        if (!ReadString(node, path, "pose", true, &point.pose)) return false;
        point.poseHash = AnimationHashOf(point.pose);
        // A single pose is stored as a list of one with blendParameter left at -1, so "poses" is
        // filled in either case.
        s->poses.push_back(std::move(point));
    } else {
        const std::string bpath = path + "/blend";
        const json& blend = node["blend"];
        if (!blend.is_object()) return Fail(bpath, "expected an object");
        if (!OnlyKeys(blend, bpath, {"parameter", "poses"})) return false;
        // ReadFloatParameter accepts a missing key. Without this test the state would keep
        // blendParameter at -1, which marks a single pose, while holding several.
        if (!blend.contains("parameter")) return Fail(bpath, "missing \"parameter\"; add it");
        if (!ReadFloatParameter(blend, bpath, "parameter", &s->blendParameter)) return false;
        const json* poses = ReadArray(blend, bpath, "poses", true);
        if (!poses) return false;
        if (poses->size() < 2) return Fail(bpath + "/poses", "a blend needs at least two poses; use \"pose\" for one");
        for (size_t i = 0; i < poses->size(); ++i) {
            const std::string ppath = bpath + "/poses/" + std::to_string(i);
            const json& p = (*poses)[i];
            if (!p.is_object()) return Fail(ppath, "expected an object");
            if (!OnlyKeys(p, ppath, {"at", "pose"})) return false;
            Asset::BlendPoint point;
            if (!ReadNumber(p, ppath, "at", true, &point.at) || !ReadString(p, ppath, "pose", true, &point.pose))
                return false;
            // Compared as floats, so two values that differ in the file but round to the same
            // float are refused too. With "at" values 0, 0.5, 0.5 the third point fails; the first
            // has no predecessor to compare with.
            if (!s->poses.empty() && !(point.at > s->poses.back().at))
                return Fail(ppath + "/at", "blend points must have strictly increasing \"at\" values");
            point.poseHash = AnimationHashOf(point.pose);
            s->poses.push_back(std::move(point));
        }
    }

    auto rm = node.find("rootMotion");
    if (rm != node.end()) {
        const std::string rpath = path + "/rootMotion";
        if (!rm->is_object()) return Fail(rpath, "expected an object");
        if (!OnlyKeys(*rm, rpath, {"forward", "forwardParameter", "turn", "turnParameter"})) return false;
        if (!ReadNumber(*rm, rpath, "forward", false, &s->forwardSpeed) ||
            !ReadFloatParameter(*rm, rpath, "forwardParameter", &s->forwardParameter) ||
            !ReadNumber(*rm, rpath, "turn", false, &s->turnSpeed) ||
            !ReadFloatParameter(*rm, rpath, "turnParameter", &s->turnParameter))
            return false;
        // Without "forward" the base rate stays 0, and multiplying it by the parameter would give
        // no motion whatever its value, so the lone key is reported. The same holds for "turn"
        // below.
        if (rm->contains("forwardParameter") && !rm->contains("forward"))
            return Fail(rpath, "\"forwardParameter\" scales \"forward\"; give \"forward\" in m/s too");
        if (rm->contains("turnParameter") && !rm->contains("turn"))
            return Fail(rpath, "\"turnParameter\" scales \"turn\"; give \"turn\" in degrees/s too");
    }
    s->hash = AnimationHashOf(s->name);
    return true;
}

// Resolves the parameter first, because its type decides which modes are allowed and whether a
// threshold is needed.
bool AnimationGraphLoader::ReadCondition(const json& node, const std::string& path, Asset::Condition* c) {
    if (!node.is_object()) return Fail(path, "expected an object");
    if (!OnlyKeys(node, path, {"parameter", "mode", "threshold"})) return false;
    std::string name, mode;
    if (!ReadString(node, path, "parameter", true, &name) || !ReadString(node, path, "mode", true, &mode)) return false;
    c->parameter = asset_->FindParameter(name);
    if (c->parameter < 0)
        return Fail(path + "/parameter", "unknown parameter " + Quote(name) + "; declare it in \"parameters\" or fix the name");
    const AnimationParameterType type = asset_->parameters_[static_cast<size_t>(c->parameter)].type;

    struct ModeName { const char* name; AnimationConditionMode mode; };
    // Matching is case-sensitive: "greater" is an unknown mode.
    static constexpr ModeName kModes[] = {
        {"Greater", AnimationConditionMode::Greater}, {"Less", AnimationConditionMode::Less},
        {"Equals", AnimationConditionMode::Equals},   {"NotEqual", AnimationConditionMode::NotEqual},
        {"If", AnimationConditionMode::If},           {"IfNot", AnimationConditionMode::IfNot}};
    const ModeName* found = nullptr;
    for (const ModeName& m : kModes)
        if (mode == m.name) found = &m;
    if (!found) return Fail(path + "/mode", "unknown mode " + Quote(mode) + "; use Greater, Less, Equals, NotEqual, If or IfNot");
    c->mode = found->mode;

    const char* allowed = "";
    bool fits = false;
    // Sets both the verdict and the list of modes shown in the error. A trigger with "IfNot", for
    // example, is refused with the advice to use If.
    switch (type) {
        case AnimationParameterType::Float:
            fits = c->mode == AnimationConditionMode::Greater || c->mode == AnimationConditionMode::Less;
            allowed = "Greater or Less";
            break;
        case AnimationParameterType::Int:
            // Stated by exclusion, so a mode added to the enum would be accepted for int
            // parameters unless it is named here.
            fits = c->mode != AnimationConditionMode::If && c->mode != AnimationConditionMode::IfNot;
            allowed = "Equals, NotEqual, Greater or Less";
            break;
        case AnimationParameterType::Bool:
            fits = c->mode == AnimationConditionMode::If || c->mode == AnimationConditionMode::IfNot;
            allowed = "If or IfNot";
            break;
        case AnimationParameterType::Trigger:
            fits = c->mode == AnimationConditionMode::If;
            allowed = "If";
            break;
    }
    if (!fits)
        return Fail(path + "/mode", "mode " + Quote(mode) + " does not fit the " + AnimationParameterTypeName(type) +
                                        " parameter " + Quote(name) + "; use " + allowed);

    const bool wantsThreshold = type == AnimationParameterType::Float || type == AnimationParameterType::Int;
    auto th = node.find("threshold");
    if (!wantsThreshold) {
        // OnlyKeys lets "threshold" through for every type, so an unneeded one has to be caught
        // here.
        if (th != node.end()) return Fail(path + "/threshold", std::string("mode ") + Quote(mode) + " takes no threshold; remove it");
        return true;
    }
    if (th == node.end()) return Fail(path, "missing \"threshold\"; add it");
    if (type == AnimationParameterType::Int) {
        if (!th->is_number_integer() || th->get<double>() < std::numeric_limits<int32_t>::min() ||
            th->get<double>() > std::numeric_limits<int32_t>::max())
            return Fail(path + "/threshold", "the int parameter " + Quote(name) + " needs an integer threshold");
        c->intThreshold = th->get<int32_t>();
        // The float copy is exact only up to 2^24 in magnitude: 16777217 is stored as 16777216.
        // intThreshold keeps the exact value.
        c->threshold = static_cast<float>(c->intThreshold);
    } else {
        if (!ReadNumber(node, path, "threshold", true, &c->threshold)) return false;
    }
    return true;
}

// Needs the layer's states complete and stateLookup sorted. Adds the transition to the layer, and
// its conditions to the list that all transitions of the layer share.
bool AnimationGraphLoader::ReadTransition(const json& node, const std::string& path, Asset::Layer* layer) {
    if (!node.is_object()) return Fail(path, "expected an object");
    if (!OnlyKeys(node, path, {"from", "to", "exitTime", "duration", "offset", "canTransitionToSelf", "conditions"}))
        return false;
    std::string from, to;
    if (!ReadString(node, path, "from", true, &from) || !ReadString(node, path, "to", true, &to)) return false;
    Asset::Transition t;
    if (from == Asset::AnyStateName) {
        t.from = Asset::AnyState;
    } else {
        t.from = layer->FindState(AnimationHashOf(from));
        // FindState compares hashes only. Comparing the name as well keeps an undeclared name from
        // being bound to a state that happens to have the same hash.
        if (t.from < 0 || layer->states[static_cast<size_t>(t.from)].name != from)
            return Fail(path + "/from", "no state " + Quote(from) + " in this layer; fix the name or use \"Any State\"");
    }
    t.to = layer->FindState(AnimationHashOf(to));
    if (t.to < 0 || layer->states[static_cast<size_t>(t.to)].name != to)
        return Fail(path + "/to", "no state " + Quote(to) + " in this layer; fix the name");

    // Presence is recorded in its own flag, because 0 is a valid exit time. There is no upper
    // limit: normalized time keeps growing past 1, so 2.5 is accepted.
    if (node.contains("exitTime")) {
        if (t.from == Asset::AnyState)
            return Fail(path + "/exitTime", "\"Any State\" transitions have no exit time; remove it or start from a state");
        if (!ReadNumber(node, path, "exitTime", true, &t.exitTime)) return false;
        if (t.exitTime < 0.0f) return Fail(path + "/exitTime", "the exit time must be 0 or more");
        t.hasExitTime = true;
    }
    if (!ReadNumber(node, path, "duration", false, &t.duration)) return false;
    if (t.duration < 0.0f) return Fail(path + "/duration", "the duration must be 0 or more seconds");
    if (!ReadNumber(node, path, "offset", false, &t.offset)) return false;
    if (t.offset < 0.0f || t.offset >= 1.0f) return Fail(path + "/offset", "the offset is normalized: use 0 up to (not including) 1");
    // Tests for the key and not its value, so even an explicit true is refused on a transition
    // that starts from a named state.
    if (node.contains("canTransitionToSelf") && t.from != Asset::AnyState)
        return Fail(path + "/canTransitionToSelf", "only \"Any State\" transitions use it; remove it");
    if (!ReadBool(node, path, "canTransitionToSelf", &t.canTransitionToSelf)) return false;

    const json* conditions = ReadArray(node, path, "conditions", false);
    if (!conditions) return false;
    // An absent array and an empty one are treated alike. With no exit time either, nothing would
    // say when the transition is to be taken.
    if (conditions->empty() && !t.hasExitTime)
        return Fail(path, "a transition needs conditions or an \"exitTime\"; add one");
    // The conditions of one transition lie side by side, so a start and a count describe them. If
    // the layer already holds 3 conditions and this transition adds 2, it gets first 3 and count
    // 2, covering indices 3 and 4.
    t.firstCondition = static_cast<uint32_t>(layer->conditions.size());
    for (size_t i = 0; i < conditions->size(); ++i) {
        Asset::Condition c;
        if (!ReadCondition((*conditions)[i], path + "/conditions/" + std::to_string(i), &c)) return false;
        layer->conditions.push_back(c);
    }
    t.conditionCount = static_cast<uint32_t>(conditions->size());
    layer->transitions.push_back(t);
    return true;
}

// Works on a local layer that is moved into the asset at the very end, so the list searched for
// duplicate names holds only finished layers. The order inside matters: states, sorted lookup,
// entry, transitions, then the grouping by source.
bool AnimationGraphLoader::ReadLayer(const json& node, const std::string& path, int index) {
    if (!node.is_object()) return Fail(path, "expected an object");
    if (!OnlyKeys(node, path, {"name", "weight", "entry", "states", "transitions"})) return false;
    Asset::Layer layer;
    if (!ReadString(node, path, "name", true, &layer.name)) return false;
    for (const Asset::Layer& other : asset_->layers_)
        if (other.name == layer.name) return Fail(path + "/name", "layer " + Quote(layer.name) + " is declared twice; rename one");
    if (!ReadNumber(node, path, "weight", false, &layer.weight)) return false;
    if (layer.weight < 0.0f || layer.weight > 1.0f) return Fail(path + "/weight", "the weight must be between 0 and 1");
    // Writing the weight 1 explicitly is accepted for layer 0; any other value is refused.
    if (index == 0 && layer.weight != 1.0f) return Fail(path + "/weight", "the base layer always has weight 1; remove it");

    const json* states = ReadArray(node, path, "states", true);
    if (!states) return false;
    if (states->empty()) return Fail(path + "/states", "a layer needs at least one state");
    for (size_t i = 0; i < states->size(); ++i) {
        const std::string spath = path + "/states/" + std::to_string(i);
        Asset::State s;
        if (!ReadState((*states)[i], spath, &s)) return false;
        for (const Asset::State& other : layer.states) {
            // The name is tested before the hash, because equal names have equal hashes too and
            // would otherwise get the less helpful message.
            if (other.name == s.name) return Fail(spath + "/name", "state " + Quote(s.name) + " is declared twice; rename one");
            if (other.hash == s.hash)
                return Fail(spath + "/name", "state " + Quote(s.name) + " has the same id as " + Quote(other.name) + "; rename one");
        }
        if (s.hash == 0) return Fail(spath + "/name", "the name " + Quote(s.name) + " hashes to the null id; rename it");
        layer.stateLookup.emplace_back(s.hash, static_cast<int>(layer.states.size()));
        layer.states.push_back(std::move(s));
    }
    // The entry lookup and ReadTransition both go through FindState, whose binary search needs
    // this order.
    std::sort(layer.stateLookup.begin(), layer.stateLookup.end());

    std::string entry;
    if (!ReadString(node, path, "entry", false, &entry)) return false;
    // Without an "entry" the index stays 0, the first state in the file.
    if (!entry.empty()) {
        layer.entry = layer.FindState(AnimationHashOf(entry));
        if (layer.entry < 0 || layer.states[static_cast<size_t>(layer.entry)].name != entry)
            return Fail(path + "/entry", "no state " + Quote(entry) + " in this layer; fix the name");
    }

    const json* transitions = ReadArray(node, path, "transitions", false);
    if (!transitions) return false;
    for (size_t i = 0; i < transitions->size(); ++i)
        if (!ReadTransition((*transitions)[i], path + "/transitions/" + std::to_string(i), &layer)) return false;

    // Group the transitions by source once, so the runtime walks only the ones that apply.
    const size_t stateCount = layer.states.size();
    // One slot more than there are states, so that the end of the last state's range can be read
    // as begin[s + 1] like the others.
    layer.stateTransitionBegin.assign(stateCount + 1, 0);
    // Counts the transitions of state s in slot s + 1. With three states and sources 0, 2, 0, Any
    // State, the slots become 0, 2, 0, 1 and transition 3 goes to the separate list.
    for (size_t i = 0; i < layer.transitions.size(); ++i) {
        const Asset::Transition& t = layer.transitions[i];
        if (t.from == Asset::AnyState) layer.anyStateTransitions.push_back(static_cast<uint32_t>(i));
        else ++layer.stateTransitionBegin[static_cast<size_t>(t.from) + 1];
    }
    // Running sums turn the counts into start positions: 0, 2, 0, 1 becomes 0, 2, 2, 3. State 1
    // then owns the empty range from 2 to 2, and the last slot is the total.
    for (size_t s = 0; s < stateCount; ++s) layer.stateTransitionBegin[s + 1] += layer.stateTransitionBegin[s];
    layer.stateTransitions.resize(layer.stateTransitionBegin[stateCount]);
    // A copy of the start positions serves as write cursors, since stateTransitionBegin itself
    // must keep its values.
    std::vector<uint32_t> fill(layer.stateTransitionBegin.begin(), layer.stateTransitionBegin.end() - 1);
    // Going through the transitions in file order keeps that order within each group. In the
    // example, state 0 gets transitions 0 and 2 and state 2 gets transition 1, so the result is 0,
    // 2, 1.
    for (size_t i = 0; i < layer.transitions.size(); ++i) {
        const Asset::Transition& t = layer.transitions[i];
        if (t.from != Asset::AnyState) layer.stateTransitions[fill[static_cast<size_t>(t.from)]++] = static_cast<uint32_t>(i);
    }
    asset_->layers_.push_back(std::move(layer));
    return true;
}

// Parses the text, checks it and builds the graph. Each failure ends in the one block near the end
// that logs and copies the message, so a refused asset gives a single log line.
std::shared_ptr<const AnimationGraph> AnimationGraphLoader::Run(std::string_view text, std::string* error) {
    asset_ = std::make_shared<Asset>();
    asset_->name_ = source_;
    json root;
    // Looks at the raw text before parsing. When it sets error_, the parse below is skipped and
    // root stays null.
    if (JsonNestedDeeperThan(text)) {
        error_ = source_ + ": " + JsonTooDeepMessage() + "; no controller needs that";
    }
    // parse_error derives from json::exception, so its handler has to come first.
    try {
        if (error_.empty()) root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // nlohmann's text repeats the position in its own words; keep only the reason.
        std::string what = e.what();
        size_t cut = what.find(": ", what.find("column"));
        std::string reason = cut == std::string::npos ? what : what.substr(cut + 2);
        // The parser counts bytes from 1, while LineColumn expects an offset from 0. The test for
        // 0 keeps the unsigned subtraction from wrapping round.
        error_ = source_ + ": " + LineColumn(text, e.byte == 0 ? 0 : e.byte - 1) + ": invalid JSON (" + reason +
                 "); fix the syntax";
    } catch (const json::exception& e) {
        // A number too large for a double: the parser gives no position for it.
        std::string what = e.what();
        // Drops the bracketed exception tag at the front of the library's message.
        size_t cut = what.find("] ");
        error_ = source_ + ": invalid JSON (" + (cut == std::string::npos ? what : what.substr(cut + 2)) +
                 "); fix the number";
    }
    bool ok = error_.empty();
    if (ok && !root.is_object()) ok = Fail("", "expected an object with \"parameters\" and \"layers\"");
    // The && chain stops at the first failure, and it puts the parameters before the layers that
    // refer to them.
    ok = ok && OnlyKeys(root, "", {"parameters", "layers"}) && ReadParameters(root);
    if (ok) {
        const json* layers = ReadArray(root, "", "layers", true);
        ok = layers != nullptr;
        if (ok && layers->empty()) ok = Fail("/layers", "layer 0 is required; add a layer with at least one state");
        // The index is passed along because layer 0, the base layer, has its own rule for the
        // weight.
        for (size_t i = 0; ok && i < layers->size(); ++i)
            ok = ReadLayer((*layers)[i], "/layers/" + std::to_string(i), static_cast<int>(i));
    }
    if (!ok) {
        Log::Error(error_);
        if (error) *error = error_;
        return nullptr;
    }
    // Clears what an earlier failed load may have left in the caller's string.
    if (error) error->clear();
    return asset_;
}

std::shared_ptr<const AnimationGraph> AnimationGraph::Parse(std::string_view json,
                                                                               std::string_view sourceName,
                                                                               std::string* error) {
    // A new loader for each call, so no error or half-built asset is carried over.
    return AnimationGraphLoader(sourceName).Run(json, error);
}

std::shared_ptr<const AnimationGraph> AnimationGraph::Load(const std::string& path,
                                                                              std::string* error) {
    // Binary mode leaves the bytes as they are in the file, so positions in syntax errors match it
    // on each platform.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::string line = path + ": cannot open the controller file; check the path";
        Log::Error(line);
        if (error) *error = line;
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The path becomes both the graph's Name() and the prefix of its error lines. An empty file
    // arrives as empty text and is refused as invalid JSON.
    return Parse(text.str(), path, error);
}

}  // namespace engine
