#include "states/main_menu.h"

#include "raygui.h"
#include "raylib.h"

#include "camera_animator.h"
#include "input_manager.h"
#include "player_manager.h"
#include "state_manager.h"
#include "states/settings_menu.h"
#include "ui/ui.h"
#include "window.h"

namespace tarvok::states::main_menu {

// ---------------------------------------------------------------- constants
namespace {

constexpr const char* title_text = "TARVOK";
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

constexpr int player1_slot = 0;
constexpr int player2_slot = 1;

}  // namespace

// -------------------------------------------------------------------- state
MainMenuState state = MainMenuState::main_menu;

// ---------------------------------------------------------- public functions
void init()
{
    camera_animator::switchToMainMenu();
    input_manager::players_joined[player1_slot] = true;
    // Player 1 idles on its platform behind the menu, deaf to the controls.
    player_manager::player1.entity->is_being_drawn = true;
    player_manager::player1.disable_input = true;
    player_manager::kickBot();
}

void update(double dt)
{
    player_manager::player1.update(dt);
}

void draw()
{
    GuiSetStyle(DEFAULT, TEXT_SPACING, text_spacing_px);
    drawTitle();
    drawMenu();
}

void drawTitle()
{
    GuiSetFont(ui::font_large);
    GuiSetStyle(DEFAULT, TEXT_SIZE, title_text_size_px);
    GuiSetStyle(LABEL, TEXT_ALIGNMENT, TEXT_ALIGN_CENTER);
    GuiLabel({0.0f, title_y_px, static_cast<float>(GetScreenWidth()), title_height_px}, title_text);
    GuiSetFont(ui::font_medium);
}

void drawMenu()
{
    GuiSetStyle(DEFAULT, TEXT_SIZE, menu_text_size_px);
    ui::setButtonSize(button_width_px, button_height_px);
    switch (state) {
    case MainMenuState::main_menu: drawMainMenu(); break;
    case MainMenuState::play: drawPlayMenu(); break;
    case MainMenuState::settings: drawSettingsMenu(); break;
    }
}

void drawMainMenu()
{
    ui::startVerticalLayout(menu_x_px, menu_y_px, menu_spacing_px);
    ui::button("PLAY", onPlayClick, ui::UiSound::normal);
    ui::button("SETTINGS", onSettingsClick, ui::UiSound::normal);
    ui::button("EXIT", window::close, ui::UiSound::normal);
    ui::endVerticalLayout();
}

void drawPlayMenu()
{
    ui::startVerticalLayout(menu_x_px, menu_y_px, menu_spacing_px);
    ui::button("LOCAL", onLocalClick, ui::UiSound::echo);
    ui::button("ONLINE", nullptr, ui::UiSound::off);
    ui::button("BOT", onBotClick, ui::UiSound::echo);
    ui::button("BACK", onMainMenuClick, ui::UiSound::normal);
    ui::endVerticalLayout();
}

void drawSettingsMenu()
{
    ui::startVerticalLayout(menu_x_px, menu_y_px, menu_spacing_px);
    settings_menu::draw(onMainMenuClick);
}

void onPlayClick()
{
    state = MainMenuState::play;
}

void onSettingsClick()
{
    state = MainMenuState::settings;
}

void onMainMenuClick()
{
    state = MainMenuState::main_menu;
}

void onLocalClick()
{
    state_manager::switchState(state_manager::GameState::gameplay);
    state = MainMenuState::main_menu;
}

void onBotClick()
{
    state_manager::switchState(state_manager::GameState::gameplay);
    state = MainMenuState::main_menu;
    player_manager::joinBot();
    // Entering gameplay freed both slots, so the bot's claim must come after it.
    input_manager::players_joined[player2_slot] = true;
}

}  // namespace tarvok::states::main_menu
