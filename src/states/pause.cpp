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
constexpr float title_y_px = 50.0f;
constexpr float title_height_px = 75.0f;
constexpr int title_text_size_px = 128;
constexpr int menu_text_size_px = 64;
constexpr int text_spacing_px = 3;

constexpr float menu_x_px = 50.0f;
constexpr float menu_y_px = 250.0f;
constexpr float menu_spacing_px = 25.0f;
constexpr float button_width_px = 250.0f;
constexpr float button_height_px = 75.0f;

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
    GuiSetStyle(DEFAULT, TEXT_SIZE, menu_text_size_px);
    ui::setButtonSize(button_width_px, button_height_px);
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
    GuiSetFont(ui::font_large);
    GuiSetStyle(DEFAULT, TEXT_SIZE, title_text_size_px);
    GuiSetStyle(LABEL, TEXT_ALIGNMENT, TEXT_ALIGN_CENTER);
    GuiLabel({0.0f, title_y_px, static_cast<float>(GetScreenWidth()), title_height_px}, title_text);
    GuiSetFont(ui::font_medium);
}

void drawPauseMenu()
{
    ui::startVerticalLayout(menu_x_px, menu_y_px, menu_spacing_px);
    // The switch back to the round plays the echo itself; the button stays quiet.
    ui::button("RESUME", onResumeClick, ui::UiSound::off);
    ui::button("SETTINGS", onSettingsClick, ui::UiSound::normal);
    ui::button("MAIN MENU", onMainMenuClick, ui::UiSound::echo);
    ui::endVerticalLayout();
}

void drawSettingsMenu()
{
    ui::startVerticalLayout(menu_x_px, menu_y_px, menu_spacing_px);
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
