// Scenario driver: runs the game in a real raylib window, frame by frame, with a
// fixed time step, injected input and screenshots.
//
//   tarvok::test::Driver driver;          // window + game start-up, in a temp dir
//   driver.tapKey(KEY_SPACE);             // pressed in the next frame, released after
//   driver.run(30);                       // 30 frames of update + draw
//   driver.stepAndCapture();              // one more frame, keeping its pixels
//   EXPECT_EQ(driver.pixel(10, 10).b, 201);
//
// Input timing: everything queued between two frames is applied right before
// the next frame's update, so `keyDown` then `step` makes IsKeyPressed true in
// that frame's update and IsKeyDown (not IsKeyPressed) in the frames after it.
// Keyboard and mouse go through raylib's automation events. Gamepads are a
// virtual pad behind GLFW's joystick calls (the test executables link with
// --wrap for them): raylib's desktop backend rebuilds its gamepad state from
// GLFW on every poll, so automation events alone cannot hold a pad connected.
//
// One driver at a time per process: raylib has one window. Every test runs in a
// process of its own under ctest, so each test starts from fresh global state.
// Once the program under test is up, the driver seeds the game's random
// generator with a fixed value: a scenario makes the same draws on every run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "raylib.h"

#include "support/workdir.h"

namespace tarvok::test {

// What the driver runs. `open` must leave a raylib window open (and whatever
// else the code under test needs); `close` undoes it.
struct Hooks {
    std::function<void()> open;
    std::function<void(double)> update;
    std::function<void()> draw;
    std::function<void()> close;
};

// Opens the window the way the game does, without the game: 1280x720, title
// "tarvok", 4x MSAA hint, audio device, Escape not bound to closing.
void openPlainWindow();
// Closes what openPlainWindow opened.
void closePlainWindow();

class Driver {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    // Starts the game (gameHooks()) inside a fresh ScopedWorkDir, then seeds
    // the random generator with the driver's fixed seed.
    Driver();
    // Starts the hooks' program inside a fresh ScopedWorkDir, likewise.
    explicit Driver(Hooks hooks);
    ~Driver();

    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // One frame: queued input, update(dt), then drawing (clear to the game's
    // background colour, draw) and raylib's end of frame.
    void step(double dt = kFrameSeconds);
    // `frames` frames of step(dt).
    void run(int frames, double dt = kFrameSeconds);
    // One frame like step(), keeping its pixels (read before the buffer swap)
    // for pixel() and screenshot().
    void stepAndCapture(double dt = kFrameSeconds);

    // Frames stepped so far.
    int frame() const { return frame_; }
    const std::filesystem::path& workDir() const { return workdir_.path(); }

    // ---- keyboard (raylib KeyboardKey values)
    void keyDown(int key);
    void keyUp(int key);
    // Down for the next frame, up again before the one after.
    void tapKey(int key);

    // ---- mouse (window coordinates)
    void mouseMove(int x, int y);
    void mouseDown(int button = MOUSE_BUTTON_LEFT);
    void mouseUp(int button = MOUSE_BUTTON_LEFT);
    // Move there and press in the next frame, release in the one after: raygui
    // reports a button click on the release frame.
    void click(int x, int y, int button = MOUSE_BUTTON_LEFT);

    // ---- gamepads (raylib GamepadButton / GamepadAxis values)
    void gamepadConnect(int pad);
    void gamepadDisconnect(int pad);
    void gamepadButtonDown(int pad, int button);
    void gamepadButtonUp(int pad, int button);
    void gamepadTapButton(int pad, int button);
    // value in -1 .. 1 (triggers rest at -1)
    void gamepadAxis(int pad, int axis, float value);

    // ---- pixels of the last stepAndCapture() frame
    Color pixel(int x, int y) const;
    // Writes the last captured frame as PNG (absolute path, or relative to the
    // driver's working directory).
    void screenshot(const std::filesystem::path& path) const;

private:
    struct Pending {
        int frame;                       // frame whose update first sees it
        bool pad;                        // virtual gamepad change (needs a poll)
        std::function<void()> apply;
    };

    void queue(int frame_offset, std::function<void()> apply);
    void queuePad(int frame_offset, std::function<void()> apply);
    void applyQueuedInput();
    void runFrame(double dt, bool capture);

    ScopedWorkDir workdir_;
    Hooks hooks_;
    int frame_ = 0;
    std::vector<Pending> pending_;
    std::optional<Vector2> mouse_;       // where the test put the mouse, if it did
    std::optional<Image> captured_;
};

// The game itself: window::init (window, audio, ui, game.init, frame cap),
// game::update, game::draw, window::deinit.
Hooks gameHooks();

// ---- hooks for the driver's own tests: a bare window and recorded callbacks.
Hooks plainWindowHooks(std::function<void(double)> update, std::function<void()> draw = {});

}  // namespace tarvok::test
