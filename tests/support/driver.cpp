#include "support/driver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "game.h"
#include "random.h"
#include "rlgl.h"
#include "window.h"

#define GLFW_INCLUDE_NONE
#include "GLFW/glfw3.h"

namespace tarvok::test {

namespace {

// ---------------------------------------------------------------- constants

// The game's clear colour (the sky behind the scene).
constexpr Color kBackground{36, 152, 201, 0};

// raylib keeps its automation event types private to rcore.c; these mirror the
// values of raylib 6.0 (AutomationEventType).
enum AutomationType : unsigned int {
    kKeyUp = 1,
    kKeyDown = 2,
    kMouseButtonUp = 5,
    kMouseButtonDown = 6,
    kMousePosition = 7,
};

// The game seeds its generator from the operating system at start-up; the
// driver re-seeds it with this once the program is up, so that a scenario
// sees the same draws (armed buttons, beam directions, particles) every run.
constexpr std::uint64_t kRandomSeed = 0x5ce4a210;

constexpr int kPadCount = 4;            // raylib's MAX_GAMEPADS
constexpr int kPadButtons = GLFW_GAMEPAD_BUTTON_LAST + 1;
constexpr int kPadAxes = GLFW_GAMEPAD_AXIS_LAST + 1;

// ---------------------------------------------------------------- types

struct VirtualPad {
    bool connected = false;
    std::array<unsigned char, kPadButtons> buttons{};
    std::array<float, kPadAxes> axes{0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f};
};

// ---------------------------------------------------------------- state

bool driver_alive = false;
std::array<VirtualPad, kPadCount> pads;

// ---------------------------------------------------------------- helpers

void play(unsigned int type, int a = 0, int b = 0)
{
    AutomationEvent event{};
    event.type = type;
    event.params[0] = a;
    event.params[1] = b;
    PlayAutomationEvent(event);
}

// raylib GamepadButton -> GLFW gamepad button, or -1 for the two triggers,
// which GLFW reports as axes.
int glfwButtonFor(int button)
{
    switch (button) {
    case GAMEPAD_BUTTON_LEFT_FACE_UP: return GLFW_GAMEPAD_BUTTON_DPAD_UP;
    case GAMEPAD_BUTTON_LEFT_FACE_RIGHT: return GLFW_GAMEPAD_BUTTON_DPAD_RIGHT;
    case GAMEPAD_BUTTON_LEFT_FACE_DOWN: return GLFW_GAMEPAD_BUTTON_DPAD_DOWN;
    case GAMEPAD_BUTTON_LEFT_FACE_LEFT: return GLFW_GAMEPAD_BUTTON_DPAD_LEFT;
    case GAMEPAD_BUTTON_RIGHT_FACE_UP: return GLFW_GAMEPAD_BUTTON_Y;
    case GAMEPAD_BUTTON_RIGHT_FACE_RIGHT: return GLFW_GAMEPAD_BUTTON_B;
    case GAMEPAD_BUTTON_RIGHT_FACE_DOWN: return GLFW_GAMEPAD_BUTTON_A;
    case GAMEPAD_BUTTON_RIGHT_FACE_LEFT: return GLFW_GAMEPAD_BUTTON_X;
    case GAMEPAD_BUTTON_LEFT_TRIGGER_1: return GLFW_GAMEPAD_BUTTON_LEFT_BUMPER;
    case GAMEPAD_BUTTON_RIGHT_TRIGGER_1: return GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER;
    case GAMEPAD_BUTTON_MIDDLE_LEFT: return GLFW_GAMEPAD_BUTTON_BACK;
    case GAMEPAD_BUTTON_MIDDLE: return GLFW_GAMEPAD_BUTTON_GUIDE;
    case GAMEPAD_BUTTON_MIDDLE_RIGHT: return GLFW_GAMEPAD_BUTTON_START;
    case GAMEPAD_BUTTON_LEFT_THUMB: return GLFW_GAMEPAD_BUTTON_LEFT_THUMB;
    case GAMEPAD_BUTTON_RIGHT_THUMB: return GLFW_GAMEPAD_BUTTON_RIGHT_THUMB;
    default: return -1;
    }
}

VirtualPad& padAt(int pad)
{
    if (pad < 0 || pad >= kPadCount) {
        std::fprintf(stderr, "tarvok test driver: gamepad %d out of range\n", pad);
        std::abort();
    }
    return pads[static_cast<std::size_t>(pad)];
}

void setPadButton(int pad, int button, bool down)
{
    VirtualPad& p = padAt(pad);
    if (button == GAMEPAD_BUTTON_LEFT_TRIGGER_2) {
        p.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = down ? 1.0f : -1.0f;
        return;
    }
    if (button == GAMEPAD_BUTTON_RIGHT_TRIGGER_2) {
        p.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = down ? 1.0f : -1.0f;
        return;
    }
    const int index = glfwButtonFor(button);
    if (index < 0) {
        std::fprintf(stderr, "tarvok test driver: gamepad button %d has no GLFW mapping\n", button);
        std::abort();
    }
    p.buttons[static_cast<std::size_t>(index)] = down ? GLFW_PRESS : GLFW_RELEASE;
}

}  // namespace

// ---------------------------------------------------------------- GLFW joystick wraps

// The test executables link with -Wl,--wrap for these, so raylib's calls land
// here; a connected virtual pad answers, anything else goes to GLFW.
extern "C" {
int __real_glfwJoystickPresent(int jid);
int __real_glfwGetGamepadState(int jid, GLFWgamepadstate* state);
const char* __real_glfwGetJoystickName(int jid);

int __wrap_glfwJoystickPresent(int jid)
{
    if (jid >= 0 && jid < kPadCount && pads[static_cast<std::size_t>(jid)].connected) return GLFW_TRUE;
    return __real_glfwJoystickPresent(jid);
}

int __wrap_glfwGetGamepadState(int jid, GLFWgamepadstate* state)
{
    if (jid >= 0 && jid < kPadCount && pads[static_cast<std::size_t>(jid)].connected) {
        const VirtualPad& p = pads[static_cast<std::size_t>(jid)];
        std::copy(p.buttons.begin(), p.buttons.end(), state->buttons);
        std::copy(p.axes.begin(), p.axes.end(), state->axes);
        return GLFW_TRUE;
    }
    return __real_glfwGetGamepadState(jid, state);
}

const char* __wrap_glfwGetJoystickName(int jid)
{
    if (jid >= 0 && jid < kPadCount && pads[static_cast<std::size_t>(jid)].connected) return "tarvok virtual pad";
    return __real_glfwGetJoystickName(jid);
}
}

// ---------------------------------------------------------------- public functions

void openPlainWindow()
{
    SetConfigFlags(FLAG_MSAA_4X_HINT);
    InitWindow(Driver::kWidth, Driver::kHeight, "tarvok");
    InitAudioDevice();
    SetExitKey(KEY_NULL);
}

void closePlainWindow()
{
    if (IsAudioDeviceReady()) CloseAudioDevice();
    CloseWindow();
}

Hooks plainWindowHooks(std::function<void(double)> update, std::function<void()> draw)
{
    Hooks hooks;
    hooks.open = openPlainWindow;
    hooks.update = std::move(update);
    hooks.draw = std::move(draw);
    hooks.close = closePlainWindow;
    return hooks;
}

Hooks gameHooks()
{
    Hooks hooks;
    hooks.open = window::init;
    hooks.update = game::update;
    hooks.draw = game::draw;
    hooks.close = window::deinit;
    return hooks;
}

Driver::Driver() : Driver(gameHooks()) {}

Driver::Driver(Hooks hooks) : hooks_(std::move(hooks))
{
    if (driver_alive) {
        std::fprintf(stderr, "tarvok test driver: only one driver per process\n");
        std::abort();
    }
    driver_alive = true;
    pads = {};
    // raylib's INFO lines would bury the test output.
    SetTraceLogLevel(LOG_WARNING);
    if (hooks_.open) hooks_.open();
    if (!IsWindowReady()) {
        std::fprintf(stderr, "tarvok test driver: no window (is DISPLAY set? run under xvfb-run)\n");
        std::abort();
    }
    // A verdict must not depend on the run.
    random::prng.seed(kRandomSeed);
    // Frames run as fast as they can: the time step is the driver's, not the clock's.
    SetTargetFPS(0);
}

Driver::~Driver()
{
    if (captured_) UnloadImage(*captured_);
    if (hooks_.close) hooks_.close();
    pads = {};
    driver_alive = false;
}

void Driver::step(double dt)
{
    runFrame(dt, false);
}

void Driver::run(int frames, double dt)
{
    for (int i = 0; i < frames; ++i) runFrame(dt, false);
}

void Driver::stepAndCapture(double dt)
{
    runFrame(dt, true);
}

void Driver::queue(int frame_offset, std::function<void()> apply)
{
    pending_.push_back({frame_ + frame_offset, false, std::move(apply)});
}

void Driver::queuePad(int frame_offset, std::function<void()> apply)
{
    pending_.push_back({frame_ + frame_offset, true, std::move(apply)});
}

void Driver::keyDown(int key)
{
    queue(0, [key] { play(kKeyDown, key); });
}

void Driver::keyUp(int key)
{
    queue(0, [key] { play(kKeyUp, key); });
}

void Driver::tapKey(int key)
{
    queue(0, [key] { play(kKeyDown, key); });
    queue(1, [key] { play(kKeyUp, key); });
}

void Driver::mouseMove(int x, int y)
{
    queue(0, [this, x, y] { mouse_ = Vector2{static_cast<float>(x), static_cast<float>(y)}; });
}

void Driver::mouseDown(int button)
{
    queue(0, [button] { play(kMouseButtonDown, button); });
}

void Driver::mouseUp(int button)
{
    queue(0, [button] { play(kMouseButtonUp, button); });
}

void Driver::click(int x, int y, int button)
{
    queue(0, [this, x, y, button] {
        mouse_ = Vector2{static_cast<float>(x), static_cast<float>(y)};
        play(kMouseButtonDown, button);
    });
    queue(1, [button] { play(kMouseButtonUp, button); });
}

void Driver::gamepadConnect(int pad)
{
    padAt(pad);
    queuePad(0, [pad] { padAt(pad).connected = true; });
}

void Driver::gamepadDisconnect(int pad)
{
    padAt(pad);
    queuePad(0, [pad] { padAt(pad) = VirtualPad{}; });
}

void Driver::gamepadButtonDown(int pad, int button)
{
    padAt(pad);
    queuePad(0, [pad, button] { setPadButton(pad, button, true); });
}

void Driver::gamepadButtonUp(int pad, int button)
{
    padAt(pad);
    queuePad(0, [pad, button] { setPadButton(pad, button, false); });
}

void Driver::gamepadTapButton(int pad, int button)
{
    padAt(pad);
    queuePad(0, [pad, button] { setPadButton(pad, button, true); });
    queuePad(1, [pad, button] { setPadButton(pad, button, false); });
}

void Driver::gamepadAxis(int pad, int axis, float value)
{
    padAt(pad);
    if (axis < 0 || axis >= kPadAxes) {
        std::fprintf(stderr, "tarvok test driver: gamepad axis %d out of range\n", axis);
        std::abort();
    }
    queuePad(0, [pad, axis, value] { padAt(pad).axes[static_cast<std::size_t>(axis)] = value; });
}

void Driver::applyQueuedInput()
{
    // Stable order: what was queued first is applied first.
    std::vector<Pending> later;
    std::vector<Pending> now;
    for (Pending& p : pending_) (p.frame <= frame_ ? now : later).push_back(std::move(p));
    pending_ = std::move(later);

    // raylib reads gamepads from GLFW only while polling, and the last poll was
    // at the end of the previous frame: poll once more so this frame sees the
    // new pad state against the old one. Keys and mouse have not changed since
    // that poll, so the extra poll leaves their edges alone; their events are
    // played after it, or it would copy them into the previous state.
    bool pad_changed = false;
    for (Pending& p : now) {
        if (p.pad) {
            p.apply();
            pad_changed = true;
        }
    }
    if (pad_changed) PollInputEvents();
    for (Pending& p : now) {
        if (!p.pad) p.apply();
    }
    // The X server reports the real pointer now and then (when it enters the
    // window, for one); once a test has placed the mouse, it stays there.
    if (mouse_) play(kMousePosition, static_cast<int>(mouse_->x), static_cast<int>(mouse_->y));
}

void Driver::runFrame(double dt, bool capture)
{
    applyQueuedInput();
    if (hooks_.update) hooks_.update(dt);

    BeginDrawing();
    ClearBackground(kBackground);
    if (hooks_.draw) hooks_.draw();
    if (capture) {
        // Read the frame before the swap: what the back buffer holds after it
        // is up to the GL driver.
        rlDrawRenderBatchActive();
        if (captured_) UnloadImage(*captured_);
        captured_ = LoadImageFromScreen();
    }
    EndDrawing();
    ++frame_;
}

Color Driver::pixel(int x, int y) const
{
    if (!captured_) {
        std::fprintf(stderr, "tarvok test driver: pixel() before any stepAndCapture()\n");
        std::abort();
    }
    return GetImageColor(*captured_, x, y);
}

void Driver::screenshot(const std::filesystem::path& path) const
{
    if (!captured_) {
        std::fprintf(stderr, "tarvok test driver: screenshot() before any stepAndCapture()\n");
        std::abort();
    }
    if (!ExportImage(*captured_, path.c_str())) {
        std::fprintf(stderr, "tarvok test driver: cannot write %s\n", path.c_str());
        std::abort();
    }
}

}  // namespace tarvok::test
