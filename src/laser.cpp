// Placeholder: the module's behaviour lands with its own change.
#include "laser.h"

namespace tarvok::laser {

math::v3 Laser::v3FromDirection(Direction) { return {}; }
void Laser::spawn(math::v3, Direction) {}
void Laser::update(double) {}
void Laser::kill() {}

}  // namespace tarvok::laser
