#pragma once
// The language the game speaks and shows. English is the game's own (the scenes and the code are
// written in it, and every text is its own key); another language is a catalogue
// assets/lang/<code>.mo (tools/lang makes it from po/<code>.po) and its speech in
// assets/voice/<code>/. On the first start the language comes from the system's preferred
// locales; the settings panel changes it, and it is saved as "Language" (the code's two letters
// as one number: 'e' * 256 + 's' for "es"; 0 or missing: not chosen yet).
//
// Lines about one picture are written with %s for its name (SpokenLines.h). A translation of
// such a line takes the picture's name with its article (context "the picture": "el gato"),
// except the bare line "%s", which takes the name alone ("gato").
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Catalogue;
}

namespace game {

// Marks a literal as a text of the catalogue that is translated later, where it is shown
// (tools/lang finds it by this name; gettext calls the same N_).
constexpr const char* CatalogueText(const char* english) { return english; }

class Language {
public:
    static constexpr const char* kEnglish = "en";
    static constexpr const char* kPictureWithArticle = "the picture";
    // More names the name quiz accepts for a picture, separated by commas ("bici").
    static constexpr const char* kOtherNames = "another name";

    // "en" first, then every language with a catalogue in the assets.
    static std::vector<std::string> Available();
    static const std::string& Current();
    static bool English() { return Current() == kEnglish; }

    // At the start of a run: `forced` (the --lang option) if given, else the saved choice, else
    // the system's preferred locales, else English. A language without its catalogue, or with a
    // damaged one, is refused with one line and English is used.
    static void Start(const std::string& forced = {});
    // Changes the language now: the catalogue, every text on screen, the speech. Saved.
    static bool Set(const std::string& code);
    // The language's catalogue and speech, with nothing saved and no text on screen changed
    // (the scene checker goes through every language so).
    static bool Load(const std::string& code);
    // The first of the preferred locales ("es_MX", "en-GB", "es") whose language the game has.
    static std::string FromLocales(const std::vector<std::string>& locales, const std::vector<std::string>& available);

    // The text in the current language (itself when there is no translation).
    static std::string Tr(std::string_view english);
    // A line about a picture: the template ("Find the %s!") and the picture's English name.
    static std::string PictureLine(std::string_view templ, std::string_view picture);
    // The name quiz's other answers for the picture in the current language (none in English).
    static std::vector<std::string> OtherNames(std::string_view picture);
    // The first letter in capitals (a-z and à-þ).
    static std::string Capital(std::string_view s);
    // A text with one number ("Day %d").
    static std::string Format(std::string_view templ, long number);
    // The folder of the current language's speech, inside the assets.
    static std::string VoiceFolder();
    static std::string VoiceFolder(const std::string& code);

    static int SavedCode(const std::string& code);      // "es" -> 0x6573
    static std::string CodeOf(int saved);               // 0x6573 -> "es"; "" when not a code
    static std::string NameOf(const std::string& code);  // "es" -> "Spanish" (for grown-ups' messages)
    // The system's preferred locales as SDL reports them ("es_ES", "en").
    static std::vector<std::string> SystemLocales();
    static void Reset();  // English, no catalogue (a new run)
};

}  // namespace game
