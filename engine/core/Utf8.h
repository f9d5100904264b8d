#pragma once
// The one home of UTF-8 stepping: decoding for text drawing, and offsets for text editing and
// typing that always land on code point boundaries, so nothing splits a character's bytes.
// Decode and NextCodePoint take any bytes (malformed ones decode as U+FFFD, one byte at a time,
// so any string can be drawn without stalling or reading past its end); Count, OffsetOf, Prev
// and Next expect valid UTF-8 (Sanitize makes it so).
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

// Decodes the code point at text[pos] and advances pos past it (at least one byte).
char32_t NextCodePoint(std::string_view text, size_t& pos);
std::u32string Decode(std::string_view text);

}  // namespace engine::utf8
