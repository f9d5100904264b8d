#pragma once
// What a child sees on the screen after a frame: every on-screen element that answers a
// finger (buttons, fields, drop-downs, the stick, drag pieces, the video's cover), where its
// centre is, and whether a finger put there would really reach it or something covers it.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace schoolday {

struct Target {
    engine::ObjectId id;
    engine::SceneObject* go = nullptr;  // valid until the next frame runs
    std::string name;
    engine::Vec2 centre{0};  // screen pixels
    engine::Vec2 size{0};    // screen pixels
    bool reachable = false;  // a press at the centre lands on it
    std::string coveredBy;   // else what a press there lands on ("" for nothing)
    bool interactable = true;  // not a disabled control
    bool joystick = false;
    bool drag = false;  // takes drags (puzzle pieces, the stick, the character spin areas)
};

class Sight {
public:
    // Reads the UI as the last frame left it (lays it out first, so a scene that has just
    // changed is seen as it is now).
    void Look();
    const std::vector<Target>& Targets() const { return targets_; }
    // Elements a finger reaches and that are not disabled controls.
    int Usable() const { return usable_; }
    const Target* FindUsable(std::string_view name) const;
    const Target* Joystick() const;
    // "Name", "Name(disabled)" or "Name(covered by Other)" for each control, for a report.
    std::string Describe() const;
    // Active objects that are panels or screens (by name), for the tour of screens visited.
    std::vector<std::string> OpenPanels() const;

private:
    std::vector<Target> targets_;
    int usable_ = 0;
};

}  // namespace schoolday
