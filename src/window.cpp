#include "window.h"

#include "game.h"
#include "raylib.h"
#include "settings_manager.h"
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
// The built-in window size, which the window opened at: it stands in for a
// side from the settings file that the window system cannot take.
constexpr settings_manager::GameSettings built_in_settings{};
constexpr int smallest_side_px = 1;

}  // namespace

// ---------------------------------------------------------------- state

bool should_close = false;

// ---------------------------------------------------------------- helpers

namespace {

// The settings keep the size as the file gives it; only what is handed to
// the window system is held to what it can take.
void leaveFullscreenAtSettingsSize()
{
    const int monitor = GetCurrentMonitor();
    SetWindowSize(windowedSide(game::settings.screen_width, GetMonitorWidth(monitor), built_in_settings.screen_width),
                  windowedSide(game::settings.screen_height, GetMonitorHeight(monitor),
                               built_in_settings.screen_height));
}

}  // namespace

// ---------------------------------------------------------------- public

double frameStep(double frame_time, double game_speed)
{
    const double dt = frame_time * game_speed;
    // Only an upper bound: a NaN product fails the test and passes unchanged.
    if (dt > max_frame_step) return max_frame_step;
    return dt;
}

int windowedSide(int wanted_px, int monitor_px, int built_in_px)
{
    // X refuses a side of 0 (ending the program through Xlib's error
    // handler) and takes a negative one as nearly 65536 pixels; a side beyond
    // the monitor cannot be seen whole, may be more than GL can draw into
    // (it promises only the display's size), and costs its pixels several
    // times over in multisampled buffers.
    if (wanted_px >= smallest_side_px && wanted_px <= monitor_px) return wanted_px;
    return built_in_px;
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
    if (!IsWindowFullscreen()) leaveFullscreenAtSettingsSize();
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
