#include "app/autoplay/Soak.h"

#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <fstream>

#include "app/autoplay/Player.h"
#include "app/common/AdLayer.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "game/core/Global.h"

#if defined(__SANITIZE_ADDRESS__)
// In the ASan runtime; gcc 12 ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace schoolday {
using namespace engine;

SoakFigures TakeSoakFigures() {
    SoakFigures f;
    long pages = 0, resident = 0, shared = 0;
    std::ifstream statm("/proc/self/statm");
    const long pageKb = sysconf(_SC_PAGESIZE) / 1024;
    if (statm >> pages >> resident >> shared) {
        f.residentKb = resident * pageKb;
        f.ownKb = (resident - shared) * pageKb;
    }
#if defined(__SANITIZE_ADDRESS__)
    // mallinfo2 knows nothing of ASan's allocator, which counts its live bytes itself.
    f.heapKb = long(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 heap = mallinfo2();
    f.heapKb = long((heap.uordblks + heap.hblkhd) / 1024);
#endif
    World& w = World::Get();
    f.objects = w.ObjectCount();
    f.routines = w.RoutineCount();
    f.invocations = w.DelayedCallCount();
    f.voices = AudioSystem::Get().mixer().ActiveVoiceCount();
    return f;
}

std::string SoakFiguresText(const SoakFigures& f) {
    char line[200];
    std::snprintf(line, sizeof line, "rss=%ld KB own=%ld KB heap=%ld KB objects=%zu routines=%zu invocations=%zu voices=%d",
                  f.residentKb, f.ownKb, f.heapKb, f.objects, f.routines, f.invocations, f.voices);
    return line;
}

namespace {
const std::string& SceneName() { return Scenes::Get().GetActiveScene().name; }

void Frames(int n) {
    for (int i = 0; i < n; ++i) World::Get().Frame(World::kHeadlessFrame);
}

// Taps a button of the level-complete panel until the game has gone where it leads.
bool Leave(AutoPlayer& p, const char* button, int day) {
    for (int f = 0; f < 600; ++f) {
        const bool there = std::string(button) == "NextLevel" ? game::Global::Level == day + 1 && SceneName() == "SchoolSceneDay"
                           : std::string(button) == "Days"    ? SceneName() == "LevelSelection"
                                                              : SceneName() == "MainMenu";
        if (there) {
            Frames(1);  // the loaded scene's first frame
            return true;
        }
        if (AdOverlayShowing()) CloseAdOverlay();
        p.TapIfActive(button);
        Frames(1);
    }
    return false;
}

bool Grew(const SoakFigures& now, const SoakFigures& ref) {
    return now.objects > ref.objects || now.routines > ref.routines || now.invocations > ref.invocations ||
           now.voices > ref.voices;
}
}  // namespace

int RunSoak(AutoPlayer& p, int days) {
    std::string err;
    if (!Scenes::Get().LoadSceneNow(Scenes::Get().BuildList().front(), &err)) {
        std::printf("soak: FAILED: %s\n", err.c_str());
        return 1;
    }
    SoakFigures first, last;
    int firstDay = 0, lastDay = 0;
    bool ready = false;  // the level scene is already loaded for the next day
    for (int k = 1; k <= days; ++k) {
        const int day = (k - 1) % 10 + 1, cycle = (k - 1) / 10;
        if (!ready && !p.NavigateToDay(day, &err)) {
            std::printf("soak: FAILED: day %d: %s\n", k, err.c_str());
            return 1;
        }
        // Day 5's balloons are failed on purpose every other cycle, then the day restarted; one
        // other day per cycle is restarted from the pause panel a little way in.
        p.failDay = day == 5 && cycle % 2 == 0 ? 5 : 0;
        p.skipAfterFail = false;
        p.restartAfter = day == 2 + cycle % 8 && day != 5 ? 20 : -1;
        DayResult r = p.PlayDay(day, false);
        if (!r.completed) {
            std::printf("soak: FAILED: day %d (day %d of the game): %s\n", k, day, r.reason.c_str());
            return 1;
        }
        std::printf("soak: day %d (day %d of the game) complete: %s\n", k, day, SoakFiguresText(TakeSoakFigures()).c_str());

        // The end of a cycle, and of the soak, is always the main menu: the figures to compare.
        const bool checkpoint = day == 10 || k == days;
        const char* leave = checkpoint ? "MainMenu" : k % 7 == 3 ? "MainMenu" : k % 7 == 5 ? "Days" : "NextLevel";
        // Day 5 always leaves through the level selection; the game hides only day 10's next-day button.
        if (day == 5 && !checkpoint) leave = "Days";
        // Day 5's balloons stay on screen, over the panel: a child taps a button they leave free.
        for (const char* other : {"MainMenu", "Days"}) {
            SceneObject* b = FindActive(leave);
            SceneObject* cover = b ? CoverOf(b) : nullptr;
            if (!cover) break;
            std::printf("soak: day %d: '%s' covers the level-complete panel's %s; %s instead\n", k, cover->name.c_str(), leave, other);
            leave = other;
        }
        if (!Leave(p, leave, day)) {
            std::printf("soak: FAILED: day %d: the level-complete panel's %s did not lead on\n", k, leave);
            return 1;
        }
        ready = std::string(leave) == "NextLevel";
        if (!checkpoint) continue;
        Frames(120);
        const SoakFigures f = TakeSoakFigures();
        std::printf("soak: after day %d on the main menu: %s\n", k, SoakFiguresText(f).c_str());
        if (!firstDay) {
            first = f;
            firstDay = k;
        } else if (Grew(f, first)) {
            std::printf("soak: FAILED: the live counts on the main menu grew from day %d (%s) to day %d (%s)\n", firstDay,
                        SoakFiguresText(first).c_str(), k, SoakFiguresText(f).c_str());
            return 1;
        }
        last = f;
        lastDay = k;
    }
#if defined(__SANITIZE_ADDRESS__)
    // ASan holds freed blocks back in a quarantine of up to 256 MB, so resident memory climbs
    // until that is full whatever the game does; the live heap is what can show a leak there.
    const char* what = "the live heap";
    const long firstKb = first.heapKb, lastKb = last.heapKb;
#else
    const char* what = "resident memory";
    const long firstKb = first.ownKb, lastKb = last.ownKb;
#endif
    if (lastDay > firstDay && lastKb * 100 >= firstKb * 102) {
        std::printf("soak: FAILED: %s grew by 2 %% or more: %ld KB after day %d, %ld KB after day %d\n", what, firstKb, firstDay,
                    lastKb, lastDay);
        return 1;
    }
    std::printf("soak: passed: %d days; after day %d %s; after day %d %s\n", days, firstDay, SoakFiguresText(first).c_str(), lastDay,
                SoakFiguresText(last).c_str());
    return 0;
}

}  // namespace schoolday
