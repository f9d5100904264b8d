#pragma once
// A fresh world with physics installed, scenes from JSON text, one physics step per frame, and a
// behaviour that writes down every trigger notice its object receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Scenes.h"
#include "support/EngineFixture.h"

namespace engine::test {

inline std::vector<std::string>& Notices() {
    static std::vector<std::string> v;
    return v;
}

// "Zone.Enter(Player:Player)": receiving object, notice, other collider's object and its tag.
class TriggerLog : public Behaviour {
public:
    void OnTriggerBegin(Shape* c) override { Write("Enter", c); }
    void OnTriggerStay(Shape* c) override { Write("Stay", c); }
    void OnTriggerEnd(Shape* c) override { Write("Exit", c); }

private:
    void Write(const char* what, Shape* c) {
        Notices().push_back(name() + "." + what + "(" + c->object()->name + ":" + c->tag() + ")");
    }
};

// Sits the player down on entry the way the game's seats do: body kinematic, collider off,
// placed on the seat, all from inside the trigger notice.
class Seat : public Behaviour {
public:
    void OnTriggerBegin(Shape* other) override {
        if (!other->HasTag("Player") || seated > 0) return;
        other->attachedBody()->SetIsKinematic(true);
        other->SetEnabled(false);
        other->transform()->SetPosition(transform()->position() + glm::vec3(0.0f, 0.5f, 0.0f));
        ++seated;
    }
    int seated = 0;
};

// Keeps a horizontal velocity every physics step, gravity left alone, as the player motor does.
class Walker : public Behaviour {
public:
    glm::vec3 speed{0.0f};
    void OnPhysicsStep() override {
        auto* rb = Get<PhysicsBody>();
        glm::vec3 v = rb->velocity();
        rb->SetVelocity({speed.x, v.y, speed.z});
    }
    static void Reflect(TypeBuilder<Walker>& t) { t.Field("speed", &Walker::speed); }
};

class PhysicsComponentsTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterCoreTypes();
        RegisterPhysicsTypes();
        Registry::Get().Register<TriggerLog>("TriggerLog");
        Registry::Get().Register<Seat>("Seat");
        Registry::Get().Register<Walker>("Walker");
        InstallPhysics();
        Notices().clear();
    }

    static void Load(const std::string& json) { LoadText(json); }
    // Frames of exactly one physics step each.
    static void Steps(int n) {
        World& w = World::Get();
        for (int i = 0; i < n; ++i) w.Frame(w.physicsStep);
    }
    static std::vector<std::string> Take() {
        std::vector<std::string> v;
        v.swap(Notices());
        return v;
    }
    static int Count(const std::vector<std::string>& v, const std::string& s) {
        int n = 0;
        for (const auto& x : v) n += x == s;
        return n;
    }
    static SceneObject* Find(const char* name) {
        SceneObject* go = SceneObject::Find(name);
        EXPECT_TRUE(go) << name;
        return go;
    }
};

// A floor whose top is at y = 0 (static, walkable), and a child-sized player with its feet at
// its origin, as the game's characters are built.
inline std::string FloorJson() {
    return R"({"name": "Floor", "static": true, "transform": {"position": [0, -0.5, 0]},
               "components": [{"type": "BoxShape", "size": [40, 1, 40]}]})";
}

inline std::string PlayerJson(float x, float y, const std::string& extraComponents = "",
                              const std::string& children = "[]", const std::string& name = "Player") {
    return R"({"id": ")" + name + R"(", "name": ")" + name + R"(", "tag": "Player", "transform": {"position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(, 0]},
               "components": [{"type": "PhysicsBody", "mass": 30, "constraints": 112},
                              {"type": "CapsuleShape", "center": [0, 0.8, 0], "radius": 0.3, "height": 1.6})" +
           extraComponents + R"(], "children": )" + children + "}";
}

inline std::string ZoneJson(const char* name, float x, const std::string& extraComponents = R"(, {"type": "TriggerLog"})") {
    return std::string(R"({"name": ")") + name + R"(", "transform": {"position": [)" + std::to_string(x) +
           R"(, 1, 0]}, "components": [{"type": "BoxShape", "isTrigger": true, "size": [2, 2, 2]})" +
           extraComponents + "]}";
}

inline std::string SceneJson(const std::vector<std::string>& objects) {
    std::string s = R"({"objects": [)";
    for (size_t i = 0; i < objects.size(); ++i) s += (i ? ", " : "") + objects[i];
    return s + "]}";
}

}  // namespace engine::test
