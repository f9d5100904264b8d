#include "app/monkey/Facts.h"

#include <chrono>
#include <vector>

#include "app/common/AdLayer.h"
#include "app/monkey/Sight.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/scene/Scenes.h"
#include "game/core/Manager.h"
#include "game/core/TimeController.h"
#include "game/frontend/Fade.h"
#include "game/frontend/ParentalGate.h"

namespace schoolday {
using namespace engine;

namespace {
bool Up(const SceneObject* g) { return g && g->IsActiveInTree(); }

// Whether a control a finger can use lies on the panel.
bool OffersAWayOn(const SceneObject* panel, const Sight& sight) {
    if (!Up(panel)) return false;
    for (const Target& t : sight.Targets()) {
        if (!t.reachable || !t.interactable || !t.go) continue;
        for (Transform* up = t.go->transform(); up; up = up->parent())
            if (up == panel->transform()) return true;
    }
    return false;
}

// The panels that stop game time on purpose. With none of them up, or with no usable control
// on the level's panels (the rate-us panel may stand over the pause panel), time scale 0 leaves
// the child nothing to do.
bool FrozenPanelUp(const Sight& sight) {
    std::vector<const SceneObject*> stopping, all;
    if (game::Manager* m = game::Manager::manager.Get()) {
        stopping = {m->PausePenal.Get(), m->ObjectivePenal.Get(), m->LevelFailPenal.Get(), m->LevelCompletePenal.Get()};
        all = {m->RateUsPenal.Get(), m->ResumePanel.Get()};
    }
    if (game::GamePlayUIController* c = game::GamePlayUIController::Instance.Get()) stopping.push_back(c->FreezeVid_Panel.Get());
    // The grown-ups' gate holds play still too, with its pad and its close button.
    if (game::ParentalGate* g = game::ParentalGate::Instance.Get()) stopping.push_back(g->Panel.Get());
    all.insert(all.end(), stopping.begin(), stopping.end());
    bool up = false, wayOn = false;
    for (const SceneObject* p : stopping) up = up || Up(p);
    for (const SceneObject* p : all) wayOn = wayOn || OffersAWayOn(p, sight);
    return up && wayOn;
}

bool FadeUp() {
    game::Fade* f = game::Fade::Do.Get();
    SceneObject* img = f ? f->FadingImage() : nullptr;
    return img && img->IsActiveInTree();
}
}  // namespace

ScreenFacts ReadScreen(const Sight& sight) {
    ScreenFacts f;
    f.scene = Scenes::Get().GetActiveScene().name;
    f.loading = !Scenes::Get().PendingSceneName().empty();
    f.timeScale = Time::TimeScale();
    f.frozenPanelUp = FrozenPanelUp(sight);
    f.overlay = AdOverlayShowing();
    f.targets = int(sight.Targets().size());
    f.usable = sight.Usable();
    f.fadeUp = FadeUp();
    f.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return f;
}

}  // namespace schoolday
