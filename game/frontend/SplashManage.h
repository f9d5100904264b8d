#pragma once
// The consent screen: the terms panel on the first start, the analytics start, then the main
// menu. On other screens it only offers the privacy button.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Text;
}

namespace game {
using namespace engine;

class SplashManage : public Behaviour {
public:
    std::string MainMenuName;
    Ref<SceneObject> TermsPanel;
    Ref<SceneObject> PrivacyButton;
    Ref<SceneObject> Background;
    // The kids edition has nothing to ask: these show its plain notice instead of the question.
    Ref<Text> TermsText;
    Ref<Text> YesLabel;
    Ref<SceneObject> NoButton;
    static constexpr const char* kKidsTerms = "This game has no ads, and nothing you do is counted. Have fun!";

    void OnFirstFrame() override;
    void OnClickYes();
    void OnClickNo();
    void LoadNextScene();
    bool UserConsent() const { return userConsent; }

    static void Reflect(TypeBuilder<SplashManage>& t);

private:
    void Answer(bool yes);
    bool userConsent = false;
};

}  // namespace game
