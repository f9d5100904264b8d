// --grown-ups: after the days, a grown-up's visit to the progress view from the main menu: the
// gate's sum read in words and typed on its pad, the view's figures printed, pictures of both.
#include <cstdio>
#include <sstream>
#include <string>

#include "app/autoplay/Player.h"
#include "app/common/AdLayer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Text.h"
#include "game/core/Language.h"
#include "game/frontend/ParentalGate.h"
#include "game/frontend/ProgressView.h"

namespace schoolday {
using namespace engine;
using namespace game;

namespace {
// Frames at the fixed step; an interstitial that comes up is closed, as a grown-up would.
void Run(long frames) {
    for (long i = 0; i < frames; ++i) {
        World::Get().Frame(World::kHeadlessFrame);
        if (AdOverlayShowing()) CloseAdOverlay();
    }
}

// "seven times six" -> 42, as a grown-up reads it; -1 when it is not such a sum.
int ReadSum(const std::string& q) {
    std::istringstream in(q);
    std::string a, times, b;
    in >> a >> times >> b;
    int x = -1, y = -1;
    // Read in the game's language, as the grown-up reads it.
    for (int n = 0; n <= 10; ++n) {
        if (Language::Tr(ParentalGate::NumberWord(n)) == a) x = n;
        if (Language::Tr(ParentalGate::NumberWord(n)) == b) y = n;
    }
    return times == Language::Tr("times") && x >= 0 && y >= 0 ? x * y : -1;
}
}  // namespace

int AutoPlayer::VisitGrownUps() {
    Time::SetTimeScale(1);
    Scenes::Get().LoadScene("MainMenu");
    for (int i = 0; i < 600 && Scenes::Get().GetActiveScene().name != "MainMenu"; ++i) Run(1);
    Run(60);
    auto tap = [this](const char* name) {
        bool ok = TapIfActive(name);
        Run(25);
        return ok;
    };
    if (!tap("GrownUpsButton")) {
        std::printf("autoplay: FAILED: no grown-ups' button in the main menu\n");
        return 1;
    }
    ParentalGate* gate = ParentalGate::Instance.Get();
    if (!gate || !gate->IsOpen() || !gate->Question) {
        std::printf("autoplay: FAILED: the grown-ups' button opened no gate\n");
        return 1;
    }
    Shot("grownups_gate");
    const int answer = ReadSum(gate->Question->text);
    std::printf("autoplay: grown-ups: the gate asks \"%s\"\n", gate->Question->text.c_str());
    for (char c : std::to_string(answer)) tap((std::string("Key") + c).c_str());
    Shot("grownups_gate_answered");
    tap("Enter");
    SceneObject* panel = FindActive("ProgressPanel");
    if (!panel) {
        std::printf("autoplay: FAILED: the progress view did not open after the answer\n");
        return 1;
    }
    Run(10);
    Shot("grownups_progress");
    for (int d = 1; d <= 10; ++d) {
        std::string t = ProgressView::DayText(d);
        for (auto& ch : t)
            if (ch == '\n') ch = '|';
        std::printf("autoplay: progress: %s\n", t.c_str());
    }
    tap("Close");
    return 0;
}

}  // namespace schoolday
