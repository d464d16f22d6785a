// Keyboard and gamepad input for the two player slots, and the joined flag of
// each slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvok::input_manager {

// Controller indices: keyboard set A, keyboard set B, or a gamepad number 0..19.
inline constexpr std::int32_t keyboard_set_a = -2;
inline constexpr std::int32_t keyboard_set_b = -1;
inline constexpr std::int32_t max_gamepads = 20;

extern std::array<bool, 2> players_joined;
extern std::array<std::int32_t, 2> player_controller_indices;

void handleInput();
void joinPlayer(std::int32_t controller_index);
void kickPlayers();
bool allPlayersJoined();

double getHorizontalAxis(std::size_t player_index);
double getVerticalAxis(std::size_t player_index);
bool isJumpKeyDown(std::size_t player_index);
bool isDashKeyDown(std::size_t player_index);
bool isPauseKeyPressed();
bool isRestartKeyPressed();

}  // namespace tarvok::input_manager
