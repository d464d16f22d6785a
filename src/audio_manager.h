// The game's sound effects: footsteps, clicks and the pause sound. Every play
// makes a sound of its own from the effect's wave, so plays of one effect
// overlap instead of cutting each other off.
#pragma once

#include <cstddef>

namespace tarvok::audio_manager {

// Playbacks kept loaded at once. A finished one is released before the next
// play; when all are still playing, the oldest is cut short to make room.
inline constexpr std::size_t max_live_sounds = 32;

void init();
void deinit();
// `left_player` is true for team red, whose steps come from the right speaker,
// and false for team blue, whose steps come from the left one.
void playStepSound(bool left_player);
void playClickSound(bool echo);
void playPauseSound();

// Sounds currently loaded for playbacks (at most max_live_sounds).
std::size_t liveSoundCount();

}  // namespace tarvok::audio_manager
