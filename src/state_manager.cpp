/*
 * Keeps the top-level game state and changes it through one function, which picks a side effect
 * from the old and new states before storing the new one.
 */
#include "state_manager.h"

#include "audio_manager.h"
#include "states/gameplay.h"
#include "states/main_menu.h"

namespace tarvok::state_manager {

GameState current_state = GameState::main_menu;

void switchState(GameState new_state)
{
    // The side effect runs while the old state is still current.
    if (current_state == GameState::main_menu && new_state == GameState::gameplay) {
        states::gameplay::init();
    } else if (new_state == GameState::main_menu) {
        // Any return to the menu, from the pause screen too, clears the round before the menu sets
        // itself up.
        states::gameplay::resetGame();
        states::main_menu::init();
    } else if (new_state == GameState::pause) {
        audio_manager::playPauseSound();
    } else if (new_state == GameState::gameplay && current_state == GameState::pause) {
        audio_manager::playClickSound(true);
    }
    current_state = new_state;
}

}  // namespace tarvok::state_manager
