/*
 * Keeps the slot number given to Flip until Reward passes it to the name quiz. Flip must come
 * first, as Reward otherwise uses slot 0; with no quiz present Reward only logs an error.
 */
#include "game/minigames/FlipQstnHandler.h"

#include "engine/core/Log.h"
#include "game/minigames/NamePictureQuiz.h"

namespace game {

void FlipQstnHandler::Flip(int val) {
    value = val;
    Log::Info("id is set " + std::to_string(val));
}

void FlipQstnHandler::Reward() {
    if (NamePictureQuiz* q = NamePictureQuiz::Instance.Get()) q->FlipQstn(value);
    else Log::Error("FlipQstnHandler on '" + name() + "': no NamePictureQuiz has been activated; nothing to flip");
}

void FlipQstnHandler::Reflect(TypeBuilder<FlipQstnHandler>& t) {
    t.Method("Flip", &FlipQstnHandler::Flip);
    t.Method("WatchVideo", &FlipQstnHandler::WatchVideo);
    t.Method("Reward", &FlipQstnHandler::Reward);
}

}  // namespace game
