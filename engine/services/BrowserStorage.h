#pragma once
// The web build's saved files live in the page's memory and are copied to the browser's
// IndexedDB by the page (sd-pre.js). The store asks for a copy after every commit; the page
// prints "web: stored ..." once the copy holding that write has landed.
#include <string_view>

namespace engine::BrowserStorage {

// A committed write of `key`: copy the data folder to the browser's storage soon.
void Committed(std::string_view key, int value);
// Files changed without a write (a store opened, a damaged one moved aside): copy them too.
void Flush();

}  // namespace engine::BrowserStorage
