// Short-lived billboard particles in a fixed pool of 1000.
#pragma once

#include "math.h"
#include "raylib.h"

#include <array>
#include <cstddef>

namespace tarvok::particle_system {

inline constexpr std::size_t max_particles = 1000;

struct Particle {
    math::v3 position{};
    math::v3 velocity{};
    double lifetime = 0.0;  // seconds
    double current_lifetime = 0.0;  // seconds
    float gravity = 0.0f;  // added to velocity.y per second
    bool alive = false;
    Color color = WHITE;

    void update(double dt);
    void draw() const;
};

extern std::array<Particle, max_particles> particles;
extern Texture particle_texture;

void init();
void spawn(math::v3 position, math::v3 velocity, float gravity, double lifetime, Color color);
void update(double dt);
void draw();
// True when a is farther from the view camera than b.
bool compare_z(const Particle& a, const Particle& b);
// The in-place heap sort that draw runs first: farthest from the camera first.
void sortByDistance();
// Opacity of a particle at its age: 1 at birth, 0 at the end of its lifetime
// (clamped to 0..1; a lifetime of 0 gives 0 instead of 0/0).
float fade(const Particle& particle);

}  // namespace tarvok::particle_system
