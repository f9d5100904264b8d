#pragma once
// Draws an object with one of the built-in meshes or the child figure, lit by the scene's light.
// Each renderer owns its material instance, so changing one object's colour or glow never
// touches another's.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/MeshData.h"
#include "engine/render/Texture.h"
#include "engine/scene/Reflection.h"

namespace engine {

class MeshDraw;
class Sprite;

// Scenes name the mesh ("Figure") or give its number.
template <>
struct FieldTraits<MeshKind, void> {
    static std::string TypeName() { return "enum<MeshKind>"; }
    static bool Read(const Json& j, MeshKind& v, LoadContext&, std::string& err);
    static Json Write(const MeshKind& v);
};

// The renderer's material as game code addresses it, by shader property name:
//   colours "_Color" (main colour), "_SecondColor" (the figure's trousers, cap and skirt),
//   "_EmissionColor"; textures "_MainTex", "_EmissionMap"; keyword "_EMISSION".
// An unknown name leaves the material as it is and logs one warning per name.
// The emission colour glows only while "_EMISSION" is on (it is on by default); the emission
// map, when set, multiplies the emission colour.
class Material {
public:
    void SetColor(std::string_view property, Color c);
    Color GetColor(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    // A UI sprite as a texture (builds with the ui layer; the pixels are copied once per sprite).
    void SetTexture(std::string_view property, const std::shared_ptr<Sprite>& sprite);
    void SetTexture(std::string_view property, std::nullptr_t) { SetTexture(property, std::shared_ptr<Texture>()); }
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    bool HasProperty(std::string_view property) const;

private:
    friend class MeshDraw;
    explicit Material(MeshDraw& owner) : owner_(owner) {}
    MeshDraw& owner_;
};

class MeshDraw : public Component {
public:
    MeshDraw();
    ~MeshDraw() override;

    MeshKind mesh = MeshKind::Box;
    Color color = Color::White();
    Color secondaryColor{0.22f, 0.3f, 0.55f, 1};
    std::shared_ptr<Texture> mainTexture;
    Color emissionColor = Color::Black();
    std::shared_ptr<Texture> emissionMap;
    bool emission = true;  // the "_EMISSION" keyword
    bool castShadows = true;
    int figure = 0;  // figure variant: hair style and skin tone

    Material& material() { return material_; }
    const Material& material() const { return material_; }

    // Every renderer that exists, in creation order of their slots (the renderer filters by
    // IsRunning).
    static const std::vector<MeshDraw*>& All();
    static void Reflect(TypeBuilder<MeshDraw>& t);

private:
    Material material_{*this};
    size_t slot_ = 0;
};

// Registers MeshDraw and the texture loader. Camera, Light and OrbitCamera come from
// RegisterRenderTypes (Camera.h).
void RegisterRenderComponentTypes();

}  // namespace engine
