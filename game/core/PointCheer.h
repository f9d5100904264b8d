#pragma once
// "You got there": a chime and a ring of light bursting from a trigger point as the child
// reaches it. It watches the day's open point (and the one before, should the day have moved on
// in the same frame) rather than needing a binding on every point.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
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

    void OnFrame() override;
    void Cheer(SceneObject* point);
    static void Reflect(TypeBuilder<PointCheer>& t);

private:
    bool Watch(int index);
    int lastIndex_ = -1;
    ObjectId cheered_;  // the last point cheered
};

}  // namespace game
