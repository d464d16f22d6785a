// The top-level game state and its transitions.
#pragma once

#include <cstdint>

namespace tarvok::state_manager {

enum class GameState : std::uint8_t { main_menu = 0, gameplay = 1, pause = 2 };

extern GameState current_state;

// Runs the side effect of the transition, then makes new_state current.
void switchState(GameState new_state);

}  // namespace tarvok::state_manager
