/*
 * Indexes the registered component types and answers lookups by name, by C++ type and by operation
 * name. TypeTable owns the records; its two maps and the base links hold plain pointers, which
 * stay good as the table grows because each record has its own allocation. Method and type checks
 * walk the base chain that Add links up, so a base type has to be added before the types derived
 * from it.
 */
#include "engine/core/TypeRecord.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

// The most derived type is searched first, so a method registered there hides one of the same name
// in a base. Within one type the first registered wins.
const MethodRecord* TypeRecord::FindMethod(std::string_view n) const {
    for (const TypeRecord* t = this; t; t = t->base)
        for (const MethodRecord& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}

// Tells overloads apart: a derived method of the same name but another argument kind is passed
// over, and the search goes on into the bases.
const MethodRecord* TypeRecord::FindMethod(std::string_view n, ArgKind arg) const {
    for (const TypeRecord* t = this; t; t = t->base)
        for (const MethodRecord& m : t->methods)
            if (m.name == n && m.arg == arg) return &m;
    return nullptr;
}

bool TypeRecord::IsA(const TypeRecord* other) const {
    for (const TypeRecord* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

TypeTable& TypeTable::Get() {
    static TypeTable table;
    return table;
}

TypeRecord& TypeTable::Add(std::unique_ptr<TypeRecord> record, std::type_index base) {
    if (auto it = byType_.find(record->cppType); it != byType_.end()) return *it->second;  // registered twice: keep one
    // Looked up once, here: a base not yet in the table leaves the link null, and lookups then end
    // at this type.
    if (auto it = byType_.find(base); it != byType_.end()) record->base = it->second;
    TypeRecord* p = record.get();
    // A second type under a taken name would silently take over every scene that names it.
    if (byName_.count(p->name))
        Log::Error("Registry: the name '" + p->name + "' is already registered for another type; scenes cannot name this one. "
                   "Register it under a name of its own");
    else
        byName_[p->name] = p;
    // Indexed by C++ type even when the name was refused, so lookups from a live component still
    // work.
    byType_.emplace(p->cppType, p);
    records_.push_back(std::move(record));
    return *p;
}

const TypeRecord* TypeTable::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeRecord* TypeTable::Find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

// Matches the exact type; an unregistered class derived from a registered one gives nullptr.
const TypeRecord* TypeRecordFor(const std::type_info& t) { return TypeTable::Get().Find(std::type_index(t)); }

std::string ComponentTypeNameOf(const std::type_info& t) {
    const TypeRecord* r = TypeRecordFor(t);
    return r ? r->name : std::string("Component");
}

const MethodRecord* FindMethod(const Component* c, std::string_view name) {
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
    // Reached only by a value outside the enum.
    return "?";
}

}  // namespace engine
