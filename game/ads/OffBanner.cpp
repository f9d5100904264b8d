#include "game/ads/OffBanner.h"

namespace game {

// Deliberately nothing: the banner of the ad manager is left alone.
void OffBanner::OnFirstFrame() {}

}  // namespace game
