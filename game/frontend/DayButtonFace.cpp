/*
 * Animates a day button through its transform. The star and the pulse are settled once, on the
 * first frame, from the saved count of completed levels; a tap on a locked day only records a
 * time, from which OnFrame works out the shake.
 */
#include "game/frontend/DayButtonFace.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/PrefsStore.h"

namespace game {

namespace {
constexpr double kShakeSeconds = 0.5;
}

void DayButtonFace::OnFirstFrame() {
    const int done = Prefs().GetInt("CompletedLevels");
    if (SceneObject* s = Star.Get()) s->SetActive(day <= done);
    // With 3 days done only day 4 pulses.
    pulsing_ = day == done + 1;
}

bool DayButtonFace::Shaking() const { return Time::UnscaledTime() - shakeFrom_ < kShakeSeconds; }

void DayButtonFace::OnTap(PointerEvent&) {
    if (SceneObject* l = Lock.Get(); l && l->IsActiveInTree()) shakeFrom_ = Time::UnscaledTime();
}

void DayButtonFace::OnFrame() {
    const double now = Time::UnscaledTime();
    float scale = 1, angle = 0;
    // Swings between 0.94 and 1.06, about once every 1.6 seconds.
    if (pulsing_) scale = 1 + 0.06f * float(std::sin(now * 4.0));
    if (Shaking()) {
        const float k = float((now - shakeFrom_) / kShakeSeconds);
        // The swing dies away evenly: at most 9 degrees at first, 4.5 after a quarter of a second.
        angle = 9 * (1 - k) * float(std::sin((now - shakeFrom_) * 45.0));
    }
    transform()->SetLocalScale(Vec3(scale, scale, 1));
    // Written on each frame, so the button returns to upright once the shake is over.
    transform()->SetLocalEulerAngles(Vec3(0, 0, angle));
}

void DayButtonFace::Reflect(TypeBuilder<DayButtonFace>& t) {
    t.Field("day", &DayButtonFace::day);
    t.Field("Star", &DayButtonFace::Star);
    t.Field("Lock", &DayButtonFace::Lock);
}

}  // namespace game
