#include "engine/scene/Reflection.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n, ArgKind arg) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == n && m.arg == arg) return &m;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

Registry& Registry::Get() {
    static Registry r;
    return r;
}

TypeInfo& Registry::Add(std::string name, std::type_index t, std::type_index base) {
    if (auto it = byType_.find(t); it != byType_.end()) return *it->second;  // registered twice: keep one
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cppType = t;
    if (auto it = byType_.find(base); it != byType_.end()) info->base = it->second;
    TypeInfo* p = info.get();
    // A second type under a taken name would silently take over every scene that names it.
    if (auto it = byName_.find(p->name); it != byName_.end())
        Log::Error("Registry: the name '" + p->name + "' is already registered for another type; scenes cannot name this one. "
                   "Register it under a name of its own");
    else
        byName_[p->name] = p;
    byType_.emplace(t, p);
    types_.push_back(std::move(info));
    return *p;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeInfoFor(const std::type_info& t) { return Registry::Get().Find(std::type_index(t)); }

std::string ComponentTypeNameOf(const std::type_info& t) {
    const TypeInfo* i = Registry::Get().Find(std::type_index(t));
    return i ? i->name : std::string("Component");
}

const MethodInfo* FindMethod(const Component* c, std::string_view name) {
    return c && c->Type() ? c->Type()->FindMethod(name) : nullptr;
}

const char* ArgKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "none";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::Bool: return "bool";
        case ArgKind::String: return "string";
        case ArgKind::Object: return "object";
        case ArgKind::Asset: return "asset";
    }
    return "?";
}

namespace {
bool ParseHex(const std::string& s, Color& c) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    auto byte = [&](size_t i, float& out) {
        unsigned v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char ch = s[k];
            v <<= 4;
            if (ch >= '0' && ch <= '9') v |= unsigned(ch - '0');
            else if (ch >= 'a' && ch <= 'f') v |= unsigned(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F') v |= unsigned(ch - 'A' + 10);
            else return false;
        }
        out = float(v) / 255.0f;
        return true;
    };
    c.a = 1;
    return byte(1, c.r) && byte(3, c.g) && byte(5, c.b) && (s.size() == 7 || byte(7, c.a));
}
}  // namespace

bool FieldTraits<Color>::Read(const nlohmann::json& j, Color& v, LoadContext&, std::string& err) {
    if (j.is_string()) {
        if (ParseHex(j.get<std::string>(), v)) return true;
        return detail::Fail(err, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]");
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return detail::Fail(err, "expected a colour \"#rrggbb\" or [r, g, b(, a)]");
    float f[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return detail::Fail(err, "expected colour channels as numbers in 0..1");
        f[i] = j[i].get<float>();
    }
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

bool FieldTraits<Quat>::Read(const nlohmann::json& j, Quat& v, LoadContext&, std::string& err) {
    float f[4];
    if (j.is_array() && j.size() == 3) {
        if (!detail::ReadFloats(j, f, 3, err)) return false;
        v = EulerDegrees({f[0], f[1], f[2]});
        return true;
    }
    if (j.is_array() && j.size() == 4) {
        if (!detail::ReadFloats(j, f, 4, err)) return false;
        v = glm::normalize(Quat(f[3], f[0], f[1], f[2]));
        return true;
    }
    return detail::Fail(err, "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
}

}  // namespace engine
