#include "laser.h"

#include "check.h"

namespace tarvok::laser {

// ---------------------------------------------------------------- constants

namespace {

constexpr double beam_height = 0.25;  // height of the beam's centre above the floor
constexpr double half_sweep = 6.0;  // units from the middle of the sweep to either end
constexpr float across_z_degrees = 0.0f;  // the mesh is long in z
constexpr float across_x_degrees = 90.0f;  // turned about y to lie along x

}  // namespace

// ---------------------------------------------------------------- helpers

namespace {

bool sweepsAlongZ(Laser::Direction direction)
{
    return direction == Laser::Direction::Up || direction == Laser::Direction::Down;
}

}  // namespace

// ---------------------------------------------------------------- public

math::v3 Laser::v3FromDirection(Direction direction)
{
    // Points from the middle of the sweep back toward its start.
    switch (direction) {
    case Direction::Right: return {-1.0, 0.0, 0.0};
    case Direction::Up: return {0.0, 0.0, 1.0};
    case Direction::Down: return {0.0, 0.0, -1.0};
    case Direction::Left: return {1.0, 0.0, 0.0};
    }
    fail(__FILE__, __LINE__, "laser: direction out of range");
}

void Laser::spawn(math::v3 mid_point, Direction new_direction)
{
    direction = new_direction;
    const math::v3 mid{mid_point.x, beam_height, mid_point.z};

    time_since_spawn = 0.0;
    alive = true;
    direction_v = v3FromDirection(direction);

    start_position = mid.addv(direction_v.muls(half_sweep));
    end_position = mid.subv(direction_v.muls(half_sweep));

    entity->position = start_position;
    entity->is_being_drawn = true;

    if (sweepsAlongZ(direction)) {
        entity->rotation_angle = across_x_degrees;
        body = vertical_body;
    } else {
        entity->rotation_angle = across_z_degrees;
        body = horisontal_body;
    }
}

void Laser::update(double dt)
{
    if (!alive) return;

    // End test before moving: the frame that carried the beam to (or past) its
    // end has already tested it against the players; this one retires it.
    double p = 0.0;
    double s = 0.0;
    double e = 0.0;
    if (direction_v.x != 0.0) {
        p = entity->position.x;
        s = start_position.x;
        e = end_position.x;
    } else if (direction_v.z != 0.0) {
        p = entity->position.z;
        s = start_position.z;
        e = end_position.z;
    }
    if ((e > s && p >= e) || (e < s && p <= e)) {
        kill();
        return;
    }

    time_since_spawn += dt;
    const double t = time_since_spawn / travel_time;
    // Quadratic ease-in, deliberately unclamped: the last frame may overshoot.
    entity->position = start_position.lerp(end_position, t * t);
}

void Laser::kill()
{
    alive = false;
    entity->position = start_position;
    time_since_spawn = 0.0;
    entity->is_being_drawn = false;
}

}  // namespace tarvok::laser
