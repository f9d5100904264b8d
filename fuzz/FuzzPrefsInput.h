#pragma once
// One fuzz input holds the saved settings file and, optionally, its write-ahead log: the bytes
// before the marker are prefs.db, those after it prefs.db-wal.
#include <string_view>

namespace fuzz {

inline constexpr std::string_view kWalMarker = "\n--prefs.db-wal--\n";

struct PrefsFiles {
    std::string_view db;
    std::string_view wal;
    bool hasWal = false;
};

inline PrefsFiles SplitPrefsInput(std::string_view bytes) {
    const size_t at = bytes.find(kWalMarker);
    if (at == std::string_view::npos) return {bytes, {}, false};
    return {bytes.substr(0, at), bytes.substr(at + kWalMarker.size()), true};
}

}  // namespace fuzz
