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
        NetworkReachability expected;
        std::size_t logLines;
    };
    const Case cases[] = {
        {"{}", NetworkReachability::NotReachable, 0},
        {R"({"sdk": {"reachability": "ReachableViaLocalAreaNetwork"}})",
         NetworkReachability::ReachableViaLocalAreaNetwork, 0},
        {R"({"sdk": {"reachability": "ReachableViaCarrierDataNetwork"}})",
         NetworkReachability::ReachableViaCarrierDataNetwork, 0},
        {R"({"sdk": {"reachability": "wifi"}})", NetworkReachability::NotReachable, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        UseSettings(c.settings);
        LogCapture log;
        EXPECT_EQ(Reachability::Current(), c.expected);
        EXPECT_EQ(log.Lines().size(), c.logLines);
    }
    Reachability::SetForTests(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaCarrierDataNetwork);
    Reachability::ResetForTests();
    UseSettings("{}");
    EXPECT_EQ(Reachability::Current(), NetworkReachability::NotReachable);
}

}  // namespace
}  // namespace engine
