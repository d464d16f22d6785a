#include "window.h"

#include "game.h"
#include "raylib.h"
#include "ui/ui.h"

#include <cstdio>
#include <cstdlib>

namespace tarvok::window {

// ---------------------------------------------------------------- constants

namespace {

constexpr double max_frame_step = 0.15;  // seconds of game time per frame at most
constexpr Color background_color{36, 152, 201, 0};
constexpr const char* window_title = "tarvok";
constexpr int no_exit_key = 0;  // Escape is the pause key, not a way out
constexpr int uncapped_fps = 0;

}  // namespace

// ---------------------------------------------------------------- state

bool should_close = false;

// ---------------------------------------------------------------- public

double frameStep(double frame_time, double game_speed)
{
    const double dt = frame_time * game_speed;
    // Only an upper bound: a NaN product fails the test and passes unchanged.
    if (dt > max_frame_step) return max_frame_step;
    return dt;
}

void init()
{
    SetConfigFlags(FLAG_MSAA_4X_HINT);
    // The settings file is read later by the game: the window always opens
    // at the built-in size, the file's size applies when leaving full screen.
    InitWindow(game::settings.screen_width, game::settings.screen_height, window_title);
    // Without a window there is no graphics context for anything that follows.
    if (!IsWindowReady()) {
        std::fprintf(stderr, "tarvok: cannot open the game window\n");
        std::exit(EXIT_FAILURE);
    }
    InitAudioDevice();
    SetExitKey(no_exit_key);
    ui::init();
    game::init();
    toggleVsync(game::settings.vsync);
    if (game::settings.fullscreen) toggleFullscreen();
}

bool shouldClose()
{
    if (WindowShouldClose()) return true;
    return should_close;
}

void update()
{
    const double dt = frameStep(static_cast<double>(GetFrameTime()), game::settings.game_speed);
    game::update(dt);
    BeginDrawing();
    ClearBackground(background_color);
    game::draw();
    EndDrawing();
}

void deinit()
{
    game::deinit();
    CloseAudioDevice();
    CloseWindow();
}

void toggleVsync(bool enable)
{
    // A frame cap at the refresh rate of the monitor that holds the window.
    const int monitor = GetCurrentMonitor();
    SetTargetFPS(enable ? GetMonitorRefreshRate(monitor) : uncapped_fps);
}

void toggleFullscreen()
{
    if (!IsWindowFullscreen()) {
        const int monitor = GetCurrentMonitor();
        SetWindowSize(GetMonitorWidth(monitor), GetMonitorHeight(monitor));
    }
    ToggleFullscreen();
    if (!IsWindowFullscreen()) SetWindowSize(game::settings.screen_width, game::settings.screen_height);
    game::settings.fullscreen = IsWindowFullscreen();
    // The new state is already in force; a failed save only loses persistence.
    if (const std::error_code error = game::settings.save())
        std::fprintf(stderr, "tarvok: cannot save settings.cfg: %s\n", error.message().c_str());
}

void close()
{
    should_close = true;
}

}  // namespace tarvok::window
