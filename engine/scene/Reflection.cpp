/*
 * Answers lookups over the core's TypeTable, narrowing its plain records to those with a scene
 * part, and parses the colour and rotation forms too long for the header. Registration first asks
 * Kept for an existing entry, and only then builds a TypeInfo and passes it to Add. Lookups hand
 * out borrowed pointers and give nullptr when nothing matches.
 */
#include "engine/scene/Reflection.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"

namespace engine {

// Walks from the type itself up to its bases, so a field in a derived type hides a base field of
// the same name. Records without a scene part are passed over, but their bases are still searched.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const TypeRecord* t = this; t; t = t->base)
        if (const TypeInfo* info = InfoOf(t))
            for (const FieldInfo& f : info->fields)
                if (f.name == n) return &f;
    return nullptr;
}

const ArgReader* TypeInfo::ReaderOf(const MethodRecord& m) const {
    // The match is by address: m must be an element of this type's own vector, not a copy. The
    // element at index 2 gets argReaders[2].
    if (methods.empty() || &m < methods.data() || &m >= methods.data() + methods.size()) return nullptr;
    size_t i = size_t(&m - methods.data());
    return i < argReaders.size() ? &argReaders[i] : nullptr;
}

Registry& Registry::Get() {
    static Registry r;
    return r;
}

TypeInfo* Registry::Kept(std::type_index t) const {
    // A null from the table stays null through the cast, so an unknown type and one recorded
    // without a scene part look alike to Register.
    return const_cast<TypeInfo*>(InfoOf(TypeTable::Get().Find(t)));
}

TypeInfo& Registry::Add(std::unique_ptr<TypeInfo> info, std::type_index base) {
    if (TypeTable::Get().Find(info->cppType)) {
        // Only a record made without the registry can be here (Kept found no scene part).
        Log::Error("Registry: '" + info->name + "' was recorded without its scene fields; scenes cannot name it");
        // The caller still needs a reference that stays valid, so the registry keeps the info.
        // Holding it by unique_ptr keeps its address fixed when the vector grows.
        unlisted_.push_back(std::move(info));
        return *unlisted_.back();
    }
    return static_cast<TypeInfo&>(TypeTable::Get().Add(std::move(info), base));
}

const TypeInfo* Registry::Find(std::string_view name) const { return InfoOf(TypeTable::Get().Find(name)); }

const TypeInfo* Registry::Find(std::type_index t) const { return InfoOf(TypeTable::Get().Find(t)); }

std::vector<const TypeInfo*> Registry::Types() const {
    std::vector<const TypeInfo*> out;
    for (const auto& r : TypeTable::Get().Records())
        if (const TypeInfo* info = InfoOf(r.get())) out.push_back(info);
    return out;
}

namespace {
bool ParseHex(const std::string& s, Color& c) {
    // Checking the length first keeps the later index reads within the string.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Reads two hex digits as one channel: "80" gives 8, then 8 * 16 + 0 = 128, and 128 / 255 is
    // about 0.502.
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
    // Set before parsing, so the six-digit form is opaque; the eight-digit form overwrites it.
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
    // The fourth entry stays 1 for a three-channel array. Channels are collected here first, so a
    // bad one leaves v unchanged.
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
        // The constructor takes w first while the file puts it last, hence f[3] in front.
        // Normalising brings rounded file values back to unit length.
        v = glm::normalize(Quat(f[3], f[0], f[1], f[2]));
        return true;
    }
    return detail::Fail(err, "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
}

}  // namespace engine
