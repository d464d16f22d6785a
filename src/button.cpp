// Placeholder: the module's behaviour lands with its own change.
#include "button.h"

namespace tarvok::button {

Button Button::init(entity::Entity* entity, PressHandler on_pressed, team::Team team)
{
    Button button;
    button.entity = entity;
    button.on_pressed = on_pressed;
    button.team = team;
    return button;
}
void Button::press(bool) {}
void Button::activate(bool) {}

}  // namespace tarvok::button
