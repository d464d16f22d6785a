// The 20 beams: created at start-up, fired by button presses, moved and
// tested against both players every frame.
#pragma once

#include "laser.h"
#include "team.h"

#include <array>
#include <cstddef>

namespace tarvok::laser_manager {

inline constexpr std::size_t max_lasers = 20;

extern std::array<laser::Laser, max_lasers> lasers;

void initLaserEntities();
void spawnLaser(team::Team team);
void updateLasers(double dt);
void reset();

}  // namespace tarvok::laser_manager
