// Placeholder: the module's behaviour lands with its own change.
#include "audio_manager.h"

namespace tarvok::audio_manager {

void init() {}
void deinit() {}
void playStepSound(bool) {}
void playClickSound(bool) {}
void playPauseSound() {}

}  // namespace tarvok::audio_manager
