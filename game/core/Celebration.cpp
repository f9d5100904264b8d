/*
 * Animates a win panel: the coin count runs up, stars pop in one by one and confetti keeps
 * falling. OnActivate fixes the coins, the stars and the start time, and OnFrame works out the
 * picture from the time passed since then, so uneven frames do not change the pace. Unscaled time
 * keeps it moving while game time is stopped.
 */
#include "game/core/Celebration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"
#include "game/core/Manager.h"
#include "game/core/TimeController.h"

namespace game {

// With a limit of 60, 30 left earns 3 stars, 15 earns 2 and 14 earns 1. No limit earns 3 and
// avoids the division by zero.
int Celebration::StarsFor(float timeLeft, float limit) {
    if (limit <= 0) return 3;
    const float f = timeLeft / limit;
    return f >= 0.5f ? 3 : f >= 0.25f ? 2 : 1;
}

void Celebration::OnActivate() {
    startedAt_ = Time::UnscaledTime();
    coins_ = 0;
    // LevelNum counts from 1, so level 1 reads Cash[0]; a level outside the table leaves 0 coins.
    if (Manager* m = Manager::manager.Get())
        if (m->LevelNum >= 1 && m->LevelNum <= int(m->Cash.size())) coins_ = m->Cash[size_t(m->LevelNum - 1)];
    // Stays 3 when there is no TimeController.
    stars_ = 3;
    if (TimeController* c = TimeController::Instance.Get()) stars_ = StarsFor(c->Percentage, float(c->Limit()));
    // No count from zero up equals -1, so the first frame writes the text even for "+0".
    shownCoins_ = -1;
    starsShown_ = 0;
    for (auto& s : Stars)
        if (s) s->SetActive(false);
    for (auto& c : Confetti)
        if (c) c->SetActive(true);
    if (SoundPlayer* p = Get<SoundPlayer>(); p && cheer) p->PlayOnce(cheer);
}

void Celebration::OnFrame() {
    const float t = float(Time::UnscaledTime() - startedAt_);
    // 200 coins over 2 s show +100 after 1 s. The 0.01 floor keeps a zero countSeconds from
    // dividing by zero.
    const int coins = int(float(coins_) * std::clamp(t / std::max(countSeconds, 0.01f), 0.0f, 1.0f));
    if (coins != shownCoins_) {
        shownCoins_ = coins;
        if (Text* text = CoinText.Get()) text->SetText("+" + std::to_string(coins));
    }
    // A star every 0.4 s once the coins are in, each popping from large to its size.
    const int due = std::min(stars_, int(std::max(0.0f, (t - countSeconds) / 0.4f + 1)));
    // A loop, so a slow frame catches up on several stars. With countSeconds 1.5, one star is due
    // at 1.5 s and two at 2.0 s.
    while (starsShown_ < due && starsShown_ < int(Stars.size())) {
        if (SceneObject* s = Stars[size_t(starsShown_)].Get()) s->SetActive(true);
        ++starsShown_;
    }
    for (int i = 0; i < starsShown_ && i < int(Stars.size()); ++i) {
        SceneObject* s = Stars[size_t(i)].Get();
        if (!s) continue;
        // Time since star i was due. The scale is 1.6 at age 0, then swings around 1 as the
        // exponential dies away.
        const float age = t - countSeconds - 0.4f * float(i);
        const float pop = 1 + 0.6f * std::exp(-6 * std::max(age, 0.0f)) * std::cos(12 * std::max(age, 0.0f));
        s->transform()->SetLocalScale(Vec3(pop, pop, 1));
    }
    // Confetti drifts down and sways, and starts again at the top.
    for (size_t i = 0; i < Confetti.size(); ++i) {
        SceneObject* c = Confetti[i].Get();
        UiRect* r = c ? c->uiRect() : nullptr;
        if (!r) continue;
        // Gives each piece its own speed, column and phase without random numbers, so the pattern
        // repeats on each run.
        const float seed = float(i) * 1.618f;
        // Speeds run from 140 to just under 251 units a second. The remainder wraps the drop: 950
        // becomes 50, so a piece leaving at -450 reappears at 450.
        const float fall = std::fmod(t * (140 + 37 * std::fmod(seed * 7, 3.0f)) + 97 * float(i), 900.0f);
        const float x = -620 + std::fmod(seed * 263, 1240.0f) + 30 * std::sin(t * 2 + seed);
        SetAnchoredPosition(r, Vec2(x, 450 - fall));
        c->transform()->SetLocalRotation(glm::quat(Vec3(0, 0, t * 3 + seed)));
    }
}

void Celebration::Reflect(TypeBuilder<Celebration>& t) {
    t.Field("CoinText", &Celebration::CoinText);
    t.Field("Stars", &Celebration::Stars);
    t.Field("Confetti", &Celebration::Confetti);
    t.Field("cheer", &Celebration::cheer);
    t.Field("countSeconds", &Celebration::countSeconds);
}

}  // namespace game
