#pragma once
// The mirrored layout, for children who steer with the right hand: a settings button flips the
// saved choice, and the level's controls group swaps sides (the stick on the right).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Text;
}

namespace game {
using namespace engine;

class MirrorLayout : public Behaviour {
public:
    static constexpr const char* kKey = "MirroredControls";
    // On the level's controls group: its children swap sides when the choice is on.
    bool mirrorChildren = true;
    // On the settings button: shows the side the stick is on.
    Ref<Text> Label;

    void OnActivate() override;
    void Toggle();
    static bool Mirrored();
    static void Reflect(TypeBuilder<MirrorLayout>& t);

private:
    void Apply();
    void ShowLabel();
    bool applied_ = false;
};

}  // namespace game
