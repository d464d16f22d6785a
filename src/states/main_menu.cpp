/*
 * Draws the main menu over player 1 idling on its platform, and routes its buttons. The page shown
 * is kept in `state`, which the click handlers change and `drawMenu` reads each frame. The play
 * page's buttons start a round through the state manager, which calls `init` here on every return
 * to the menu.
 */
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
constexpr int text_spacing_px = 3;

constexpr int player1_slot = 0;
constexpr int player2_slot = 1;

}  // namespace

// -------------------------------------------------------------------- state
MainMenuState state = MainMenuState::main_menu;

// ---------------------------------------------------------- public functions
void init()
{
    camera_animator::switchToMainMenu();
    // Player 1 counts as joined while it idles; gameplay's init kicks the players again when a
    // round starts.
    input_manager::players_joined[player1_slot] = true;
    // Player 1 idles on its platform behind the menu, deaf to the controls.
    player_manager::player1.entity->is_being_drawn = true;
    player_manager::player1.disable_input = true;
    player_manager::kickBot();
}

void update(double dt)
{
    // Only player 1 is updated here, and with its input off it only idles.
    player_manager::player1.update(dt);
}

void draw()
{
    // Set every frame, because the pause screen sets the same style entry.
    GuiSetStyle(DEFAULT, TEXT_SPACING, text_spacing_px);
    drawTitle();
    drawMenu();
}

void drawTitle()
{
    ui::drawScreenTitle(title_text);
}

void drawMenu()
{
    // The title leaves raygui's text size at the title's, so the menu sizes are set again before
    // every page.
    ui::useMenuSizes();
    switch (state) {
    case MainMenuState::main_menu: drawMainMenu(); break;
    case MainMenuState::play: drawPlayMenu(); break;
    case MainMenuState::settings: drawSettingsMenu(); break;
    }
}

void drawMainMenu()
{
    ui::startMenuLayout();
    ui::button("PLAY", onPlayClick, ui::UiSound::normal);
    ui::button("SETTINGS", onSettingsClick, ui::UiSound::normal);
    ui::button("EXIT", window::close, ui::UiSound::normal);
    ui::endVerticalLayout();
}

void drawPlayMenu()
{
    ui::startMenuLayout();
    ui::button("LOCAL", onLocalClick, ui::UiSound::echo);
    // With a null handler, clicking the button does nothing.
    ui::button("ONLINE", nullptr, ui::UiSound::off);
    ui::button("BOT", onBotClick, ui::UiSound::echo);
    ui::button("BACK", onMainMenuClick, ui::UiSound::normal);
    ui::endVerticalLayout();
}

void drawSettingsMenu()
{
    ui::startMenuLayout();
    // The settings page ends the layout itself, and its BACK button brings back the main page.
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
    // Reset so that the next visit to the menu opens on the main page, not the play page.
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
