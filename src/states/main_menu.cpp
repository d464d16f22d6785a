// Placeholder: the module's behaviour lands with its own change.
#include "states/main_menu.h"

namespace tarvok::states::main_menu {

MainMenuState state = MainMenuState::main_menu;

void init() {}
void update(double) {}
void draw() {}
void drawTitle() {}
void drawMenu() {}
void drawMainMenu() {}
void drawPlayMenu() {}
void drawSettingsMenu() {}
void onPlayClick() {}
void onSettingsClick() {}
void onMainMenuClick() {}
void onLocalClick() {}
void onBotClick() {}

}  // namespace tarvok::states::main_menu
