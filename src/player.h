// The player character: movement, jump, dash, lives, hits and its look.
#pragma once

#include "entity.h"
#include "math.h"
#include "team.h"

#include <cstddef>
#include <cstdint>

namespace tarvok::player {

struct Player {
    math::v3 dash_end_pos{};
    double speed = 4.0;  // units per second
    math::v3 velocity{};
    double gravity = -25.0;  // units per second squared
    double time_since_step_sound = 0.0;
    double squish_animation_time = 0.0;
    double squish_animation_duration = 0.8;  // seconds
    double y_squish = 0.0;
    double air_time = 0.0;
    double jump_air_time_peak = 1.0;  // seconds of air time until the hold boost is gone
    double jump_init_strength = 5.0;  // take-off speed
    double jump_hold_strength = 40.0;  // upward acceleration while the jump is held
    double step_sound_delay = 0.25;  // seconds between running steps
    double time_since_run_particles = 0.0;
    math::v3 body{0.6, 0.6, 0.6};  // full size of the collision box
    double run_particles_delay = 0.1;  // seconds between running dust bursts
    entity::Entity* entity = nullptr;  // not owned
    double idle_animation_time = 0.0;
    double dash_progress = 0.0;
    double dash_distance = 0.4;  // dash offset per unit of horizontal velocity
    double dash_speed = 10.0;  // dash progress per second
    double time_since_dash = 0.0;
    math::v3 dash_start_pos{};
    float time_since_last_hit = 99.0f;  // 99 stands for no recent hit; read by the overlay shader
    std::int32_t index = 0;
    std::int32_t lives = 3;
    bool is_dashing = false;
    bool is_grounded = true;
    bool disable_input = false;
    bool force_jump = false;
    team::Team team = team::Team::blue;
    bool running = false;
    bool hit_state = false;
    bool is_holding_jump = false;

    void update(double dt);
    bool isAlive() const;
    std::size_t playerIndex() const;
    void jump(double dt);
    void startDash(math::v2 horizontal_velocity);
    void doDash(double dt);
    void forceJump();
    void hit(bool is_hit);
    void resetValues();

    // Look and effects.
    void jiggle(double dt);
    void spawnLandParticles();
    void spawnRunParticles();
    void spawnHitParticles();
};

}  // namespace tarvok::player
