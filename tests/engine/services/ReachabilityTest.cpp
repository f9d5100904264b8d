/*
 * Checks where the reported network state comes from: the sdk.reachability setting, with
 * NotReachable when it is absent or holds an unknown word. A state given through SetForTests is
 * reported instead, until ResetForTests and fresh settings bring the default back.
 */
#include "engine/services/Reachability.h"

#include "engine/core/Log.h"
#include "engine/services/Settings.h"
#include "tests/engine/services/ServicesFixture.h"

namespace engine {
namespace {

class ReachabilityTest : public testing::ServicesTest {};

TEST_F(ReachabilityTest, ComesFromTheSettingUnlessATestSetsIt) {
    struct Case {
        const char* settings;
        NetworkState expected;
        std::size_t logLines;
    };
    const Case cases[] = {
        {"{}", NetworkState::NotReachable, 0},
        {R"({"sdk": {"reachability": "ReachableViaLocalAreaNetwork"}})",
         NetworkState::ReachableViaLocalAreaNetwork, 0},
        {R"({"sdk": {"reachability": "ReachableViaCarrierDataNetwork"}})",
         NetworkState::ReachableViaCarrierDataNetwork, 0},
        {R"({"sdk": {"reachability": "wifi"}})", NetworkState::NotReachable, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        UseSettings(c.settings);
        // Capturing starts after the settings are loaded, so the count covers the call to Current
        // alone: "wifi" costs one line there, an absent setting none.
        LogCapture log;
        EXPECT_EQ(Reachability::Current(), c.expected);
        EXPECT_EQ(log.Lines().size(), c.logLines);
    }
    Reachability::SetForTests(NetworkState::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Reachability::Current(), NetworkState::ReachableViaCarrierDataNetwork);
    Reachability::ResetForTests();
    UseSettings("{}");
    EXPECT_EQ(Reachability::Current(), NetworkState::NotReachable);
}

}  // namespace
}  // namespace engine
