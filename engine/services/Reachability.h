#pragma once
// What the device reports about its internet connection. The game never uses the network, so
// the answer is NotReachable unless the setting "sdk.reachability" names another value
// ("ReachableViaCarrierDataNetwork" or "ReachableViaLocalAreaNetwork") or a test sets one.
namespace engine {

enum class NetworkState {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

class Reachability {
public:
    static NetworkState Current();
    static void SetForTests(NetworkState value);
    // Back to the setting.
    static void ResetForTests();
};

}  // namespace engine
