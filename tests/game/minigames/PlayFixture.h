#pragma once
// Shared set-up of the mini-game tests: the game's registration plus ours, a small manager with
// a failure panel and a freeze button, and lookups by object name.
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "game/core/Global.h"
#include "game/minigames/PlayGamesTypes.h"
#include "game/world/WorldTypes.h"
#include "support/GameFixture.h"

namespace gametest {

inline std::string ManagerObjects() {
    return R"({"id": "manager", "name": "GameManager", "components": [
         {"type": "SoundPlayer", "playOnCreate": false},
         {"type": "Manager", "showCutscene": false, "LevelFailPenal": "@fail", "freezeBtn": "@freezeBtn"}]},
      {"id": "fail", "name": "FailPanel", "active": false},
      {"id": "freezeBtn", "name": "FreezeButton", "active": false})";
}

class PlayFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game::RegisterWorldTypes();  // the camera effects freeze tag switches
        game::RegisterPlayGamesTypes();
    }
    void Load(const std::string& objects) {
        game::Global::Level = 1;
        std::string err;
        ASSERT_TRUE(Scenes::Get().LoadSceneFromText("SchoolSceneDay", R"({"objects": [)" + ManagerObjects() + "," + objects + "]}", &err)) << err;
        Frames(2);
    }
    std::string Refuse(const std::string& objects) {
        std::string err;
        EXPECT_FALSE(Scenes::Get().LoadSceneFromText("SchoolSceneDay", R"({"objects": [)" + ManagerObjects() + "," + objects + "]}", &err));
        return err;
    }
};

}  // namespace gametest
