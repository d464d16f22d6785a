// One update of the gameplay screen in a busy round: 20 beams in flight, the
// particle pool full, the bot steering player 2 and both players taking a hit
// in every frame.
#include "support/headless_round.h"

#include "game.h"
#include "particle_system.h"
#include "raylib.h"

#include <benchmark/benchmark.h>

namespace tarvok {
namespace {

constexpr double frame_seconds = 1.0 / 60.0;
// Lives enough that nobody ever loses, topped up every frame.
constexpr std::int32_t endless_lives = 1'000'000;

void setUpBusyRound(testing::HeadlessRound& round)
{
    round.install(0x5eed);
    // The bot's game with player 1 joined.
    player_manager::joinBot();
    input_manager::players_joined = {true, true};

    // Beams of every direction on both platforms, held still (start = end, so
    // they never end).
    for (std::size_t i = 0; i < laser_manager::max_lasers; ++i) {
        laser::Laser& beam = laser_manager::lasers[i];
        const auto direction = static_cast<laser::Laser::Direction>(i % 4);
        const math::v3 where = i % 2 == 0 ? player_manager::player1_spawn : game::platform2_pos;
        beam.spawn(where, direction);
        beam.start_position = beam.end_position = beam.entity->position = {where.x, 0.25, where.z};
    }

    // Every particle alive for the whole run: the hits' spawns scan the full pool.
    for (particle_system::Particle& particle : particle_system::particles) {
        particle = {};
        particle.alive = true;
        particle.lifetime = 1e12;
    }
}

// A hit needs a new contact: the player forgets the last one and a beam is
// held on its body, wherever it has moved (the bot moves player 2).
void lineUpHit(player::Player& player, laser::Laser& beam)
{
    player.lives = endless_lives;
    player.hit_state = false;
    const math::v3 centre = player.entity->position.addv({0.0, player.body.y / 2.0, 0.0});
    beam.start_position = beam.end_position = beam.entity->position = centre;
}

bool hitThisFrame(const player::Player& player)
{
    // The update's hits come after the hit clock has run.
    return player.time_since_last_hit == 0.0f;
}

void BM_GameplayUpdateBusyRound(benchmark::State& state)
{
    SetTraceLogLevel(LOG_NONE);
    static testing::HeadlessRound round;
    setUpBusyRound(round);
    std::int64_t hits = 0;
    for (auto _ : state) {
        lineUpHit(player_manager::player1, laser_manager::lasers[0]);
        lineUpHit(player_manager::player2, laser_manager::lasers[1]);
        states::gameplay::update(frame_seconds);
        hits += hitThisFrame(player_manager::player1) ? 1 : 0;
        hits += hitThisFrame(player_manager::player2) ? 1 : 0;
        benchmark::ClobberMemory();
    }
    int alive = 0;
    for (const laser::Laser& beam : laser_manager::lasers) alive += beam.alive ? 1 : 0;
    state.counters["beams_in_flight"] = alive;
    // 2 when both players were hit in every frame.
    state.counters["hits_per_frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["round_clock_s"] = states::gameplay::time_since_round_start;
    state.counters["presses"] = button_manager::buttons_pressed_count;
}
BENCHMARK(BM_GameplayUpdateBusyRound)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvok
