/*
 * Turns UTF-8 bytes into code points, one at a time or a whole string. NextCodePoint needs pos
 * inside the text and moves it by the full length on success or one byte on failure, so
 * DecodeUtf8's loop ends.
 */
#include "engine/render/Utf8.h"

namespace engine {

char32_t NextCodePoint(std::string_view s, size_t& pos) {
    constexpr char32_t kBad = 0xFFFD;
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = b(pos);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    int len = 0;
    char32_t cp = 0, min = 0;
    if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
    else { ++pos; return kBad; }
    if (pos + len > s.size()) { ++pos; return kBad; }
    for (int i = 1; i < len; ++i) {
        unsigned char cc = b(pos + i);
        if ((cc & 0xC0) != 0x80) { ++pos; return kBad; }
        // Each following byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++pos; return kBad; }
    pos += len;
    return cp;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) out.push_back(NextCodePoint(text, pos));
    return out;
}

}  // namespace engine
