#pragma once
// Scene fields of the UI kit's enumerations accept a name ("Filled") or the number the name
// stands for (3), and write the name back; a value outside the list is refused with the names.
#include <string>
#include <string_view>

#include "engine/scene/FieldTraits.h"

namespace engine {

template <class E>
struct EnumName {
    const char* name;
    E value;
};

// Specialised beside each enumeration: static constexpr EnumName<E> kNames[] = {...}.
template <class E>
struct EnumNames;

template <class E>
struct NamedEnumTraits {
    static std::string TypeName() { return "enum"; }
    static std::string Choices() {
        std::string s;
        for (const auto& n : EnumNames<E>::kNames) {
            if (!s.empty()) s += ", ";
            s += std::string(n.name) + " (" + std::to_string(int(n.value)) + ")";
        }
        return s;
    }
    static bool Read(const nlohmann::json& j, E& v, LoadContext&, std::string& err) {
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            for (const auto& n : EnumNames<E>::kNames)
                if (s == n.name) { v = n.value; return true; }
        } else if (j.is_number_integer()) {
            const int i = j.get<int>();
            for (const auto& n : EnumNames<E>::kNames)
                if (i == int(n.value)) { v = n.value; return true; }
        }
        return detail::Fail(err, "expected one of " + Choices());
    }
    static nlohmann::json Write(const E& v) {
        for (const auto& n : EnumNames<E>::kNames)
            if (n.value == v) return n.name;
        return int(v);
    }
    static const char* NameOf(E v) {
        for (const auto& n : EnumNames<E>::kNames)
            if (n.value == v) return n.name;
        return "?";
    }
};

}  // namespace engine
