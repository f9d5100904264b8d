#pragma once
// Every services test gets a fresh data folder and fresh process-wide state.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace engine::testing {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Resets the prefs, settings, URL opener, reachability and every SDK stand-in.
    static void ResetServices();
    // Loads settings from text; fails the test when the text is not valid.
    static void UseSettings(const std::string& json);

    std::filesystem::path dir_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace engine::testing
