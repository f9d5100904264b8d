/*
 * Steps through, checks, repairs and decodes UTF-8 held in byte strings. Sanitize and IsValid
 * share Scan, which judges one sequence at a time. The editing helpers only look for bytes that
 * are not continuations, which is quick but relies on valid text. NextCodePoint does its own
 * checking and treats broken input differently from Scan, so the two can give different numbers of
 * U+FFFD for the same bytes.
 */
#include "engine/core/Utf8.h"

namespace engine::utf8 {
namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The sequence at s[i]: its length when it is valid UTF-8 (`valid` true); otherwise the length
// of its longest start that could still have become valid, at least 1. Each such broken piece
// stands for one U+FFFD, the usual practice.
size_t Scan(std::string_view s, size_t i, bool& valid) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    valid = true;
    if (c < 0x80) return 1;
    // The narrowed second-byte ranges refuse overlong forms, surrogates and too large values
    // before any code point is computed: E0 80 fails at once because 80 is below A0.
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) { n = 3; lo = 0xA0; }
    else if (c >= 0xE1 && c <= 0xEC) n = 3;
    else if (c == 0xED) { n = 3; hi = 0x9F; }  // no surrogates
    else if (c >= 0xEE && c <= 0xEF) n = 3;
    else if (c == 0xF0) { n = 4; lo = 0x90; }
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else if (c == 0xF4) { n = 4; hi = 0x8F; }  // nothing above U+10FFFF
    else { valid = false; return 1; }
    size_t k = 1;
    if (i + 1 < s.size() && at(i + 1) >= lo && at(i + 1) <= hi) {
        k = 2;
        while (k < n && i + k < s.size() && IsContinuation(at(i + k))) ++k;
    }
    // For E2 82 41 the scan stops at 41 with k = 2 of 3: the two bytes become one replacement and
    // the "A" is read afresh.
    valid = k == n;
    return k;
}
}  // namespace

std::string Sanitize(std::string_view s, size_t* replaced) {
    size_t bad = 0;
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        bool valid;
        const size_t n = Scan(s, i, valid);
        if (valid) {
            out.append(s.substr(i, n));
        } else {
            // Three bytes may replace a single bad one, so the result can outgrow the space
            // reserved.
            out.append("\xEF\xBF\xBD");
            ++bad;
        }
        i += n;
    }
    if (replaced) *replaced = bad;
    return out;
}

bool IsValid(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        bool valid;
        i += Scan(s, i, valid);
        if (!valid) return false;
    }
    return true;
}

// Each code point has exactly one byte that is not a continuation, so counting those is enough.
size_t Count(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += !IsContinuation(c);
    return n;
}

size_t OffsetOf(std::string_view s, size_t codePoint) {
    size_t i = 0;
    while (i < s.size() && codePoint > 0) {
        i = Next(s, i);
        --codePoint;
    }
    return i;
}

// In "aéb" the é takes bytes 1 and 2: Prev from 3 steps over byte 2 and returns 1, and Next from 1
// returns 3.
size_t Prev(std::string_view s, size_t offset) {
    if (offset > s.size()) offset = s.size();
    if (offset == 0) return 0;
    --offset;
    while (offset > 0 && IsContinuation(static_cast<unsigned char>(s[offset]))) --offset;
    return offset;
}

size_t Next(std::string_view s, size_t offset) {
    if (offset >= s.size()) return s.size();
    ++offset;
    while (offset < s.size() && IsContinuation(static_cast<unsigned char>(s[offset]))) ++offset;
    return offset;
}

// The caller keeps pos below the size; the first byte is read without a check. A failure moves pos
// by one byte, so E2 82 41 gives two U+FFFD and then "A".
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
    // Checked before the loop, which then reads len bytes freely.
    if (pos + len > s.size()) { ++pos; return kBad; }
    for (int i = 1; i < len; ++i) {
        unsigned char cc = b(pos + i);
        if ((cc & 0xC0) != 0x80) { ++pos; return kBad; }
        // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++pos; return kBad; }
    pos += len;
    return cp;
}

std::u32string Decode(std::string_view text) {
    std::u32string out;
    // Each code point uses at least one byte, so this is enough for any input.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) out.push_back(NextCodePoint(text, pos));
    return out;
}

}  // namespace engine::utf8
