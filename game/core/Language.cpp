/*
 * Picks the game's language, keeps its catalogue as the shown one, and builds translated lines
 * from it. Start, Set, Load and Reset all go through Use, which swaps the catalogue and the
 * current code together and falls back to English when a catalogue can't be loaded. Tr,
 * PictureLine, OtherNames and Format then read whatever catalogue is shown, so their results
 * change with the next successful switch. The choice is stored as a number through SavedCode and
 * read back through CodeOf.
 */
#include "game/core/Language.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Catalogue.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Asset.h"
#include "engine/services/PrefsStore.h"
#include "engine/services/SystemLocales.h"
#include "engine/ui/Text.h"
#include "game/core/Narration.h"

namespace game {
using namespace engine;

namespace {

std::string& CurrentCode() {
    static std::string code = Language::kEnglish;
    return code;
}

// The casts matter: islower is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool IsCode(const std::string& c) { return c.size() == 2 && std::islower((unsigned char)c[0]) && std::islower((unsigned char)c[1]); }

std::string CataloguePath(const std::string& code) { return Assets::Root() + "/lang/" + code + ".mo"; }

void ReplaceAll(std::string& s, std::string_view what, std::string_view with) {
    // The search resumes after the inserted text, so a replacement that itself contains `what`
    // can't loop forever.
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) s.replace(at, what.size(), with);
}

// Every text in the world shown again through the catalogue now in use.
void RetranslateAll() {
    for (Text* t : FindAll<Text>(true)) t->Retranslate();
}

// Loads the language's catalogue into the shown one; English has none.
bool Use(const std::string& code) {
    Catalogue& shown = Catalogue::Shown();
    if (code == Language::kEnglish) {
        shown.Clear();
        CurrentCode() = code;
        return true;
    }
    std::string err;
    // Loaded into a local first, so a file that fails halfway never becomes the shown catalogue.
    Catalogue c;
    // IsCode is tested first, so a string that isn't two lowercase letters is never made into a
    // file path.
    if (!IsCode(code) || !c.LoadFile(CataloguePath(code), &err)) {
        Log::Warning("Language: the catalogue lang/" + code + ".mo " + (IsCode(code) ? err : "is not a language code") +
                     "; the game plays in English");
        shown.Clear();
        CurrentCode() = Language::kEnglish;
        return false;
    }
    shown = std::move(c);
    CurrentCode() = code;
    return true;
}

}  // namespace

std::vector<std::string> Language::Available() {
    std::vector<std::string> out{kEnglish};
    std::error_code ec;
    std::vector<std::string> more;
    // Passing ec makes a missing lang folder an empty listing instead of an exception, which
    // leaves English alone in the result.
    for (auto& e : std::filesystem::directory_iterator(Assets::Root() + "/lang", ec)) {
        const auto p = e.path();
        if (p.extension() == ".mo" && IsCode(p.stem().string()) && p.stem() != kEnglish) more.push_back(p.stem().string());
    }
    // Directory order is unspecified; sorting keeps the list the same from run to run, with
    // English still in front.
    std::sort(more.begin(), more.end());
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

const std::string& Language::Current() { return CurrentCode(); }

// Cuts each locale down to its language and takes the first one available: "fr_FR", "es_MX"
// against "en", "es" gives "es". The order of `locales` decides, not that of `available`.
std::string Language::FromLocales(const std::vector<std::string>& locales, const std::vector<std::string>& available) {
    for (const std::string& l : locales) {
        std::string lang;
        for (char c : l) {
            if (c == '_' || c == '-' || c == '.' || c == '@') break;
            lang.push_back(char(std::tolower((unsigned char)c)));
        }
        if (std::find(available.begin(), available.end(), lang) != available.end()) return lang;
    }
    return kEnglish;
}

void Language::Start(const std::string& forced) {
    std::string code = forced;
    if (code.empty()) code = CodeOf(Prefs().GetInt("Language", 0));
    const bool chosen = !code.empty();
    if (!chosen) code = FromLocales(SystemLocales(), Available());
    Use(code);
    // A saved choice is not written back, so if its catalogue fails to load this run is in English
    // but the choice is kept for the next one. A forced or detected language is saved as what Use
    // settled on.
    if (!chosen || !forced.empty()) Prefs().SetInt("Language", SavedCode(Current()));
}

bool Language::Set(const std::string& code) {
    const bool ok = Use(code);
    // Saves Current() rather than `code`, since Use may have fallen back to English.
    Prefs().SetInt("Language", SavedCode(Current()));
    Narration::ChangeLanguage();
    RetranslateAll();
    Log::Info("Language: " + Current());
    return ok;
}

bool Language::Load(const std::string& code) {
    const bool ok = Use(code);
    Narration::ChangeLanguage();
    return ok;
}

std::string Language::NameOf(const std::string& code) {
    if (code == "en") return "English";
    if (code == "es") return "Spanish";
    return "'" + code + "'";
}

std::string Language::Tr(std::string_view english) { return Catalogue::Shown().Translate(english); }

std::string Language::PictureLine(std::string_view templ, std::string_view picture) {
    const Catalogue& c = Catalogue::Shown();
    const std::string* t = c.Find(templ);
    // With no translated template the English name goes in as well, so the two languages never
    // mix: "Find the %s!" with "cat" gives "Find the cat!".
    if (!t) {
        std::string line(templ);
        ReplaceAll(line, "%s", picture);
        return line;
    }
    const bool bare = templ == "%s";
    const std::string* n = bare ? c.Find(picture) : c.Find(kPictureWithArticle, picture);
    // Without an article form the plain name is used, and failing that the English one.
    if (!n) n = c.Find(picture);
    const std::string name = n ? *n : std::string(picture);
    std::string out;
    size_t at = 0;
    for (size_t i = t->find("%s"); i != std::string::npos; i = t->find("%s", at)) {
        out.append(*t, at, i - at);
        // A name that begins a sentence ("¡%s!") begins with a capital; tools/voice agrees.
        size_t end = out.find_last_not_of(' ');
        // Trailing spaces are ignored when looking at what precedes the name; the two byte pairs
        // below are the UTF-8 forms of "¡" and "¿". So "¡%s!" with "el gato" becomes "¡El gato!",
        // while the bare line keeps its small letter.
        const std::string_view before = end == std::string::npos ? std::string_view() : std::string_view(out).substr(0, end + 1);
        const bool starts = !bare && (before.empty() || before.ends_with("\xC2\xA1") || before.ends_with("\xC2\xBF"));
        out += starts ? Capital(name) : name;
        // Steps over the two characters of "%s" in the template; the inserted name is not
        // searched, so a "%s" inside it would stay as it is.
        at = i + 2;
    }
    out.append(*t, at);
    return out;
}

std::string Language::Capital(std::string_view s) {
    std::string out(s);
    if (out.empty()) return out;
    const unsigned char c = (unsigned char)out[0];
    if (c >= 'a' && c <= 'z') {
        out[0] = char(c - 0x20);
    } else if (c == 0xC3 && out.size() > 1) {
        // U+00E0-U+00FE (à-þ, not ÷) are two bytes C3 A0-BE; the capitals are C3 80-9E.
        const unsigned char d = (unsigned char)out[1];
        // For example "é", C3 A9, becomes "É", C3 89.
        if (d >= 0xA0 && d <= 0xBE && d != 0xB7) out[1] = char(d - 0x20);
    }
    return out;
}

std::vector<std::string> Language::OtherNames(std::string_view picture) {
    std::vector<std::string> out;
    const std::string* list = Catalogue::Shown().Find(kOtherNames, picture);
    if (!list) return out;
    size_t at = 0;
    // The last name has no comma after it, so `comma` becomes the size and `at` ends one past it,
    // which stops the loop. "bici, , bicicleta" gives two names, as blank entries are dropped.
    while (at <= list->size()) {
        size_t comma = list->find(',', at);
        if (comma == std::string::npos) comma = list->size();
        std::string name = list->substr(at, comma - at);
        const size_t b = name.find_first_not_of(' '), e = name.find_last_not_of(' ');
        if (b != std::string::npos) out.push_back(name.substr(b, e - b + 1));
        at = comma + 1;
    }
    return out;
}

std::string Language::Format(std::string_view templ, long number) {
    std::string line = Tr(templ);
    ReplaceAll(line, "%d", std::to_string(number));
    return line;
}

std::string Language::VoiceFolder() { return VoiceFolder(Current()); }
std::string Language::VoiceFolder(const std::string& code) { return code == kEnglish ? "voice" : "voice/" + code; }

// "es" is 101 * 256 + 115 = 25971; anything that isn't a code becomes 0, which reads back as not
// chosen.
int Language::SavedCode(const std::string& code) { return IsCode(code) ? code[0] * 256 + code[1] : 0; }

std::string Language::CodeOf(int saved) {
    std::string c{char(saved / 256), char(saved % 256)};
    // Splits 25971 into 101 and 115, "es" again; numbers out of range or whose bytes aren't
    // lowercase letters give an empty string, which Start treats as no choice.
    return saved > 0 && saved < 0x10000 && IsCode(c) ? c : std::string();
}

// The engine:: prefix is needed: unqualified, the name would find this method and call itself
// without end.
std::vector<std::string> Language::SystemLocales() { return engine::SystemLocales(); }

void Language::Reset() { Use(kEnglish); }

}  // namespace game
