/*
 * Holds the one overlay as a single static record, where an owner other than None means it is
 * showing. Open fills the record, and Advance or a direct Close empties it.
 */
#include "engine/services/AdOverlay.h"

#include <utility>

namespace engine {
namespace {

struct OverlayState {
    AdOverlayOwner owner = AdOverlayOwner::None;
    double autoClose = 0.0;
    double shownFor = 0.0;
    AdOverlay::Hooks hooks;
};

OverlayState& State() {
    static OverlayState s;
    return s;
}

}  // namespace

bool AdOverlay::IsShowing() { return State().owner != AdOverlayOwner::None; }

AdOverlayOwner AdOverlay::Owner() { return State().owner; }

bool AdOverlay::Open(AdOverlayOwner owner, double autoCloseSeconds, Hooks hooks) {
    OverlayState& s = State();
    if (s.owner != AdOverlayOwner::None || owner == AdOverlayOwner::None) return false;
    s.owner = owner;
    s.autoClose = autoCloseSeconds > 0.0 ? autoCloseSeconds : 0.0;
    s.shownFor = 0.0;
    s.hooks = std::move(hooks);
    return true;
}

void AdOverlay::Close() {
    OverlayState& s = State();
    if (s.owner == AdOverlayOwner::None) return;
    // The handler is moved out and the state cleared first, so a handler that runs here already
    // sees no overlay.
    auto onClosed = std::move(s.hooks.onClosed);
    s = OverlayState{};
    if (onClosed) onClosed();
}

void AdOverlay::Click() {
    OverlayState& s = State();
    if (s.owner != AdOverlayOwner::None && s.hooks.onClicked) s.hooks.onClicked();
}

void AdOverlay::Advance(AdOverlayOwner owner, double realSeconds) {
    OverlayState& s = State();
    if (s.owner != owner || owner == AdOverlayOwner::None || s.autoClose <= 0.0) return;
    s.shownFor += realSeconds;
    // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly under 1.0, yet still
    // close a one-second overlay on the tenth.
    if (s.shownFor + 1e-9 >= s.autoClose) Close();
}

void AdOverlay::Reset(AdOverlayOwner owner) {
    if (State().owner == owner) State() = OverlayState{};
}

}  // namespace engine
