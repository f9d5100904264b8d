/*
 * Takes the connection state from the first source that has one: the test override, then the
 * setting, with NotReachable as the fallback.
 */
#include "engine/services/Reachability.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/Settings.h"

namespace engine {
namespace {

// A function-local static is built on first use, so callers depend on no initialisation order;
// empty means no override.
std::optional<NetworkState>& Forced() {
    static std::optional<NetworkState> forced;
    return forced;
}

}  // namespace

NetworkState Reachability::Current() {
    if (Forced()) return *Forced();
    const std::string name = Settings().GetString("sdk.reachability", "NotReachable");
    if (name == "NotReachable") return NetworkState::NotReachable;
    if (name == "ReachableViaCarrierDataNetwork")
        return NetworkState::ReachableViaCarrierDataNetwork;
    if (name == "ReachableViaLocalAreaNetwork")
        return NetworkState::ReachableViaLocalAreaNetwork;
    // Matching is exact, so "notreachable" lands here too, and the warning repeats on each such
    // call.
    Log::Warning("Reachability: setting 'sdk.reachability' is not NotReachable, "
                 "ReachableViaCarrierDataNetwork or ReachableViaLocalAreaNetwork; "
                 "answering NotReachable.");
    return NetworkState::NotReachable;
}

void Reachability::SetForTests(NetworkState value) { Forced() = value; }

void Reachability::ResetForTests() { Forced().reset(); }

}  // namespace engine
