#include "particle_system.h"

#include "asset_check.h"
#include "camera_animator.h"
#include "graphics.h"
// <cmath> first: raymath.h asks for <math.h>, which the game's own math.h
// shadows on the include path; the C library's functions must already be declared.
#include <cmath>
#include "raymath.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarvok::particle_system {

// ---- constants -------------------------------------------------------------

constexpr const char* texture_path = "assets/textures/particle.png";
// A particle is a few pixels across on screen: 1024 pixels a side is already
// far more than it can show, and keeps decoding to a few megabytes.
constexpr std::uint32_t texture_max_side_px = 1024;
// Room for an uncompressed PNG of that size at 16 bits per channel.
constexpr std::size_t texture_file_max_bytes = std::size_t{16} << 20;
constexpr double floor_height = 0.05;         // world units: particles rest on this
constexpr Vector2 particle_size{0.1f, 0.1f};  // world units, before the texture's aspect

// ---- state -----------------------------------------------------------------

std::array<Particle, max_particles> particles{};
Texture particle_texture{};

// ---- helpers ---------------------------------------------------------------

namespace {

// The particle texture, or none (0 by 0, as raylib gives for a missing file)
// when the file is unreadable or not a PNG of a particle's size: raylib would
// wait for ever on a FIFO and decode whatever size a header claims.
Texture loadTexture()
{
    const std::optional<std::vector<std::uint8_t>> file =
        asset_check::readRegularFile(texture_path, texture_file_max_bytes);
    if (!file || !asset_check::checkPng(*file, texture_max_side_px)) {
        TraceLog(LOG_WARNING, "TEXTURE: [%s] cannot be read or is damaged: particles are not drawn", texture_path);
        return Texture{};
    }
    Image image = LoadImageFromMemory(".png", file->data(), static_cast<int>(file->size()));
    Texture texture{};
    if (image.data != nullptr) texture = LoadTextureFromImage(image);
    UnloadImage(image);
    return texture;
}

double distanceSqrToCamera(const Particle& particle)
{
    return Vector3DistanceSqr(camera_animator::camera.transform.position, particle.position.toRaylib());
}

}  // namespace

// ---- public functions ------------------------------------------------------

void Particle::update(double dt)
{
    velocity.y += static_cast<double>(gravity) * dt;
    position = position.addv(velocity.muls(dt));
    // The floor stops the fall but not the slide; velocity is kept as it is.
    if (position.y <= floor_height) position.y = floor_height;
    current_lifetime += dt;
    if (current_lifetime > lifetime) alive = false;
}

float fade(const Particle& particle)
{
    const float alpha = 1.0f - static_cast<float>(particle.current_lifetime / particle.lifetime);
    // A lifetime of 0 at age 0 gives 0/0: treat it as spent rather than hand NaN to raylib.
    if (!(alpha > 0.0f)) return 0.0f;
    return std::min(alpha, 1.0f);
}

void Particle::draw() const
{
    const graphics::struct_CCamera& camera = camera_animator::camera;
    // First row of the camera's world matrix: the world x axis for a camera
    // that only pitches, so the quads turn about x to face it.
    const Vector3 up{camera.transform.world.m0, camera.transform.world.m4, camera.transform.world.m8};
    graphics::drawBillboard(&camera, particle_texture, position.toRaylib(), up, particle_size,
                            ColorAlpha(color, fade(*this)));
}

void init()
{
    particle_texture = loadTexture();
}

void spawn(math::v3 position, math::v3 velocity, float gravity, double lifetime, Color color)
{
    for (Particle& particle : particles) {
        if (particle.alive) continue;
        particle.position = position;
        particle.velocity = velocity;
        particle.gravity = gravity;
        particle.lifetime = lifetime;
        particle.color = color;
        particle.current_lifetime = 0.0;
        particle.alive = true;
        return;
    }
}

void update(double dt)
{
    for (Particle& particle : particles) {
        if (particle.alive) particle.update(dt);
    }
}

bool compare_z(const Particle& a, const Particle& b)
{
    return distanceSqrToCamera(a) > distanceSqrToCamera(b);
}

void sortByDistance()
{
    // Heap sort: in place and allocation-free. Ascending under compare_z
    // means farther records first.
    std::make_heap(particles.begin(), particles.end(), compare_z);
    std::sort_heap(particles.begin(), particles.end(), compare_z);
}

void draw()
{
    sortByDistance();
    for (const Particle& particle : particles) {
        if (particle.alive) particle.draw();
    }
}

}  // namespace tarvok::particle_system
