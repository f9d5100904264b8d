/*
 * Gives a services test its own temporary folder and resets the process-wide services both before
 * and after the test body, so state set by one test does not reach the next. The two file helpers
 * move raw bytes, without newline translation.
 */
#include "tests/engine/services/ServicesFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/services/AdSdk.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/DataDir.h"
#include "engine/services/InterstitialSdk.h"
#include "engine/services/PrefsStore.h"
#include "engine/services/Reachability.h"
#include "engine/services/Settings.h"
#include "engine/services/UrlOpener.h"

namespace engine::testing {

void ServicesTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sd-services-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so dir_ can be taken from pattern only
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    Log::SetStdout(false);
    ResetServices();
    // Comes after ResetServices, which ends by resetting DataDir as well.
    DataDir::SetOverride(dir_.string());
}

void ServicesTest::TearDown() {
    ResetServices();
    Log::SetStdout(true);
    std::error_code ec;
    // With an error_code a failed deletion does not throw out of TearDown.
    std::filesystem::remove_all(dir_, ec);
}

void ServicesTest::ResetServices() {
    PrefsStore::ResetForTests();
    SettingsFile::ResetForTests();
    UrlOpener::ResetForTests();
    Reachability::ResetForTests();
    AdSdk::ResetForTests();
    InterstitialSdk::ResetForTests();
    AnalyticsSdk::ResetForTests();
    DataDir::ResetForTests();
}

void ServicesTest::UseSettings(const std::string& json) {
    ASSERT_TRUE(Settings().LoadFromText(json, "test settings"));
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace engine::testing
