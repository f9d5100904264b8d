/*
 * Takes a snapshot of the controls on the screen from the UI's draw list, testing each with a ray
 * at its centre. Look rebuilds the list, and the target queries read it without refreshing it, so
 * Look has to run first each frame. OpenPanels instead walks the live draw list.
 */
#include "app/monkey/Sight.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/SceneObject.h"
#include "engine/input/VirtualControls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Pressable.h"
#include "engine/ui/UiSystem.h"

namespace schoolday {
using namespace engine;

namespace {
// Click wins over Down, and Down over Drag. Look uses the same order for a graphic and for what
// the ray hits, so the two can be compared.
SceneObject* HandlerOf(SceneObject* go) {
    for (PointerHook h : {PointerHook::Click, PointerHook::Down, PointerHook::Drag})
        if (SceneObject* found = FindPointerHandler(go, h)) return found;
    return nullptr;
}

// Matches any part of the name, case included: "QuizButton" counts, "quiz" does not.
bool IsPanelName(const std::string& n) {
    for (const char* part : {"Panel", "Penal", "Screen", "Quiz", "Offer"})
        if (n.find(part) != std::string::npos) return true;
    return false;
}
}  // namespace

void Sight::Look() {
    UiSystem& ui = UiSystem::Get();
    ui.UpdateLayout();
    targets_.clear();
    usable_ = 0;
    std::unordered_set<uint64_t> seen;
    for (const UiDrawItem& item : ui.DrawList()) {
        // The id is resolved before the graphic is touched, since the draw list may still hold a
        // pointer to a destroyed one.
        if (!item.blocksPointer || Object::Resolve(item.graphicId) != item.graphic) continue;
        const Graphic* g = item.graphic;
        if (!g->receivesPointer || !g->IsRunning()) continue;
        SceneObject* handler = HandlerOf(g->object());
        // A control drawn with several graphics is listed once, at its first.
        if (!handler || !seen.insert(handler->InstanceId()).second) continue;
        const UiNode* n = ui.NodeOf(handler->transform());
        if (!n || n->canvas >= ui.Canvases().size()) continue;
        const float scale = ui.Canvases()[n->canvas].scale;
        Target t;
        t.id = handler->Id();
        t.go = handler;
        t.name = handler->name;
        // Bounds are in canvas units: at scale 2, (100, 50, 80, 40) becomes size (160, 80) and
        // centre (280, 140).
        t.size = Vec2(n->bounds.z, n->bounds.w) * scale;
        t.centre = Vec2(n->bounds.x, n->bounds.y) * scale + t.size * 0.5f;
        if (SceneObject* hit = ui.CastRay(t.centre)) {
            t.reachable = HandlerOf(hit) == handler;
            if (!t.reachable) t.coveredBy = hit->name;
        }
        if (auto* s = handler->Get<Pressable>()) t.interactable = s->IsInteractable();
        t.joystick = handler->Get<VirtualJoystick>() != nullptr;
        t.drag = FindPointerHandler(handler, PointerHook::Drag) == handler;
        if (t.reachable && t.interactable) ++usable_;
        targets_.push_back(std::move(t));
    }
}

// The pointer is good until the next Look, which clears the list.
const Target* Sight::FindUsable(std::string_view name) const {
    for (const Target& t : targets_)
        if (t.reachable && t.interactable && t.name == name) return &t;
    return nullptr;
}

const Target* Sight::Joystick() const {
    for (const Target& t : targets_)
        if (t.joystick && t.reachable) return &t;
    return nullptr;
}

std::string Sight::Describe() const {
    std::string s;
    for (const Target& t : targets_) {
        s += (s.empty() ? "" : " ") + t.name;
        if (!t.reachable) s += "(covered by " + (t.coveredBy.empty() ? std::string("nothing: zero size") : t.coveredBy) + ")";
        else if (!t.interactable) s += "(disabled)";
    }
    return s;
}

std::vector<std::string> Sight::OpenPanels() const {
    std::vector<std::string> out;
    std::unordered_set<uint64_t> seen;
    for (const UiDrawItem& item : UiSystem::Get().DrawList()) {
        if (Object::Resolve(item.graphicId) != item.graphic) continue;
        for (Transform* t = item.graphic->transform(); t; t = t->parent()) {
            SceneObject* go = t->object();
            // An ancestor seen before has had its own parents walked too, so the climb can stop.
            if (!seen.insert(go->InstanceId()).second) break;  // this branch is known already
            if (IsPanelName(go->name)) out.push_back(go->name);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace schoolday
