// The two player slots (player 1 blue on the left, player 2 red on the right)
// and the bot slot.
#pragma once

#include "bot.h"
#include "math.h"
#include "player.h"

namespace tarvok::player_manager {

inline constexpr math::v3 player1_spawn{-6.0, 0.5, 0.0};
inline constexpr math::v3 player2_spawn{6.0, 0.5, 0.0};

extern player::Player player1;
extern player::Player player2;
extern bot::Bot bot;

void initPlayerEntities();
void hidePlayers();
void resetPlayers();
void clampPlayersToPlatforms();

void joinBot();
void kickBot();
void resetBot();

}  // namespace tarvok::player_manager
