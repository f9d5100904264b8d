/*
 * Keeps a list of all live MeshDraw components, describes their fields to the reflection registry
 * and gives them a material interface addressed by property name. Material stores none of these
 * values itself: its calls map a name to a field of its owner, so a change through either is seen
 * by both. Unknown names are ignored with a warning that is logged once and may appear again after
 * a static reset. RegisterRenderComponentTypes makes the component type known and installs that
 * reset.
 */
#include "engine/render/MeshDraw.h"

#include <array>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// Never destroyed: the world may free renderers during static destruction at exit.
std::vector<MeshDraw*>& Registry_() {
    static auto* all = new std::vector<MeshDraw*>();
    return *all;
}
std::set<std::string, std::less<>>& Warned() {
    static std::set<std::string, std::less<>> w;
    return w;
}
// The key joins kind and name, such as "keyword:_FOO", so a call repeated every frame logs one
// line, while the same name used as a texture property still gets its own.
void WarnUnknown(std::string_view what, std::string_view name, std::string_view known) {
    auto& w = Warned();
    std::string key = std::string(what) + ":" + std::string(name);
    if (w.count(key)) return;
    w.insert(key);
    Log::Warning("Material: unknown " + std::string(what) + " '" + std::string(name) + "' ignored; use " + std::string(known));
}
constexpr std::string_view kColors = "\"_Color\", \"_SecondColor\" or \"_EmissionColor\"";
constexpr std::string_view kTextures = "\"_MainTex\" or \"_EmissionMap\"";
constexpr std::string_view kKeywords = "\"_EMISSION\"";
// Must follow the order of MeshKind, since Read turns a position into the enum value and Write
// does the reverse.
constexpr std::array<std::string_view, kMeshKindCount> kMeshNames{"Box", "Plane", "Sphere", "Capsule", "Cylinder", "Figure"};
}  // namespace

// Accepts the number or the exact, case-sensitive name: 3 and "Capsule" give the same mesh. On
// failure v keeps its old value and err lists the choices.
bool FieldTraits<MeshKind, void>::Read(const Json& j, MeshKind& v, LoadContext&, std::string& err) {
    if (j.is_number_integer()) {
        int i = j.get<int>();
        if (i >= 0 && i < kMeshKindCount) {
            v = MeshKind(i);
            return true;
        }
    } else if (j.is_string()) {
        for (size_t i = 0; i < kMeshNames.size(); ++i)
            if (j.get<std::string>() == kMeshNames[i]) {
                v = MeshKind(i);
                return true;
            }
    }
    err = "expected a mesh: \"Box\", \"Plane\", \"Sphere\", \"Capsule\", \"Cylinder\" or \"Figure\" (or 0..5)";
    return false;
}

// Saves the name even if the mesh was read as a number. The index is not checked, so v must be one
// of the six kinds.
Json FieldTraits<MeshKind, void>::Write(const MeshKind& v) { return std::string(kMeshNames[size_t(v)]); }

void Material::SetColor(std::string_view p, Color c) {
    if (p == "_Color") owner_.color = c;
    else if (p == "_SecondColor") owner_.secondaryColor = c;
    else if (p == "_EmissionColor") owner_.emissionColor = c;
    else WarnUnknown("colour property", p, kColors);
}

Color Material::GetColor(std::string_view p) const {
    if (p == "_Color") return owner_.color;
    if (p == "_SecondColor") return owner_.secondaryColor;
    if (p == "_EmissionColor") return owner_.emissionColor;
    WarnUnknown("colour property", p, kColors);
    // An unknown name still has to yield a colour, so the caller gets black after the warning.
    return Color::Black();
}

void Material::SetTexture(std::string_view p, std::shared_ptr<Texture> t) {
    if (p == "_MainTex") owner_.mainTexture = std::move(t);
    else if (p == "_EmissionMap") owner_.emissionMap = std::move(t);
    else WarnUnknown("texture property", p, kTextures);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view p) const {
    if (p == "_MainTex") return owner_.mainTexture;
    if (p == "_EmissionMap") return owner_.emissionMap;
    WarnUnknown("texture property", p, kTextures);
    return nullptr;
}

void Material::EnableKeyword(std::string_view k) {
    if (k == "_EMISSION") owner_.emission = true;
    else WarnUnknown("keyword", k, kKeywords);
}

void Material::DisableKeyword(std::string_view k) {
    if (k == "_EMISSION") owner_.emission = false;
    else WarnUnknown("keyword", k, kKeywords);
}

// Unlike the two setters, an unknown keyword simply counts as off and logs nothing.
bool Material::IsKeywordEnabled(std::string_view k) const { return k == "_EMISSION" && owner_.emission; }

// Answers without a warning, so callers can probe for a name first. The list has to match the
// names that the colour and texture accessors handle.
bool Material::HasProperty(std::string_view p) const {
    return p == "_Color" || p == "_SecondColor" || p == "_EmissionColor" || p == "_MainTex" || p == "_EmissionMap";
}

// slot_ remembers this object's index in the list, which lets the destructor find its entry
// without a search.
MeshDraw::MeshDraw() {
    auto& all = Registry_();
    slot_ = all.size();
    all.push_back(this);
}

MeshDraw::~MeshDraw() {
    // Swap-remove keeps unregistering O(1); the draw order does not depend on slots.
    auto& all = Registry_();
    // With five entries, destroying the one in slot 1 moves the one from slot 4 there and sets its
    // slot_ to 1 before the list shrinks. When this object is itself the last, the two assignments
    // change nothing.
    MeshDraw* last = all.back();
    all[slot_] = last;
    last->slot_ = slot_;
    all.pop_back();
}

// This is the live list, not a copy: creating or destroying a MeshDraw while looping over it can
// invalidate iterators or move an entry past the loop.
const std::vector<MeshDraw*>& MeshDraw::All() { return Registry_(); }

void MeshDraw::Reflect(TypeBuilder<MeshDraw>& t) {
    t.Field("mesh", &MeshDraw::mesh);
    t.Field("color", &MeshDraw::color);
    t.Field("secondaryColor", &MeshDraw::secondaryColor);
    t.Field("mainTexture", &MeshDraw::mainTexture);
    t.Field("emissionColor", &MeshDraw::emissionColor);
    t.Field("emissionMap", &MeshDraw::emissionMap);
    t.Field("emission", &MeshDraw::emission);
    t.Field("castShadows", &MeshDraw::castShadows);
    t.Field("figure", &MeshDraw::figure);
}

void RegisterRenderComponentTypes() {
    static bool done = false;
    // Stands before the guard, so it runs on every call, whereas the type and the reset hook below
    // are registered once.
    RegisterTextureLoader();
    if (done) return;
    done = true;
    Registry::Get().Register<MeshDraw>("MeshDraw");
    // Clears only the record of warnings; the list of live components is left alone, as their
    // slots must stay valid.
    World::AddStaticReset([] { Warned().clear(); });
}

}  // namespace engine
