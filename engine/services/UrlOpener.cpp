/*
 * Puts an address through a row of checks and hands it on only when it passes them. OpenUrl cuts
 * out the scheme, compares it with the allowed ones, then looks for an empty remainder and for
 * blanks or control bytes; the first failed check ends the call with false. What passes goes to
 * the backend held in a function-local static, or to SdlBackend while that one is empty.
 */
#include "engine/services/UrlOpener.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {

UrlOpener::Backend& CurrentBackend() {
    static UrlOpener::Backend backend;
    return backend;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSchemeChar(char c, bool first) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The scheme as RFC 3986 spells it, or empty when the address does not start with one.
// Capped so that a long run of letters is not mistaken for one and logged.
std::string_view SchemeOf(std::string_view url) {
    constexpr std::size_t kMaxScheme = 32;
    auto colon = url.find(':');
    // A colon at index 32 still passes, so the longest scheme has 32 characters. The result is a
    // view into url and lives no longer than its text.
    if (colon == std::string_view::npos || colon == 0 || colon > kMaxScheme) return {};
    for (std::size_t i = 0; i < colon; ++i)
        if (!IsSchemeChar(url[i], i == 0)) return {};
    return url.substr(0, colon);
}

// Only scheme is lowered, so allowed must be given in lower case.
bool SchemeIs(std::string_view scheme, std::string_view allowed) {
    if (scheme.size() != allowed.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (Lower(scheme[i]) != allowed[i]) return false;
    return true;
}

bool HasUnsafeChar(std::string_view url) {
    for (char c : url) {
        // Without the cast, UTF-8 bytes above 0x7f would be negative where char is signed, and the
        // test for 0x20 or less would catch them.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return true;
    }
    return false;
}

}  // namespace

bool UrlOpener::OpenUrl(std::string_view url) {
    if (url.empty()) return false;
    const std::string_view scheme = SchemeOf(url);
    if (scheme.empty()) {
        Log::Warning("UrlOpener: refused an address that does not start with a scheme; only "
                     "https:, http: and market: addresses open.");
        return false;
    }
    constexpr std::array<std::string_view, 3> kAllowed = {"https", "http", "market"};
    bool allowed = false;
    for (std::string_view a : kAllowed) allowed = allowed || SchemeIs(scheme, a);
    if (!allowed) {
        Log::Warning("UrlOpener: refused an address with scheme '" + std::string(scheme) +
                     "'; only https:, http: and market: addresses open.");
        return false;
    }
    // The 1 is the colon: "https:" has 6 characters and its scheme 5, so nothing follows.
    if (url.size() == scheme.size() + 1) {
        Log::Warning("UrlOpener: refused a '" + std::string(scheme) +
                     ":' address with nothing after the scheme; check the address setting.");
        return false;
    }
    if (HasUnsafeChar(url)) {
        Log::Warning("UrlOpener: refused a '" + std::string(scheme) +
                     ":' address holding spaces or control characters; percent-encode them.");
        return false;
    }
    // The backend takes a std::string, and a view need not end in a null character.
    const std::string copy(url);
    if (CurrentBackend())
        CurrentBackend()(copy);
    else
        SdlBackend(copy);
    return true;
}

void UrlOpener::SetBackend(Backend backend) { CurrentBackend() = std::move(backend); }

void UrlOpener::ResetForTests() { CurrentBackend() = nullptr; }

}  // namespace engine
