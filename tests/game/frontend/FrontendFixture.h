#pragma once
// The front end over a fresh run: its types registered, its scenes in the build list, and the
// pages the game would open in a browser collected in `opened` instead.
#include <string>
#include <vector>

#include "engine/services/UrlOpener.h"
#include "game/frontend/FrontendTypes.h"
#include "support/GameFixture.h"

namespace gametest {

class FrontendFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game::RegisterFrontendTypes();
        Scenes::Get().SetBuildList({"Consent", "Splash", "MainMenu", "LevelSelection", "SchoolSceneDay"});
        UrlOpener::SetBackend([this](const std::string& u) { opened.push_back(u); });
    }
    void TearDown() override {
        UrlOpener::ResetForTests();
        GameFixture::TearDown();
    }
    std::vector<std::string> opened;
};

}  // namespace gametest
