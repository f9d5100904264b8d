#pragma once
// Opens outside pages (store pages, the developer's pages) in the browser or the store app.
// Only https:, http: and market: addresses are opened; the scheme is matched without regard to
// case and must start the address. Addresses with spaces or control characters are refused.
// An empty address does nothing and logs nothing (the game's YouTube and Facebook buttons are
// bound to one). A refused address logs its scheme, never the address.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class UrlOpener {
public:
    using Backend = std::function<void(const std::string&)>;

    // True when the address was handed to the backend.
    static bool OpenUrl(std::string_view url);

    // Tests record the addresses instead of opening them. An empty backend restores SDL.
    static void SetBackend(Backend backend);

    // The default: SDL_OpenURL, which starts the desktop's opener (or the Android intent)
    // directly with the address as one argument; no shell sees it.
    static void SdlBackend(const std::string& url);

    static void ResetForTests();
};

}  // namespace engine
