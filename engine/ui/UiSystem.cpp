/*
 * Queues pointer, text and key input and turns it into calls on UI components, and also holds the
 * selection and the running cross-fades. The input calls only append to the queue; PointerEvents
 * lays out, swaps the queue out and dispatches the events in order. What a pointer pressed, drags
 * and may still click is kept in its PointerState from one event to the next. Hit tests read the
 * draw list, nodes and canvases left by the last layout pass, so a pass must run before them.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Pressable.h"

namespace engine {
namespace {

// Climbs from the hit object itself to its ancestors, so a press on a label inside a button finds
// the button. A null object gives null.
Pressable* FirstSelectable(SceneObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (Pressable* s = t->object()->Get<Pressable>(); s && s->IsRunning()) return s;
    return nullptr;
}
}  // namespace

UiSystem& UiSystem::Get() {
    static UiSystem s;
    return s;
}

void InstallUi() { World::Get().AddSystem(&UiSystem::Get()); }

// ---------------------------------------------------------------------------------------------
// Input queue.

void UiSystem::PointerDown(int id, Vec2 p) { queue_.push_back({EventKind::Down, id, p, UiKey::Enter, {}}); }
void UiSystem::PointerMove(int id, Vec2 p) { queue_.push_back({EventKind::Move, id, p, UiKey::Enter, {}}); }
void UiSystem::PointerUp(int id, Vec2 p) { queue_.push_back({EventKind::Up, id, p, UiKey::Enter, {}}); }
void UiSystem::TypeText(std::string_view s) {
    if (!s.empty()) queue_.push_back({EventKind::Text, 0, {}, UiKey::Enter, std::string(s)});
}
void UiSystem::Key(UiKey k) { queue_.push_back({EventKind::Key, 0, {}, k, {}}); }

SceneObject* UiSystem::FindPath(std::string_view path) {
    const size_t slash = path.find('/');
    // "Canvas/Panel/Button" splits into the root name "Canvas" and the rest "Panel/Button".
    // Without a slash the whole path is the name, and the object found is returned as it is.
    const std::string_view first = path.substr(0, slash);
    SceneObject* root = nullptr;
    // A root object by that name first; then any active object by that name.
    World::Get().ForEachObject([&](SceneObject* go) {
        // The !root test keeps the first match when several roots share the name.
        if (!root && go->IsActiveInTree() && !go->transform()->parent() && go->name == first) root = go;
    });
    if (!root) root = SceneObject::Find(first);
    if (!root || slash == std::string_view::npos) return root;
    Transform* t = root->transform()->Find(path.substr(slash + 1));
    return t && t->object()->IsActiveInTree() ? t->object() : nullptr;
}

// True means that the press and release were queued, not that this object received them: the hit
// test at dispatch decides that.
bool UiSystem::Tap(SceneObject* go) {
    if (!go || go->IsDestroying()) {
        Log::Warning("Tap: the object to tap does not exist");
        return false;
    }
    if (!go->IsActiveInTree()) {
        Log::Warning("Tap: '" + SceneObject::PathOf(go) + "' is not active; activate it before tapping it");
        return false;
    }
    // An object activated since the last pass has no current node yet, so lay out before looking
    // it up.
    LayoutPass();
    const UiNode* n = NodeOf(go->transform());
    if (!n || !n->rect) {
        Log::Warning("Tap: '" + SceneObject::PathOf(go) + "' is not a UI element on an active canvas");
        return false;
    }
    const Vec2 centre = ScreenCentre(*n);
    PointerDown(0, centre);
    PointerUp(0, centre);
    return true;
}

// Bounds of (100, 50, 200, 40) on a canvas of scale 2 have their centre at (200, 70) in canvas
// units, which is pixel (400, 140). A canvas index outside the list counts as scale 1.
Vec2 UiSystem::ScreenCentre(const UiNode& n) const {
    const float scale = n.canvas < canvases_.size() ? canvases_[n.canvas].scale : 1.0f;
    return (Vec2(n.bounds.x, n.bounds.y) + Vec2(n.bounds.z, n.bounds.w) * 0.5f) * scale;
}

bool UiSystem::TapPath(std::string_view path) {
    SceneObject* go = FindPath(path);
    if (!go) {
        Log::Warning("TapPath: no active object at '" + std::string(path) + "' (a root object's name, then its children: \"Canvas/Panel/Button\")");
        return false;
    }
    return Tap(go);
}

// ---------------------------------------------------------------------------------------------
// The frame's hooks.

void UiSystem::PointerEvents() {
    LayoutPass();
    if (queue_.empty()) return;
    // Events queued by handlers (a handler that taps) wait for the next frame. After an event
    // that ran a handler the layout is done again, since the handler may have moved or shown
    // things; events that reached nobody (a hovering mouse) cost no pass.
    processing_.swap(queue_);
    bool stale = false;
    for (Event& e : processing_) {
        if (stale) LayoutPass();
        stale = Dispatch(e);
    }
    processing_.clear();
}

void UiSystem::Draw() { LayoutPass(); }

// Both clocks are passed on to the graphic, and the step given as parameter is not used. Fades
// still running are moved to the front in order: of four entries whose second is done, entries 0,
// 2 and 3 land in 0, 1 and 2, and the list shrinks to three.
void UiSystem::Animation(float) {
    const float scaled = World::Get().deltaTime, unscaled = World::Get().realDeltaTime;
    size_t w = 0;
    for (size_t r = 0; r < fading_.size(); ++r) {
        Graphic* g = fading_[r].Get();
        if (g && !g->IsDestroying() && g->AdvanceCrossFade(scaled, unscaled)) fading_[w++] = fading_[r];
    }
    fading_.resize(w);
}

void UiSystem::StartCrossFade(Graphic* g) { fading_.push_back(g); }

void UiSystem::BeginGui() { Gui::BeginPass(); }
void UiSystem::EndGui() { Gui::EndPass(); }

// Nodes, slots, free list, draw list and canvases refer to one another by index, so they are
// emptied together.
void UiSystem::Reset() {
    queue_.clear();
    processing_.clear();
    pointers_.clear();
    selected_.Reset();
    nodes_.clear();
    slotOf_.clear();
    freeNodes_.clear();
    drawList_.clear();
    canvases_.clear();
    fading_.clear();
    boxes_.clear();
    current_.clear();
    entered_.clear();
    dragThreshold = 10;
    Gui::Reset();
    Screen::Reset();
}

// ---------------------------------------------------------------------------------------------
// Selection.

Pressable* UiSystem::selected() const { return selected_.Get(); }

// The new selection is stored before either callback runs, so OnDeselect already sees it. If
// OnDeselect selects something else, s is no longer current and gets no OnSelect. Null clears the
// selection; selecting the current one again calls nothing.
void UiSystem::SetSelected(Pressable* s) {
    Pressable* old = selected_.Get();
    if (old == s) return;
    selected_ = s;
    if (old) old->OnDeselect();
    if (s && selected_.Get() == s) s->OnSelect();
}

InputField* UiSystem::FocusedField() const {
    auto* f = dynamic_cast<InputField*>(selected_.Get());
    return f && f->isFocused() ? f : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Dispatch.

UiSystem::PointerState& UiSystem::StateOf(int id) {
    // States are kept after release, which is what lets a later click compare itself with
    // lastClickTime. The returned reference holds only until a new id grows the vector.
    for (PointerState& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back({});
    pointers_.back().id = id;
    return pointers_.back();
}

PointerEvent UiSystem::MakeEvent(const PointerState& p, Vec2 pos, Vec2 delta) const {
    PointerEvent e;
    e.pointerId = p.id;
    e.position = pos;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.pointerPress = p.press.Get();
    e.pointerDrag = p.drag.Get();
    e.pointerEnter = p.enter.Get();
    e.dragging = p.dragging;
    e.eligibleForClick = p.eligibleForClick;
    e.clickCount = p.clickCount;
    e.clickTime = p.lastClickTime;
    return e;
}

// The result tells PointerEvents whether to lay out again before the next event. Text and keys are
// dropped when no field has the focus.
bool UiSystem::Dispatch(Event& ev) {
    switch (ev.kind) {
        case EventKind::Down: return OnDown(StateOf(ev.pointer), ev.position);
        case EventKind::Move: return OnMove(StateOf(ev.pointer), ev.position);
        case EventKind::Up: return OnUp(StateOf(ev.pointer), ev.position);
        case EventKind::Text:
            if (InputField* f = FocusedField()) { f->TypeText(ev.text); return true; }
            return false;
        case EventKind::Key:
            if (InputField* f = FocusedField()) { f->PressKey(ev.key); return true; }
            return false;
    }
    return false;
}

bool UiSystem::OnDown(PointerState& p, Vec2 pos) {
    bool ran = false;
    if (p.down) ran = OnUp(p, p.position);  // a press without a release: release it where it was
    Gui::PressAtScreen(pos);
    SceneObject* hit = CastRay(pos);
    p.down = true;
    p.dragging = false;
    p.eligibleForClick = true;
    p.position = p.pressPosition = pos;
    p.enter = hit;
    // A press elsewhere takes the selection away (and ends an input field's edit).
    if (FirstSelectable(hit) != selected_.Get() && selected_) {
        SetSelected(nullptr);
        ran = true;
    }
    SceneObject* press = FindPointerHandler(hit, PointerHook::Down);
    p.drag = FindPointerHandler(hit, PointerHook::Drag);
    // With no Down handler, the click handler is remembered as the pressed object, so that OnUp
    // can match it. It gets no Down call, since only the local press is tested below.
    p.press = press ? press : FindPointerHandler(hit, PointerHook::Click);
    if (press) {
        PointerEvent e = MakeEvent(p, pos, Vec2(0));
        ran = ExecutePointer(press, PointerHook::Down, e) || ran;
    }
    return ran;
}

bool UiSystem::OnMove(PointerState& p, Vec2 pos) {
    const Vec2 delta = pos - p.position;
    p.position = pos;
    p.enter = CastRay(pos);
    if (!p.down || !p.drag || (delta.x == 0 && delta.y == 0)) return false;
    if (!p.dragging) {
        // The distance is taken from the press position, not from the last move. Pressed at (100,
        // 100) with a threshold of 10, a move to (106, 106) is 8.5 pixels away and does nothing;
        // going on to (108, 108) makes 11.3 and starts the drag. Its first event carries a delta
        // of (2, 2), as position was updated meanwhile.
        if (glm::length(pos - p.pressPosition) < dragThreshold) return false;
        p.dragging = true;
        // A drag that is not the pressed element's own ends the press: no click.
        if (p.press.Get() != p.drag.Get()) {
            PointerEvent up = MakeEvent(p, pos, delta);
            // The event is built first so that it still names the pressed object. Clearing press
            // here also means that OnUp will not send it a second Up.
            SceneObject* press = p.press.Get();
            p.press.Reset();
            p.eligibleForClick = false;
            ExecutePointer(press, PointerHook::Up, up);
        }
    }
    PointerEvent e = MakeEvent(p, pos, delta);
    ExecutePointer(p.drag.Get(), PointerHook::Drag, e);
    return true;
}

bool UiSystem::OnUp(PointerState& p, Vec2 pos) {
    const Vec2 delta = pos - p.position;
    p.position = pos;
    SceneObject* hit = CastRay(pos);
    p.enter = hit;
    SceneObject* press = p.press.Get();
    // A click needs the release to resolve to the very object that was pressed. If a child took
    // the press through a Down handler and its parent is the click handler, the two differ and no
    // click is sent.
    const bool click = press && p.eligibleForClick && FindPointerHandler(hit, PointerHook::Click) == press;
    if (click) {
        const double now = World::Get().realTime;
        // With the default of 0.3 seconds, clicks at 10.0, 10.2 and 10.4 count 1, 2 and 3, and one
        // at 11.0 starts again at 1. Each gap is measured from the previous click.
        p.clickCount = now - p.lastClickTime <= doubleClickTime ? p.clickCount + 1 : 1;
        p.lastClickTime = now;
    }
    // Built before the state is cleared, so handlers still see the press, the drag and the
    // dragging flag, while the pointer itself is already free when they run.
    PointerEvent e = MakeEvent(p, pos, delta);
    p.down = p.dragging = p.eligibleForClick = false;
    p.press.Reset();
    p.drag.Reset();
    bool ran = press && ExecutePointer(press, PointerHook::Up, e);
    if (click) ran = ExecutePointer(press, PointerHook::Click, e) || ran;
    return ran;
}

// ---------------------------------------------------------------------------------------------
// Hit test.

bool UiSystem::ItemContains(const UiDrawItem& item, Vec2 c) const {
    const UiNode& n = nodes_[item.node];
    // The low edges are inside and the high edges outside, so of two rectangles meeting at x = 100
    // only the right one contains that point.
    if (n.axisAligned)
        return c.x >= n.bounds.x && c.x < n.bounds.x + n.bounds.z && c.y >= n.bounds.y && c.y < n.bounds.y + n.bounds.w;
    // A rotated element is tested in its own space, where its rectangle is straight again.
    const Vec3 local = n.transform->PointToLocal(Vec3(c, 0));
    return local.x >= n.localMin.x && local.x < n.localMax.x && local.y >= n.localMin.y && local.y < n.localMax.y;
}

SceneObject* UiSystem::CastRay(Vec2 screenPx) const {
    // Back to front reversed: the last drawn is the first hit.
    for (size_t i = drawList_.size(); i-- > 0;) {
        const UiDrawItem& item = drawList_[i];
        const UiCanvas& c = canvases_[item.canvas];
        if (!c.takesPointer || !item.blocksPointer) continue;
        // The draw list holds raw pointers, so the id has to resolve to the same graphic before
        // anything is read through it.
        if (Object::Resolve(item.graphicId) != item.graphic) continue;  // destroyed since the pass
        const Graphic* g = item.graphic;
        if (!g->receivesPointer || !g->IsRunning() || g->IsDestroying()) continue;
        // Pixels are divided by the canvas scale because node bounds are in canvas units. Items
        // skipped above let the pointer through to what lies beneath.
        if (ItemContains(item, screenPx / c.scale)) return g->object();
    }
    return nullptr;
}

}  // namespace engine
