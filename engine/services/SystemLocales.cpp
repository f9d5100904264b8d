// Needs no SDL_Init.
#include "engine/services/SystemLocales.h"

#include <SDL.h>

namespace engine {

std::vector<std::string> SystemLocales() {
    std::vector<std::string> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) return out;
    // The list ends at an entry whose language is null. The country may be null as well, and then
    // "es" stands alone.
    for (const SDL_Locale* l = list; l->language; ++l) {
        std::string s = l->language;
        if (l->country) s += std::string("_") + l->country;
        out.push_back(std::move(s));
    }
    SDL_free(list);
    return out;
}

}  // namespace engine
