// The scenario driver's own guarantees, checked against raylib alone: input
// injected before a frame shows up in that frame's update with the edges the
// game relies on, and captured pixels are the frame that was drawn.
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "raylib.h"

#include "support/driver.h"

namespace tarvok::test {
namespace {

// One frame's reading of a key, as the update hook sees it. The pressed and released edges each
// last a single frame, and the held state covers the frames between them.
struct KeySample {
    bool pressed, down, released;
};

// The mouse reading also records the cursor position. This lets the test check that a click moves
// the cursor and that the position stays after the release.
struct MouseSample {
    Vector2 position;
    bool pressed, down, released;
};

// The available flag decides whether the axis is compared. Once the pad is disconnected, its axis
// value is not checked.
struct PadSample {
    bool available, pressed, down, released;
    float axis;
};

// The gamepad index used by every pad call below. The driver's virtual pad is connected at this
// slot.
constexpr int kPad = 0;

TEST(ScenarioDriver, OpensTheGameWindowInATempDirWithAssets)
{
    // Taken before the Driver exists, because constructing it switches the working directory to a
    // temporary folder of its own.
    const auto repo_dir = std::filesystem::current_path();
    Driver driver(plainWindowHooks({}));

    // The window opens at 1280 by 720, which is also the size the capture test below expects of a
    // saved screenshot.
    EXPECT_EQ(GetScreenWidth(), 1280);
    EXPECT_EQ(GetScreenHeight(), 720);
    EXPECT_NE(std::filesystem::current_path(), repo_dir);
    EXPECT_EQ(std::filesystem::current_path(), driver.workDir());
    // The assets entry is a link, not a copy, so it and the source folder resolve to the same
    // canonical path.
    EXPECT_TRUE(std::filesystem::is_symlink("assets"));
    EXPECT_EQ(std::filesystem::canonical("assets"), std::filesystem::canonical(sourceAssetsDir()));

    // Escape must not close the window: the game uses it for pause.
    driver.tapKey(KEY_ESCAPE);
    // Two frames, so that both the tap's press and its release reach raylib before the close
    // check.
    driver.run(2);
    EXPECT_FALSE(WindowShouldClose());
}

TEST(ScenarioDriver, KeyEdgesFollowTheFramesTheyWereQueuedFor)
{
    std::vector<KeySample> samples;
    // The hook records once per update, so samples[i] is frame i. The step and run calls below
    // make seven frames in all.
    Driver driver(plainWindowHooks([&](double) {
        samples.push_back({IsKeyPressed(KEY_SPACE), IsKeyDown(KEY_SPACE), IsKeyReleased(KEY_SPACE)});
    }));

    driver.step();                 // 0: nothing yet
    driver.keyDown(KEY_SPACE);
    driver.run(2);                 // 1: pressed, 2: held
    driver.keyUp(KEY_SPACE);
    driver.run(2);                 // 3: released, 4: idle
    driver.tapKey(KEY_SPACE);
    driver.run(2);                 // 5: pressed, 6: released

    // Traced: keyDown before frame 1 gives pressed and down there, and only down in frame 2. keyUp
    // gives the released edge in frame 3. A tap presses in frame 5 and releases in frame 6, with
    // no held frame between.
    const std::vector<KeySample> expected{
        {false, false, false}, {true, true, false}, {false, true, false}, {false, false, true},
        {false, false, false}, {true, true, false}, {false, false, true},
    };
    ASSERT_EQ(samples.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        EXPECT_EQ(samples[i].pressed, expected[i].pressed);
        EXPECT_EQ(samples[i].down, expected[i].down);
        EXPECT_EQ(samples[i].released, expected[i].released);
    }
}

TEST(ScenarioDriver, ClickPressesInOneFrameAndReleasesInTheNext)
{
    std::vector<MouseSample> samples;
    Driver driver(plainWindowHooks([&](double) {
        samples.push_back({GetMousePosition(), IsMouseButtonPressed(MOUSE_BUTTON_LEFT),
                           IsMouseButtonDown(MOUSE_BUTTON_LEFT), IsMouseButtonReleased(MOUSE_BUTTON_LEFT)});
    }));

    // click moves the cursor to 640,360 and presses in the same frame. run(3) makes frames 0 to 2,
    // and the later step adds frame 3 after the move.
    driver.click(640, 360);
    driver.run(3);
    driver.mouseMove(10, 20);
    driver.step();

    ASSERT_EQ(samples.size(), 4u);
    EXPECT_EQ(samples[0].position.x, 640.0f);
    EXPECT_EQ(samples[0].position.y, 360.0f);
    EXPECT_TRUE(samples[0].pressed && samples[0].down && !samples[0].released);
    // The release lands one frame after the press, so a click is never pressed and released in the
    // same frame.
    EXPECT_TRUE(!samples[1].pressed && !samples[1].down && samples[1].released);
    EXPECT_TRUE(!samples[2].pressed && !samples[2].down && !samples[2].released);
    // The cursor stays where the click put it until mouseMove is called.
    EXPECT_EQ(samples[2].position.x, 640.0f);
    EXPECT_EQ(samples[3].position.x, 10.0f);
    EXPECT_EQ(samples[3].position.y, 20.0f);
}

TEST(ScenarioDriver, VirtualGamepadHasButtonEdgesAndAxes)
{
    std::vector<PadSample> samples;
    Driver driver(plainWindowHooks([&](double) {
        samples.push_back({IsGamepadAvailable(kPad), IsGamepadButtonPressed(kPad, GAMEPAD_BUTTON_RIGHT_FACE_DOWN),
                           IsGamepadButtonDown(kPad, GAMEPAD_BUTTON_RIGHT_FACE_DOWN),
                           IsGamepadButtonReleased(kPad, GAMEPAD_BUTTON_RIGHT_FACE_DOWN),
                           GetGamepadAxisMovement(kPad, GAMEPAD_AXIS_LEFT_X)});
    }));

    driver.step();                                              // 0: no pad
    driver.gamepadConnect(kPad);
    driver.step();                                              // 1: pad, idle
    driver.gamepadButtonDown(kPad, GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    // The axis is set in the same frame as the press. Unlike the button, it is never reset, so it
    // reads -1 from frame 2 through frame 8.
    driver.gamepadAxis(kPad, GAMEPAD_AXIS_LEFT_X, -1.0f);
    driver.run(3);                                              // 2: pressed, 3-4: held
    driver.gamepadButtonUp(kPad, GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    driver.run(2);                                              // 5: released, 6: idle
    driver.gamepadTapButton(kPad, GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    driver.run(2);                                              // 7: pressed, 8: released
    driver.gamepadDisconnect(kPad);
    driver.step();                                              // 9: gone

    const std::vector<PadSample> expected{
        {false, false, false, false, 0.0f}, {true, false, false, false, 0.0f},
        {true, true, true, false, -1.0f},   {true, false, true, false, -1.0f},
        {true, false, true, false, -1.0f},  {true, false, false, true, -1.0f},
        {true, false, false, false, -1.0f}, {true, true, true, false, -1.0f},
        {true, false, false, true, -1.0f},  {false, false, false, false, 0.0f},
    };
    ASSERT_EQ(samples.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        EXPECT_EQ(samples[i].available, expected[i].available);
        EXPECT_EQ(samples[i].pressed, expected[i].pressed);
        EXPECT_EQ(samples[i].down, expected[i].down);
        EXPECT_EQ(samples[i].released, expected[i].released);
        // Frames 0 and 9 have no pad, so only their availability and button fields are compared.
        if (expected[i].available) {
            EXPECT_FLOAT_EQ(samples[i].axis, expected[i].axis);
        }
    }
}

TEST(ScenarioDriver, KeysAndPadInTheSameFrameKeepTheirEdges)
{
    std::vector<bool> key_pressed, pad_pressed;
    Driver driver(plainWindowHooks([&](double) {
        key_pressed.push_back(IsKeyPressed(KEY_W));
        pad_pressed.push_back(IsGamepadButtonPressed(kPad, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT));
    }));

    // The pad is connected one frame early, so its connect frame differs from the frame of the
    // press being tested.
    driver.gamepadConnect(kPad);
    driver.step();
    driver.keyDown(KEY_W);
    driver.gamepadButtonDown(kPad, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT);
    driver.run(2);

    // A key and a pad button queued together both show their pressed edge in frame 1 only, and
    // neither repeats in frame 2.
    EXPECT_EQ(key_pressed, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(pad_pressed, (std::vector<bool>{false, true, false}));
}

TEST(ScenarioDriver, CapturedPixelsAreTheFrameThatWasDrawn)
{
    // The draw hook paints a 50 by 40 red box from 100,100, so it covers x 100 to 149 and y 100 to
    // 139.
    Driver driver(plainWindowHooks({}, [] { DrawRectangle(100, 100, 50, 40, RED); }));

    const Color red = RED;
    driver.stepAndCapture();
    // Pixel 5,5 lies outside the box, so it shows the cleared background colour.
    const Color sky = driver.pixel(5, 5);
    EXPECT_EQ(sky.r, 36);
    EXPECT_EQ(sky.g, 152);
    EXPECT_EQ(sky.b, 201);
    const Color box = driver.pixel(120, 120);
    EXPECT_EQ(box.r, red.r);
    EXPECT_EQ(box.g, red.g);
    EXPECT_EQ(box.b, red.b);
    // x 155 is past the box's last column, 149, so it must show the background blue again.
    EXPECT_EQ(driver.pixel(155, 120).b, 201);   // just right of the box

    // The saved file must match the captured frame: full window size, and the box's red at the
    // same point.
    driver.screenshot("frame.png");
    Image saved = LoadImage("frame.png");
    EXPECT_EQ(saved.width, 1280);
    EXPECT_EQ(saved.height, 720);
    const Color saved_box = GetImageColor(saved, 120, 120);
    EXPECT_EQ(saved_box.r, red.r);
    UnloadImage(saved);
}

}  // namespace
}  // namespace tarvok::test
