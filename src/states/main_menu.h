// The main menu screen: title and the main, play and settings pages.
#pragma once

#include <cstdint>

namespace tarvok::states::main_menu {

enum class MainMenuState : std::uint8_t { main_menu = 0, play = 1, settings = 2 };

extern MainMenuState state;

void init();
void update(double dt);
void draw();
void drawTitle();
void drawMenu();
void drawMainMenu();
void drawPlayMenu();
void drawSettingsMenu();

void onPlayClick();
void onSettingsClick();
void onMainMenuClick();
void onLocalClick();
void onBotClick();

}  // namespace tarvok::states::main_menu
