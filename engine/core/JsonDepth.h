#pragma once
// How deep JSON text nests, found without parsing it. The parser copes with any depth, but the
// copies and walks that follow it recurse once a level: text nested deeper than any asset needs
// is refused before it is parsed.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The shipped assets nest 13 levels at most.
inline constexpr int kMaxJsonDepth = 64;

// True when an array or object in `text` lies more than `limit` levels deep. Brackets inside
// strings do not count; malformed text is left for the parser to report.
inline bool JsonNestedDeeperThan(std::string_view text, int limit = kMaxJsonDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

inline std::string JsonTooDeepMessage() { return "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep"; }

}  // namespace engine
