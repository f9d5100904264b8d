/*
 * Calls the operations that a scene has bound to an event, then the listeners added in code. Read
 * resolves each JSON entry to a target object, a component type and a method with its argument
 * already converted, so that firing does no parsing. Fire looks the component up again each time,
 * because objects and components may have gone since loading. Write turns the bindings back into
 * JSON.
 */
#include "engine/scene/Event.h"

#include "engine/core/SceneObject.h"

namespace engine {

namespace {
// CallLater walks a copy, since a call may change this event (a button that rebinds itself). The
// copies go into buffers kept per nesting depth (a call may invoke another event), so that a
// tap does not allocate once they have room.
std::vector<std::vector<EventBinding>>& CopyBuffers() {
    static std::vector<std::vector<EventBinding>> buffers;
    return buffers;
}
size_t gFireDepth = 0;
}  // namespace

void EventList::Fire(const Value& dynamicArg) const {
    // Nested events each use the buffer of their own depth: one fired from inside an outermost
    // call finds gFireDepth at 1 and leaves buffer 0 alone.
    if (CopyBuffers().size() <= gFireDepth) CopyBuffers().resize(gFireDepth + 1);
    // Taken by index: a nested CallLater may grow the list of buffers.
    const size_t depth = gFireDepth++;
    CopyBuffers()[depth].assign(bindings.begin(), bindings.end());
    // A destructor does the clean-up, so the depth is restored on the early return and when a call
    // throws. It stays raised while the listeners run too.
    struct Leave {
        size_t depth;
        ~Leave() {
            CopyBuffers()[depth].clear();  // no copies keep their targets' assets alive
            --gFireDepth;
        }
    } leave{depth};
    for (size_t i = 0; i < CopyBuffers()[depth].size(); ++i) {
        const EventBinding& b = CopyBuffers()[depth][i];
        SceneObject* go = b.target.Get();
        if (!go || go->IsDestroying()) continue;
        // SetActive acts on the object itself, so it is handled before the search for a component.
        if (b.setActive) {
            go->SetActive(b.dynamic ? dynamicArg.b : b.arg.b);
            continue;
        }
        if (!b.method) continue;
        Component* c = nullptr;
        // The first live component of the bound type, or of one derived from it, receives the
        // call; when there is none the binding is skipped.
        for (auto& comp : go->components())
            if (!comp->IsDestroying() && comp->Type() && comp->Type()->IsA(b.type)) { c = comp.get(); break; }
        if (!c) continue;
        b.method->call(c, b.dynamic ? dynamicArg : b.arg);
    }
    if (listeners_.empty()) return;
    // Listeners are copied after the bindings have run, so one added by a binding is called this
    // time, while one added or removed by another listener takes effect at the next Fire.
    auto listenersCopy = listeners_;
    for (auto& l : listenersCopy) l(dynamicArg);
}

bool FieldTraits<EventList>::Read(const Json& j, EventList& v, LoadContext& ctx, std::string& err) {
    if (!j.is_array()) return detail::Fail(err, "expected a list of {target, component, method, arg}");
    // Bindings gather here and reach v only at the end, so an error in any entry leaves v's
    // bindings as they were.
    EventList out;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        std::string where = "[" + std::to_string(i) + "]: ";
        if (!e.is_object()) return detail::Fail(err, where + "expected {target, component, method, arg}");
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg" && it.key() != "dynamic")
                return detail::Fail(err, where + "unknown key '" + it.key() + "'");
        if (!e.contains("target") || !e["target"].is_string()) return detail::Fail(err, where + "'target' must be \"@id\"");
        if (!e.contains("component") || !e["component"].is_string()) return detail::Fail(err, where + "'component' must name a type");
        if (!e.contains("method") || !e["method"].is_string()) return detail::Fail(err, where + "'method' must name an operation");
        EventBinding b;
        std::string e2;
        SceneObject* go = ctx.ResolveId(e["target"].get<std::string>(), e2);
        if (!go) return detail::Fail(err, where + e2);
        std::string typeName = e["component"].get<std::string>();
        if (typeName == "SceneObject") {
            std::string m = e["method"].get<std::string>();
            if (m != "SetActive") return detail::Fail(err, where + "a SceneObject binding can only call SetActive (true or false)");
            b.dynamic = e.value("dynamic", false);
            // A dynamic binding takes its value from Fire, so only a fixed one must carry a
            // boolean.
            if (!b.dynamic && (!e.contains("arg") || !e["arg"].is_boolean()))
                return detail::Fail(err, where + "SceneObject.SetActive takes true or false");
            if (!b.dynamic) b.arg = Value::Bool(e["arg"].get<bool>());
            b.setActive = true;
            b.target = go;
            out.bindings.push_back(std::move(b));
            continue;
        }
        b.type = Registry::Get().Find(typeName);
        if (!b.type) return detail::Fail(err, where + "unknown component type '" + typeName + "'");
        Component* target = nullptr;
        for (auto& comp : go->components())
            if (comp->Type() && comp->Type()->IsA(b.type)) { target = comp.get(); break; }
        if (!target) return detail::Fail(err, where + "object '" + go->name + "' has no " + typeName);
        std::string methodName = e["method"].get<std::string>();
        b.dynamic = e.value("dynamic", false);
        // A missing argument is read as null, and the method's reader decides whether that is
        // acceptable.
        const Json arg = e.contains("arg") ? e["arg"] : Json(nullptr);
        // Pick the overload that accepts the given argument.
        const MethodRecord* chosen = nullptr;
        std::string argErr;
        // The search goes from the component's own type towards its bases, so an operation on the
        // derived type wins over one of the same name further up.
        for (const TypeRecord* t = target->Type(); t && !chosen; t = t->base)
            for (const MethodRecord& m : t->methods) {
                if (m.name != methodName) continue;
                // There is no value to test yet, so the first method of that name is taken.
                if (b.dynamic) { chosen = &m; break; }
                const TypeInfo* info = InfoOf(t);
                const ArgReader* read = info ? info->ReaderOf(m) : nullptr;
                if (!read) continue;
                Value val;
                std::string ae;
                // For a fixed argument the first overload whose reader accepts it wins, and the
                // converted value is stored for Fire.
                if ((*read)(arg, ctx, val, ae)) { chosen = &m; b.arg = val; break; }
                argErr = ae;
            }
        // A reader's message means the name exists but refused the argument; the last such reason
        // is reported. Without one, the operation is reported as unknown.
        if (!chosen) {
            if (!argErr.empty()) return detail::Fail(err, where + typeName + "." + methodName + ": " + argErr);
            return detail::Fail(err, where + typeName + " has no operation '" + methodName + "'");
        }
        b.method = chosen;
        b.target = go;
        out.bindings.push_back(std::move(b));
    }
    v.bindings = std::move(out.bindings);
    return true;
}

Json FieldTraits<EventList>::Write(const EventList& v) {
    Json a = Json::array();
    for (auto& b : v.bindings) {
        Json e;
        // A target that is gone, or a type or method that is unset, is written as a placeholder
        // instead of being followed.
        e["target"] = b.target ? "@" + b.target->name : std::string("(missing)");
        e["component"] = b.setActive ? "SceneObject" : (b.type ? b.type->name : "?");
        e["method"] = b.setActive ? "SetActive" : (b.method ? b.method->name : "?");
        a.push_back(e);
    }
    return a;
}

}  // namespace engine
