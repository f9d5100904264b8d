// The game's language: chosen from the system's locales on the first start, saved, changed in
// the settings panel; texts, the lines about pictures and the speech follow it.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Language.h"
#include "game/core/Narration.h"
#include "support/GameFixture.h"

namespace gametest {
using namespace game;

class LanguageTest : public GameFixture {
protected:
    void TearDown() override {
        // A test installs a callback that writes to its own local vector. Clearing it here, which
        // also happens after a failed assertion, keeps later lines from reaching a vector that is
        // gone. The loaded language is shared state as well, so it goes back to English for the
        // tests that follow.
        Narration::onLine = nullptr;
        Language::Load(Language::kEnglish);
        GameFixture::TearDown();
    }
    static std::string Label(const char* path) {
        SceneObject* go = UiSystem::FindPath(path);
        Text* t = go ? go->Get<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Relies on FindPath giving null for a hidden object: the "Chosen" mark of the language not in
    // use must count as not shown.
    static bool Shown(const char* path) { return UiSystem::FindPath(path) != nullptr; }
};

TEST_F(LanguageTest, SystemLocalesPickTheFirstLanguageTheGameHas) {
    const std::vector<std::string> have{"en", "es"};
    struct Case {
        std::vector<std::string> locales;
        const char* picked;
    };
    // The order of the locales decides, and unknown ones are passed over: French first, then
    // es-ES, gives Spanish. Region, codeset and letter case do not matter, so es_MX and ES.UTF-8
    // are both "es". An empty list, "C" or only unknown languages end in English.
    for (const Case& c : {Case{{"es_MX", "en"}, "es"}, Case{{"fr_FR", "es-ES"}, "es"}, Case{{"en_GB", "es"}, "en"}, Case{{}, "en"},
                          Case{{"C"}, "en"}, Case{{"de", "fr"}, "en"}, Case{{"ES.UTF-8"}, "es"}}) {
        std::string all;
        for (auto& l : c.locales) all += l + " ";
        EXPECT_EQ(Language::FromLocales(c.locales, have), c.picked) << all;
    }
    EXPECT_EQ(Language::FromLocales({"es_ES"}, {"en"}), "en") << "a language without its catalogue is never picked";
}

TEST_F(LanguageTest, StartTakesTheForcedLanguageThenTheSavedOne) {
    EXPECT_EQ(Language::Available(), (std::vector<std::string>{"en", "es"}));
    // The preference is an integer, so the language is stored through SavedCode and read back with
    // CodeOf.
    Prefs().SetInt("Language", Language::SavedCode("es"));
    Language::Start();
    EXPECT_EQ(Language::Current(), "es");
    // A forced language wins over the saved Spanish and replaces it in the preferences.
    Language::Start("en");  // --lang
    EXPECT_EQ(Language::Current(), "en");
    EXPECT_EQ(Key("Language"), Language::SavedCode("en"));
}

TEST_F(LanguageTest, LanguageWithoutCatalogueFallsBackToEnglish) {
    LogCapture log;
    EXPECT_FALSE(Language::Set("zz"));
    EXPECT_EQ(Language::Current(), "en");
    ASSERT_EQ(log.Lines().size(), 2u);  // the refusal, then the language in use
    EXPECT_NE(log.Lines()[0].find("lang/zz.mo"), std::string::npos) << log.Lines()[0];
    EXPECT_EQ(Language::CodeOf(Language::SavedCode("es")), "es");
    // A number that belongs to no language gives an empty code.
    EXPECT_EQ(Language::CodeOf(12), "");
}

TEST_F(LanguageTest, LinesAboutAPictureTakeItsNameWithItsArticle) {
    EXPECT_EQ(Language::PictureLine("Find the %s!", "cat"), "Find the cat!");
    ASSERT_TRUE(Language::Load("es"));
    struct Case {
        const char* templ;
        const char* picture;
        const char* line;
    };
    // The article follows the noun's gender and number: el gato, la vaca, las tijeras. A bare "%s"
    // takes the name without an article. A picture with no translation is put in as it stands, and
    // a line with no translation keeps the English name even for "cat", which has a Spanish one.
    for (const Case& c : {Case{"Find the %s!", "cat", "¡Busca el gato!"}, Case{"Yes! The %s!", "cow", "¡Sí! ¡La vaca!"},
                          Case{"That's the %s.", "scissors", "Mira, las tijeras."}, Case{"%s", "lion", "león"},
                          Case{"Tap the %s Baloon", "airplane", "Toca el globo con el avión"},
                          Case{"Find the %s!", "unicorn", "¡Busca unicorn!"}, Case{"No such line %s", "cat", "No such line cat"}})
        EXPECT_EQ(Language::PictureLine(c.templ, c.picture), c.line) << c.templ << " " << c.picture;
    EXPECT_EQ(Language::Format("Day %d", 3), "Día 3");
    // Both first letters take two bytes in UTF-8, so changing a single byte to upper case would
    // not do.
    EXPECT_EQ(Language::Capital("árbol"), "Árbol");
    EXPECT_EQ(Language::Capital("ñu"), "Ñu");
    EXPECT_EQ(Language::OtherNames("bicycle"), (std::vector<std::string>{"bici"}));
    EXPECT_TRUE(Language::OtherNames("lion").empty());
}

TEST_F(LanguageTest, EnglishLinesOfTheCodeAreSpokenInSpanish) {
    ASSERT_TRUE(Language::Load("es"));
    std::vector<std::string> said;
    Narration::onLine = [&](const SpokenLine& l) { said.push_back(l.text); };
    EXPECT_TRUE(Narration::Say("Say it again"));
    // The callback is expected within a few frames of Say, not necessarily during the call.
    Frames(3);
    EXPECT_EQ(said, (std::vector<std::string>{"Dilo otra vez"}));
    // Lines are looked up by their finished Spanish text, so the text from PictureLine must match
    // a spoken line exactly.
    const SpokenLine* name = Narration::Find(Language::PictureLine("Yes! The %s!", "grapes"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, "¡Sí! ¡Las uvas!");
    EXPECT_EQ(name->words.size(), 3u);
    // A picture without a line of its own gives null, not some similar line.
    EXPECT_EQ(Narration::Find("Find the unicorn!"), nullptr);
}

TEST_F(LanguageTest, LanguageButtonSwitchesEveryShownText) {
    std::string err;
    ASSERT_TRUE(Scenes::Get().LoadSceneNow("MainMenu", &err)) << err;
    Frames(5);
    EXPECT_EQ(Label("MenuCanvas/PlayButton/Label"), "Play");
    ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/SettingsButton"));
    // Gives the settings panel time to open before a button inside it is tapped.
    Frames(30);
    ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/SettingsPanel/Box/LanguageSpanish"));
    Frames(2);
    EXPECT_EQ(Language::Current(), "es");
    EXPECT_EQ(Key("Language"), Language::SavedCode("es"));
    // This label was already on screen before the switch, so texts in place must change without a
    // reload of the scene.
    EXPECT_EQ(Label("MenuCanvas/PlayButton/Label"), "Jugar");
    EXPECT_EQ(Label("MenuCanvas/SettingsPanel/Box/Title"), "Ajustes");
    EXPECT_EQ(Label("MenuCanvas/SettingsPanel/Box/LanguageSpanish/Label"), "Español");
    EXPECT_TRUE(Shown("MenuCanvas/SettingsPanel/Box/LanguageSpanish/Chosen"));
    EXPECT_FALSE(Shown("MenuCanvas/SettingsPanel/Box/LanguageEnglish/Chosen"));
    ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/SettingsPanel/Box/LanguageEnglish"));
    Frames(2);
    EXPECT_EQ(Label("MenuCanvas/PlayButton/Label"), "Play");
    EXPECT_EQ(Label("MenuCanvas/SettingsPanel/Box/Title"), "Settings");
    // The next start keeps the choice.
    ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/SettingsPanel/Box/LanguageSpanish"));
    Frames(2);
    // Imitates a new launch: the Spanish chosen just above has to come back through the saved key.
    Language::Reset();
    Language::Start();
    EXPECT_EQ(Language::Current(), "es");
}

}  // namespace gametest
