/*
 * Parses the bytes of a .mo file into pairs of original and translation, sorted so that Find can
 * search them by halves. Load settles the byte order, checks the header, then walks the two string
 * tables in step. It collects into a local list that replaces entries_ only after the last check.
 * Find returns pointers into entries_, so a later Load or Clear invalidates them.
 */
#include "engine/core/Catalogue.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/Utf8.h"

namespace engine {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
// A catalogue of a children's game holds some hundreds of texts; anything far larger is damage.
constexpr std::uint32_t kMaxEntries = 1u << 20;

// A bounds-checked view that does not own the bytes; swapped selects big-endian reading for every
// number.
struct Reader {
    std::string_view bytes;
    bool swapped = false;

    bool U32(size_t at, std::uint32_t& out) const {
        // The offset is compared first because the unsigned subtraction would wrap. With 10 bytes,
        // offset 8 leaves 2 and fails.
        if (at > bytes.size() || bytes.size() - at < 4) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        out = swapped ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3])
                      : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
        return true;
    }

    // The string described by the table entry at `at` (length, offset); it must end with a NUL
    // inside the file.
    bool String(size_t at, std::string_view& out) const {
        std::uint32_t len = 0, off = 0;
        if (!U32(at, len) || !U32(at + 4, off)) return false;
        // The <= keeps one byte for the NUL: in 100 bytes, a text at offset 90 may be 9 long, with
        // its NUL at 99, but not 10.
        if (off > bytes.size() || bytes.size() - off <= len || bytes[size_t(off) + len] != '\0') return false;
        out = bytes.substr(off, len);
        return true;
    }
};

// Returns false so that a caller can report and leave in one statement; error may be null.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// The charset named by the header ("Content-Type: text/plain; charset=UTF-8"), lower case.
std::string Charset(std::string_view header) {
    std::string h(header);
    std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const size_t at = h.find("charset=");
    // Load accepts an empty result, since it checks each text for UTF-8 anyway.
    if (at == std::string::npos) return {};
    size_t end = at + 8;
    while (end < h.size() && h[end] != '\n' && h[end] != ';' && h[end] != ' ') ++end;
    return h.substr(at + 8, end - at - 8);
}

}  // namespace

bool Catalogue::Load(std::string_view bytes, std::string* error) {
    // Emptied first, so every failure below leaves no old texts behind.
    entries_.clear();
    Reader r{bytes};
    std::uint32_t magic = 0;
    if (!r.U32(0, magic)) return Fail(error, "too short for a catalogue");
    // The magic number reveals the byte order: if it does not match as little-endian, it is read
    // again as big-endian. That second read cannot fail, as the same four bytes were just read.
    if (magic != kMagic) {
        r.swapped = true;
        r.U32(0, magic);
        if (magic != kMagic) return Fail(error, "not a .mo catalogue (bad magic number)");
    }
    std::uint32_t revision = 0, count = 0, originals = 0, translations = 0;
    if (!r.U32(4, revision) || !r.U32(8, count) || !r.U32(12, originals) || !r.U32(16, translations))
        return Fail(error, "the header is cut off");
    // The upper 16 bits hold the major revision: 0x00010001 gives 1 and is accepted, 0x00020000
    // gives 2 and is refused.
    if ((revision >> 16) > 1) return Fail(error, "revision " + std::to_string(revision >> 16) + " is not known");
    // Must precede the reserve, which would otherwise allocate whatever a damaged count asks for.
    if (count > kMaxEntries) return Fail(error, "claims " + std::to_string(count) + " texts");
    std::vector<Entry> entries;
    entries.reserve(count);
    std::string charset;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view o, t;
        // A table row is 8 bytes, length then offset, so text 3 has its rows 24 bytes into each
        // table.
        if (!r.String(size_t(originals) + size_t(i) * 8, o) || !r.String(size_t(translations) + size_t(i) * 8, t))
            return Fail(error, "text " + std::to_string(i) + " lies outside the file");
        // Plural forms follow the first after a NUL; the game says one form.
        o = o.substr(0, o.find('\0'));
        t = t.substr(0, t.find('\0'));
        if (o.empty()) {
            charset = Charset(t);
            continue;  // the header entry
        }
        if (!utf8::IsValid(o) || !utf8::IsValid(t)) return Fail(error, "text " + std::to_string(i) + " is not UTF-8");
        // Left out so that Find returns null and Translate falls back to the original.
        if (t.empty()) continue;  // not translated
        entries.push_back({std::string(o), std::string(t)});
    }
    if (!charset.empty() && charset != "utf-8") return Fail(error, "charset is " + charset + ", not UTF-8");
    // The search needs this order, and it also puts equal originals side by side for the duplicate
    // check.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.original < b.original; });
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].original == entries[i - 1].original) return Fail(error, "the text '" + entries[i].original + "' is there twice");
    entries_ = std::move(entries);
    return true;
}

bool Catalogue::LoadFile(const std::string& path, std::string* error) {
    // Load is not reached when the file cannot be opened, so the old texts are dropped here.
    entries_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot be opened");
    std::ostringstream all;
    all << in.rdbuf();
    return Load(all.str(), error);
}

const std::string* Catalogue::Find(std::string_view text) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), text,
                               [](const Entry& e, std::string_view t) { return std::string_view(e.original) < t; });
    // lower_bound only gives the first entry not less than the text, so equality still has to be
    // tested.
    return it != entries_.end() && it->original == text ? &it->translation : nullptr;
}

const std::string* Catalogue::Find(std::string_view context, std::string_view text) const {
    std::string key;
    key.reserve(context.size() + 1 + text.size());
    key.append(context).push_back('\x04');
    key.append(text);
    return Find(std::string_view(key));
}

Catalogue& Catalogue::Shown() {
    static Catalogue shown;
    return shown;
}

std::string Catalogue::Translate(std::string_view text) const {
    const std::string* t = Find(text);
    return t ? *t : std::string(text);
}

}  // namespace engine
