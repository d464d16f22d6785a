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
bool compare_z(const Particle& a, const Particle& b);

}  // namespace tarvok::particle_system
