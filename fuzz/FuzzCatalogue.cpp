// The bytes as a language's catalogue (assets/lang/<code>.mo): read, then every text it holds
// looked up again. A damaged file must be refused with one line and leave nothing half-read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::Catalogue c;
    std::string err;
    const bool ok = c.Load(bytes, &err);
    if (!ok && (!c.empty() || err.empty() || err.find('\n') != std::string::npos)) std::abort();
    for (const char* text : {"Play", "cat", "Find the %s!", "", "\x04"}) {
        (void)c.Find(text);
        (void)c.Find("the picture", text);
        (void)c.Translate(text);
    }
    return 0;
}
