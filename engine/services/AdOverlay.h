#pragma once
// The one modal full-screen overlay both ad SDK stand-ins show interstitials through. The
// renderer draws it with a close button; the engine pauses nothing for it. Game code asks
// AdSdk::ShowingOverlay() and AdSdk::CloseOverlay(); this class is for the two SDKs.
#include <functional>

namespace engine {

enum class AdOverlayOwner { None, Primary, Secondary };

class AdOverlay {
public:
    // The handlers only queue the owner's events for its next Tick; they never call game code.
    struct Hooks {
        std::function<void()> onClosed;
        std::function<void()> onClicked;
    };

    static bool IsShowing();
    static AdOverlayOwner Owner();
    // False when an overlay is already up. autoCloseSeconds 0 keeps it up until closed.
    static bool Open(AdOverlayOwner owner, double autoCloseSeconds, Hooks hooks);
    static void Close();
    static void Click();
    // The owner's Tick counts real time towards the automatic close.
    static void Advance(AdOverlayOwner owner, double realSeconds);
    // Drops the overlay without calling its hooks, when its owner is reset.
    static void Reset(AdOverlayOwner owner);
};

}  // namespace engine
