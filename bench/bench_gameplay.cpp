// One frame of the gameplay screen in a busy round: 20 beams in flight, the
// particle pool full, the bot steering player 2 and both players taking hits.
#include "support/headless_round.h"

#include "game.h"
#include "particle_system.h"
#include "raylib.h"

#include <benchmark/benchmark.h>

namespace tarvok {
namespace {

constexpr double frame_seconds = 1.0 / 60.0;

void setUpBusyRound(testing::HeadlessRound& round)
{
    round.install(0x5eed);
    // The bot's game with player 1 joined; lives enough that nobody ever loses.
    player_manager::joinBot();
    input_manager::players_joined = {true, true};
    player_manager::player1.lives = 1'000'000;
    player_manager::player2.lives = 1'000'000;

    // Beams of every direction on both platforms, held still (start = end, so
    // they never end): half of them across player 1, who stays in contact.
    for (std::size_t i = 0; i < laser_manager::max_lasers; ++i) {
        laser::Laser& beam = laser_manager::lasers[i];
        const auto direction = static_cast<laser::Laser::Direction>(i % 4);
        const math::v3 where = i % 2 == 0 ? player_manager::player1_spawn : game::platform2_pos;
        beam.spawn(where, direction);
        beam.start_position = beam.end_position = beam.entity->position = {where.x, 0.25, where.z};
    }

    // Every particle alive for the whole run: spawns scan the full pool.
    for (particle_system::Particle& particle : particle_system::particles) {
        particle = {};
        particle.alive = true;
        particle.lifetime = 1e12;
    }
}

void BM_GameplayUpdateBusyRound(benchmark::State& state)
{
    SetTraceLogLevel(LOG_NONE);
    static testing::HeadlessRound round;
    setUpBusyRound(round);
    for (auto _ : state) {
        states::gameplay::update(frame_seconds);
        benchmark::ClobberMemory();
    }
    int alive = 0;
    for (const laser::Laser& beam : laser_manager::lasers) alive += beam.alive ? 1 : 0;
    state.counters["beams_in_flight"] = alive;
    state.counters["round_clock_s"] = states::gameplay::time_since_round_start;
    state.counters["presses"] = button_manager::buttons_pressed_count;
}
BENCHMARK(BM_GameplayUpdateBusyRound)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvok
