// SDL backend of the URL opener.
// - Desktop Linux: SDL starts `xdg-open <address>` in a detached child with the address as a
//   single argument (no shell). SDL_OpenURL answers 0 even without a browser: it only launches.
// - Android: SDL hands the address to an ACTION_VIEW intent, so market: opens the store app.
// - Needs no SDL_Init.
#include <SDL.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/services/UrlOpener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// In a page the address opens in a new tab; SDL's own opener would hand that tab a reference
// back to the game's page, so the tab is opened without one.
EM_JS(void, sd_open_in_new_tab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });
#endif

namespace engine {

void UrlOpener::SdlBackend(const std::string& url) {
#ifdef __EMSCRIPTEN__
    sd_open_in_new_tab(url.c_str());
    return;
#endif
    if (SDL_OpenURL(url.c_str()) != 0)
        Log::Error(std::string("UrlOpener: the system could not open the address (") +
                   SDL_GetError() + ").");
}

}  // namespace engine
