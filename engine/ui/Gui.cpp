#include "engine/ui/Gui.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Screen.h"

namespace engine {
namespace {
struct Press {
    float x, y;
    bool used;
};
struct GuiState {
    // Entries are reused frame after frame (their strings keep their buffers), so a steady
    // debug GUI allocates nothing; only the first `count` entries are this pass's.
    std::vector<GuiButton> buttons;
    std::vector<GuiLabel> labels;
    size_t buttonCount = 0, labelCount = 0;
    std::vector<Press> pending, frame;
    bool inPass = false;
    bool warned = false;
};
GuiState& S() {
    // Room for a few presses a frame from the start: the first tap allocates nothing.
    static GuiState s = [] {
        GuiState g;
        g.pending.reserve(8);
        g.frame.reserve(8);
        return g;
    }();
    return s;
}

bool Outside(const char* what) {
    GuiState& s = S();
    if (s.inPass) return false;
    if (!s.warned) {
        s.warned = true;
        Log::Warning(std::string("Gui::") + what + " called outside the GUI pass; call it from OnDebugGui");
    }
    return true;
}
}  // namespace

bool Gui::Button(Rect r, std::string_view label) {
    if (Outside("Button")) return false;
    GuiState& s = S();
    if (s.buttonCount == s.buttons.size()) s.buttons.emplace_back();
    GuiButton& b = s.buttons[s.buttonCount++];
    b.rect = r;
    b.label.assign(label);
    for (Press& p : s.frame)
        if (!p.used && r.Contains(p.x, p.y)) {
            p.used = true;
            return true;
        }
    return false;
}

void Gui::Label(Rect r, std::string_view text) {
    if (Outside("Label")) return;
    GuiState& s = S();
    if (s.labelCount == s.labels.size()) s.labels.emplace_back();
    GuiLabel& l = s.labels[s.labelCount++];
    l.rect = r;
    l.text.assign(text);
}

std::span<const GuiButton> Gui::DrawnButtons() { return {S().buttons.data(), S().buttonCount}; }
std::span<const GuiLabel> Gui::DrawnLabels() { return {S().labels.data(), S().labelCount}; }

void Gui::Click(float x, float y) { S().pending.push_back({x, y, false}); }

void Gui::PressAtScreen(Vec2 p) { Click(p.x, float(Screen::Height()) - p.y); }

void Gui::BeginPass() {
    GuiState& s = S();
    s.buttonCount = s.labelCount = 0;
    s.frame.swap(s.pending);
    s.pending.clear();
    s.inPass = true;
}

void Gui::EndPass() {
    GuiState& s = S();
    s.frame.clear();  // presses no button took are dropped
    s.inPass = false;
}

void Gui::Reset() {
    GuiState& s = S();
    s.buttonCount = s.labelCount = 0;
    s.pending.clear();
    s.frame.clear();
    s.inPass = false;
    s.warned = false;
}

}  // namespace engine
