#pragma once
// Small school-world scenes from JSON text: a floor, walls with a doorway, a main camera and the
// player character from its prefab, run through the game's real runtime.
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/scene/Scenes.h"
#include "game/world/WorldTypes.h"
#include "support/GameFixture.h"

namespace gametest {

class WorldFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game::RegisterWorldTypes();
    }

    static void Load(const std::vector<std::string>& objects) {
        std::string err;
        ASSERT_TRUE(Scenes::Get().LoadSceneFromText("world", Scene(objects), &err)) << err;
    }
    static std::string Scene(const std::vector<std::string>& objects) {
        std::string s = R"({"objects": [)";
        for (size_t i = 0; i < objects.size(); ++i) s += (i ? ",\n" : "") + objects[i];
        return s + "]}";
    }
    static std::string V3(Vec3 v) {
        return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
    }

    // A static floor whose top is at y = 0, centred on the origin.
    static std::string Floor(float sizeX = 20, float sizeZ = 20, Vec3 centre = {0, 0, 0}) {
        return R"({"name": "Floor", "static": true, "transform": {"position": )" + V3(centre - Vec3(0, 0.5f, 0)) +
               R"(}, "components": [{"type": "BoxShape", "size": )" + V3({sizeX, 1, sizeZ}) + "}]}";
    }
    // A static wall box standing on the floor, 3 high.
    static std::string Wall(const std::string& name, Vec3 centreXZ, Vec3 size) {
        return R"({"name": ")" + name + R"(", "static": true, "transform": {"position": )" +
               V3({centreXZ.x, size.y / 2, centreXZ.z}) + R"(}, "components": [{"type": "BoxShape", "size": )" + V3(size) + "}]}";
    }
    // The wall along x = wallX from z = -10 to 10, with a doorway 2 wide centred on z = doorZ.
    static std::vector<std::string> WallWithDoorway(float wallX, float doorZ) {
        float lowLen = (doorZ - 1) - (-10), highLen = 10 - (doorZ + 1);
        return {Wall("WallLow", {wallX, 0, -10 + lowLen / 2}, {0.4f, 3, lowLen}),
                Wall("WallHigh", {wallX, 0, doorZ + 1 + highLen / 2}, {0.4f, 3, highLen})};
    }
    // The main camera, yawed by `yaw` degrees (0 looks along +z).
    static std::string MainCamera(Vec3 pos = {0, 3, -6}, float yaw = 0) {
        return R"({"id": "cam", "name": "Main Camera", "tag": "MainCamera", "transform": {"position": )" + V3(pos) +
               R"(, "rotation": [0, )" + std::to_string(yaw) + R"(, 0]}, "components": [{"type": "Camera"}]})";
    }
    // The player character prefab with its feet at pos.
    static std::string Player(Vec3 pos = {0, 0, 0}, float yaw = 0) {
        return R"({"id": "player", "name": "Player", "prefab": "prefabs/child_player.json", "transform": {"position": )" + V3(pos) +
               R"(, "rotation": [0, )" + std::to_string(yaw) + R"(, 0]}})";
    }

    static Vec3 Pos(const std::string& name) {
        SceneObject* go = Named(name);
        return go ? go->transform()->position() : Vec3(NAN);
    }
    static void Stick(float h, float v) {
        Joystick::SetAxis("Horizontal", h);
        Joystick::SetAxis("Vertical", v);
    }
};

}  // namespace gametest
