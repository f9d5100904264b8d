#pragma once
// UTF-8 decoding for text drawing. Malformed bytes decode as U+FFFD one byte at a time, so any
// string a player types or a scene holds can be drawn without stalling or reading past its end.
#include <string>
#include <string_view>

namespace engine {

// Decodes the code point at text[pos] and advances pos past it (at least one byte).
char32_t NextCodePoint(std::string_view text, size_t& pos);
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
