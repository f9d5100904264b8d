/*
 * Carries a test from scene text to recorded calls. Registration gives component types the names
 * that scenes use, Canvas() and Scene() compose the JSON, Load() builds the objects from it, and
 * the probes append to the one list behind Calls(). Take() hands that list over and empties it, so
 * what one check has read is not seen by the next. Types must be registered before a scene naming
 * them is loaded, which is why SetUp() does it first.
 */
#pragma once
// A fresh world with the UI system per test, scenes from JSON text, and components that record
// the pointer, trigger and event calls they receive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectShape.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "support/EngineFixture.h"

namespace uitest {
using namespace engine;
using enginetest::Calls;
using enginetest::EngineFixture;

// Handles every pointer event and records it as "label.Down" etc.
class PointerProbe : public Behaviour {
public:
    std::string label = "p";
    std::vector<PointerEvent> events;
    void OnPointerDown(PointerEvent& e) override { Note("Down", e); }
    void OnPointerUp(PointerEvent& e) override { Note("Up", e); }
    void OnPointerDrag(PointerEvent& e) override { Note("Drag", e); }
    void OnTap(PointerEvent& e) override { Note("Click", e); }
    // The name given here is the JSON key through which a scene sets the label.
    static void Reflect(TypeBuilder<PointerProbe>& t) { t.Field("label", &PointerProbe::label); }

private:
    // The text goes into the list shared by all probes, which keeps the order between them. The
    // event is stored as a copy, so later changes to the caller's event don't alter the record.
    void Note(const char* what, const PointerEvent& e) {
        Calls().push_back(label + "." + what);
        events.push_back(e);
    }
};

// Handles drags only, and follows the pointer the way a puzzle piece does.
class DragFollower : public Behaviour {
public:
    int drags = 0;
    // Turns the screen position into a point in the canvas's rect and that into a world position.
    // The object's own rect would not do, as it moves with each drag. Without a canvas, or if the
    // conversion fails, the object stays put but the drag is still counted.
    void OnPointerDrag(PointerEvent& e) override {
        ++drags;
        Canvas* c = CanvasOf(object());
        Vec2 local;
        if (c && ScreenToLocalInRect(c->uiRect(), e.position, local))
            transform()->SetPosition(c->transform()->PointToWorld(Vec3(local, 0)));
    }
};

// Records 2D trigger notices as "label.Enter:other" / "label.Exit:other".
class TriggerProbe : public Behaviour {
public:
    std::string label = "t";
    // The name is read during the call, so the entry stays valid after the other object is gone.
    void OnRectTriggerBegin(RectShape* other) override { Calls().push_back(label + ".Enter:" + other->name()); }
    void OnRectTriggerEnd(RectShape* other) override { Calls().push_back(label + ".Exit:" + other->name()); }
    static void Reflect(TypeBuilder<TriggerProbe>& t) { t.Field("label", &TriggerProbe::label); }
};

// A target for scene-bound events.
class Receiver : public Behaviour {
public:
    std::vector<int> ints;
    std::vector<std::string> strings;
    int pings = 0;
    void TakeInt(int v) { ints.push_back(v); }
    void TakeString(std::string s) { strings.push_back(std::move(s)); }
    void Ping() { ++pings; }
    // Scene events give their method as text, so a handler needs an entry here to be reached.
    static void Reflect(TypeBuilder<Receiver>& t) {
        t.Method("TakeInt", &Receiver::TakeInt);
        t.Method("TakeString", &Receiver::TakeString);
        t.Method("Ping", &Receiver::Ping);
    }
};

class UiTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterUiTypes();
        Registry::Get().Register<PointerProbe>("PointerProbe");
        Registry::Get().Register<DragFollower>("DragFollower");
        Registry::Get().Register<TriggerProbe>("TriggerProbe");
        Registry::Get().Register<Receiver>("Receiver");
        InstallUi();
        // One canvas unit is one pixel, so this fixed size makes positions in the scenes mean the
        // same in each test.
        Screen::SetSize(1280, 720);
        // The list outlives a single test, so leftovers of the one before are dropped here.
        Calls().clear();
    }
    static void Load(const std::string& json) { LoadText(json, "test.json"); }
    // A missing path is reported as a failure but the test runs on with null, which Get() and
    // Bounds() check for.
    static SceneObject* Go(const char* path) {
        SceneObject* go = UiSystem::FindPath(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    template <class T>
    static T* Get(const char* path) {
        SceneObject* go = Go(path);
        return go ? go->Get<T>() : nullptr;
    }
    static Vec4 Bounds(const char* path) {
        // Brings the layout up to date first, so changes made since the last frame show in the
        // rect.
        UiSystem::Get().UpdateLayout();
        SceneObject* go = Go(path);
        return go ? go->uiRect()->canvasRect : Vec4(-1);
    }
    static std::vector<std::string> Take() {
        auto v = Calls();
        Calls().clear();
        return v;
    }
    // A canvas at one pixel per unit (no scaler) with the given children.
    static std::string Canvas(const std::string& children, int sortingOrder = 0, const char* name = "Canvas") {
        // The children are JSON objects separated by commas, without the outer brackets. Text is
        // inserted unescaped, so a quote in the name would break the JSON.
        return std::string(R"({"name": ")") + name + R"(", "rect": {}, "components": [{"type": "Canvas", "sortingOrder": )" +
               std::to_string(sortingOrder) + R"(}], "children": [)" + children + "]}";
    }
    static std::string Scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }
};

}  // namespace uitest
