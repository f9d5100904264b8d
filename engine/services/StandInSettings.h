#pragma once
// The settings that drive the SDK stand-ins, checked in one place.
namespace engine::standin {

// "sdk.loadDelay": seconds of real time a load takes (default 1).
double LoadDelaySeconds();
// "sdk.autoCloseSeconds": an interstitial closes itself after this long; 0 (default) = never.
double AutoCloseSeconds();
// "sdk.failLoads": how many loads fail after Initialize (default 0).
int FailLoads();

}  // namespace engine::standin
