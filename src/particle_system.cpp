// Placeholder: the module's behaviour lands with its own change.
#include "particle_system.h"

namespace tarvok::particle_system {

std::array<Particle, max_particles> particles;
Texture particle_texture{};

void Particle::update(double) {}
void Particle::draw() const {}
void init() {}
void spawn(math::v3, math::v3, float, double, Color) {}
void update(double) {}
void draw() {}
bool compare_z(const Particle&, const Particle&) { return false; }

}  // namespace tarvok::particle_system
