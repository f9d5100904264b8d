// Plays school days headless through the game's real inputs: joystick axes toward what the arrow
// shows, taps on the buttons a child would press. Prints a line per reached point and per task,
// and the saved keys at the end; exits non-zero with the reason when a day does not complete
// within its budget of game time.
#include <cstdio>
#include <string>
#include <vector>

#include "app/autoplay/Player.h"
#include "app/autoplay/Soak.h"
#include "app/autoplay/WriteTrace.h"
#include "app/common/Display.h"
#include "app/common/Runtime.h"
#include "engine/core/Log.h"
#include "engine/services/PrefsStore.h"
#include "game/core/Narration.h"
#include "game/learning/Learner.h"

int main(int argc, char** argv) {
    schoolday::CommandLine cl;
    std::string err;
    if (!cl.Parse(argc, argv, &err)) {
        std::fprintf(stderr, "schoolday-autoplay: %s\n", err.c_str());
        return 64;
    }
    if (cl.help) {
        std::printf("schoolday-autoplay --days 1-3|2|1,4,5 [--data-dir DIR] [--platform android] [--from-start]\n"
                    "  [--continue] [--soak DAYS] [--trace-writes] [--settings-every FRAMES] [--grown-ups] [--no-reading]\n"
                    "  [--difficulty auto|easy|middle|hard]\n"
                    "  --difficulty: sets the grown-ups' level setting (saved, as the settings panel does) first\n"
                    "  [--lang en|es]\n"
                    "  --lang: the game's language (its texts, speech and the name quiz's answers)\n"
                    "  --no-reading: play as a child who cannot read yet: by the game's speech, pictures, icons,\n"
                    "  the arrow and what pulses, never by a text on screen\n");
        return 0;
    }
    std::vector<int> days;
    if (!schoolday::ParseDays(cl.days.empty() ? "1" : cl.days, days, &err)) {
        std::fprintf(stderr, "schoolday-autoplay: %s\n", err.c_str());
        return 64;
    }
    if (cl.traceWrites) {
        // Whoever reads the trace may kill us at any moment: no line may wait in a buffer.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        schoolday::InstallWriteTrace();
    }
    // English unless asked: what the autoplay prints is read by tests, whatever the machine's language.
    if (cl.runtime.lang.empty()) cl.runtime.lang = "en";
    if (!schoolday::Runtime::Init(cl.runtime, &err)) {
        std::fprintf(stderr, "schoolday-autoplay: %s\n", err.c_str());
        return 2;
    }
    if (cl.traceWrites) schoolday::InstallPrefsWatch();
    if (!cl.difficulty.empty()) {
        using game::Learner;
        const Learner::Setting chosen = cl.difficulty == "easy"     ? Learner::Setting::Easy
                                        : cl.difficulty == "middle" ? Learner::Setting::Middle
                                        : cl.difficulty == "hard"   ? Learner::Setting::Hard
                                                                    : Learner::Setting::Auto;
        Learner::SetSetting(chosen);
        std::printf("autoplay: level setting %s\n", Learner::SettingName(chosen));
    }
    schoolday::AutoPlayer player;
    player.noReading = cl.noReading;
    // Each line the game says, once, as it starts (muted lines too: they run their course silently).
    game::Narration::onLine = [&player](const game::SpokenLine& l) {
        std::printf("autoplay: says \"%s\"%s\n", l.text.c_str(), game::Narration::Muted() ? " (sound off)" : "");
        player.HeardLine(l);
    };
    player.settings.every = cl.settingsEvery;
    player.watchCamera = cl.watchCamera;
    if (cl.soakDays > 0) {
        int rc = schoolday::RunSoak(player, int(cl.soakDays));
        schoolday::Runtime::Shutdown();
        return rc;
    }
    if (cl.continueDays) {
        // On from the saved progress: the day after the last one completed, round to day 1.
        const int done = engine::Prefs().GetInt("CompletedLevels");
        std::printf("autoplay: going on after day %d\n", done);
        days.clear();
        for (int d = done >= 10 ? 1 : done + 1; d <= 10; ++d) days.push_back(d);
    }
    if (!cl.shots.empty()) {
        // The picture tour: an offscreen window that draws only for the pictures.
        if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        schoolday::DisplayOptions d;
        d.hidden = true;
        d.sound = false;
        d.width = cl.width;
        d.height = cl.height;
        if (schoolday::OpenDisplay(d, &err)) {
            schoolday::SetDrawEveryFrame(false);
            schoolday::gShotHook = [](const std::string& path) { return schoolday::ShotNow(path); };
            player.shotsDir = cl.shots;
        } else {
            std::printf("autoplay: no pictures: %s\n", err.c_str());
        }
    }
    // --fail-day N / --skip-day N: fail that day on purpose (wrong balloons), then restart or skip it.
    player.failDay = int(cl.skipDay ? cl.skipDay : cl.failDay);
    player.skipAfterFail = cl.skipDay != 0;
    int rc = player.PlayDays(days, cl.fromStart);
    if (rc == 0 && cl.grownUps) rc = player.VisitGrownUps();
    player.PrintSavedKeys();
    if (schoolday::DisplayOpen()) schoolday::CloseDisplay();
    schoolday::Runtime::Shutdown();
    return rc;
}
