// One floor button: armed at random, pressed by its own team's player.
#pragma once

#include "entity.h"
#include "math.h"
#include "raylib.h"
#include "team.h"

namespace tarvok::button {

struct Button;
using PressHandler = void (*)(Button*);

struct Button {
    PressHandler on_pressed = nullptr;
    math::v3 body{1.0, 0.2, 1.0};  // full size of the press box
    entity::Entity* entity = nullptr;  // not owned
    bool pressed = false;
    bool active = false;
    bool previous_pressed_state = false;
    team::Team team = team::Team::blue;
    Color active_color = GRAY;
    Color base_color = WHITE;

    static Button init(entity::Entity* entity, PressHandler on_pressed, team::Team team);
    void press(bool pressed);
    void activate(bool active);
};

}  // namespace tarvok::button
