#pragma once
// UTF-8 helpers for text editing: offsets always land on code point boundaries, so an edit can
// never split a character's bytes. Everything but Sanitize expects valid UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// The text with every byte sequence that is not UTF-8 (stray continuation bytes, overlong
// forms, surrogates, values above U+10FFFF, cut-off sequences) replaced by U+FFFD.
// `replaced` receives how many replacements were made.
std::string Sanitize(std::string_view s, size_t* replaced = nullptr);
bool IsValid(std::string_view s);

size_t Count(std::string_view s);                       // code points
size_t OffsetOf(std::string_view s, size_t codePoint);  // byte offset of a code point index, clamped to the end
size_t Prev(std::string_view s, size_t offset);         // start of the code point before offset (0 at the start)
size_t Next(std::string_view s, size_t offset);         // end of the code point at offset (size at the end)

}  // namespace engine::utf8
