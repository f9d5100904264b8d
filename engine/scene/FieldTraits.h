/*
 * Converts scene JSON to typed C++ members and back, choosing the conversion at compile time from
 * the member's type. TypeBuilder in Reflection.h wraps Read and Write in type-erased field
 * records, which hand the LoadContext down so that references can be resolved. Lists, references
 * and records delegate to the traits of what they contain. A failed Read returns false with the
 * reason in err, and lists and records put an index or key in front of it on the way out.
 * ArgTraits serves bound operations in two stages: Read turns JSON into a Value, and From unpacks
 * that Value when the operation is called.
 */
#pragma once
// How each kind of scene field is read from a scene file and written back (inspector, checker).
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <type_traits>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Asset.h"
#include "engine/core/Value.h"

namespace engine {

// What a field reader may ask of the loader: references by id and assets by name.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // "@id" -> the object with that id (null with an error when there is none).
    virtual SceneObject* ResolveId(const std::string& ref, std::string& error) = 0;
};

// Declared without a body, so registering a field of an unsupported type fails to compile. The
// second parameter leaves room for specialisations that match a family of types through enable_if.
template <class T, class = void>
struct FieldTraits;

namespace detail {
// The constant false result lets a reader report an error and leave in one return statement.
inline bool Fail(std::string& err, std::string msg) { err = std::move(msg); return false; }
// Needs exactly n numbers, and writes to out as it goes: with [1, 2, "x"] and n = 3, out[0] and
// out[1] are already set when it returns false.
inline bool ReadFloats(const nlohmann::json& j, float* out, int n, std::string& err) {
    if (!j.is_array() || int(j.size()) != n) return Fail(err, "expected an array of " + std::to_string(n) + " numbers");
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) return Fail(err, "expected an array of " + std::to_string(n) + " numbers");
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace detail

template <>
struct FieldTraits<int> {
    static std::string TypeName() { return "int"; }
    static bool Read(const nlohmann::json& j, int& v, LoadContext&, std::string& err) {
        // The test is on the JSON number's type, not its value: 2 is accepted, while 2.0 parses as
        // a float and is refused.
        if (!j.is_number_integer()) return detail::Fail(err, "expected an integer");
        v = j.get<int>();
        return true;
    }
    static nlohmann::json Write(const int& v) { return v; }
};
template <>
struct FieldTraits<float> {
    static std::string TypeName() { return "float"; }
    static bool Read(const nlohmann::json& j, float& v, LoadContext&, std::string& err) {
        // Whole numbers pass too, so a file may say 3 where 3.0 is meant.
        if (!j.is_number()) return detail::Fail(err, "expected a number");
        v = j.get<float>();
        return true;
    }
    static nlohmann::json Write(const float& v) { return v; }
};
template <>
struct FieldTraits<double> {
    // Shares the name "float" with the float traits, so the two precisions look the same to
    // whatever shows the type name.
    static std::string TypeName() { return "float"; }
    static bool Read(const nlohmann::json& j, double& v, LoadContext&, std::string& err) {
        if (!j.is_number()) return detail::Fail(err, "expected a number");
        v = j.get<double>();
        return true;
    }
    static nlohmann::json Write(const double& v) { return v; }
};
template <>
struct FieldTraits<bool> {
    static std::string TypeName() { return "bool"; }
    static bool Read(const nlohmann::json& j, bool& v, LoadContext&, std::string& err) {
        // Numbers are refused, so 0 and 1 cannot stand in for false and true.
        if (!j.is_boolean()) return detail::Fail(err, "expected true or false");
        v = j.get<bool>();
        return true;
    }
    static nlohmann::json Write(const bool& v) { return v; }
};
template <>
struct FieldTraits<std::string> {
    static std::string TypeName() { return "string"; }
    static bool Read(const nlohmann::json& j, std::string& v, LoadContext&, std::string& err) {
        if (!j.is_string()) return detail::Fail(err, "expected a string");
        v = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};
// Enumerations are stored by number, so inserting or reordering enumerators changes what existing
// scene files mean.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string TypeName() { return "enum"; }
    static bool Read(const nlohmann::json& j, E& v, LoadContext&, std::string& err) {
        if (!j.is_number_integer()) return detail::Fail(err, "expected an integer (enumeration value)");
        v = E(j.get<int>());
        return true;
    }
    static nlohmann::json Write(const E& v) { return int(v); }
};
template <>
struct FieldTraits<Vec2> {
    static std::string TypeName() { return "vec2"; }
    // Passing &v.x relies on the vector's components being consecutive floats in x, y order. The
    // Vec3 and Vec4 readers depend on the same layout.
    static bool Read(const nlohmann::json& j, Vec2& v, LoadContext&, std::string& err) { return detail::ReadFloats(j, &v.x, 2, err); }
    // A braced list of plain numbers becomes a JSON array, the form Read expects.
    static nlohmann::json Write(const Vec2& v) { return {v.x, v.y}; }
};
template <>
struct FieldTraits<Vec3> {
    static std::string TypeName() { return "vec3"; }
    static bool Read(const nlohmann::json& j, Vec3& v, LoadContext&, std::string& err) { return detail::ReadFloats(j, &v.x, 3, err); }
    static nlohmann::json Write(const Vec3& v) { return {v.x, v.y, v.z}; }
};
template <>
struct FieldTraits<Vec4> {
    static std::string TypeName() { return "vec4"; }
    static bool Read(const nlohmann::json& j, Vec4& v, LoadContext&, std::string& err) { return detail::ReadFloats(j, &v.x, 4, err); }
    static nlohmann::json Write(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
    static std::string TypeName() { return "color"; }
    static bool Read(const nlohmann::json& j, Color& v, LoadContext&, std::string& err);
    // Alpha is written even when it is 1, so a colour read from "#rrggbb" comes back as four
    // numbers.
    static nlohmann::json Write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};
// Rotations: Euler degrees [x, y, z] or a quaternion [x, y, z, w].
template <>
struct FieldTraits<Quat> {
    static std::string TypeName() { return "rotation"; }
    static bool Read(const nlohmann::json& j, Quat& v, LoadContext&, std::string& err);
    // Writes the Euler form whichever form was read, so a quaternion in the file comes back as
    // three angles. Read tells the two forms apart by length.
    static nlohmann::json Write(const Quat& v) { Vec3 e = ToEulerDegrees(v); return {e.x, e.y, e.z}; }
};

// Reflection.h includes this header, so the registry cannot be used here directly; the lookup goes
// through this declaration instead.
std::string ComponentTypeNameOf(const std::type_info& t);  // registered name, or "Component"

// A reference to an object or component: "@id", or null.
template <class U>
struct FieldTraits<Ref<U>> {
    static std::string TypeName() {
        if constexpr (std::is_same_v<U, SceneObject>) return "ref<SceneObject>";
        else return "ref<" + ComponentTypeNameOf(typeid(U)) + ">";
    }
    // The id names an object even when U is a component; the component is then looked up on that
    // object. An explicit null clears the reference and counts as success.
    static bool Read(const nlohmann::json& j, Ref<U>& v, LoadContext& ctx, std::string& err) {
        if (j.is_null()) { v = nullptr; return true; }
        if (!j.is_string()) return detail::Fail(err, "expected a reference \"@id\" or null");
        // ResolveId writes the error itself, so a null result is passed on without replacing its
        // message.
        SceneObject* go = ctx.ResolveId(j.get<std::string>(), err);
        if (!go) return false;
        if constexpr (std::is_same_v<U, SceneObject>) {
            v = go;
        } else {
            U* c = go->Get<U>();
            // The message gives both the object's name and the id as written, so the faulty entry
            // can be found in the file.
            if (!c) return detail::Fail(err, "object '" + go->name + "' (" + j.get<std::string>() + ") has no " + ComponentTypeNameOf(typeid(U)));
            v = c;
        }
        return true;
    }
    static nlohmann::json Write(const Ref<U>& v) {
        // An empty reference becomes JSON null, which Read takes back as an empty reference.
        if (!v) return nullptr;
        if constexpr (std::is_same_v<U, SceneObject>) return "@" + v->name;
        else return "@" + v->object()->name;
    }
};

// An asset by name ("sounds/bell"), or null.
template <class U>
struct FieldTraits<std::shared_ptr<U>, std::enable_if_t<std::is_base_of_v<Asset, U>>> {
    static std::string TypeName() { return "asset<" + Assets::Get().KindName<U>() + ">"; }
    // Null is a valid value meaning no asset, whereas a name that fails to load is an error. The
    // loaded asset is held through a shared_ptr, so the field shares ownership of it.
    static bool Read(const nlohmann::json& j, std::shared_ptr<U>& v, LoadContext&, std::string& err) {
        if (j.is_null()) { v = nullptr; return true; }
        if (!j.is_string()) return detail::Fail(err, "expected an asset name or null");
        // The loader gets its own string, so err changes only if the load fails.
        std::string e;
        v = Assets::Get().Load<U>(j.get<std::string>(), e);
        if (!v) return detail::Fail(err, e);
        return true;
    }
    // Both branches are spelled as json because the conditional operator needs a common type.
    static nlohmann::json Write(const std::shared_ptr<U>& v) { return v ? nlohmann::json(v->name) : nlohmann::json(nullptr); }
};

// The asset type a field names: U for shared_ptr<U> and vector<shared_ptr<U>>, else void.
template <class M, class = void>
struct AssetTypeOf {
    static std::type_index Get() { return typeid(void); }
};
template <class U>
struct AssetTypeOf<std::shared_ptr<U>, std::enable_if_t<std::is_base_of_v<Asset, U>>> {
    static std::type_index Get() { return typeid(U); }
};
template <class U>
struct AssetTypeOf<std::vector<std::shared_ptr<U>>, std::enable_if_t<std::is_base_of_v<Asset, U>>> {
    static std::type_index Get() { return typeid(U); }
};

template <class U>
struct FieldTraits<std::vector<U>> {
    static std::string TypeName() { return "list<" + FieldTraits<U>::TypeName() + ">"; }
    // Replaces the whole list instead of appending. Errors gain the element's index, and nesting
    // builds a path: a bad title in the third record reads "[2]: title: expected a string".
    static bool Read(const nlohmann::json& j, std::vector<U>& v, LoadContext& ctx, std::string& err) {
        if (!j.is_array()) return detail::Fail(err, "expected a list");
        // Elements start default-constructed, so a record that leaves out a key keeps that
        // member's default.
        std::vector<U> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // vector<bool> packs its elements and out[i] yields a proxy, which cannot bind to the
            // bool& that Read takes, so the value goes through a local.
            if constexpr (std::is_same_v<U, bool>) {
                bool b = false;
                if (!FieldTraits<bool>::Read(j[i], b, ctx, err)) { err = "[" + std::to_string(i) + "]: " + err; return false; }
                out[i] = b;
            } else if (!FieldTraits<U>::Read(j[i], out[i], ctx, err)) {
                err = "[" + std::to_string(i) + "]: " + err;
                return false;
            }
        }
        // The target is touched only after every element has been read, so a failure leaves the
        // old list as it was.
        v = std::move(out);
        return true;
    }
    static nlohmann::json Write(const std::vector<U>& v) {
        // Starting from an explicit array makes an empty list come out as [] and not null.
        nlohmann::json a = nlohmann::json::array();
        for (const auto& x : v) {
            if constexpr (std::is_same_v<U, bool>) a.push_back(bool(x));
            else a.push_back(FieldTraits<U>::Write(x));
        }
        return a;
    }
};

// Plain records inside a component (quiz questions, carousel entries): a struct with
// `static void ReflectRecord(RecordBuilder<S>&)`.
template <class S>
class RecordBuilder {
public:
    // Erases the member's type behind two functions, so members of different types can share one
    // vector.
    struct Member {
        std::string name;
        std::function<bool(S&, const nlohmann::json&, LoadContext&, std::string&)> read;
        std::function<nlohmann::json(const S&)> write;
    };
    // Captures the member pointer and defers to the traits of M, so a record may hold lists,
    // references or other records. Returns the builder so that calls can be chained.
    template <class M>
    RecordBuilder& Field(std::string name, M S::*m) {
        members.push_back({std::move(name),
                           [m](S& s, const nlohmann::json& j, LoadContext& ctx, std::string& err) { return FieldTraits<M>::Read(j, s.*m, ctx, err); },
                           [m](const S& s) { return FieldTraits<M>::Write(s.*m); }});
        return *this;
    }
    std::vector<Member> members;
};

// Chosen for a class whose ReflectRecord accepts a builder; the class needs no registration of its
// own.
template <class S>
struct FieldTraits<S, std::enable_if_t<std::is_class_v<S> && requires(RecordBuilder<S>& b) { S::ReflectRecord(b); }>> {
    static const RecordBuilder<S>& Members() {
        // ReflectRecord runs once for each record type, on first use, and the table is then shared
        // by later reads and writes. It should therefore describe only the type, not depend on
        // changing state.
        static RecordBuilder<S> b = [] { RecordBuilder<S> r; S::ReflectRecord(r); return r; }();
        return b;
    }
    static std::string TypeName() { return "record"; }
    static bool Read(const nlohmann::json& j, S& v, LoadContext& ctx, std::string& err) {
        if (!j.is_object()) return detail::Fail(err, "expected an object");
        // Driven by the keys in the file: members it does not mention keep their current values,
        // and a key that matches no member is refused, which catches misspellings.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool found = false;
            for (auto& m : Members().members) {
                if (m.name != it.key()) continue;
                found = true;
                // Members are written straight into v, so those read before a failing key stay
                // changed.
                if (!m.read(v, it.value(), ctx, err)) { err = it.key() + ": " + err; return false; }
            }
            if (!found) return detail::Fail(err, "unknown field '" + it.key() + "'");
        }
        return true;
    }
    static nlohmann::json Write(const S& v) {
        // A record without members comes out as {} and not null.
        nlohmann::json o = nlohmann::json::object();
        for (auto& m : Members().members) o[m.name] = m.write(v);
        return o;
    }
};

// Arguments of bound operations.
template <class A, class = void>
struct ArgTraits;
template <>
struct ArgTraits<int> {
    static constexpr ArgKind kKind = ArgKind::Int;
    static std::string TypeName() { return "int"; }
    // A float argument is truncated toward zero, so 2.7 gives 2 and -2.7 gives -2. This lets an
    // event's float value drive an operation that takes an int.
    static int From(const Value& v) { return v.kind == ArgKind::Float ? int(v.f) : v.i; }
    static bool Read(const nlohmann::json& j, LoadContext&, Value& v, std::string& err) {
        if (!j.is_number_integer()) return detail::Fail(err, "this operation takes an int");
        v = Value::Int(j.get<int>());
        return true;
    }
};
template <>
struct ArgTraits<float> {
    static constexpr ArgKind kKind = ArgKind::Float;
    static std::string TypeName() { return "float"; }
    // The reverse case of the int traits: an int value is widened, and other kinds read the float
    // slot.
    static float From(const Value& v) { return v.kind == ArgKind::Int ? float(v.i) : v.f; }
    static bool Read(const nlohmann::json& j, LoadContext&, Value& v, std::string& err) {
        if (!j.is_number()) return detail::Fail(err, "this operation takes a float");
        v = Value::Float(j.get<float>());
        return true;
    }
};
template <>
struct ArgTraits<bool> {
    static constexpr ArgKind kKind = ArgKind::Bool;
    static std::string TypeName() { return "bool"; }
    // No conversion is made from other kinds; the bool slot is read as it stands.
    static bool From(const Value& v) { return v.b; }
    static bool Read(const nlohmann::json& j, LoadContext&, Value& v, std::string& err) {
        if (!j.is_boolean()) return detail::Fail(err, "this operation takes a bool");
        v = Value::Bool(j.get<bool>());
        return true;
    }
};
template <>
struct ArgTraits<std::string> {
    static constexpr ArgKind kKind = ArgKind::String;
    static std::string TypeName() { return "string"; }
    static std::string From(const Value& v) { return v.s; }
    static bool Read(const nlohmann::json& j, LoadContext&, Value& v, std::string& err) {
        if (!j.is_string()) return detail::Fail(err, "this operation takes a string");
        v = Value::String(j.get<std::string>());
        return true;
    }
};
// Covers pointers to scene objects and to components. The JSON form is the same "@id" or null as
// for a reference field.
template <class U>
struct ArgTraits<U*, std::enable_if_t<std::is_base_of_v<Object, U>>> {
    static constexpr ArgKind kKind = ArgKind::Object;
    static std::string TypeName() {
        if constexpr (std::is_same_v<U, SceneObject>) return "SceneObject";
        else return ComponentTypeNameOf(typeid(U));
    }
    // Returns nullptr if the Value holds no object or one that does not fit, so an operation
    // taking a pointer must be ready for null.
    static U* From(const Value& v) {
        Object* o = v.object.Get();
        if constexpr (std::is_same_v<U, SceneObject>) return dynamic_cast<SceneObject*>(o);
        else {
            // A component of the right type is used as it is; otherwise a scene object is searched
            // for its U. An event can thus pass either one to the same operation.
            if (auto* u = dynamic_cast<U*>(o)) return u;
            if (auto* go = dynamic_cast<SceneObject*>(o)) return go->Get<U>();
            return nullptr;
        }
    }
    static bool Read(const nlohmann::json& j, LoadContext& ctx, Value& v, std::string& err) {
        // Reading through a typed reference checks at load time that the object exists and carries
        // a U.
        Ref<U> r;
        if (!FieldTraits<Ref<U>>::Read(j, r, ctx, err)) return false;
        v = Value::Obj(r.Get());
        return true;
    }
};
template <class U>
struct ArgTraits<std::shared_ptr<U>, std::enable_if_t<std::is_base_of_v<Asset, U>>> {
    static constexpr ArgKind kKind = ArgKind::Asset;
    static std::string TypeName() { return Assets::Get().KindName<U>(); }
    // The result shares ownership with the Value, and is null if the asset is of another type.
    static std::shared_ptr<U> From(const Value& v) { return std::dynamic_pointer_cast<U>(v.asset); }
    static bool Read(const nlohmann::json& j, LoadContext& ctx, Value& v, std::string& err) {
        std::shared_ptr<U> a;
        // Reuses the field reader, so a missing asset is refused with the loader's own message.
        if (!FieldTraits<std::shared_ptr<U>>::Read(j, a, ctx, err)) return false;
        v = Value::AssetRef(a);
        return true;
    }
};

}  // namespace engine
