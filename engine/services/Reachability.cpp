#include "engine/services/Reachability.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/Settings.h"

namespace engine {
namespace {

std::optional<NetworkReachability>& Forced() {
    static std::optional<NetworkReachability> forced;
    return forced;
}

}  // namespace

NetworkReachability Reachability::Current() {
    if (Forced()) return *Forced();
    const std::string name = Settings().GetString("sdk.reachability", "NotReachable");
    if (name == "NotReachable") return NetworkReachability::NotReachable;
    if (name == "ReachableViaCarrierDataNetwork")
        return NetworkReachability::ReachableViaCarrierDataNetwork;
    if (name == "ReachableViaLocalAreaNetwork")
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    Log::Warning("Reachability: setting 'sdk.reachability' is not NotReachable, "
                 "ReachableViaCarrierDataNetwork or ReachableViaLocalAreaNetwork; "
                 "answering NotReachable.");
    return NetworkReachability::NotReachable;
}

void Reachability::SetForTests(NetworkReachability value) { Forced() = value; }

void Reachability::ResetForTests() { Forced().reset(); }

}  // namespace engine
