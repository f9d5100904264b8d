/*
 * Acts out an ad network in memory, with all calls sharing one state. Loads and shows are
 * recorded, then their outcome is queued; Tick moves the queue on, and the queued steps update the
 * state and fire the events. An ad unit goes from loading to ready to shown, and a successful show
 * uses up its ad, so the next show needs another load. AdOverlay holds the screen, and its hooks
 * bring clicks and closing back into the same queue.
 */
#include "engine/services/InterstitialSdk.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/AdOverlay.h"
#include "engine/services/RecentRecords.h"
#include "engine/services/SdkQueue.h"
#include "engine/services/StandInSettings.h"

namespace engine {
namespace {

struct Events {
    SdkEvent<const SdkConfiguration&> initialized;
    InterstitialSdk::UnitEvent loaded;
    SdkEvent<const std::string&, const ErrorInfo&> loadFailed;
    SdkEvent<const std::string&, const ErrorInfo&, const AdInfo&> failedToDisplay;
    InterstitialSdk::UnitEvent displayed;
    InterstitialSdk::UnitEvent clicked;
    InterstitialSdk::UnitEvent hidden;
};

struct SecondaryState {
    SdkQueue queue;
    Events events;
    std::string sdkKey;  // kept for the real SDK's sake; never logged
    // Set by the Initialize call itself, while initialized waits for the queued step; loads made
    // between the two are already accepted.
    bool initializeCalled = false;
    bool initialized = false;
    bool warnedNotInitialized = false;
    bool userConsent = false;
    bool childDirected = true;
    int failNext = 0;
    std::map<std::string, bool, std::less<>> ready;  // ad unit -> holds an ad not yet shown
    std::vector<InterstitialSdkRequest> requests;
};

SecondaryState& State() {
    static SecondaryState s;
    return s;
}

void Record(InterstitialSdkRequest::Kind kind, const std::string& adUnitId) {
    SecondaryState& s = State();
    // The consent flags are copied at the time of the call, so changing them later leaves recorded
    // requests as they were.
    AppendRecent(s.requests, InterstitialSdkRequest{kind, adUnitId, s.userConsent, s.childDirected, s.queue.Now()});
}

void FailDisplay(const std::string& adUnitId, int code, const char* message) {
    // The lambda copies the id but keeps only the pointer to the message, so callers must pass
    // text that outlives the queue, such as a string literal.
    State().queue.Next([adUnitId, code, message] {
        State().events.failedToDisplay.Fire(adUnitId, ErrorInfo{code, message}, AdInfo{adUnitId});
    });
}

}  // namespace

void InterstitialSdk::SetSdkKey(const std::string& sdkKey) { State().sdkKey = sdkKey; }

void InterstitialSdk::Initialize() {
    SecondaryState& s = State();
    if (s.sdkKey.empty()) {
        Log::Error("InterstitialSdk: Initialize without an SDK key; no ads this run. Set "
                   "interstitial.sdkKey in assets/settings.json and call SetSdkKey first.");
        return;
    }
    s.initializeCalled = true;
    s.warnedNotInitialized = false;
    // The larger count wins, so failures asked for before Initialize are kept: with 3 pending and
    // a setting of 1, the next three loads fail.
    s.failNext = std::max(s.failNext, standin::FailLoads());
    s.queue.Next([] {
        // Set before the event fires, so a handler that asks IsInitialized gets true.
        State().initialized = true;
        State().events.initialized.Fire(SdkConfiguration{});
    });
}

bool InterstitialSdk::IsInitialized() { return State().initialized; }

void InterstitialSdk::SetConsent(bool userConsent) { State().userConsent = userConsent; }

void InterstitialSdk::SetChildDirected(bool childDirected) { State().childDirected = childDirected; }

void InterstitialSdk::LoadInterstitial(const std::string& adUnitId) {
    SecondaryState& s = State();
    Record(InterstitialSdkRequest::Kind::Load, adUnitId);
    if (!s.initializeCalled) {
        // Warns once until Initialize clears the flag, but every early load still gets its own
        // failure event.
        if (!s.warnedNotInitialized)
            Log::Warning("InterstitialSdk: LoadInterstitial before Initialize; the load fails. "
                         "Initialize the SDK first.");
        s.warnedNotInitialized = true;
        s.queue.Next([adUnitId] {
            State().events.loadFailed.Fire(
                adUnitId, ErrorInfo{ErrorInfo::NotInitialized, "SDK not initialised."});
        });
        return;
    }
    // The outcome is settled at the call, not after the delay: after FailNextLoads(1), the first
    // of two quick loads fails and the second succeeds.
    const bool fail = s.failNext > 0;
    if (fail) --s.failNext;
    s.queue.After(standin::LoadDelaySeconds(), [adUnitId, fail] {
        SecondaryState& st = State();
        if (fail) {
            st.events.loadFailed.Fire(adUnitId, ErrorInfo{ErrorInfo::NoFill, "No fill (stand-in)."});
            return;
        }
        // A flag, not a count: two loads of one unit before a show still leave a single ad. It is
        // set before the event so that a handler can show the ad at once.
        st.ready[adUnitId] = true;
        st.events.loaded.Fire(adUnitId, AdInfo{adUnitId});
    });
}

bool InterstitialSdk::IsInterstitialReady(const std::string& adUnitId) {
    auto& ready = State().ready;
    // Uses find so that asking about an unknown unit adds no entry to the map.
    auto it = ready.find(adUnitId);
    return it != ready.end() && it->second;
}

void InterstitialSdk::ShowInterstitial(const std::string& adUnitId) {
    SecondaryState& s = State();
    Record(InterstitialSdkRequest::Kind::Show, adUnitId);
    if (!IsInterstitialReady(adUnitId)) {
        FailDisplay(adUnitId, ErrorInfo::AdNotReady, "No ad ready for this ad unit.");
        return;
    }
    AdOverlay::Hooks hooks;
    hooks.onClosed = [adUnitId] {
        State().queue.Next([adUnitId] { State().events.hidden.Fire(adUnitId, AdInfo{adUnitId}); });
    };
    hooks.onClicked = [adUnitId] {
        State().queue.Next([adUnitId] { State().events.clicked.Fire(adUnitId, AdInfo{adUnitId}); });
    };
    // When Open refuses, the ready flag is left alone, so the same ad can be shown later without
    // another load.
    if (!AdOverlay::Open(AdOverlayOwner::Secondary, standin::AutoCloseSeconds(), std::move(hooks))) {
        FailDisplay(adUnitId, ErrorInfo::AlreadyShowing, "Another ad is on screen.");
        return;
    }
    s.ready[adUnitId] = false;
    s.queue.Next([adUnitId] { State().events.displayed.Fire(adUnitId, AdInfo{adUnitId}); });
}

void InterstitialSdk::Tick(double realSeconds) {
    SecondaryState& s = State();
    // The overlay advances between the two queue calls, so events queued by its hooks are already
    // waiting when Drain runs.
    s.queue.Advance(realSeconds);
    AdOverlay::Advance(AdOverlayOwner::Secondary, realSeconds);
    s.queue.Drain();
}

double InterstitialSdk::Now() { return State().queue.Now(); }

SdkEvent<const SdkConfiguration&>& InterstitialSdk::OnSdkInitialized() {
    return State().events.initialized;
}
InterstitialSdk::UnitEvent& InterstitialSdk::OnInterstitialLoaded() { return State().events.loaded; }
SdkEvent<const std::string&, const ErrorInfo&>& InterstitialSdk::OnInterstitialLoadFailed() {
    return State().events.loadFailed;
}
SdkEvent<const std::string&, const ErrorInfo&, const AdInfo&>&
InterstitialSdk::OnInterstitialFailedToDisplay() {
    return State().events.failedToDisplay;
}
InterstitialSdk::UnitEvent& InterstitialSdk::OnInterstitialDisplayed() {
    return State().events.displayed;
}
InterstitialSdk::UnitEvent& InterstitialSdk::OnInterstitialClicked() {
    return State().events.clicked;
}
InterstitialSdk::UnitEvent& InterstitialSdk::OnInterstitialHidden() { return State().events.hidden; }

const std::vector<InterstitialSdkRequest>& InterstitialSdk::Requests() { return State().requests; }

int InterstitialSdk::LoadCount() {
    const auto& r = State().requests;
    return static_cast<int>(std::count_if(r.begin(), r.end(), [](const InterstitialSdkRequest& q) {
        return q.kind == InterstitialSdkRequest::Kind::Load;
    }));
}

int InterstitialSdk::ShowCount() {
    // Relies on Load and Show being the only kinds; a third would be counted as a show. Shows that
    // failed count too.
    return static_cast<int>(Requests().size()) - LoadCount();
}

// Replaces the pending count instead of adding to it; zero or a negative number cancels it.
void InterstitialSdk::FailNextLoads(int count) { State().failNext = std::max(0, count); }

void InterstitialSdk::ResetForTests() {
    // A fresh state also drops the SDK key and the consent choices. The overlay lives outside this
    // state and needs its own reset.
    State() = SecondaryState{};
    AdOverlay::Reset(AdOverlayOwner::Secondary);
}

}  // namespace engine
