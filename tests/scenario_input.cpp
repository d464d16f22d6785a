// Keyboard and gamepad input through raylib, as the game sees it frame by frame:
// joining the two player slots, the movement axes and buttons, pause and restart.
#include "input_manager.h"
#include "raylib.h"
#include "support/driver.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

namespace input = tarvok::input_manager;
using tarvok::test::Driver;

// Keyboard sets and gamepad numbers share one int32 controller index per slot, so a slot can
// record either kind; the tests use 0, 1 and 2 as gamepad indices beside these two sets.
constexpr std::int32_t kSetA = input::keyboard_set_a;
constexpr std::int32_t kSetB = input::keyboard_set_b;
// The pad's jump button is also its join button, as the joining tests show; the dash button never
// joins.
constexpr int kPadJump = GAMEPAD_BUTTON_RIGHT_FACE_DOWN;
constexpr int kPadDash = GAMEPAD_BUTTON_RIGHT_FACE_RIGHT;

// What the game could read in one frame, after that frame's join presses.
struct Reading {
    // Each array is indexed by slot, 0 for player 1 and 1 for player 2.
    std::array<double, 2> horizontal{};
    std::array<double, 2> vertical{};
    std::array<bool, 2> jump{};
    std::array<bool, 2> dash{};
    bool pause = false;
    bool restart = false;
};

// Every frame's update runs handleInput first and then copies every query into last_, so after a
// step last_ holds exactly what game code could read in that frame.
class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The slots are module globals that outlive a test, so they are reset before the driver's
        // first frame runs.
        resetSlots();
        driver_ = std::make_unique<Driver>(tarvok::test::plainWindowHooks([this](double) {
            input::handleInput();
            for (std::size_t slot = 0; slot < 2; ++slot) {
                last_.horizontal[slot] = input::getHorizontalAxis(slot);
                last_.vertical[slot] = input::getVerticalAxis(slot);
                last_.jump[slot] = input::isJumpKeyDown(slot);
                last_.dash[slot] = input::isDashKeyDown(slot);
            }
            last_.pause = input::isPauseKeyPressed();
            last_.restart = input::isRestartKeyPressed();
        }));
    }

    // Closes the window at the end of each test, before the next SetUp opens a new one.
    void TearDown() override { driver_.reset(); }

    // Program start: both slots free, both on keyboard set B.
    static void resetSlots()
    {
        input::players_joined = {false, false};
        input::player_controller_indices = {kSetB, kSetB};
    }

    // One frame in which `key` goes down, then one in which it is up again.
    void press(int key)
    {
        // The second frame lets the key come up, so a later press of the same key counts as a new
        // press.
        driver_->tapKey(key);
        driver_->run(2);
    }

    void pressPad(int pad, int button)
    {
        driver_->gamepadTapButton(pad, button);
        driver_->run(2);
    }

    // Also checks that allPlayersJoined agrees with the two flags, true only when both are set.
    void expectSlots(bool joined1, std::int32_t controller1, bool joined2, std::int32_t controller2)
    {
        EXPECT_EQ(input::players_joined[0], joined1);
        EXPECT_EQ(input::player_controller_indices[0], controller1);
        EXPECT_EQ(input::players_joined[1], joined2);
        EXPECT_EQ(input::player_controller_indices[1], controller2);
        EXPECT_EQ(input::allPlayersJoined(), joined1 && joined2);
    }

    std::unique_ptr<Driver> driver_;
    Reading last_;
};

// ---------------------------------------------------------------- joining

TEST_F(Input, SpaceAndKInOneFrameGiveSlotOneSetAAndSlotTwoSetB)
{
    // Both keys go down in the same frame: SPACE's set A takes slot one and K's set B takes slot
    // two.
    driver_->keyDown(KEY_SPACE);
    driver_->keyDown(KEY_K);
    driver_->step();
    expectSlots(true, kSetA, true, kSetB);
}

// Joining reacts to presses only: neither a repeated press nor a held key moves slot one or
// touches slot two.
TEST_F(Input, TheControllerOfSlotOnePressingAgainChangesNothing)
{
    press(KEY_SPACE);
    expectSlots(true, kSetA, false, kSetB);
    press(KEY_SPACE);
    expectSlots(true, kSetA, false, kSetB);
    // Held down over many frames it is still one press.
    driver_->keyDown(KEY_SPACE);
    driver_->run(5);
    expectSlots(true, kSetA, false, kSetB);
}

// Slot two moves from set B to gamepad 0 and back again, while slot one keeps set A throughout.
TEST_F(Input, SlotTwoFollowsTheLatestOtherControllerToPressJoin)
{
    press(KEY_SPACE);
    press(KEY_K);
    expectSlots(true, kSetA, true, kSetB);

    driver_->gamepadConnect(0);
    driver_->run(2);
    pressPad(0, kPadDash);  // not the join button
    expectSlots(true, kSetA, true, kSetB);
    pressPad(0, kPadJump);
    expectSlots(true, kSetA, true, 0);

    press(KEY_K);
    expectSlots(true, kSetA, true, kSetB);
}

TEST_F(Input, AgainstTheBotTheFirstJoinPressOfAnyControllerTakesSlotOne)
{
    driver_->gamepadConnect(0);
    driver_->run(2);
    // A case with KEY_NULL presses the pad's jump button instead of a key.
    const struct {
        const char* name;
        int key;  // or the pad's jump button when KEY_NULL
        std::int32_t controller;
    } cases[] = {{"set A", KEY_SPACE, kSetA}, {"set B", KEY_K, kSetB}, {"gamepad 0", KEY_NULL, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from free slots; slot 2 is then marked taken, and its recorded
        // set B must stay untouched.
        resetSlots();
        input::players_joined[1] = true;  // the bot holds slot 2
        if (c.key == KEY_NULL) {
            pressPad(0, kPadJump);
        } else {
            press(c.key);
        }
        expectSlots(true, c.controller, true, kSetB);
    }
}

// kickPlayers clears the joined flags but leaves the controller indices; pressing in the opposite
// order then swaps the sets between the slots.
TEST_F(Input, AfterAKickTheNextPressesAssignTheSlotsAnew)
{
    press(KEY_SPACE);
    press(KEY_K);
    input::kickPlayers();
    // Free again, the old controllers still recorded.
    expectSlots(false, kSetA, false, kSetB);

    press(KEY_K);
    press(KEY_SPACE);
    expectSlots(true, kSetB, true, kSetA);
}

// ---------------------------------------------------------------- axes and buttons

TEST_F(Input, KeyboardAxesAreMinusOneZeroOrPlusOneAndTheNegativeKeyWins)
{
    // The controllers are set directly, so no joining presses are needed before reading the axes.
    input::player_controller_indices = {kSetA, kSetB};
    const struct {
        std::size_t slot;
        std::vector<int> keys;
        double horizontal, vertical;
    } cases[] = {
        {0, {}, 0, 0},
        {0, {KEY_A}, -1, 0},
        {0, {KEY_D}, 1, 0},
        {0, {KEY_A, KEY_D}, -1, 0},
        {0, {KEY_W}, 0, -1},
        {0, {KEY_S}, 0, 1},
        {0, {KEY_W, KEY_S}, 0, -1},
        {0, {KEY_D, KEY_S}, 1, 1},
        {0, {KEY_LEFT, KEY_UP}, 0, 0},  // set B's keys move only set B's slot
        {1, {}, 0, 0},
        {1, {KEY_LEFT}, -1, 0},
        {1, {KEY_RIGHT}, 1, 0},
        {1, {KEY_LEFT, KEY_RIGHT}, -1, 0},
        {1, {KEY_UP, KEY_DOWN}, 0, -1},
        {1, {KEY_DOWN}, 0, 1},
        {1, {KEY_A, KEY_W}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << ", " << c.keys.size() << " keys, first "
                                        << (c.keys.empty() ? 0 : c.keys[0]));
        for (int key : c.keys) driver_->keyDown(key);
        // Two frames with the keys held: the axes must still read in the second frame, after the
        // fresh press has passed.
        driver_->run(2);  // the axes read held keys, not only fresh presses
        EXPECT_EQ(last_.horizontal[c.slot], c.horizontal);
        EXPECT_EQ(last_.vertical[c.slot], c.vertical);
        // Releasing and stepping once more means the next case starts with no key held.
        for (int key : c.keys) driver_->keyUp(key);
        driver_->step();
    }
}

TEST_F(Input, JumpAndDashFollowEachSlotsController)
{
    driver_->gamepadConnect(1);
    driver_->run(2);
    const struct {
        std::int32_t controller;
        int jump_key, dash_key;  // KEY_NULL: the pad's buttons
    } cases[] = {{kSetA, KEY_SPACE, KEY_LEFT_SHIFT}, {kSetB, KEY_K, KEY_L}, {1, KEY_NULL, KEY_NULL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "controller " << c.controller);
        // The other slot gets the other keyboard set (set A when slot 1 uses the pad), so its jump
        // and dash must stay false while slot 1's controller is pressed.
        input::player_controller_indices = {c.controller, c.controller == kSetA ? kSetB : kSetA};
        const auto hold = [&](int key, int button, bool down) {
            if (key != KEY_NULL) {
                down ? driver_->keyDown(key) : driver_->keyUp(key);
            } else {
                down ? driver_->gamepadButtonDown(1, button) : driver_->gamepadButtonUp(1, button);
            }
        };
        // Jump and dash are checked one after the other, so each must read false while only the
        // other is held.
        hold(c.jump_key, kPadJump, true);
        driver_->run(2);
        EXPECT_TRUE(last_.jump[0]);
        EXPECT_FALSE(last_.dash[0]);
        EXPECT_FALSE(last_.jump[1]);
        hold(c.jump_key, kPadJump, false);
        hold(c.dash_key, kPadDash, true);
        driver_->run(2);
        EXPECT_FALSE(last_.jump[0]);
        EXPECT_TRUE(last_.dash[0]);
        EXPECT_FALSE(last_.dash[1]);
        hold(c.dash_key, kPadDash, false);
        driver_->step();
    }
}

TEST_F(Input, AGamepadStickReadsZeroAtRestAndItsValueBeyond)
{
    driver_->gamepadConnect(2);
    // Slot 1 reads pad 2; slot 0 is on set A with no keys down and must read 0 in every case.
    input::player_controller_indices = {kSetA, 2};
    // raylib 4.5 gave 0 within 0.1 of centre and the value beyond; 6.0 gives
    // every value, so the game reads it as 4.5 did. No inversion.
    const float just_above = std::nextafter(0.1f, 1.0f);
    const struct {
        float x, y;
        double read_x, read_y;
    } cases[] = {
        {0.25f, -0.5f, 0.25, -0.5},
        {-1.0f, 1.0f, -1.0, 1.0},
        {0.02f, -0.03f, 0.0, 0.0},  // a stick resting slightly off centre
        {0.1f, -0.1f, 0.0, 0.0},
        {just_above, -just_above, just_above, -just_above},
        {0.0f, -0.5f, 0.0, -0.5},
        {0.0f, 0.0f, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick at " << c.x << ", " << c.y);
        // Both axes are set before the two frames, so each case reads a fresh pair of values.
        driver_->gamepadAxis(2, GAMEPAD_AXIS_LEFT_X, c.x);
        driver_->gamepadAxis(2, GAMEPAD_AXIS_LEFT_Y, c.y);
        driver_->run(2);
        EXPECT_EQ(last_.horizontal[1], c.read_x);
        EXPECT_EQ(last_.vertical[1], c.read_y);
        EXPECT_EQ(last_.horizontal[0], 0.0);
    }
}

// ---------------------------------------------------------------- pause and restart

TEST_F(Input, EscapeAndRArePressedOnlyInTheFrameTheyGoDown)
{
    const struct {
        int key;
        // Member pointers name which Reading flag must fire for the key and which must stay false.
        bool Reading::*pressed;
        bool Reading::*other;
    } cases[] = {{KEY_ESCAPE, &Reading::pause, &Reading::restart}, {KEY_R, &Reading::restart, &Reading::pause}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        driver_->keyDown(c.key);
        driver_->step();
        EXPECT_TRUE(last_.*c.pressed);
        EXPECT_FALSE(last_.*c.other);
        // The second frame with the key still down reads false: these queries report only the
        // frame in which the key goes down.
        driver_->step();  // still held
        EXPECT_FALSE(last_.*c.pressed);
        // Releasing must not report a press either, so the next case starts from a key that is up.
        driver_->keyUp(c.key);
        driver_->step();
        EXPECT_FALSE(last_.*c.pressed);
    }
}

}  // namespace
