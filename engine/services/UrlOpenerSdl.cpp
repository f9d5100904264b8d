// SDL backend of the URL opener.
// - Desktop Linux: SDL starts `xdg-open <address>` in a detached child with the address as a
//   single argument (no shell). SDL_OpenURL answers 0 even without a browser: it only launches.
// - Android: SDL hands the address to an ACTION_VIEW intent, so market: opens the store app.
// - Needs no SDL_Init.
#include <SDL.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/services/UrlOpener.h"

namespace engine {

void UrlOpener::SdlBackend(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0)
        Log::Error(std::string("UrlOpener: the system could not open the address (") +
                   SDL_GetError() + ").");
}

}  // namespace engine
