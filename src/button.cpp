#include "button.h"

namespace tarvok::button {

// ---------------------------------------------------------------- constants

namespace {

constexpr double raised_height = 0.1;  // y of an unpressed button
constexpr double sunk_height = -0.08;  // y of a button someone stands on

}  // namespace

// ---------------------------------------------------------------- helpers

namespace {

Color& diffuseColor(entity::Entity* entity)
{
    // Every button loads its own copy of the model, so this colours one button.
    return entity->model.materials[0].maps[MATERIAL_MAP_DIFFUSE].color;
}

}  // namespace

// ---------------------------------------------------------------- public

Button Button::init(entity::Entity* entity, PressHandler on_pressed, team::Team team)
{
    Button button;
    button.on_pressed = on_pressed;
    button.entity = entity;
    button.team = team;
    button.base_color = diffuseColor(entity);
    return button;
}

void Button::press(bool is_pressed)
{
    // The height follows the previous test, so the button sinks and rises one
    // frame late, and this frame's test used the height it had.
    entity->position.y = pressed ? sunk_height : raised_height;

    previous_pressed_state = pressed;
    pressed = is_pressed;

    if (is_pressed && !active) return;
    // Fires on the press's first frame only: standing on it does not repeat.
    if (is_pressed && !previous_pressed_state) {
        on_pressed(this);
        activate(false);
    }
}

void Button::activate(bool is_active)
{
    active = is_active;
    diffuseColor(entity) = is_active ? active_color : base_color;

    // Armed under a player who already stands on it: it fires at once and is
    // never seen grey.
    if (is_active && pressed) {
        on_pressed(this);
        activate(false);
    }
}

}  // namespace tarvok::button
