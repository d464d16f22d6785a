// The game's sound effects: footsteps, clicks and the pause sound.
#pragma once

namespace tarvok::audio_manager {

void init();
void deinit();
void playStepSound(bool left_player);
void playClickSound(bool echo);
void playPauseSound();

}  // namespace tarvok::audio_manager
