/*
 * Draws a Dear ImGui window over the running scene and lets the user pick an object and switch it
 * on or off. DrawOwn does the work each frame: it sets ImGui up on first need, walks the world's
 * root objects through TreeOf, then prints the chosen object's components through FieldsOf. The
 * selection is kept as an instance id rather than a pointer, so it survives from frame to frame
 * without holding on to an object. The ready_ flag stands for a live ImGui context, and calls that
 * touch ImGui depend on it.
 */
#include "engine/render/Inspector.h"

#include <SDL.h>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlWindow.h"
#include "engine/scene/Reflection.h"

namespace engine {
namespace {
// Climbs the chain of base records by recursion until it meets a null one, then prints on the way
// back, so the root type's fields come out first. A field without a writer shows as "?".
void FieldsOf(const Component* c, const TypeRecord* r) {
    if (!r) return;
    FieldsOf(c, r->base);  // base type's fields first, as the scene files list them
    const TypeInfo* t = InfoOf(r);
    if (!t) return;
    for (const FieldInfo& f : t->fields) {
        std::string v = f.write ? f.write(c).dump() : "?";
        // Long values are cut to 200 bytes plus dots, so that one big field does not fill the
        // panel.
        if (v.size() > 200) v = v.substr(0, 200) + "...";
        ImGui::TextWrapped("%s (%s): %s", f.name.c_str(), f.typeName.c_str(), v.c_str());
    }
}

// `selected` is passed by reference down the recursion, so a click at any depth reaches the
// inspector's own selection.
void TreeOf(SceneObject* go, unsigned long long& selected) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (go->transform()->childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (go->InstanceId() == selected) flags |= ImGuiTreeNodeFlags_Selected;
    if (!go->IsActiveInTree()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
    // The pointer serves ImGui only as an identifier and is not dereferenced; using the instance
    // id keeps objects of the same name apart.
    bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(uintptr_t(go->InstanceId())), flags, "%s", go->name.c_str());
    if (!go->IsActiveInTree()) ImGui::PopStyleColor();
    // Refers to the last item submitted, so it has to come before the children are drawn.
    if (ImGui::IsItemClicked()) selected = go->InstanceId();
    // TreePop may only follow a node that reported itself open, hence the return before it.
    if (!open) return;
    for (Transform* ch : go->transform()->children()) TreeOf(ch->object(), selected);
    ImGui::TreePop();
}
}  // namespace

Inspector& Inspector::Get() {
    static Inspector i;
    return i;
}

// Cheap to call every frame once ready. Without a window it fails but stays visible, so the next
// DrawOwn tries again; when a backend fails it hides the inspector instead, which stops the
// retries until it is shown again.
bool Inspector::Init() {
    if (ready_) return true;
    Window* w = Window::Current();
    if (!w) return false;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(w->NativeWindow()), w->NativeContext()) ||
        !ImGui_ImplOpenGL3_Init("#version 300 es")) {
        ImGui::DestroyContext();
        visible_ = false;
        return false;
    }
    ready_ = true;
    return true;
}

void Inspector::ReleaseGpu() {
    if (!ready_) return;
    // The backends go before the context, because they keep their state in it. Clearing ready_
    // lets a later DrawOwn set everything up anew.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    ready_ = false;
}

void Inspector::Feed(const void* e) {
    if (visible_ && ready_) ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(e));
}

// ready_ is tested before GetIO, which needs an existing context.
bool Inspector::TakesPresses() const { return ready_ && visible_ && ImGui::GetIO().WantCaptureMouse; }
bool Inspector::TakesKeys() const { return ready_ && visible_ && ImGui::GetIO().WantCaptureKeyboard; }

void Inspector::DrawOwn() {
    if (!visible_ || !Init()) return;
    // Both backends must start their frame before ImGui::NewFrame, which consumes the display
    // size, time and input they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Inspector (F1)")) {
        const RenderStats& s = Renderer::Get().Stats();
        World& world = World::Get();
        ImGui::Text("frame %ld  %.1f fps  %d draws  %d triangles  %d culled", world.frameCount,
                    world.realDeltaTime > 0 ? 1.0 / world.realDeltaTime : 0.0, s.drawCalls, s.triangles, s.culled);
        ImGui::Separator();
        ImGui::BeginChild("tree", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.5f), true);
        // Looked up afresh every frame: if the chosen object is gone, nothing matches, this stays
        // null and the details are left out.
        SceneObject* chosen = nullptr;
        world.ForEachObject([&](SceneObject* go) {
            if (!go->transform()->parent()) TreeOf(go, selected_);
            if (go->InstanceId() == selected_) chosen = go;
        });
        ImGui::EndChild();
        if (chosen) {
            bool active = chosen->IsActive();
            if (ImGui::Checkbox(chosen->name.c_str(), &active)) chosen->SetActive(active);
            ImGui::SameLine();
            ImGui::TextDisabled("tag %s", chosen->tag.c_str());
            Transform* t = chosen->transform();
            Vec3 p = t->position(), e = t->eulerAngles(), sc = t->localScale();
            ImGui::Text("position %.2f %.2f %.2f", p.x, p.y, p.z);
            ImGui::Text("rotation %.1f %.1f %.1f  scale %.2f %.2f %.2f", e.x, e.y, e.z, sc.x, sc.y, sc.z);
            for (auto& c : chosen->components()) {
                if (c.get() == static_cast<Component*>(t)) continue;
                // ImGui hides what follows "##" but counts it in the identifier, so two components
                // of one type fold separately: "MeshDraw (disabled)##42" reads as "MeshDraw
                // (disabled)".
                std::string header = c->TypeName() + (c->enabled() ? "" : " (disabled)") + "##" + std::to_string(c->InstanceId());
                if (ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) FieldsOf(c.get(), c->Type());
            }
        }
    }
    // End is due even when Begin returned false for a collapsed window, so it stands outside the
    // if.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
