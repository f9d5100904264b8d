/*
 * Works the settings screens by taps, in two independent parts that both do nothing while `every`
 * is 0 or less. On the menu a step counter moves on by at most one tap per call; in the level a
 * frame timer spaces the sound taps.
 */
#include "app/autoplay/SettingsPlayer.h"

#include <cstdio>

#include "app/autoplay/Player.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/PrefsStore.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/UiSystem.h"

namespace schoolday {
using namespace engine;

bool SettingsPlayer::TickMenu() {
    // Step 5 means done for this visit; only LeftMenu() starts the steps again.
    if (every <= 0 || step_ >= 5) return false;
    // Still true between taps, so the caller keeps its hands off the half-finished panel.
    if (Time::FrameCount() < nextFrame_) return true;
    // A child's pace: a tap every third of a second.
    nextFrame_ = Time::FrameCount() + 20;
    UiSystem& ui = UiSystem::Get();
    switch (step_) {
        case 0:
            if (SceneObject* b = UiSystem::FindPath("MenuCanvas/SettingsButton")) {
                ui.Tap(b);
                step_ = 1;
            }
            break;
        case 1:
            if (SceneObject* d = UiSystem::FindPath("MenuCanvas/SettingsPanel/Box/QualityDropdown")) {
                ui.Tap(d);
                step_ = 2;
            }
            break;
        case 2: {
            // The open list: the entry after the one shown.
            SceneObject* d = UiSystem::FindPath("MenuCanvas/SettingsPanel/Box/QualityDropdown");
            Dropdown* dd = d ? d->Get<Dropdown>() : nullptr;
            SceneObject* list = dd ? dd->List() : nullptr;
            // No list yet: the step stays, and it looks again 20 frames later.
            if (!list || list->transform()->children().empty()) break;
            const auto& items = list->transform()->children();
            // Wraps past the end: with 3 entries and value 2 shown, (2 + 1) % 3 picks entry 0.
            const int pick = (dd->value() + 1) % int(items.size());
            std::printf("autoplay: settings: quality %d\n", pick);
            ui.Tap(items[size_t(pick)]->object());
            step_ = 3;
            break;
        }
        case 3:
            if (SceneObject* b = UiSystem::FindPath("MenuCanvas/SettingsPanel/Box/VolumeButton2")) {
                // Read before the tap, so a nonzero Volume is reported as going off.
                std::printf("autoplay: settings: sound %s\n", Prefs().GetInt("Volume") ? "off" : "on");
                ui.Tap(b);
                step_ = 4;
            }
            break;
        case 4:
            if (SceneObject* b = UiSystem::FindPath("MenuCanvas/SettingsPanel/Box/Close")) ui.Tap(b);
            // Moves on even when no close button is found, unlike the steps before.
            step_ = 5;
            break;
    }
    return true;
}

void SettingsPlayer::TickLevel(bool walking) {
    if (every <= 0 || !walking || Time::FrameCount() < nextSoundFrame_) return;
    SceneObject* b = UiSystem::FindPath("HUDCanvas/VolumeButton");
    // The timer is left as it is here, so a covered button is tried again on the next call.
    if (!b || CoverOf(b)) return;
    UiSystem::Get().Tap(b);
    nextSoundFrame_ = Time::FrameCount() + every;
}

}  // namespace schoolday
