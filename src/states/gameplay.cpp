// Placeholder: the module's behaviour lands with its own change.
#include "states/gameplay.h"

namespace tarvok::states::gameplay {

double time_since_round_start = 0.0;

void init() {}
void update(double) {}
void draw() {}
void resetGame() {}
void drawWaitingToJoinText() {}
void drawPlayerLives() {}

}  // namespace tarvok::states::gameplay
