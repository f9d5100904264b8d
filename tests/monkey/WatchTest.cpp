#include <gtest/gtest.h>

#include "app/monkey/Watch.h"

namespace monkeytest {
using schoolday::ScreenFacts;
using schoolday::StuckWatch;
using schoolday::WatchLimits;

WatchLimits Small() {
    WatchLimits l;
    l.noControl = l.frozen = l.fade = l.load = l.overlay = 10;
    l.loadWall = 5;
    return l;
}

// A screen where play can go on: one control a finger can use.
ScreenFacts Playable() {
    ScreenFacts f;
    f.scene = "MainMenu";
    f.targets = f.usable = 1;
    return f;
}

// Feeds the same facts n times, a frame every wallStep real seconds; returns the first report.
std::string Feed(StuckWatch& w, ScreenFacts f, int n, double wallStep = 1) {
    const double start = f.wallSeconds;
    for (int i = 0; i < n; ++i) {
        f.wallSeconds = start + wallStep * i;
        if (std::string r = w.Observe(f); !r.empty()) return r;
    }
    return {};
}

TEST(StuckWatch, EachStuckStateIsReportedOnlyOnceItOutlastsItsLimit) {
    struct Case {
        const char* what;
        void (*make)(ScreenFacts&);
        const char* report;
    };
    const Case cases[] = {
        {"nothing to tap", [](ScreenFacts& f) { f.targets = f.usable = 0; }, "nothing to tap or drag"},
        {"every control covered", [](ScreenFacts& f) { f.targets = 4, f.usable = 0; }, "input is blocked"},
        {"time stopped, no panel", [](ScreenFacts& f) { f.timeScale = 0; }, "game time has stood still in 'MainMenu'"},
        {"fade that stays", [](ScreenFacts& f) { f.fadeUp = true; }, "screen fade"},
        {"ad that stays", [](ScreenFacts& f) { f.overlay = true; }, "an ad has covered"},
        {"load that never ends", [](ScreenFacts& f) { f.loading = true; }, "has not finished"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenFacts f = Playable();
        c.make(f);
        StuckWatch w(Small());
        EXPECT_EQ(Feed(w, f, 10), "") << "reported before its limit";
        f.wallSeconds = 100;
        std::string r = w.Observe(f);
        EXPECT_NE(r.find(c.report), std::string::npos) << r;
    }
}

TEST(StuckWatch, ScreensStillOnPurposeAreNotStuck) {
    struct Case {
        const char* what;
        ScreenFacts facts;
        int frames;
        double wallStep;
    };
    ScreenFacts paused = Playable();  // a panel that stops time on purpose
    paused.timeScale = 0;
    paused.frozenPanelUp = true;
    // While a scene loads nothing needs to be tappable; a load that takes many fast headless
    // frames but little real time is still under way.
    ScreenFacts loading;
    loading.loading = true;
    // An ad covers the screen: the game beneath may show nothing to tap.
    ScreenFacts ad;
    ad.overlay = true;
    const Case cases[] = {
        {"panel that stops time", paused, 100, 1},
        {"busy load", loading, 100, 0.001},
        {"ad on screen", ad, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StuckWatch w(Small());
        EXPECT_EQ(Feed(w, c.facts, c.frames, c.wallStep), "");
    }
}

TEST(StuckWatch, ABreakInAConditionStartsItsCountAgain) {
    StuckWatch w(Small());
    ScreenFacts blocked = Playable();
    blocked.usable = 0;
    EXPECT_EQ(Feed(w, blocked, 9), "");
    EXPECT_EQ(w.Observe(Playable()), "");
    EXPECT_EQ(Feed(w, blocked, 9), "");
    w.Restart();
    EXPECT_EQ(Feed(w, blocked, 10), "") << "a new start forgets the frames before it";
    EXPECT_NE(w.Observe(blocked), "");
}

}  // namespace monkeytest
