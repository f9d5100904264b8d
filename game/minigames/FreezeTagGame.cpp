#include "game/minigames/FreezeTagGame.h"

namespace game {
bool FreezeTagGame::ab = false;
bool FreezeTagGame::GameStarted = false;
}  // namespace game
