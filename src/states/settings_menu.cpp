// Placeholder: the module's behaviour lands with its own change.
#include "states/settings_menu.h"

namespace tarvok::states::settings_menu {

void draw(ui::Handler) {}
void onFullscreenChecked() {}
void onVsyncChecked() {}
void saveSettings() {}

}  // namespace tarvok::states::settings_menu
