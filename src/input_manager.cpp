// Placeholder: the module's behaviour lands with its own change.
#include "input_manager.h"

namespace tarvok::input_manager {

std::array<bool, 2> players_joined{false, false};
std::array<std::int32_t, 2> player_controller_indices{keyboard_set_b, keyboard_set_b};

void handleInput() {}
void joinPlayer(std::int32_t) {}
void kickPlayers() {}
bool allPlayersJoined() { return players_joined[0] && players_joined[1]; }
double getHorizontalAxis(std::size_t) { return 0.0; }
double getVerticalAxis(std::size_t) { return 0.0; }
bool isJumpKeyDown(std::size_t) { return false; }
bool isDashKeyDown(std::size_t) { return false; }
bool isPauseKeyPressed() { return false; }
bool isRestartKeyPressed() { return false; }

}  // namespace tarvok::input_manager
