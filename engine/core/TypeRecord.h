#pragma once
// What the core knows of a component type: its name, base, factory, lifecycle hooks and the
// operations that can be called by name (delayed calls by name, CallByName, event bindings).
// The scene layer extends each record with its fields and with how a scene value becomes an
// operation's argument; the core needs neither, so it builds without the scene layer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

class Component;

struct MethodRecord {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::string argType;  // for Object and Asset arguments: the expected type name
    std::function<void(Component*, const Value&)> call;
};

struct TypeRecord {
    virtual ~TypeRecord() = default;

    std::string name;
    const TypeRecord* base = nullptr;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> factory;  // null for abstract types
    uint32_t hooks = 0;
    std::vector<MethodRecord> methods;

    // Lookups include the base types.
    const MethodRecord* FindMethod(std::string_view n) const;
    const MethodRecord* FindMethod(std::string_view n, ArgKind arg) const;
    bool IsA(const TypeRecord* other) const;
};

// Every registered component type, by name and by C++ type.
class TypeTable {
public:
    static TypeTable& Get();

    // Takes the record unless its C++ type is already there (then returns the one kept). A
    // second type under a taken name is kept out of the name index with one error line.
    TypeRecord& Add(std::unique_ptr<TypeRecord> record, std::type_index base);

    const TypeRecord* Find(std::string_view name) const;
    const TypeRecord* Find(std::type_index t) const;
    const std::vector<std::unique_ptr<TypeRecord>>& Records() const { return records_; }

private:
    std::vector<std::unique_ptr<TypeRecord>> records_;
    std::unordered_map<std::string, TypeRecord*> byName_;
    std::unordered_map<std::type_index, TypeRecord*> byType_;
};

const TypeRecord* TypeRecordFor(const std::type_info& t);  // registered type or nullptr
std::string ComponentTypeNameOf(const std::type_info& t);  // registered name, or "Component"
const MethodRecord* FindMethod(const Component* c, std::string_view name);

}  // namespace engine
