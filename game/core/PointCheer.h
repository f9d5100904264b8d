#pragma once
// "You got there": a chime and a ring of light bursting from a trigger point as the child
// reaches it. Each point's reaching event calls Cheer with itself.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class SoundClip;
}

namespace game {
using namespace engine;

class PointCheer : public Behaviour {
public:
    std::shared_ptr<SoundClip> chime;
    Ref<SceneObject> Ring;  // grown by its own scale tween, which hides it at the end

    void Cheer(SceneObject* point);
    static void Reflect(TypeBuilder<PointCheer>& t);
};

}  // namespace game
