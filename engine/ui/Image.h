#pragma once
// Image: a sprite (or a plain colour when there is none) drawn in its rectangle, whole or
// partly filled. TextureImage: a picture with a UV rectangle (video frames, generated pictures).
#include <memory>
#include <vector>

#include "engine/ui/EnumFieldTraits.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// The numbers match the usual editor's, so scenes written with numbers read the same.
enum class ImageType { Simple = 0, Filled = 3 };
template <>
struct EnumNames<ImageType> {
    static constexpr EnumName<ImageType> kNames[] = {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}};
};
template <>
struct FieldTraits<ImageType> : NamedEnumTraits<ImageType> {};

// fillOrigin per method: Horizontal 0 left, 1 right. Vertical 0 bottom, 1 top.
// Radial90 (centre in a corner) 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
// Radial180 (centre on an edge) 0 bottom, 1 left, 2 top, 3 right.
// Radial360 (centre in the middle, where the sweep starts) 0 bottom, 1 right, 2 top, 3 left.
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
template <>
struct EnumNames<FillMethod> {
    static constexpr EnumName<FillMethod> kNames[] = {{"Horizontal", FillMethod::Horizontal},
                                                      {"Vertical", FillMethod::Vertical},
                                                      {"Radial90", FillMethod::Radial90},
                                                      {"Radial180", FillMethod::Radial180},
                                                      {"Radial360", FillMethod::Radial360}};
};
template <>
struct FieldTraits<FillMethod> : NamedEnumTraits<FillMethod> {};

// The visible part of a filled image as a polygon in the rectangle's unit square (0..1, y up),
// a fan around its first point; empty when nothing shows. Simple images give the whole square.
void FillPolygon(FillMethod method, int origin, bool clockwise, float amount, std::vector<Vec2>& out);

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;  // "imageType" in scenes: "type" names the component there
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // The part of the sprite drawn: x, y, width, height in its 0..1 coordinates, y from the top
    // (a puzzle piece shows its cell of the whole picture).
    Vec4 spriteRect{0, 0, 1, 1};

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1
    // Sizes the rectangle to the sprite's own size in pixels (at 100 pixels per unit).
    void SetNativeSize();

    // Where the sprite is drawn inside `rect` (x, y, width, height): the rect itself, or with
    // preserveAspect the largest part of it with the sprite's proportions, placed by the pivot.
    Vec4 DrawRect(Vec4 rect) const;
    // The visible region for drawing (see FillPolygon).
    void VisiblePolygon(std::vector<Vec2>& out) const;

    GraphicKind Kind() const override { return GraphicKind::Image; }
    void OnCreate() override;
    static void Reflect(TypeBuilder<Image>& t);

private:
    float fillAmount_ = 1;
};

class TextureImage : public Graphic {
public:
    std::shared_ptr<Sprite> texture;
    Vec4 uvRect{0, 0, 1, 1};  // x, y, width, height in the picture's 0..1 coordinates

    void SetNativeSize();
    GraphicKind Kind() const override { return GraphicKind::TextureImage; }
    static void Reflect(TypeBuilder<TextureImage>& t);
};

}  // namespace engine
