/*
 * Hands storage requests to the page's sdPersist function: Committed sends the written pair as
 * text, such as volume=3, while Flush names no key.
 */
#include "engine/services/BrowserStorage.h"

#include <emscripten.h>

#include <string>

EM_JS(void, sd_browser_storage_flush, (const char* what), { Module.sdPersist(what ? UTF8ToString(what) : ""); });

namespace engine::BrowserStorage {

void Committed(std::string_view key, int value) {
    const std::string line = std::string(key) + "=" + std::to_string(value);
    sd_browser_storage_flush(line.c_str());
}

void Flush() { sd_browser_storage_flush(nullptr); }

}  // namespace engine::BrowserStorage
