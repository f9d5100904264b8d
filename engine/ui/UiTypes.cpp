#include "engine/ui/UiTypes.h"

#include "engine/scene/EngineTypes.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tween.h"

namespace engine {

void RegisterUiTypes() {
    RegisterCoreTypes();  // RectTransform, which the UI types require
    Registry& r = Registry::Get();
    r.Register<Canvas>("Canvas");
    r.Register<CanvasScaler>("CanvasScaler");
    r.Register<GraphicRaycaster>("GraphicRaycaster");
    r.Register<CanvasGroup>("CanvasGroup");

    r.Register<Graphic>("Graphic");
    r.Register<Image, Graphic>("Image");
    r.Register<RawImage, Graphic>("RawImage");
    r.Register<Text, Graphic>("Text");

    r.Register<Selectable>("Selectable");
    r.Register<Button, Selectable>("Button");
    r.Register<Toggle, Selectable>("Toggle");
    r.Register<InputField, Selectable>("InputField");
    r.Register<Dropdown, Selectable>("Dropdown");
    r.Register<DropdownItem>("DropdownItem");
    r.Register<EventTrigger>("EventTrigger");

    r.Register<Collider2D>("Collider2D");
    r.Register<BoxCollider2D, Collider2D>("BoxCollider2D");
    r.Register<Rigidbody2D>("Rigidbody2D");

    r.Register<Tweener>("Tweener");
    r.Register<Vec3Tween, Tweener>("Vec3Tween");
    r.Register<TweenPosition, Vec3Tween>("TweenPosition");
    r.Register<TweenScale, Vec3Tween>("TweenScale");
    r.Register<TweenRotation, Vec3Tween>("TweenRotation");
    r.Register<TweenAlpha, Tweener>("TweenAlpha");

    RegisterSpriteLoader();
}

}  // namespace engine
