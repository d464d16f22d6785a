// The settings page shared by the main menu and the pause screen.
#pragma once

#include "ui/ui.h"

namespace tarvok::states::settings_menu {

void draw(ui::Handler on_back_click);
void onFullscreenChecked();
void onVsyncChecked();
void saveSettings();

}  // namespace tarvok::states::settings_menu
