// The scene's per-frame costs: particle steps and the farthest-first sort with
// the whole pool alive (no window needed), and one whole game frame, update
// plus drawing, through a real 1280x720 window in the menu view and in the play
// view (needs a display; skipped without one).
//
// Under Xvfb the drawing runs on Mesa's software rasteriser, whose threads do
// nearly all of a frame's work: the frame benchmarks therefore report wall time
// per frame ("Time") and the CPU time of the whole process per frame ("CPU",
// all threads), and their minimum run time is counted in wall time.
#include "camera_animator.h"
#include "game.h"
#include "graphics.h"
#include "input_manager.h"
#include "particle_system.h"
#include "random.h"
#include "raylib.h"
#include "state_manager.h"
#include "ui/ui.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace tarvok {
namespace {

constexpr double frame_seconds = 1.0 / 60.0;
constexpr Color clear_color{36, 152, 201, 0};
constexpr int window_width = 1280;
constexpr int window_height = 720;
// The same round on every run: the buttons' activations draw from the generator.
constexpr std::uint64_t frame_seed = 0x5eed;
// Frames run before timing: the camera's glide into the view is over by then.
constexpr int settle_frames = 30;
constexpr double frame_min_seconds = 2.0;  // wall time per view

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

// The game started as the window layer starts it (without sound).
bool startGame()
{
    static bool started = false;
    if (started) return true;
    if (std::getenv("DISPLAY") == nullptr) return false;
    // Without an audio device every sound the screens play would log a warning.
    SetTraceLogLevel(LOG_ERROR);
    SetConfigFlags(FLAG_MSAA_4X_HINT);
    InitWindow(window_width, window_height, "tarvok");
    SetExitKey(KEY_NULL);
    ui::init();
    game::init();
    started = true;
    return true;
}

void frame()
{
    game::update(frame_seconds);
    BeginDrawing();
    ClearBackground(clear_color);
    game::draw();
    EndDrawing();
}

// The main menu as the game opens it: player 1 idling on its platform.
void enterMenuView()
{
    state_manager::switchState(state_manager::GameState::main_menu);
}

// A round on the gameplay screen with both players joined from the keyboard,
// their lives and the hit overlay drawn.
void enterPlayView()
{
    state_manager::switchState(state_manager::GameState::main_menu);
    state_manager::switchState(state_manager::GameState::gameplay);
    input_manager::joinPlayer(input_manager::keyboard_set_a);
    input_manager::joinPlayer(input_manager::keyboard_set_b);
}

void runFrames(benchmark::State& state, void (*enter_view)())
{
    if (!startGame()) {
        state.SkipWithError("no display: run under a (virtual) X server");
        return;
    }
    random::prng.seed(frame_seed);
    enter_view();
    for (int i = 0; i < settle_frames; ++i) frame();
    for (auto _ : state) frame();
    state.counters["shadow_map_px"] = game::shadow_map_size;
}

void BM_GameFrameMenuView(benchmark::State& state)
{
    runFrames(state, enterMenuView);
}

void BM_GameFramePlayView(benchmark::State& state)
{
    runFrames(state, enterPlayView);
}

BENCHMARK(BM_GameFrameMenuView)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(frame_min_seconds);
BENCHMARK(BM_GameFramePlayView)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(frame_min_seconds);

}  // namespace
}  // namespace tarvok
