#include "player.h"

#include "audio_manager.h"
#include "camera_animator.h"
#include "check.h"
#include "entity.h"
#include "input_manager.h"
#include "particle_system.h"
#include "random.h"

#include "raylib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tarvok::player {

namespace {

// ---- Constants --------------------------------------------------------------

constexpr double floor_y = 0.0;  // world units; the player's feet rest here
// y_squish loses one part in this many in each frame on the floor (per frame,
// not per second, so the stretch left over from a landing fades within a few frames).
constexpr double floor_squish_decay_parts = 10.0;
constexpr double jump_hold_falloff_power = 0.3;
constexpr float no_recent_hit = 99.0f;        // seconds; "no hit yet" for the overlay
constexpr double running_min_speed = 0.2;     // units per second on x or z
// A timer at most this far past its reset still fires its effect, so short
// frames can fire it in several frames in a row.
constexpr double effect_timer_window = 0.01;  // seconds

// Squash and stretch.
constexpr double vertical_stretch_per_speed_sq = 0.01;  // per (unit per second)^2
constexpr double squish_decay_per_radian = 0.7;
constexpr double squish_amplitude = 0.4;
constexpr double breathing_rate = 9.0;        // radians per second
constexpr double breathing_amplitude = 0.04;
constexpr double dash_stretch_amplitude = 0.55;

// Particle bursts. Angles are drawn as whole degrees.
constexpr int full_turn_deg = 360;
constexpr int quarter_turn_deg = 90;
constexpr double burst_ring_radius = 0.2;     // units around the feet
constexpr double burst_below_feet = 0.3;      // units
constexpr double deg_to_rad = static_cast<double>(DEG2RAD);

constexpr int land_particle_count = 250;
constexpr int land_lift_min_pct = 40;         // vertical speed, % of the impact speed
constexpr int land_lift_max_pct = 60;
constexpr double land_spread_parts = 3.0;    // horizontal speed: up to the impact speed over this
constexpr double land_lifetime = 0.3;         // seconds

constexpr int run_particle_count = 50;
constexpr int run_lift_max_tenths = 10;       // vertical speed in tenths of a unit per second
constexpr double run_spread_radius = 0.35;    // units
constexpr double run_drag_parts = 5.0;       // the player's velocity over this is thrown backwards
constexpr double run_lifetime = 0.25;         // seconds

constexpr int hit_particle_count = 250;
constexpr int hit_lift_max_tenths = 100;      // vertical speed in tenths of a unit per second, both signs
constexpr double hit_spray_speed = 5.0;       // units per second
constexpr double hit_lifetime = 0.5;          // seconds

constexpr double tenths = 10.0;
constexpr double percent = 100.0;

// ---- Helpers ----------------------------------------------------------------

bool stepSoundFlag(team::Team team)
{
    // The audio side is chosen by this flag: true for the right-hand (red) player.
    return team == team::Team::red;
}

void spawnBurstParticle(const Player& player, math::v3 position, math::v3 velocity,
                        double lifetime, Color color)
{
    particle_system::spawn(position, velocity, static_cast<float>(player.gravity), lifetime, color);
}

// Step 11 of the update: dust and footsteps while running on the floor.
void updateRunningEffects(Player& player, double dt)
{
    if (!player.running) {
        player.time_since_run_particles = 0.0;
        return;
    }
    if (player.time_since_run_particles <= effect_timer_window)
        player.spawnRunParticles();
    player.time_since_run_particles += dt;
    if (player.time_since_run_particles >= player.run_particles_delay)
        player.time_since_run_particles = 0.0;

    if (player.time_since_step_sound <= effect_timer_window)
        audio_manager::playStepSound(stepSoundFlag(player.team));
    player.time_since_step_sound += dt;
    if (player.time_since_step_sound >= player.step_sound_delay)
        player.time_since_step_sound = 0.0;
}

}  // namespace

// ---- Public functions -------------------------------------------------------

void Player::update(double dt)
{
    TARVOK_ASSERT(entity != nullptr, "player: update before its entity exists");
    const std::size_t slot = playerIndex();

    // 1. Input: a disabled controller leaves the velocity to the dash or the bot.
    if (!disable_input) {
        velocity.x = input_manager::getHorizontalAxis(slot);
        velocity.z = input_manager::getVerticalAxis(slot);
    }

    // 2. Dash motion.
    if (is_dashing)
        doDash(dt);

    // 3. Jump; any frame without the key (or a forced jump) ends the hold boost.
    if ((!disable_input && input_manager::isJumpKeyDown(slot)) || force_jump) {
        jump(dt);
        idle_animation_time = 0.0;
        force_jump = false;
    } else {
        is_holding_jump = false;
    }

    // 4. Any non-zero direction moves at exactly `speed`: no acceleration.
    const math::v2 horizontal = math::v2::init(velocity.x, velocity.z).normalized().muls(speed);
    velocity.x = horizontal.x;
    velocity.z = horizontal.y;

    // 5. Gravity.
    velocity.y += dt * gravity;

    // 6. Integration.
    entity->position = entity->position.addv(velocity.muls(dt));

    // 7. Floor contact, or flight.
    if (entity->position.y <= floor_y) {
        entity->position.y = floor_y;
        if (!is_grounded) {
            squish_animation_time = squish_animation_duration;
            spawnLandParticles();  // reads velocity.y as the impact speed
            audio_manager::playStepSound(stepSoundFlag(team));
        }
        is_grounded = true;
        air_time = 0.0;
        velocity.y = 0.0;
        y_squish = y_squish - y_squish / floor_squish_decay_parts;
        if (is_dashing) {
            is_dashing = false;
            disable_input = false;
        }
    } else {
        is_grounded = false;
        air_time += dt;
        y_squish = velocity.y;
        const bool moving = !math::isZero(horizontal.x) || !math::isZero(horizontal.y);
        if (!disable_input && !is_dashing && moving && input_manager::isDashKeyDown(slot))
            startDash(horizontal);
    }

    // 8. Hit clock, kept in single precision for the overlay shader.
    time_since_last_hit += static_cast<float>(dt);

    // 9. Shown only while the slot plays and the player lives.
    entity->is_being_drawn = input_manager::players_joined[slot] && isAlive();

    // 10. Running.
    running = is_grounded
        && (std::abs(velocity.x) > running_min_speed || std::abs(velocity.z) > running_min_speed);

    // 11. Dust and footsteps.
    updateRunningEffects(*this, dt);

    // 12. Squash and stretch.
    jiggle(dt);
}

bool Player::isAlive() const
{
    return lives > 0;
}

std::size_t Player::playerIndex() const
{
    return team == team::Team::blue ? 0 : 1;
}

void Player::jump(double dt)
{
    if (is_grounded) {
        velocity.y = jump_init_strength;
        y_squish = jump_init_strength;
        is_holding_jump = true;
        audio_manager::playStepSound(stepSoundFlag(team));
    } else if (is_holding_jump) {
        // Strong at take-off, gone after jump_air_time_peak seconds of flight.
        const double hold = std::max(1.0 - std::pow(air_time / jump_air_time_peak, jump_hold_falloff_power), 0.0);
        const double boost = hold * jump_hold_strength * dt;
        velocity.y += boost;
        y_squish += boost;
    }
}

void Player::startDash(math::v2 horizontal_velocity)
{
    is_dashing = true;
    disable_input = true;
    const math::v3 offset = math::v3::init(horizontal_velocity.x, 0.0, horizontal_velocity.y).muls(dash_distance);
    dash_start_pos = entity->position;
    dash_end_pos = entity->position.addv(offset);
    time_since_dash = 0.0;
    dash_progress = 0.0;
}

void Player::doDash(double dt)
{
    if (dash_progress >= 1.0)
        return;
    time_since_dash += dt;
    dash_progress = time_since_dash * dash_speed;  // not clamped: the last frame may overshoot
    // Squared progress: slow out of the start, fast into the end.
    entity->position = dash_start_pos.lerp(dash_end_pos, dash_progress * dash_progress);
}

void Player::forceJump()
{
    force_jump = true;
}

void Player::hit(bool is_hit)
{
    if (isAlive() && is_hit && !hit_state) {
        time_since_last_hit = 0.0f;
        lives -= 1;
        spawnHitParticles();
        camera_animator::shake();
        if (lives == 0) {
            entity->is_being_drawn = false;
            time_since_last_hit = no_recent_hit;  // a dead player leaves no overlay behind
        }
    }
    hit_state = is_hit;
}

void Player::resetValues()
{
    velocity = math::v3::zero();
    squish_animation_time = 0.0;
    y_squish = 0.0;
    air_time = 0.0;
    is_holding_jump = false;
    hit_state = false;
    if (is_dashing) {
        is_dashing = false;
        disable_input = false;
    }
    time_since_dash = 0.0;
    dash_progress = 0.0;
    force_jump = false;
    idle_animation_time = 0.0;
    time_since_last_hit = no_recent_hit;
}

void Player::jiggle(double dt)
{
    const double s = entity->init_scale;

    squish_animation_time = std::max(squish_animation_time - dt, 0.0);
    if (squish_animation_time == 0.0 && is_grounded)
        idle_animation_time += dt;

    const double stretch = y_squish * y_squish * vertical_stretch_per_speed_sq * s;

    double wobble = 0.0;
    if (squish_animation_time > 0.0) {
        const double phase = (squish_animation_duration - squish_animation_time) / squish_animation_duration
            * 2.0 * std::numbers::pi;
        wobble = s * std::sin(phase) * std::pow(squish_decay_per_radian, phase) * squish_amplitude;
    } else {
        wobble = s * std::sin(breathing_rate * idle_animation_time) * breathing_amplitude;
    }

    entity->scale.x = s + wobble;
    entity->scale.z = s + wobble;
    entity->scale.y = s + stretch - wobble;

    if (is_dashing) {
        const double q = std::sin(std::numbers::pi * dash_progress) * dash_stretch_amplitude;
        const double d = s * q * q;
        if (velocity.x != 0.0) {
            entity->scale.x = s + d;
            entity->scale.y = s - d;
            entity->scale.z = s - d;
        } else if (velocity.z != 0.0) {
            entity->scale.z = s + d;
            entity->scale.y = s - d;
            entity->scale.x = s - d;
        }
    }
}

void Player::spawnLandParticles()
{
    const math::v3 p = entity->position;
    const double impact = std::abs(velocity.y);
    for (int i = 0; i < land_particle_count; ++i) {
        const double a = random::prng.intRangeAtMost<int>(0, full_turn_deg) * deg_to_rad;
        const int k = random::prng.intRangeAtMost<int>(land_lift_min_pct, land_lift_max_pct);
        const double u = random::prng.float64();
        const double h = u * impact / land_spread_parts;
        const math::v3 position = math::v3::init(p.x + burst_ring_radius * std::cos(a), p.y - burst_below_feet,
                                                 p.z + burst_ring_radius * std::sin(a));
        const math::v3 vel = math::v3::init(std::cos(a) * h + velocity.x, k / percent * impact,
                                            std::sin(a) * h + velocity.z);
        spawnBurstParticle(*this, position, vel, land_lifetime, RED);
    }
}

void Player::spawnRunParticles()
{
    const math::v3 p = entity->position;
    for (int i = 0; i < run_particle_count; ++i) {
        const double a1 = random::prng.intRangeAtMost<int>(0, quarter_turn_deg) * deg_to_rad;
        const double a2 = random::prng.intRangeAtMost<int>(0, full_turn_deg) * deg_to_rad;
        const int k = random::prng.intRangeAtMost<int>(0, run_lift_max_tenths);
        const double h = random::prng.float64();
        const double ux = random::prng.float64();
        const double uz = random::prng.float64();
        const math::v3 position = math::v3::init(p.x + std::cos(a2) * ux * run_spread_radius, p.y - burst_below_feet,
                                                 p.z + std::sin(a2) * uz * run_spread_radius);
        const math::v3 vel = math::v3::init(std::cos(a1) * h - velocity.x / run_drag_parts, k / tenths,
                                            std::sin(a1) * h - velocity.z / run_drag_parts);
        spawnBurstParticle(*this, position, vel, run_lifetime, GREEN);
    }
}

void Player::spawnHitParticles()
{
    const math::v3 p = entity->position;
    for (int i = 0; i < hit_particle_count; ++i) {
        const double a = random::prng.intRangeAtMost<int>(0, full_turn_deg) * deg_to_rad;
        const int k = random::prng.intRangeAtMost<int>(-hit_lift_max_tenths, hit_lift_max_tenths);
        const double u = random::prng.float64();
        const double h = u * hit_spray_speed;
        const math::v3 position = math::v3::init(p.x + burst_ring_radius * std::cos(a), p.y - burst_below_feet,
                                                 p.z + burst_ring_radius * std::sin(a));
        const math::v3 vel = math::v3::init(std::cos(a) * h + velocity.x, k / tenths, std::sin(a) * h + velocity.z);
        spawnBurstParticle(*this, position, vel, hit_lifetime, RED);
    }
}

}  // namespace tarvok::player
