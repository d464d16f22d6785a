// Placeholder: the module's behaviour lands with its own change.
#include "states/pause.h"

namespace tarvok::states::pause {

PauseState state = PauseState::pause;

void update(double) {}
void draw() {}
void drawBg() {}
void drawTitle() {}
void drawPauseMenu() {}
void drawSettingsMenu() {}
void onResumeClick() {}
void onSettingsClick() {}
void onMainMenuClick() {}
void onSettingsBackClick() {}

}  // namespace tarvok::states::pause
