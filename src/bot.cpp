#include "bot.h"

#include "button.h"
#include "button_manager.h"
#include "laser.h"
#include "laser_manager.h"
#include "player.h"
#include "player_manager.h"

#include <cmath>

namespace tarvok::bot {

// ---------------------------------------------------------------- constants

namespace {

// A live beam this close on its sweep axis makes the bot jump (units).
constexpr double jump_distance = 2.0;

constexpr double floor_height = 0.0;  // the bot's player starts a round standing, not dropping in

}  // namespace

// ---------------------------------------------------------------- helpers

namespace {

bool sweepsAlongX(laser::Laser::Direction direction)
{
    return direction == laser::Laser::Direction::Right || direction == laser::Laser::Direction::Left;
}

}  // namespace

// ---------------------------------------------------------------- public

void Bot::update()
{
    if (player == nullptr) return;

    // Steering: walk straight at the target; the player's own update scales
    // the raw offset to its speed in the next frame.
    if (target_button != nullptr) {
        const math::v3 d = target_button->entity->position.subv(player->entity->position);
        player->velocity.x = d.x;
        player->velocity.z = d.z;
        if (!target_button->active) {
            target_button = nullptr;
            player->velocity.x = 0.0;
            player->velocity.z = 0.0;
        }
    } else {
        // Keeps the target until it is pressed, even when a lower one arms.
        target_button = button_manager::firstActiveButton(player->team);
    }

    // Dodging: only the distance along each beam's sweep axis is judged.
    for (const laser::Laser& laser : laser_manager::lasers) {
        if (!laser.alive) continue;
        const bool compare_on_x = sweepsAlongX(laser.direction);
        const double distance_to_laser = compare_on_x
                                             ? std::fabs(player->entity->position.x - laser.entity->position.x)
                                             : std::fabs(player->entity->position.z - laser.entity->position.z);
        if (distance_to_laser <= jump_distance) player->forceJump();
    }
}

}  // namespace tarvok::bot

// ---------------------------------------------------------------- bot slot
// player_manager's operations on its bot slot live here, beside the bot they
// drive; the slot record itself is player_manager::bot.

namespace tarvok::player_manager {

void joinBot()
{
    bot.player = &player2;
    bot.target_button = nullptr;
    bot.active = true;
    // The bot's writes replace the controller; the forced jump is its first request.
    player2.disable_input = true;
    player2.force_jump = true;
    player2.entity->position.y = tarvok::bot::floor_height;
}

void kickBot()
{
    bot.active = false;
    bot.player = nullptr;
    // The target stays: an inactive bot is never updated and joinBot clears it.
    player2.disable_input = false;
    player2.force_jump = false;
}

void resetBot()
{
    // Runs after resetPlayers; the input stays disabled from the join.
    player2.force_jump = true;
    player2.entity->position.y = tarvok::bot::floor_height;
}

}  // namespace tarvok::player_manager
