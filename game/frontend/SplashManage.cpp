#include "game/frontend/SplashManage.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Scenes.h"
#include "engine/services/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/ads/GA_Analytics.h"
#include "game/ads/Interstitial.h"

namespace game {

void SplashManage::Reflect(TypeBuilder<SplashManage>& t) {
    t.Field("MainMenuName", &SplashManage::MainMenuName);
    t.Field("TermsPanel", &SplashManage::TermsPanel);
    t.Field("PrivacyButton", &SplashManage::PrivacyButton);
    t.Field("Background", &SplashManage::Background);
    t.Field("TermsText", &SplashManage::TermsText);
    t.Field("YesLabel", &SplashManage::YesLabel);
    t.Field("NoButton", &SplashManage::NoButton);
    t.Method("OnClickYes", &SplashManage::OnClickYes);
    t.Method("OnClickNo", &SplashManage::OnClickNo);
    t.Method("LoadNextScene", &SplashManage::LoadNextScene);
}

static bool InStartScene() { return Scenes::Get().GetActiveScene().buildIndex == 0; }

void SplashManage::OnFirstFrame() {
    // Counting starts only after a yes; before the answer nothing is started.
    GA_Analytics::Start();
    if (!InStartScene()) {
        if (Background) Background->SetActive(false);
        if (PrivacyButton) PrivacyButton->SetActive(true);
        return;
    }
    if (Prefs().GetInt("TermsShown") != 0) {
        userConsent = Prefs().GetInt("userConsent") != 0;
        CallLater(&SplashManage::LoadNextScene, 2);
    } else if (TermsPanel) {
#if SCHOOLDAY_KIDS_EDITION
        // Nothing to choose here: the panel only says so, with one button.
        if (Text* t = TermsText.Get()) t->SetText(kKidsTerms);
        if (Text* t = YesLabel.Get()) {
            t->SetText("OK");
            // The one button in the middle.
            if (auto* r = dynamic_cast<UiRect*>(t->transform()->parent())) r->anchoredPosition.x = 0;
        }
        if (NoButton) NoButton->SetActive(false);
#endif
        TermsPanel->SetActive(true);
    }
}

void SplashManage::Answer(bool yes) {
    Prefs().SetInt("userConsent", yes ? 1 : 0);
    Prefs().SetInt("TermsShown", 1);
    userConsent = yes;
    // The ad SDK carries the answer on every later request; a yes starts the counting.
    Interstitial::SetConsent(yes);
    GA_Analytics::Start();
    if (TermsPanel) TermsPanel->SetActive(false);
    if (InStartScene()) CallLater(&SplashManage::LoadNextScene, 0.5f);
}

void SplashManage::OnClickYes() { Answer(true); }
void SplashManage::OnClickNo() { Answer(false); }

void SplashManage::LoadNextScene() {
    if (InStartScene()) Scenes::Get().LoadScene(MainMenuName);
}

}  // namespace game
