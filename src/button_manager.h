// The 24 floor buttons (0-11 blue, 12-23 red), their random activation and
// the press count of the round.
#pragma once

#include "button.h"
#include "math.h"
#include "player.h"
#include "team.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvok::button_manager {

inline constexpr std::size_t button_count = 24;

extern std::array<button::Button, button_count> buttons;
extern std::int32_t buttons_pressed_count;
extern double time_since_blue_button_activated;
extern double time_until_blue_button_activated;
extern double time_since_red_button_activated;
extern double time_until_red_button_activated;

// Where button `index` stands (raised), from the layout table.
math::v3 buttonPosition(std::size_t index);

void initButtonEntities();
void checkButtonPreses(player::Player* player1, player::Player* player2);
void onButtonPress(button::Button* button);
void activationLoop(double dt, double time_since_round_start);
double getRandomActivationTime(double time_since_round_start);
void activateRandomButton(team::Team team);
button::Button* firstActiveButton(team::Team team);
void reset();

}  // namespace tarvok::button_manager
