#pragma once
// The UI layer of the frame. In the pointer-event phase it lays out every canvas and then
// dispatches queued input (pointers, typed text, keys) in the order it arrived, laying out
// again after any event that ran a handler; after each physics step it reports 2D trigger
// contacts; in the animation phase it advances cross-fades; before drawing it lays out again
// and leaves the draw list for the renderer (a renderer system added after it reads it);
// around the debug GUI pass it runs the immediate-mode GUI.
//
// The layout pass walks every active canvas each time: UiRect fields are plain data,
// so only a walk sees them change. Per element it skips the rectangle math when the
// transform's Version(), its anchors, pivot, anchored position, size and its parent's
// rectangle are all as they were.
//
// Pointer events follow the usual rules: the press goes to the topmost graphic hit (canvas
// sortingOrder first, then hierarchy order: later siblings are on top), then up from there to
// the first object with an active component that handles the event. OnPointerDown goes to that
// object; OnPointerDrag to the first drag handler above the pressed element, once the pointer has
// moved dragThreshold pixels; OnPointerUp to the pressed object at release; OnTap too
// if the release is over the same handler.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/InputField.h"

namespace engine {

class Canvas;
class UiGroup;
class RectShape;
class Graphic;
class Pressable;

// What the layout pass keeps per visited transform.
struct UiNode {
    ObjectId id;
    Transform* transform = nullptr;
    UiRect* rect = nullptr;  // null for a plain Transform inside a canvas
    uint32_t version = 0;           // the transform's Version() when last laid out
    uint32_t pass = 0;              // the layout pass that last visited it
    bool laidOut = false;
    bool axisAligned = true;  // no rotation in its world matrix: the bounds are exact
    // Inputs as last used.
    Vec2 anchorMin{0}, anchorMax{0}, pivot{0}, anchoredPosition{0}, sizeBeyondAnchors{0};
    Vec2 parentMin{0}, parentSize{0};
    Vec2 lastLocal{0};  // localPosition.xy after the last pass
    Vec2 reference{0};  // where anchoredPosition (0, 0) puts the pivot, in the parent's space
    // Results.
    Vec2 localMin{0}, localMax{0};  // the rectangle around the pivot, own units
    Vec4 bounds{0};                 // x, y, width, height in canvas units
    SceneObject* go = nullptr;
    // The enabled components of interest on the object; they sign in and out themselves.
    Ref<Graphic> graphic;
    Ref<UiGroup> group;
    Ref<Pressable> selectable;
    // Canvas group state inherited from above.
    float alpha = 1;
    bool interactable = true;
    bool blocksPointer = true;
    int8_t tinted = -1;   // the interactable state last shown by its Pressable's tint
    uint16_t canvas = 0;  // index into Canvases() of the pass
};

// One graphic to draw, back to front.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    ObjectId graphicId;
    uint32_t node = 0;  // index for UiSystem::Node
    uint16_t canvas = 0;
    bool blocksPointer = true;
    float groupAlpha = 1;  // product of the canvas groups above
    Vec4 bounds{0};        // canvas units
};

struct UiCanvas {
    Canvas* canvas = nullptr;
    ObjectId id;
    float scale = 1;  // pixels per canvas unit
    Vec2 size{0};     // canvas units
    bool takesPointer = true;  // its PointerTarget is enabled (or it has none)
    uint32_t firstItem = 0, endItem = 0;  // its part of the draw list
};

class UiSystem : public System {
public:
    SystemPlace Place() const override { return SystemPlace::Ui; }
    static UiSystem& Get();

    // Input from the window layer (or tests and the autoplay), queued and dispatched in the
    // next pointer-event phase. Screen pixels, origin at the bottom-left; pointer 0 is the mouse.
    void PointerDown(int pointerId, Vec2 screenPx);
    void PointerMove(int pointerId, Vec2 screenPx);
    void PointerUp(int pointerId, Vec2 screenPx);
    // Text typed on the keyboard (UTF-8) and editing keys, for the focused input field.
    void TypeText(std::string_view utf8);
    void Key(UiKey key);

    // A real press and release at the centre of the element, through the same queue, so an
    // element covered by another one does not get it. False (with a log line) when the object
    // is missing, inactive or not on a canvas.
    bool Tap(SceneObject* go);
    // The same by path: "Canvas/Panel/Button" (a root object's name, then children).
    bool TapPath(std::string_view path);
    // The active object at that path, or null.
    static SceneObject* FindPath(std::string_view path);

    // The topmost UI object a pointer at this screen point would hit, or null.
    SceneObject* CastRay(Vec2 screenPx) const;
    bool IsPointerOverUi(Vec2 screenPx) const { return CastRay(screenPx) != nullptr; }

    // Lays out every canvas now; the frame does it by itself.
    void UpdateLayout() { LayoutPass(); }
    const std::vector<UiDrawItem>& DrawList() const { return drawList_; }
    const std::vector<UiCanvas>& Canvases() const { return canvases_; }
    const UiNode& Node(uint32_t index) const { return nodes_[index]; }
    // Layout nodes held, in use or free for reuse: stays near the most UI transforms alive at once.
    size_t NodeCount() const { return nodes_.size(); }
    // The node of a transform laid out in the last pass, or null.
    const UiNode* NodeOf(const Transform* t) const;
    // The centre of a laid-out node in screen pixels, where a tap on it lands.
    Vec2 ScreenCentre(const UiNode& n) const;
    // The node of a transform laid out at some time (it may be stale), or null.
    UiNode* KnownNode(const Transform* t);

    Pressable* selected() const;
    void SetSelected(Pressable* s);

    float dragThreshold = 10;     // pixels a pressed pointer moves before OnPointerDrag starts
    double doubleClickTime = 0.3;  // seconds

    // Used by the UI components: enabled graphics, groups and selectables sign in with the
    // layout and out again when disabled.
    void Track(Graphic* g, bool on);
    void Track(UiGroup* g, bool on);
    void Track(Pressable* s, bool on);
    void StartCrossFade(Graphic* g);
    void ShapeDisabled(RectShape* c);
    bool AreTouching(const RectShape* a, const RectShape* b) const;
    size_t TouchingPairCount() const { return entered_.size(); }

    void PointerEvents() override;
    void PhysicsStep(float dt) override;
    void Animation(float dt) override;
    void Draw() override;
    void BeginGui() override;
    void EndGui() override;
    void Reset() override;

private:
    UiSystem() = default;
    enum class EventKind : uint8_t { Down, Move, Up, Text, Key };
    struct Event {
        EventKind kind;
        int pointer = 0;
        Vec2 position{0};
        UiKey key = UiKey::Enter;
        std::string text;
    };
    struct PointerState {
        int id = 0;
        bool down = false;
        bool dragging = false;
        bool eligibleForClick = false;
        Vec2 position{0}, pressPosition{0};
        Ref<SceneObject> press, drag, enter;
        double lastClickTime = -1e9;
        int clickCount = 0;
    };
    struct WalkItem {
        Transform* t;
        uint32_t parent;
    };
    struct Box {
        float minX, maxX, minY, maxY;
        RectShape* collider;
        ObjectId id;
        bool screen;
    };
    struct Pair {
        ObjectId a, b;
        bool operator==(const Pair&) const = default;
    };
    static bool PairLess(const Pair& x, const Pair& y);

    // UiLayout.cpp
    void LayoutPass();
    void CollectCanvases();
    uint32_t NodeIndexFor(Transform* t);
    UiNode* ExistingNode(const Transform* t);
    void ReclaimDeadNodes();
    void LayoutRoot(uint32_t nodeIndex, const UiCanvas& c);
    void LayoutChild(uint32_t nodeIndex, uint32_t parentIndex);
    void Bounds(UiNode& n);
    void Visit(uint32_t nodeIndex, uint32_t parentIndex, uint16_t canvas);

    // UiSystem.cpp
    PointerState& StateOf(int pointerId);
    // Each returns whether any handler ran.
    bool Dispatch(Event& e);
    bool OnDown(PointerState& p, Vec2 pos);
    bool OnMove(PointerState& p, Vec2 pos);
    bool OnUp(PointerState& p, Vec2 pos);
    PointerEvent MakeEvent(const PointerState& p, Vec2 pos, Vec2 delta) const;
    bool ItemContains(const UiDrawItem& item, Vec2 canvasPoint) const;
    InputField* FocusedField() const;

    // Triggers2D.cpp
    void TriggerPass();
    void SendEnter(const Pair& pr);
    void SendExit(const Pair& pr);

    std::vector<Event> queue_, processing_;
    std::vector<PointerState> pointers_;
    Ref<Pressable> selected_;
    std::vector<uint32_t> slotOf_;  // a transform's object index -> its node + 1 (0: none)
    std::vector<UiNode> nodes_;     // dense, so a pass walks little memory
    std::vector<uint32_t> freeNodes_;  // nodes of dead transforms, for the next new one
    std::vector<WalkItem> stack_;
    std::vector<UiDrawItem> drawList_;
    std::vector<UiCanvas> canvases_;
    uint32_t pass_ = 0;
    std::vector<Ref<Graphic>> fading_;
    std::vector<Box> boxes_;
    std::vector<Pair> current_, entered_, exits_, enters_;
};

// Adds the UI system to the world once (the game's start-up calls it beside RegisterUiTypes).
void InstallUi();

}  // namespace engine
