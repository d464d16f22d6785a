// One laser beam sweeping across a platform.
#pragma once

#include "entity.h"
#include "math.h"

#include <cstdint>

namespace tarvok::laser {

struct Laser {
    enum class Direction : std::uint8_t { Right = 0, Up = 1, Down = 2, Left = 3 };

    static constexpr math::v3 horisontal_body{0.25, 0.25, 12.0};
    static constexpr math::v3 vertical_body{12.0, 0.25, 0.25};

    math::v3 start_position{};
    math::v3 end_position{};
    math::v3 direction_v{};
    math::v3 body{};
    double time_since_spawn = 0.0;
    double travel_time = 3.0;  // seconds for a full sweep
    entity::Entity* entity = nullptr;  // not owned
    Direction direction = Direction::Left;
    bool alive = false;

    static math::v3 v3FromDirection(Direction direction);
    void spawn(math::v3 mid_point, Direction direction);
    void update(double dt);
    void kill();
};

}  // namespace tarvok::laser
