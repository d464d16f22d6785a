// The screen of a round: joining, players, buttons, lasers, game over.
#pragma once

namespace tarvok::states::gameplay {

extern double time_since_round_start;

void init();
void update(double dt);
void draw();
void resetGame();
void drawWaitingToJoinText();
void drawPlayerLives();

}  // namespace tarvok::states::gameplay
