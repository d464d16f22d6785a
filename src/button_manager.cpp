// Placeholder: the module's behaviour lands with its own change.
#include "button_manager.h"

namespace tarvok::button_manager {

std::array<button::Button, button_count> buttons;
std::int32_t buttons_pressed_count = 0;
double time_since_blue_button_activated = 0.0;
double time_until_blue_button_activated = 0.0;
double time_since_red_button_activated = 0.0;
double time_until_red_button_activated = 0.0;

void initButtonEntities() {}
void checkButtonPreses(player::Player*, player::Player*) {}
void onButtonPress(button::Button*) {}
void activationLoop(double, double) {}
double getRandomActivationTime(double) { return 0.0; }
void activateRandomButton(team::Team) {}
button::Button* firstActiveButton(team::Team) { return nullptr; }
void reset() {}

}  // namespace tarvok::button_manager
