// The player in the running game, driven by real key and pad input: joining
// with the jump key, walking at constant speed, a dash, and the platform
// limits. Only slot 1 joins (unless a test says otherwise), so no laser or
// button activation runs meanwhile.
#include "game.h"
#include "input_manager.h"
#include "player_manager.h"
#include "state_manager.h"
#include "support/driver.h"
#include "ui/ui.h"

#include "raylib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tarvok {
namespace {

using player_manager::player1;
using player_manager::player2;
using test::Driver;

constexpr double kDt = Driver::kFrameSeconds;

test::Hooks gameHooks()
{
    test::Hooks hooks;
    hooks.open = [] {
        test::openPlainWindow();
        ui::init();
        game::init();
    };
    hooks.update = [](double dt) { game::update(dt); };
    // The player's rules need no pixels; drawing only every 10th frame keeps
    // these tests quick under software OpenGL while the scene still renders.
    hooks.draw = [frame = 0]() mutable {
        if (frame++ % 10 == 0) game::draw();
    };
    hooks.close = [] {
        game::deinit();
        test::closePlainWindow();
    };
    return hooks;
}

class PlayerScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Behind the main menu player 1 drops from its spawn point onto the floor.
        driver.run(20);
        state_manager::switchState(state_manager::GameState::gameplay);
    }

    // Slot 1 joins with Space (held for `hold_frames` frames), then the player
    // is left to land.
    void joinPlayer1()
    {
        driver.tapKey(KEY_SPACE);
        driver.step();
        ASSERT_TRUE(input_manager::players_joined[0]);
        ASSERT_FALSE(input_manager::players_joined[1]);
        landPlayer1();
    }

    void landPlayer1()
    {
        for (int i = 0; i < 120 && !player1.is_grounded; ++i) driver.step();
        ASSERT_TRUE(player1.is_grounded);
        driver.step();  // one frame standing, so the next one starts from rest
    }

    math::v3 position1() const { return player1.entity->position; }

    Driver driver{gameHooks()};
};

TEST_F(PlayerScenario, TheJoinPressIsAlsoATakeOff)
{
    ASSERT_TRUE(player1.is_grounded);
    const math::v3 before = position1();
    EXPECT_EQ(before.y, 0.0);
    driver.keyDown(KEY_SPACE);
    driver.step();
    EXPECT_TRUE(input_manager::players_joined[0]);
    EXPECT_TRUE(player1.entity->is_being_drawn);
    EXPECT_FALSE(player1.is_grounded);
    EXPECT_TRUE(player1.is_holding_jump);
    EXPECT_DOUBLE_EQ(player1.velocity.y, 5.0 - 25.0 * kDt);
    EXPECT_DOUBLE_EQ(position1().y, (5.0 - 25.0 * kDt) * kDt);
    // Held on, the boost lifts the player higher than a tap would.
    driver.run(10);
    EXPECT_TRUE(player1.is_holding_jump);
    EXPECT_GT(player1.velocity.y, 5.0 - 25.0 * 11 * kDt);
    driver.keyUp(KEY_SPACE);
    driver.step();
    EXPECT_FALSE(player1.is_holding_jump);
}

TEST_F(PlayerScenario, WalkingIsFourUnitsPerSecondInAnyDirection)
{
    joinPlayer1();
    struct Case {
        const char* what;
        int key1, key2;
        double dx, dz;  // direction
    };
    const double d = 1.0 / std::sqrt(2.0);
    const Case cases[] = {
        {"right", KEY_D, 0, 1.0, 0.0},
        {"up the screen", KEY_W, 0, 0.0, -1.0},
        {"two keys at once", KEY_A, KEY_S, -d, d},
    };
    constexpr int frames = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const math::v3 start = position1();
        driver.keyDown(c.key1);
        if (c.key2) driver.keyDown(c.key2);
        driver.run(frames);
        driver.keyUp(c.key1);
        if (c.key2) driver.keyUp(c.key2);
        EXPECT_TRUE(player1.running);
        EXPECT_NEAR(position1().x - start.x, 4.0 * frames * kDt * c.dx, 1e-9);
        EXPECT_NEAR(position1().z - start.z, 4.0 * frames * kDt * c.dz, 1e-9);
        // Released: stopped in the very next frame.
        const math::v3 stop = position1();
        driver.step();
        EXPECT_EQ(position1(), stop);
        EXPECT_FALSE(player1.running);
    }
}

TEST_F(PlayerScenario, AHalfTiltedStickWalksAtFullSpeed)
{
    // Slot 1 on keyboard set A, slot 2 on gamepad 0; both joined, so the round
    // runs, but nothing can hit player 2 within these few frames.
    joinPlayer1();
    driver.gamepadConnect(0);
    driver.step();
    driver.gamepadTapButton(0, GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    driver.step();
    ASSERT_TRUE(input_manager::players_joined[1]);
    EXPECT_EQ(input_manager::player_controller_indices[1], 0);
    for (int i = 0; i < 120 && !player2.is_grounded; ++i) driver.step();
    ASSERT_TRUE(player2.is_grounded);

    driver.gamepadAxis(0, GAMEPAD_AXIS_LEFT_X, -0.5f);
    driver.step();
    const double x = player2.entity->position.x;
    driver.run(20);
    EXPECT_NEAR(player2.entity->position.x - x, -4.0 * 20 * kDt, 1e-9);
    driver.gamepadAxis(0, GAMEPAD_AXIS_LEFT_X, 0.0f);
}

TEST_F(PlayerScenario, DashFromTheTakeOffFrameThenNoControlUntilLanding)
{
    joinPlayer1();
    driver.keyDown(KEY_D);
    driver.keyDown(KEY_SPACE);
    driver.keyDown(KEY_LEFT_SHIFT);
    driver.step();
    ASSERT_FALSE(player1.is_grounded);
    ASSERT_TRUE(player1.is_dashing);
    const math::v3 start = player1.dash_start_pos;
    EXPECT_NEAR(player1.dash_end_pos.x - start.x, 1.6, 1e-12);
    EXPECT_EQ(player1.dash_end_pos.z, start.z);

    // The motion: 0.1 s along the squared progress, plus one frame of drift each frame.
    driver.keyUp(KEY_D);
    driver.keyDown(KEY_A);  // ignored until landing
    double elapsed = 0.0;
    while (player1.dash_progress < 1.0) {
        driver.step();
        elapsed += kDt;
        const double p = elapsed * 10.0;
        EXPECT_NEAR(player1.dash_progress, p, 1e-12);
        EXPECT_NEAR(position1().x, start.x + 1.6 * p * p + 4.0 * kDt, 1e-9);
        ASSERT_LT(elapsed, 0.2);
    }
    EXPECT_LE(elapsed, 0.1 + kDt);
    // One dash per flight, no steering, no jump boost: drift at full speed until landing.
    while (!player1.is_grounded) {
        EXPECT_TRUE(player1.is_dashing);
        EXPECT_EQ(player1.velocity.x, 4.0);
        const double x = position1().x;
        driver.step();
        EXPECT_GT(position1().x, x);
    }
    EXPECT_FALSE(player1.is_dashing);
    EXPECT_FALSE(player1.disable_input);
    // The keys still held act from the next frame: a jump the other way, with a new dash.
    driver.step();
    EXPECT_EQ(player1.velocity.x, -4.0);
    EXPECT_TRUE(player1.is_dashing);
    driver.keyUp(KEY_A);
    driver.keyUp(KEY_SPACE);
    driver.keyUp(KEY_LEFT_SHIFT);
}

TEST_F(PlayerScenario, WalkingStopsAtThePlatformEdges)
{
    joinPlayer1();
    struct Case {
        int key;
        math::v3 from;  // half a unit inside the edge
        math::v3 to;
    };
    const Case cases[] = {
        {KEY_D, {-1.25, 0.0, 0.0}, {-0.75, 0.0, 0.0}},
        {KEY_W, {-6.0, 0.0, -5.75}, {-6.0, 0.0, -6.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        player1.entity->position = c.from;
        driver.keyDown(c.key);
        driver.run(12);  // 0.8 units of walking
        driver.keyUp(c.key);
        EXPECT_EQ(position1(), c.to);
        EXPECT_NEAR(std::hypot(player1.velocity.x, player1.velocity.z), 4.0, 1e-12) << "the clamp leaves the velocity";
        driver.step();
    }
}

}  // namespace
}  // namespace tarvok
