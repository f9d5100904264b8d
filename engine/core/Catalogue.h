#pragma once
// A catalogue of translated texts read from a GNU .mo file (what msgfmt writes). Neither Android
// nor the browser has gettext's runtime, so the game reads the file itself: the header, the two
// string tables (originals and translations), looked up by binary search over the originals.
// A text with a context is stored as "context\x04text", as msgfmt writes it. Plural forms are
// not used by the game: only a translation's first form is kept.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Catalogue {
public:
    // Reads the file's bytes. On any damage (bad magic, a table or string outside the file, a
    // string without its end, text that is not UTF-8, a charset other than UTF-8) the catalogue
    // stays empty, false is returned and *error says why in one line.
    bool Load(std::string_view bytes, std::string* error = nullptr);
    bool LoadFile(const std::string& path, std::string* error = nullptr);
    void Clear() { entries_.clear(); }

    // The translation of the text, or null when the catalogue has none (or an empty one).
    const std::string* Find(std::string_view text) const;
    const std::string* Find(std::string_view context, std::string_view text) const;
    // The translation, or the text itself.
    std::string Translate(std::string_view text) const;

    size_t size() const { return entries_.size(); }
    // The catalogue the game's texts are shown through: empty (English, the game's own) until
    // a language is chosen.
    static Catalogue& Shown();
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        std::string original;
        std::string translation;
    };
    std::vector<Entry> entries_;  // sorted by original, bytewise
};

}  // namespace engine
