/*
 * Registers the UI component types with the reflection registry, each under a name equal to its
 * class name. Where a type extends another UI type, that base is the second template argument and
 * is itself registered earlier, so a new type belongs after its base. The core types come first
 * and the sprite loader last.
 */
#include "engine/ui/UiTypes.h"

#include "engine/scene/EngineTypes.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectShape.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/PointerBindings.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tween.h"

namespace engine {

void RegisterUiTypes() {
    RegisterCoreTypes();  // UiRect, which the UI types require
    Registry& r = Registry::Get();
    r.Register<Canvas>("Canvas");
    r.Register<CanvasScale>("CanvasScale");
    r.Register<PointerTarget>("PointerTarget");
    r.Register<UiGroup>("UiGroup");

    r.Register<Graphic>("Graphic");
    r.Register<Image, Graphic>("Image");
    r.Register<TextureImage, Graphic>("TextureImage");
    r.Register<Text, Graphic>("Text");

    // The controls below name Pressable as their base; DropdownItem and PointerBindings are
    // registered without one.
    r.Register<Pressable>("Pressable");
    r.Register<Button, Pressable>("Button");
    r.Register<Toggle, Pressable>("Toggle");
    r.Register<InputField, Pressable>("InputField");
    r.Register<Dropdown, Pressable>("Dropdown");
    r.Register<DropdownItem>("DropdownItem");
    r.Register<PointerBindings>("PointerBindings");

    r.Register<RectShape>("RectShape");
    r.Register<RectTrigger, RectShape>("RectTrigger");
    r.Register<RectBody>("RectBody");

    r.Register<Tween>("Tween");
    // A chain of three: Tween, then Vec3Tween, then the move, scale and turn tweens. FadeTween
    // extends Tween directly.
    r.Register<Vec3Tween, Tween>("Vec3Tween");
    r.Register<MoveTween, Vec3Tween>("MoveTween");
    r.Register<ScaleTween, Vec3Tween>("ScaleTween");
    r.Register<TurnTween, Vec3Tween>("TurnTween");
    r.Register<FadeTween, Tween>("FadeTween");

    RegisterSpriteLoader();
}

}  // namespace engine
