// The scene's per-frame costs: particle steps and the farthest-first sort with
// the whole pool alive (no window needed), and one whole game frame, update
// plus drawing, through a real window (needs a display; skipped without one;
// under Xvfb the drawing runs on Mesa's software rasteriser, so the frame's
// wall time is the rasteriser's, not the game's).
#include "camera_animator.h"
#include "game.h"
#include "graphics.h"
#include "particle_system.h"
#include "raylib.h"
#include "ui/ui.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace tarvok {
namespace {

constexpr double frame_seconds = 1.0 / 60.0;
constexpr Color clear_color{36, 152, 201, 0};

// Every record alive, spread over both platforms and in flight, long-lived.
void fillParticles()
{
    for (std::size_t i = 0; i < particle_system::max_particles; ++i) {
        particle_system::Particle& p = particle_system::particles[i];
        p = {};
        p.position = {std::sin(i * 1.3) * 10.0, 0.05 + std::fmod(i * 0.37, 2.0), std::cos(i * 0.7) * 4.0};
        p.velocity = {std::sin(i * 0.5), 3.0, std::cos(i * 0.9)};
        p.gravity = -9.0f;
        p.lifetime = 1e12;
        p.alive = true;
    }
}

void BM_ParticleUpdateAndSort(benchmark::State& state)
{
    camera_animator::current_position = camera_animator::gameplay_position;
    camera_animator::init();
    fillParticles();
    for (auto _ : state) {
        particle_system::update(frame_seconds);
        particle_system::sortByDistance();
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = static_cast<double>(particle_system::max_particles);
}
BENCHMARK(BM_ParticleUpdateAndSort)->Unit(benchmark::kMicrosecond);

// The game started as the window layer starts it, left running in the menu
// view with a full particle pool.
bool startGame()
{
    static bool started = false;
    if (started) return true;
    if (std::getenv("DISPLAY") == nullptr) return false;
    SetTraceLogLevel(LOG_WARNING);
    SetConfigFlags(FLAG_MSAA_4X_HINT);
    InitWindow(1280, 720, "tarvok");
    SetExitKey(KEY_NULL);
    ui::init();
    game::init();
    started = true;
    return true;
}

void BM_GameFrame(benchmark::State& state)
{
    if (!startGame()) {
        state.SkipWithError("no display: run under a (virtual) X server");
        return;
    }
    fillParticles();
    for (auto _ : state) {
        game::update(frame_seconds);
        BeginDrawing();
        ClearBackground(clear_color);
        game::draw();
        EndDrawing();
    }
    state.counters["shadow_map_px"] = game::shadow_map_size;
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace tarvok
