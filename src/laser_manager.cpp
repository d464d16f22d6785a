// Placeholder: the module's behaviour lands with its own change.
#include "laser_manager.h"

namespace tarvok::laser_manager {

std::array<laser::Laser, max_lasers> lasers;

void initLaserEntities() {}
void spawnLaser(team::Team) {}
void updateLasers(double) {}
void reset() {}

}  // namespace tarvok::laser_manager
