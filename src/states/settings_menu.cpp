#include "states/settings_menu.h"

#include <cstdio>
#include <system_error>

#include "game.h"
#include "settings_manager.h"
#include "ui/ui.h"
#include "window.h"

namespace tarvok::states::settings_menu {

// ---------------------------------------------------------- public functions
void draw(ui::Handler on_back_click)
{
    ui::checkbox("FULLSCREEN", &game::settings.fullscreen, onFullscreenChecked);
    ui::checkbox("VSYNC", &game::settings.vsync, onVsyncChecked);
    ui::checkbox("MUSIC", &game::settings.enable_music, saveSettings);
    ui::checkbox("SOUND EFFECTS", &game::settings.enable_sound_effects, saveSettings);
    ui::button("CONTROLS", nullptr, ui::UiSound::off);
    ui::button("BACK", on_back_click, ui::UiSound::normal);
    ui::endVerticalLayout();
}

void onFullscreenChecked()
{
    // The window decides: the flag ends up as its real state, and it saves.
    window::toggleFullscreen();
}

void onVsyncChecked()
{
    window::toggleVsync(game::settings.vsync);
    saveSettings();
}

void saveSettings()
{
    // A failed write leaves the new value in force for this run, and the next
    // change tries again: say so and carry on.
    if (const std::error_code error = game::settings.save())
        std::fprintf(stderr, "tarvok: cannot save settings.cfg: %s\n", error.message().c_str());
}

}  // namespace tarvok::states::settings_menu
