#include "laser_manager.h"

#include "button_manager.h"
#include "entity.h"
#include "game.h"
#include "math.h"
#include "player_manager.h"
#include "random.h"
#include "raylib.h"

namespace tarvok::laser_manager {

// ---------------------------------------------------------------- constants

namespace {

// The drawn beam; its collision box is a little thicker (see laser.h).
constexpr float beam_width = 0.2f;
constexpr float beam_height = 0.2f;
constexpr float beam_length = 12.0f;

constexpr std::int32_t presses_per_direction = 10;  // each ten presses open one more direction
constexpr std::int32_t direction_count = 4;

// Picks in the order in which they open up during a round.
constexpr laser::Laser::Direction picks[direction_count] = {
    laser::Laser::Direction::Right,
    laser::Laser::Direction::Up,
    laser::Laser::Direction::Down,
    laser::Laser::Direction::Left,
};

constexpr math::v3 beam_rotation_axis{0.0, 1.0, 0.0};

}  // namespace

// ---------------------------------------------------------------- state

std::array<laser::Laser, max_lasers> lasers;

// ---------------------------------------------------------------- helpers

namespace {

laser::Laser* firstFreeLaser()
{
    for (laser::Laser& laser : lasers) {
        if (!laser.alive) return &laser;
    }
    return nullptr;
}

// Mirrors a pick for the blue team so that, seen from either platform, the
// first pick sweeps from the outer edge toward the middle of the arena.
laser::Laser::Direction mirrorForBlue(laser::Laser::Direction direction)
{
    switch (direction) {
    case laser::Laser::Direction::Right: return laser::Laser::Direction::Left;
    case laser::Laser::Direction::Left: return laser::Laser::Direction::Right;
    default: return direction;
    }
}

math::v3 playerCentre(const player::Player& player)
{
    // The entity stands at the player's feet.
    return player.entity->position.addv({0.0, player.body.y / 2.0, 0.0});
}

}  // namespace

// ---------------------------------------------------------------- public

void initLaserEntities()
{
    for (laser::Laser& laser : lasers) {
        // Every beam owns its own mesh and model.
        const Mesh mesh = GenMeshCube(beam_width, beam_height, beam_length);
        entity::InitParameters params;
        params.pos = math::v3::zero();
        params.model = entity::ModelParameter::fromModel(LoadModelFromMesh(mesh));
        params.scale = 1.0;
        laser.entity = entity::Entity::init(params)
                           ->with_rotation_axis(beam_rotation_axis)
                           ->with_tint(RED)
                           ->being_drawn(false)
                           ->casting_shadows(false)
                           ->receiving_shadows(false);
    }
}

void spawnLaser(team::Team team)
{
    laser::Laser* slot = firstFreeLaser();
    // Every beam is in flight: the press fires nothing and draws no number.
    if (slot == nullptr) return;

    // The count excludes the press that fires (it is counted afterwards).
    std::int32_t open_directions = button_manager::buttons_pressed_count / presses_per_direction + 1;
    if (open_directions > direction_count) open_directions = direction_count;
    laser::Laser::Direction direction = picks[random::prng.intRangeLessThan<std::int32_t>(0, open_directions)];

    // A press fires at the other team's platform.
    const math::v3 target = team == team::Team::red ? game::platform1_pos : game::platform2_pos;
    if (team == team::Team::blue) direction = mirrorForBlue(direction);

    slot->spawn(target, direction);
}

void updateLasers(double dt)
{
    player::Player& player1 = player_manager::player1;
    player::Player& player2 = player_manager::player2;

    bool hit1 = false;
    bool hit2 = false;
    // Taken once, before any beam moves.
    const math::v3 c1 = playerCentre(player1);
    const math::v3 c2 = playerCentre(player2);

    for (laser::Laser& laser : lasers) {
        laser.update(dt);
        if (!laser.alive) continue;
        if (math::intersectsBox(c1, player1.body, laser.entity->position, laser.body)) hit1 = true;
        if (math::intersectsBox(c2, player2.body, laser.entity->position, laser.body)) hit2 = true;
    }

    // Always called, false included: the player needs the gap to see a new contact.
    player1.hit(hit1);
    player2.hit(hit2);
}

void reset()
{
    for (laser::Laser& laser : lasers) {
        laser.alive = false;
        laser.entity->is_being_drawn = false;
    }
}

}  // namespace tarvok::laser_manager
