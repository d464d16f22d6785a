// The pause screen: resume, settings, back to the main menu.
#pragma once

#include <cstdint>

namespace tarvok::states::pause {

enum class PauseState : std::uint8_t { pause = 0, settings = 1 };

extern PauseState state;

void update(double dt);
void draw();
void drawBg();
void drawTitle();
void drawPauseMenu();
void drawSettingsMenu();

void onResumeClick();
void onSettingsClick();
void onMainMenuClick();
void onSettingsBackClick();

}  // namespace tarvok::states::pause
