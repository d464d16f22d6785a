// The player driven by its own controller. Key and pad states go in through
// raylib's automation events, which set raylib's input state directly and need
// no window; the player reads them through the input manager as in the game.
#include "entity.h"
#include "game.h"
#include "input_manager.h"
#include "math.h"
#include "particle_system.h"
#include "player.h"
#include "random.h"

#include "raylib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace tarvok {
namespace {

// Drives a Player through raylib's automation events. play builds one event and hands it to
// PlayAutomationEvent, which changes raylib's key or gamepad state; the player then reads that
// state through the input manager during update. The fixture maps slot 1 to keyboard set A and
// slot 2 to set B. TearDown releases every key pressed through hold, centres the stick and
// disconnects the pad, so one test's input does not carry into the next. All updates advance by
// kDt, 1/64 s.
constexpr double kDt = 1.0 / 64.0;
// The gamepad index that stick() connects and points slot 1 at.
constexpr int kPad = 0;

// raylib keeps its automation event types private to rcore.c; these mirror the
// values of raylib 6.0 (AutomationEventType).
enum AutomationType : unsigned {
    // These numbers must equal raylib's own values for these event kinds, since
    // PlayAutomationEvent chooses its action by the number.
    INPUT_KEY_UP = 1,
    INPUT_KEY_DOWN = 2,
    INPUT_GAMEPAD_CONNECT = 9,
    INPUT_GAMEPAD_DISCONNECT = 10,
    INPUT_GAMEPAD_AXIS_MOTION = 13,
};

// Key events carry the key in p0; axis motion carries pad, axis and value in p0 to p2.
void play(unsigned type, int p0, int p1 = 0, int p2 = 0)
{
    AutomationEvent event{};
    event.type = type;
    event.params[0] = p0;
    event.params[1] = p1;
    event.params[2] = p2;
    PlayAutomationEvent(event);
}

class PlayerInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Limits raylib's log output to warnings and above.
        SetTraceLogLevel(LOG_WARNING);
        game::settings.enable_sound_effects = false;
        input_manager::players_joined = {true, true};
        input_manager::player_controller_indices = {input_manager::keyboard_set_a, input_manager::keyboard_set_b};
        particle_system::particles.fill(particle_system::Particle{});
        random::prng.seed(7);
        player.entity = &body;
    }
    void TearDown() override
    {
        // Releases every key ever pressed through hold, including ones a test already released.
        for (int key : held_keys) play(INPUT_KEY_UP, key);
        play(INPUT_GAMEPAD_AXIS_MOTION, kPad, GAMEPAD_AXIS_LEFT_X, 0);
        play(INPUT_GAMEPAD_AXIS_MOTION, kPad, GAMEPAD_AXIS_LEFT_Y, 0);
        play(INPUT_GAMEPAD_DISCONNECT, kPad);
    }

    // Records each key so TearDown releases it even when a test stops early at a failed ASSERT.
    void hold(std::initializer_list<int> keys)
    {
        for (int key : keys) {
            play(INPUT_KEY_DOWN, key);
            held_keys.push_back(key);
        }
    }
    // Keys stay in held_keys, so TearDown sends them another key-up.
    void release(std::initializer_list<int> keys)
    {
        for (int key : keys) play(INPUT_KEY_UP, key);
    }
    // Axis values are sent as integers scaled by 32768, so a tilt of 0.5 becomes 16384; each call
    // reconnects the pad and takes over slot 1.
    void stick(double x, double y)
    {
        input_manager::player_controller_indices[0] = kPad;
        play(INPUT_GAMEPAD_CONNECT, kPad);
        play(INPUT_GAMEPAD_AXIS_MOTION, kPad, GAMEPAD_AXIS_LEFT_X, static_cast<int>(x * 32768));
        play(INPUT_GAMEPAD_AXIS_MOTION, kPad, GAMEPAD_AXIS_LEFT_Y, static_cast<int>(y * 32768));
    }
    // Returns the 1-based count of updates up to and including the landing frame, or -1 if the
    // player is still airborne after limit updates.
    int framesUntilLanded(int limit = 1000)
    {
        for (int i = 1; i <= limit; ++i) {
            player.update(kDt);
            if (player.is_grounded) return i;
        }
        return -1;
    }

    std::vector<int> held_keys;
    entity::Entity body;
    player::Player player;
};

TEST_F(PlayerInputTest, KeysAndSticksMoveAtFourUnitsPerSecondAndAStickAtRestNotAtAll)
{
    // A diagonal is scaled back to speed 4, so each axis gets 4 / sqrt(2), about 2.83.
    const double d = 4.0 / std::sqrt(2.0);
    struct Case {
        const char* what;
        std::initializer_list<int> keys;
        double stick_x, stick_y;
        double vx, vz;
    };
    // A stick tilted by half still gives full speed 4, so only its direction counts. A tilt of
    // 0.11 passes the rest radius, while one of about 0.054 (0.02, -0.05) does not. W and a
    // positive stick y map to -z and +z.
    const Case cases[] = {
        {"D", {KEY_D}, 0, 0, 4.0, 0.0},
        {"W", {KEY_W}, 0, 0, 0.0, -4.0},
        {"A and W together", {KEY_A, KEY_W}, 0, 0, -d, -d},
        {"A and D together: A wins", {KEY_A, KEY_D}, 0, 0, -4.0, 0.0},
        {"half-tilted stick", {}, 0.5, 0.0, 4.0, 0.0},
        {"stick just past its rest radius", {}, 0.0, 0.11, 0.0, 4.0},
        {"stick resting slightly off centre", {}, 0.02, -0.05, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stick_x != 0.0 || c.stick_y != 0.0) stick(c.stick_x, c.stick_y);
        hold(c.keys);
        player.update(kDt);
        EXPECT_NEAR(player.velocity.x, c.vx, 1e-12);
        EXPECT_NEAR(player.velocity.z, c.vz, 1e-12);

        // Letting go stops the player in the very next frame.
        release(c.keys);
        // Centring the stick connects the pad, so slot 1 is pointed back at keyboard set A for the
        // next case.
        stick(0.0, 0.0);
        input_manager::player_controller_indices[0] = input_manager::keyboard_set_a;
        const math::v3 at = body.position;
        player.update(kDt);
        EXPECT_EQ(player.velocity.x, 0.0);
        EXPECT_EQ(player.velocity.z, 0.0);
        EXPECT_EQ(body.position.x, at.x);
        EXPECT_EQ(body.position.z, at.z);
    }
}

TEST_F(PlayerInputTest, ASlotReadsOnlyItsOwnController)
{
    // D and Space belong to set A and must be ignored; LEFT and K from set B move this slot and
    // take off.
    player.team = team::Team::red;  // slot 2: keyboard set B
    hold({KEY_D, KEY_SPACE});
    player.update(kDt);
    EXPECT_EQ(player.velocity.x, 0.0);
    EXPECT_TRUE(player.is_grounded);
    hold({KEY_LEFT, KEY_K});
    player.update(kDt);
    EXPECT_EQ(player.velocity.x, -4.0);
    EXPECT_FALSE(player.is_grounded);
}

TEST_F(PlayerInputTest, DisabledInputReadsNoAxisJumpOrDash)
{
    // Player 1 behind the main menu: idle, yet the floor and the breathing run on.
    player.disable_input = true;
    // The body falls from 0.5 to the floor while D, Space and Shift are held, and its x must stay
    // at 0.
    body.position.y = 0.5;
    hold({KEY_D, KEY_SPACE, KEY_LEFT_SHIFT});
    const int frames = framesUntilLanded();
    ASSERT_GT(frames, 0);
    EXPECT_EQ(body.position.x, 0.0);
    EXPECT_FALSE(player.is_dashing);
    for (int i = 0; i < 60; ++i) player.update(kDt);
    EXPECT_TRUE(player.is_grounded);
    EXPECT_GT(player.idle_animation_time, 0.0);
}

TEST_F(PlayerInputTest, ABotDrivenPlayerNeverDashes)
{
    player.disable_input = true;
    hold({KEY_LEFT_SHIFT});
    // The velocity written here must survive the update, and Shift, though held, must never start
    // a dash.
    player.velocity.x = 3.0;  // the bot's write
    for (int i = 0; i < 20; ++i) {
        player.forceJump();
        player.update(kDt);
        ASSERT_FALSE(player.is_grounded);
        EXPECT_FALSE(player.is_dashing);
    }
}

TEST_F(PlayerInputTest, HeldJumpKeyBoostsUntilReleased)
{
    hold({KEY_SPACE});
    for (int i = 0; i < 10; ++i) player.update(kDt);
    EXPECT_TRUE(player.is_holding_jump);
    release({KEY_SPACE});
    player.update(kDt);
    EXPECT_FALSE(player.is_holding_jump);
    // Pressing again in flight gives nothing back.
    hold({KEY_SPACE});
    const double vy = player.velocity.y;
    player.update(kDt);
    EXPECT_FALSE(player.is_holding_jump);
    // Only gravity acts: a second press in the same flight gives no new boost.
    EXPECT_DOUBLE_EQ(player.velocity.y, vy - 25.0 * kDt);
}

TEST_F(PlayerInputTest, DashNeedsHorizontalMovement)
{
    hold({KEY_SPACE});
    player.update(kDt);
    ASSERT_FALSE(player.is_grounded);
    hold({KEY_LEFT_SHIFT});
    player.update(kDt);
    EXPECT_FALSE(player.is_dashing) << "no direction held";

    // S gives +z, so the dash ends speed 4 times 0.4, that is 1.6, ahead along z.
    hold({KEY_S});
    player.update(kDt);
    ASSERT_TRUE(player.is_dashing);
    EXPECT_TRUE(player.disable_input);
    EXPECT_EQ(player.dash_start_pos, body.position);
    EXPECT_EQ(player.dash_end_pos, body.position.addv(math::v3::init(0.0, 0.0, 4.0 * 0.4)));
}

TEST_F(PlayerInputTest, DashHeldFromTheGroundStartsAtTakeOff)
{
    // The dash key held on the floor waits; the dash fires on the take-off frame.
    hold({KEY_D, KEY_LEFT_SHIFT});
    player.update(kDt);
    EXPECT_TRUE(player.is_grounded);
    EXPECT_FALSE(player.is_dashing) << "no dash on the floor";

    hold({KEY_SPACE});
    player.update(kDt);
    EXPECT_FALSE(player.is_grounded);
    EXPECT_TRUE(player.is_dashing);
}

TEST_F(PlayerInputTest, OneDashPerFlightAndTheControllerIsLockedUntilLanding)
{
    hold({KEY_SPACE, KEY_D, KEY_LEFT_SHIFT});
    player.update(kDt);
    ASSERT_TRUE(player.is_dashing);
    const math::v3 first_end = player.dash_end_pos;

    // Turning round, letting go of the dash key and pressing it again change nothing in this flight.
    release({KEY_D, KEY_LEFT_SHIFT, KEY_SPACE});
    hold({KEY_A});
    // Ten frames with A held must not turn the dash, since the controller stays locked.
    for (int i = 0; i < 10; ++i) player.update(kDt);
    hold({KEY_LEFT_SHIFT, KEY_SPACE});
    int frames = 0;
    while (!player.is_grounded && frames < 1000) {
        EXPECT_EQ(player.velocity.x, 4.0);
        EXPECT_EQ(player.dash_end_pos, first_end);
        EXPECT_TRUE(player.disable_input);
        player.update(kDt);
        ++frames;
    }
    ASSERT_TRUE(player.is_grounded);
    // The landing frame still drifted along the dash; the controller is back from the next one,
    // and the held keys give a new flight with a new dash the other way.
    EXPECT_FALSE(player.is_dashing);
    EXPECT_FALSE(player.disable_input);
    // The still-held Space, A and Shift start a new flight with a dash toward -x.
    player.update(kDt);
    EXPECT_EQ(player.velocity.x, -4.0);
    EXPECT_TRUE(player.is_dashing);
    EXPECT_LT(player.dash_end_pos.x, player.dash_start_pos.x);
}

}  // namespace
}  // namespace tarvok
