#pragma once
// One DetourCrowd agent copied into another crowd's slot on the same mesh: everything the next
// update reads. Detour has no copy for its agents (their corridor owns a buffer). A path request
// still queued in the old crowd's path queue is asked for again in the new one.
#include <recastnavigation/DetourCrowd.h>

namespace engine::nav {

void CopyCrowdAgent(const dtCrowdAgent& from, dtCrowdAgent& to);

}  // namespace engine::nav
