/*
 * Runs a seeded session of random play against the headless game and turns it into an exit code
 * and a printed summary. Run sets up the runtime and a hidden window, then repeats one cycle: look
 * at the screen, let the stuck watch judge it, make the moves, step the world. If the game quits,
 * it is launched again; at set intervals and at the end the finisher checks that a day can still
 * be completed. Session holds what the cycle shares, the hands and the sight above all, and has to
 * be destroyed before the display and runtime close.
 */
#include "app/monkey/Monkey.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/common/Display.h"
#include "app/monkey/Facts.h"
#include "app/monkey/Finisher.h"
#include "app/monkey/Hands.h"
#include "app/monkey/Moves.h"
#include "app/monkey/Sight.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/services/PrefsStore.h"
#include "engine/services/UrlOpener.h"
#include "game/core/Global.h"
#include "game/core/LevelManager.h"
#include "game/core/Manager.h"

namespace schoolday {
using namespace engine;

namespace {
using Clock = std::chrono::steady_clock;

// Where the monkey is, kept up to date every frame, so that a crash says which seed, frame and
// screen to replay. The handler only writes it and hands the signal on.
char gWhere[256] = "starting";
// Indexed by signal number; the signals watched below all have numbers under 32.
struct sigaction gOld[32];

// Uses only calls that are allowed inside a signal handler: no printf, no allocation, just write
// on fixed buffers. The old action is put back before raising again; the signal stays blocked
// until this handler returns, and then the old action takes it.
void OnCrash(int sig) {
    const char head[] = "\nmonkey: CRASHED (signal ";
    // Two digits by hand, since formatting functions are not allowed here: signal 11 gives "11"
    // and signal 6 gives "06".
    char num[4] = {char('0' + sig / 10 % 10), char('0' + sig % 10), ')', ' '};
    (void)!::write(2, head, sizeof head - 1);
    (void)!::write(2, num, sizeof num);
    (void)!::write(2, gWhere, std::strlen(gWhere));
    (void)!::write(2, "\n", 1);
    ::sigaction(sig, &gOld[sig], nullptr);
    ::raise(sig);
}

void WatchForCrashes() {
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) {
        struct sigaction a {};
        a.sa_handler = OnCrash;
        ::sigemptyset(&a.sa_mask);
        ::sigaction(sig, &a, &gOld[sig]);
    }
}

// What the game wrote: counted, the warnings and errors by text, and the last lines kept for
// the report of a stuck state.
struct LogBook {
    // Indexed by LogLevel; the summary reads them as info, warnings and errors.
    long counts[3] = {0, 0, 0};
    std::map<std::string, long> problems;
    std::deque<std::pair<std::string, long>> last;
    int sink = 0;
    // The sink captures this object, so the book must neither move nor be destroyed before Detach.
    // The log's own output to stdout is off meanwhile, which leaves stdout to the monkey's lines.
    void Attach() {
        Log::SetStdout(false);
        sink = Log::AddSink([this](LogLevel level, std::string_view line) {
            ++counts[int(level)];
            std::string s(line);
            // At most 200 different texts are kept, so a message with a changing number in it
            // cannot grow the map without end. Texts already known are still counted after that.
            if (level != LogLevel::Info && (problems.size() < 200 || problems.count(s))) ++problems[s];
            // Repeats are folded, so the lines that led up to a stuck state stay in view.
            if (!last.empty() && last.back().first == s) ++last.back().second;
            else last.push_back({s, 1});
            // Forty entries after folding, not forty lines: A, A, B is held as A twice and B once.
            if (last.size() > 40) last.pop_front();
        });
    }
    void Detach() {
        Log::RemoveSink(sink);
        Log::SetStdout(true);
    }
};

// The state of one run. The moves and the finisher keep references to the hands and the sight, so
// those are declared first and the session must stay where it was built. The options are held by
// reference too and have to outlive it.
struct Session {
    explicit Session(const MonkeyOptions& o) : o(o), moves(hands, o.seed), watch(o.limits), finisher(hands, sight) {}
    const MonkeyOptions& o;
    Hands hands;
    Sight sight;
    Moves moves;
    StuckWatch watch;
    Finisher finisher;
    LogBook log;
    std::map<std::string, long> sceneFrames;
    std::set<std::string> panels;
    long frame = 0, sceneLoads = 0, launches = 0, pagesOpened = 0;
    double gameSeconds = 0, maxFrameMs = 0, totalFrameMs = 0;
    long slowestFrame = -1;
    std::string slowestScene, sceneError;
    // -1 means that no load is under way.
    long loadFrom = -1, longestLoadFrames = 0;  // scene loads: the one under way, the longest
    double loadFromWall = 0, longestLoadWall = 0;
    uint64_t dayId = 0;  // the day's sequencer last seen, and how far it had got
    int dayIndex = 0, deepest = 0;
    long pointsReached = 0;

    // Starts the game, for the first time or again after it quit. Run has already set up the
    // runtime for the first launch, so only later ones do it here. Held input, moves in progress
    // and the watch's memory belong to the old game and are dropped before the first scene loads.
    bool Launch(std::string* err) {
        ++launches;
        if (launches > 1 && !Runtime::Init(o.runtime, err)) return false;
        hands.Forget();
        moves.Drop();
        watch.Restart();
        // Store pages are counted, not opened: a browser per tap would swamp the machine.
        UrlOpener::SetBackend([this](const std::string&) { ++pagesOpened; });
        Scenes& sm = Scenes::Get();
        sm.onSceneError = [this](const std::string& e) { sceneError = e; };
        sm.onSceneLoaded = [this](const Scene&) { ++sceneLoads; };
        std::string first = o.scene.empty() ? sm.BuildList().front() : o.scene;
        // A run that begins in a named scene passes by the level selection, so the day is set by
        // hand; a finishDay of 0 gives day 1.
        if (!o.scene.empty()) game::Global::Level = std::max(1, o.finishDay);
        return sm.LoadSceneNow(first, err);
    }

    // Trigger points of a day reached: how deep into the level scene the monkey got.
    void CountPoints() {
        game::LevelManager* lm = game::LevelManager::levelManager.Get();
        if (!lm) return;
        // Another instance id means that a new day's sequencer is up. Its present index is the
        // baseline and earns nothing by itself.
        if (lm->InstanceId() != dayId) {
            dayId = lm->InstanceId();
            dayIndex = lm->index;
        }
        if (lm->index > dayIndex) {
            // Counts only steps beyond the highest index seen in this day: from a baseline of 3,
            // reaching 5 adds 2, and falling back to 4 adds nothing.
            pointsReached += lm->index - dayIndex;
            deepest = std::max(deepest, lm->index);
            dayIndex = lm->index;
        }
    }

    // Called once per look, so loads are measured to the frame: one first seen at frame 100 and
    // gone at 130 counts as 30 frames. Only the longest is kept, and frames and seconds have
    // separate records that may come from different loads.
    void CountLoads(const ScreenFacts& f) {
        if (f.loading && loadFrom < 0) {
            loadFrom = frame;
            loadFromWall = f.wallSeconds;
        } else if (!f.loading && loadFrom >= 0) {
            longestLoadFrames = std::max(longestLoadFrames, frame - loadFrom);
            longestLoadWall = std::max(longestLoadWall, f.wallSeconds - loadFromWall);
            loadFrom = -1;
        }
    }

    // Times the world step alone, without the looking and the choosing of moves. The finisher
    // steps the world by its own method, so its frames are not in these figures.
    void TimedFrame() {
        auto t0 = Clock::now();
        World::Get().Frame(World::kHeadlessFrame);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        totalFrameMs += ms;
        if (ms > maxFrameMs) {
            maxFrameMs = ms;
            slowestFrame = frame;
            // Read after the step, so a frame that switches scenes is listed under the new one.
            slowestScene = Scenes::Get().GetActiveScene().name;
        }
        gameSeconds += World::Get().deltaTime;
    }

    void PrintLast() const {
        for (auto& [line, n] : log.last) {
            if (n > 1) std::printf("  | %s  (x%ld)\n", line.c_str(), n);
            else std::printf("  | %s\n", line.c_str());
        }
    }

    // Describes the sight's last look, which Run has taken in this same frame before asking the
    // watch.
    void ReportStuck(const std::string& why) const {
        std::printf("monkey: stuck at frame %ld: %s\n", frame, why.c_str());
        std::printf("monkey: time scale %.2f; controls on the screen: %s", Time::TimeScale(), sight.Describe().c_str());
        std::printf("\nmonkey: panels up:");
        for (const std::string& p : sight.OpenPanels()) std::printf(" %s", p.c_str());
        std::printf("\nmonkey: the game's last log lines:\n");
        PrintLast();
    }

    // Hands the game to the finisher and returns whether a day could be completed. `when` only
    // labels the output. After a success the monkey plays on from wherever the autoplay left the
    // game.
    bool Finish(const char* when) {
        std::snprintf(gWhere, sizeof gWhere, "in the finisher (%s) of seed %llu", when, static_cast<unsigned long long>(o.seed));
        moves.Drop();
        // The next day not yet completed: each check opens one more day to the monkey's taps.
        const int day = o.finishDay > 0 ? o.finishDay : std::clamp(Prefs().GetInt("CompletedLevels") + 1, 1, 10);
        FinishResult r = finisher.Run(day);
        if (!r.completed) {
            std::printf("monkey: finisher (%s) FAILED: %s\n", when, r.reason.c_str());
            PrintLast();
            return false;
        }
        std::printf("monkey: finisher (%s): day %d complete: %.1f s in the menus, %.1f s of play\n", when, day,
                    double(r.menuFrames) / 60.0, r.dayGameSeconds);
        // The screen has changed a great deal since the watch last saw it, so its old observations
        // must not count towards a stuck state.
        watch.Restart();
        return true;
    }

    void PrintSummary(double wallSeconds, const std::string& result) const {
        const MoveCounts& c = moves.counts;
        std::printf("monkey: seed %llu: %ld frames (%.1f s of game time) in %.1f s\n", static_cast<unsigned long long>(o.seed), frame,
                    gameSeconds, wallSeconds);
        std::printf("monkey: input: %ld taps (%ld on controls), %ld bursts of fast taps, %ld times a finger on every control, "
                    "%ld drags, %ld back presses (%ld held), %ld SDL events (%ld refused), %ld frames helped by the autoplay's hands\n",
                    c.taps, c.buttonTaps, c.bursts, c.everything, c.drags, hands.backPresses, c.backHolds, hands.events, hands.refused,
                    c.helped);
        std::printf("monkey: moods:");
        for (int m = 0; m < int(Mood::Count); ++m) std::printf(" %s %ld", MoodName(Mood(m)), c.moods[m]);
        std::printf("\nmonkey: scenes visited:");
        for (auto& [name, n] : sceneFrames) std::printf(" %s %.0f s", name.c_str(), double(n) / 60.0);
        std::printf("; %ld scene loads (the longest %ld frames, %.2f s), %ld starts of the game, %ld store pages asked for\n", sceneLoads,
                    longestLoadFrames, longestLoadWall, launches, pagesOpened);
        std::printf("monkey: trigger points reached in the level scene: %ld (the furthest: point %d of a day)\n", pointsReached, deepest);
        std::printf("monkey: panels seen (%zu):", panels.size());
        for (const std::string& p : panels) std::printf(" %s", p.c_str());
        std::printf("\nmonkey: log: %ld info, %ld warnings, %ld errors\n", log.counts[0], log.counts[1], log.counts[2]);
        std::vector<std::pair<long, std::string>> top;
        for (auto& [line, n] : log.problems) top.push_back({n, line});
        // Sorting through reverse iterators puts the largest pair first: highest count on top,
        // with equal counts ordered by text. Only the first 12 are printed.
        std::sort(top.rbegin(), top.rend());
        for (size_t i = 0; i < top.size() && i < 12; ++i) std::printf("monkey: log x%ld: %s\n", top[i].first, top[i].second.c_str());
        std::printf("monkey: max frame time %.2f ms (frame %ld, %s), mean %.3f ms\n", maxFrameMs, slowestFrame, slowestScene.c_str(),
                    frame ? totalFrameMs / double(frame) : 0.0);
        std::printf("monkey: result: %s\n", result.c_str());
    }
};
}  // namespace

// Returns 0 when the run passed, 1 when the game got stuck, could not load a scene or could not be
// finished, 2 when it could not be started, and 3 when there is no window and the run is skipped.
int Monkey::Run() {
    std::string err;
    if (!Runtime::Init(o_.runtime, &err)) {
        std::printf("monkey: could not start: %s\n", err.c_str());
        return 2;
    }
    // Must be set before the display opens, as SDL reads it when its video part starts. A driver
    // already chosen in the environment is kept.
    if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    DisplayOptions d;
    d.hidden = true;
    d.sound = false;
    if (!OpenDisplay(d, &err)) {
        std::printf("monkey: SKIP: no window for the SDL input path (%s)\n", err.c_str());
        Runtime::Shutdown();
        return 3;
    }
    SetDrawEveryFrame(false);  // drawing on a software GL would cost more than the game
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // what was printed survives a crash
    WatchForCrashes();
    // Held by pointer so that `finish` can destroy it at a chosen moment, before the display and
    // the runtime it uses are closed.
    auto session = std::make_unique<Session>(o_);
    Session& s = *session;
    s.log.Attach();
    const auto wall0 = Clock::now();
    // The one way out once the session exists. Detaching comes first, as the log sink points into
    // the session and stdout has to be restored. `s` is dangling afterwards, so each caller
    // returns at once.
    auto finish = [&](int rc, const std::string& result) {
        s.log.Detach();
        s.PrintSummary(std::chrono::duration<double>(Clock::now() - wall0).count(), result);
        session.reset();
        CloseDisplay();
        Runtime::Shutdown();
        return rc;
    };
    if (!s.Launch(&err)) return finish(2, "could not load the first scene: " + err);

    for (s.frame = 0; s.frame < o_.frames; ++s.frame) {
        // The order matters: the facts and the moves both rely on this look, and the watch judges
        // the screen before new input changes it.
        s.sight.Look();
        const ScreenFacts facts = ReadScreen(s.sight);
        std::snprintf(gWhere, sizeof gWhere, "at frame %ld of seed %llu, in '%s'", s.frame, static_cast<unsigned long long>(o_.seed),
                      facts.scene.c_str());
        ++s.sceneFrames[facts.scene];
        s.CountLoads(facts);
        // Every 15th frame, about four times a second, is enough for a list of panels seen; the
        // scene name in front tells apart panels of the same name.
        if (s.frame % 15 == 0)
            for (const std::string& p : s.sight.OpenPanels()) s.panels.insert(facts.scene + "/" + p);
        if (std::string why = s.watch.Observe(facts); !why.empty()) {
            s.ReportStuck(why);
            return finish(1, "STUCK: " + why);
        }
        s.moves.Act(s.sight, facts.scene == "SchoolSceneDay");
        s.CountPoints();
        s.TimedFrame();
        if (!s.sceneError.empty()) return finish(1, "FAILED: a scene would not load: " + s.sceneError);
        if (Application::QuitRequested()) {
            // The child left the game; it is started again, as a child would.
            if (!s.Launch(&err)) return finish(2, "could not start the game again: " + err);
            continue;
        }
        // Skips frame 0 and the last frame, where the check at the end follows anyway. With 3001
        // frames and a check every 1000, it runs after frames 1000 and 2000 but not after 3000.
        if (o_.recoverEvery > 0 && s.frame > 0 && s.frame % o_.recoverEvery == 0 && s.frame + 1 < o_.frames) {
            if (!s.Finish(("after frame " + std::to_string(s.frame)).c_str())) return finish(1, "FAILED: the game could not be finished");
            // The autoplay or the menu taps may have made the game quit, so it is launched again
            // before the monkey goes on.
            if (Application::QuitRequested() && !s.Launch(&err)) return finish(2, err);
        }
    }
    if (o_.finish && !s.Finish("at the end")) return finish(1, "FAILED: the game could not be finished");
    return finish(0, "passed");
}

// Takes the monkey's own flags out of the arguments and gives the others to the shared CommandLine
// parser, whose results are then laid over the options. `error` must not be null. On false the
// options may already be partly changed.
bool ParseMonkeyArgs(int argc, char** argv, MonkeyOptions& o, bool& help, std::string* error) {
    std::vector<char*> rest{argv[0]};
    // Reads the value after a flag and moves `i` onto it, so the loop does not take it for another
    // flag. "250" is accepted, while "12x" and "-3" are refused with a message.
    auto number = [&](int& i, long& out) {
        std::string flag = argv[i];
        if (i + 1 >= argc) return (*error = flag + " needs a value", false);
        char* end = nullptr;
        out = std::strtol(argv[++i], &end, 10);
        if (!end || *end || out < 0) return (*error = flag + " needs a whole number, got '" + argv[i] + "'", false);
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        long v = 0;
        if (a == "--seed") {
            if (!number(i, v)) return false;
            o.seed = uint64_t(v);
        } else if (a == "--recover-every") {
            if (!number(i, o.recoverEvery)) return false;
        } else if (a == "--finish-day") {
            if (!number(i, v)) return false;
            if (v < 1 || v > 10) return (*error = "--finish-day takes a day from 1 to 10", false);
            o.finishDay = int(v);
        } else if (a == "--no-finish") {
            o.finish = false;
        } else {
            rest.push_back(argv[i]);
        }
    }
    CommandLine cl;
    if (!cl.Parse(int(rest.size()), rest.data(), error)) return false;
    if (!cl.days.empty() || cl.window || !cl.screenshot.empty() || !cl.shots.empty())
        return (*error = "the monkey runs headless and takes no --days, --window, --screenshot or --shots", false);
    help = cl.help;
    o.runtime = cl.runtime;
    // Set after the copy above, which would otherwise overwrite it.
    o.runtime.headless = true;
    o.scene = cl.scene;
    // A negative count means that none was given, and the default stays.
    if (cl.frames >= 0) o.frames = cl.frames;
    // Starting from the beginning wins over a named scene: with the name empty, Launch takes the
    // first scene of the build list.
    if (cl.fromStart) o.scene.clear();
    return true;
}

}  // namespace schoolday
