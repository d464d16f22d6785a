#include "states/pause.h"

#include "raygui.h"
#include "raylib.h"

#include "input_manager.h"
#include "state_manager.h"
#include "states/settings_menu.h"
#include "ui/ui.h"

namespace tarvok::states::pause {

// ---------------------------------------------------------------- constants
namespace {

constexpr float backdrop_alpha = 0.3f;  // darkens the frozen scene

constexpr const char* title_text = "PAUSED";
constexpr int text_spacing_px = 3;

}  // namespace

// -------------------------------------------------------------------- state
// Kept across visits: leaving from the settings page reopens it next time.
PauseState state = PauseState::pause;

// ---------------------------------------------------------- public functions
void update(double /*dt*/)
{
    if (input_manager::isPauseKeyPressed()) state_manager::switchState(state_manager::GameState::gameplay);
}

void draw()
{
    drawBg();
    drawTitle();
    ui::useMenuSizes();
    switch (state) {
    case PauseState::pause: drawPauseMenu(); break;
    case PauseState::settings: drawSettingsMenu(); break;
    }
}

void drawBg()
{
    DrawRectangle(0, 0, GetScreenWidth(), GetScreenHeight(), ColorAlpha(BLACK, backdrop_alpha));
}

void drawTitle()
{
    GuiSetStyle(DEFAULT, TEXT_SPACING, text_spacing_px);
    ui::drawScreenTitle(title_text);
}

void drawPauseMenu()
{
    ui::startMenuLayout();
    // The switch back to the round plays the echo itself; the button stays quiet.
    ui::button("RESUME", onResumeClick, ui::UiSound::off);
    ui::button("SETTINGS", onSettingsClick, ui::UiSound::normal);
    ui::button("MAIN MENU", onMainMenuClick, ui::UiSound::echo);
    ui::endVerticalLayout();
}

void drawSettingsMenu()
{
    ui::startMenuLayout();
    settings_menu::draw(onSettingsBackClick);
}

void onResumeClick()
{
    state_manager::switchState(state_manager::GameState::gameplay);
}

void onSettingsClick()
{
    state = PauseState::settings;
}

void onMainMenuClick()
{
    state_manager::switchState(state_manager::GameState::main_menu);
}

void onSettingsBackClick()
{
    state = PauseState::pause;
}

}  // namespace tarvok::states::pause
