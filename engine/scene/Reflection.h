#pragma once
// The reflection registry: one table per component type with its name, factory, scene fields
// and bindable operations. The scene loader, event bindings, delayed calls by name,
// CallByName, the inspector and the scene checker all read these tables.
//
//   void Manager::Reflect(TypeBuilder<Manager>& t) {
//       t.Field("LevelNum", &Manager::LevelNum);
//       t.Method("NextLevel", &Manager::NextLevel);
//   }
//   Registry::Get().Register<Manager>("Manager");   // in the game's one registration list
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRecord.h"
#include "engine/core/Value.h"
#include "engine/scene/FieldTraits.h"

namespace engine {

using Json = nlohmann::json;

struct FieldInfo {
    std::string name;
    std::string typeName;  // "int", "list<float>", "ref<Transform>", "asset<SoundClip>" ...
    // For an asset field or a list of assets, the asset's type (else void): its names can be
    // loaded ahead.
    std::type_index assetType = typeid(void);
    std::function<bool(Component*, const Json&, LoadContext&, std::string& error)> read;
    std::function<Json(const Component*)> write;
};

// Converts a scene value to an operation's argument; false with error text on a mismatch.
using ArgReader = std::function<bool(const Json&, LoadContext&, Value&, std::string&)>;

// The scene layer's part of a type: what a scene file may set and how its values are read.
struct TypeInfo : TypeRecord {
    std::vector<FieldInfo> fields;
    std::vector<ArgReader> argReaders;  // one for each of `methods`, in the same order
    std::vector<std::type_index> requires_;  // components the object must also carry
    // A check of the whole component once every field of the scene is set (lists that must
    // match each other); false refuses the scene with the message it wrote.
    std::function<bool(const Component*, std::string&)> check;

    const FieldInfo* FindField(std::string_view n) const;  // including base types
    // The reader of one of this type's own operations (not a base type's), or nullptr.
    const ArgReader* ReaderOf(const MethodRecord& m) const;
};

// The scene layer's view of a record; nullptr when a record was made without the registry.
inline const TypeInfo* InfoOf(const TypeRecord* r) { return dynamic_cast<const TypeInfo*>(r); }

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldTraits<M>::TypeName();
        f.assetType = AssetTypeOf<M>::Get();
        f.read = [member](Component* c, const Json& j, LoadContext& ctx, std::string& err) {
            return FieldTraits<M>::Read(j, static_cast<T*>(c)->*member, ctx, err);
        };
        f.write = [member](const Component* c) { return FieldTraits<M>::Write(static_cast<const T*>(c)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field whose value must also pass `check` (a font that exists, a name from a list);
    // a failing check refuses the scene with check's message.
    template <class M>
    TypeBuilder& Field(std::string name, M T::*member, std::function<bool(const M&, std::string&)> check) {
        Field(std::move(name), member);
        FieldInfo& f = info_.fields.back();
        auto read = f.read;
        f.read = [read, member, check](Component* c, const Json& j, LoadContext& ctx, std::string& err) {
            return read(c, j, ctx, err) && check(static_cast<T*>(c)->*member, err);
        };
        return *this;
    }

    template <class R>
    TypeBuilder& Method(std::string name, R (T::*fn)()) {
        MethodRecord m;
        m.name = std::move(name);
        m.call = [fn](Component* c, const Value&) { (static_cast<T*>(c)->*fn)(); };
        info_.methods.push_back(std::move(m));
        info_.argReaders.push_back([](const Json& j, LoadContext&, Value& v, std::string& err) {
            if (!j.is_null()) { err = "this operation takes no argument"; return false; }
            v = Value{};
            return true;
        });
        return *this;
    }

    template <class R, class A>
    TypeBuilder& Method(std::string name, R (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        MethodRecord m;
        m.name = std::move(name);
        m.arg = ArgTraits<Arg>::kKind;
        m.argType = ArgTraits<Arg>::TypeName();
        m.call = [fn](Component* c, const Value& v) { (static_cast<T*>(c)->*fn)(ArgTraits<Arg>::From(v)); };
        info_.methods.push_back(std::move(m));
        info_.argReaders.push_back([](const Json& j, LoadContext& ctx, Value& v, std::string& err) {
            return ArgTraits<Arg>::Read(j, ctx, v, err);
        });
        return *this;
    }

    // The object must also carry a U (checked when a scene is loaded).
    template <class U>
    TypeBuilder& Requires() {
        info_.requires_.push_back(typeid(U));
        return *this;
    }

    // Checks the whole component after the scene has set all its fields, in whatever order the
    // file gave them; the loader and the checker refuse the scene with the message.
    TypeBuilder& Check(std::function<bool(const T&, std::string&)> check) {
        info_.check = [check](const Component* c, std::string& err) { return check(*static_cast<const T*>(c), err); };
        return *this;
    }

private:
    TypeInfo& info_;
};

// Registers component types with their scene part; the records live in the core's TypeTable.
class Registry {
public:
    static Registry& Get();

    // Registers T (a component) under `name`. T provides `static void Reflect(TypeBuilder<T>&)`
    // unless it has nothing to register. Base is the registered base type, if any.
    template <class T, class Base = Component>
    TypeInfo& Register(std::string name) {
        if (TypeInfo* kept = Kept(typeid(T))) return *kept;  // once per process
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->cppType = typeid(T);
        if constexpr (!std::is_abstract_v<T>) info->factory = [] { return std::unique_ptr<Component>(new T()); };
        info->hooks = HookFlagsOf<T>();
        TypeBuilder<T> b(*info);
        if constexpr (requires { T::Reflect(b); }) T::Reflect(b);
        return Add(std::move(info), typeid(Base));
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index t) const;
    std::vector<const TypeInfo*> Types() const;

private:
    TypeInfo* Kept(std::type_index t) const;
    TypeInfo& Add(std::unique_ptr<TypeInfo> info, std::type_index base);
    std::vector<std::unique_ptr<TypeInfo>> unlisted_;
};

}  // namespace engine
