#pragma once
// Registers the front end's classes (consent, splash, menu, carousel, level selection), the
// menu interstitial and the video player. Idempotent.
namespace game {
void RegisterFrontendTypes();
}
