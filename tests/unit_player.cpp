// The player character without a window: movement, jump, dash, hits, reset,
// squash and stretch, and the random draws of its particle bursts. The player
// drives a plain entity record owned by the fixture; its controller is locked
// out (as for the bot) and motion is fed through velocity writes and forced
// jumps.
#include "entity.h"
#include "game.h"
#include "input_manager.h"
#include "math.h"
#include "particle_system.h"
#include "player.h"
#include "random.h"
#include "support/raylib_spy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tarvok {
namespace {

using player::Player;

constexpr double kDt = 1.0 / 64.0;  // exact in binary, so sums of frames stay exact

class PlayerTest : public ::testing::Test {
protected:
    // Every test resets the shared globals it touches: settings, joined slots, the particle pool
    // and the generator. The fixed seed makes every random draw repeat from run to run.
    void SetUp() override
    {
        // A step sound draws from the generator; keep the draws to the player's own.
        game::settings.enable_sound_effects = false;
        // Both slots are joined so that an update leaves the player drawn, as in the visibility
        // test.
        input_manager::players_joined = {true, true};
        particle_system::particles.fill(particle_system::Particle{});
        random::prng.seed(0x5eed);
        body.position = math::v3::zero();
        // The player reads and writes position and scale through this pointer, so it must be set
        // before any update.
        player.entity = &body;
        player.disable_input = true;  // steered like the bot steers player 2
    }

    // Frames of the player's update with the bot's kind of control: the
    // horizontal velocity written before each frame, a jump forced when asked.
    void frames(int count, double dt = kDt, bool hold_jump = false)
    {
        for (int i = 0; i < count; ++i) {
            // forceJump only sets a request flag; the update that follows consumes it.
            if (hold_jump) player.forceJump();
            player.update(dt);
        }
    }

    // Frames until the player stands on the floor again (at most `limit`).
    int framesUntilLanded(int limit = 1000)
    {
        // Counting starts at 1, so the result is the number of updates needed; -1 means no landing
        // within the limit.
        for (int i = 1; i <= limit; ++i) {
            player.update(kDt);
            if (player.is_grounded) return i;
        }
        return -1;
    }

    // Puts the player in flight at height `y`, as one frame after a take-off.
    void inFlight(double y, double vy = 0.0)
    {
        // In flight y_squish follows the vertical velocity, so it is set to the same value here.
        body.position.y = y;
        player.is_grounded = false;
        player.velocity.y = vy;
        player.y_squish = vy;
    }

    entity::Entity body;
    Player player;
};

// Speed in the floor plane; y is ignored.
double horizontalSpeed(const Player& p)
{
    return std::hypot(p.velocity.x, p.velocity.z);
}

// ---------------------------------------------------------------- movement

TEST_F(PlayerTest, AnyNonZeroDirectionMovesAtExactlyFourUnitsPerSecond)
{
    struct Case {
        const char* what;
        double x, z;
    };
    // Every nonzero direction, from 1e-9 to the bot's raw offset, is rescaled to a speed of 4.
    const Case cases[] = {
        {"full right", 1.0, 0.0},
        {"half-tilted stick", 0.5, 0.0},
        {"stick just past its rest radius", 0.0, -0.11},
        {"two keys at once", -1.0, -1.0},
        {"bot's raw offset to a far target", 5.25, -3.0},
        {"tiny but not zero", 1e-9, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body.position = math::v3::zero();
        player.velocity = math::v3::init(c.x, 0.0, c.z);
        player.update(kDt);
        EXPECT_NEAR(horizontalSpeed(player), 4.0, 1e-12);
        // Direction kept, only the length changes.
        EXPECT_NEAR(player.velocity.x * c.z - player.velocity.z * c.x, 0.0, 1e-12);
        // A positive dot product means it has not flipped around.
        EXPECT_GT(player.velocity.x * c.x + player.velocity.z * c.z, 0.0);
        // One frame at 4 units per second moves 4/64 = 0.0625.
        EXPECT_NEAR(std::hypot(body.position.x, body.position.z), 4.0 * kDt, 1e-12);
    }
}

TEST_F(PlayerTest, ZeroDirectionStopsInTheSameFrame)
{
    player.velocity = math::v3::init(1.0, 0.0, 0.0);
    frames(10);
    const double x = body.position.x;
    // No deceleration: a zero input stops the player in the very next update, without moving it
    // further.
    player.velocity = math::v3::zero();
    player.update(kDt);
    EXPECT_EQ(player.velocity.x, 0.0);
    EXPECT_EQ(player.velocity.z, 0.0);
    EXPECT_EQ(body.position.x, x);
    EXPECT_FALSE(player.running);
}

TEST_F(PlayerTest, RunningMeansOnTheFloorAndMoving)
{
    struct Case {
        const char* what;
        double y, vx;
        bool running;
    };
    const Case cases[] = {
        {"standing still", 0.0, 0.0, false},
        {"walking on the floor", 0.0, 1.0, true},
        {"moving in the air", 2.0, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body.position = math::v3::init(0.0, c.y, 0.0);
        // The grounded flag is set to match the height, so the floor and flight cases stay
        // consistent.
        player.is_grounded = c.y == 0.0;
        player.velocity = math::v3::init(c.vx, 0.0, 0.0);
        player.update(kDt);
        EXPECT_EQ(player.running, c.running);
    }
}

// ---------------------------------------------------------------- floor and flight

TEST_F(PlayerTest, SpawnHeightFallsToTheFloorAndLands)
{
    body.position = math::v3::init(-6.0, 0.5, 0.0);  // is_grounded is still true from before the reset
    player.update(kDt);
    EXPECT_FALSE(player.is_grounded);
    EXPECT_DOUBLE_EQ(player.air_time, kDt);
    // In flight y_squish equals the vertical velocity.
    EXPECT_DOUBLE_EQ(player.y_squish, player.velocity.y);

    // On landing the height snaps to exactly 0, and the air time and vertical velocity are
    // cleared.
    const int frames_to_land = framesUntilLanded();
    ASSERT_GT(frames_to_land, 0);
    EXPECT_EQ(body.position.y, 0.0);
    EXPECT_EQ(player.air_time, 0.0);
    EXPECT_EQ(player.velocity.y, 0.0);
    // The landing squish has started and run for one frame.
    EXPECT_DOUBLE_EQ(player.squish_animation_time, player.squish_animation_duration - kDt);
}

TEST_F(PlayerTest, FloorDecaysTheStretchByATenthPerFrameNotPerSecond)
{
    // On the floor y_squish is multiplied by 0.9 per update whatever the dt: 10 becomes 9 with dt
    // 1/64 and then 8.1 with dt 0.1.
    player.y_squish = 10.0;
    for (const double dt : {kDt, 0.1}) {
        SCOPED_TRACE(dt);
        const double before = player.y_squish;
        player.update(dt);
        EXPECT_DOUBLE_EQ(player.y_squish, before * 0.9);
    }
}

TEST_F(PlayerTest, HitClockAddsInSinglePrecision)
{
    // For this step the sum rounds differently in single precision than in double.
    constexpr double dt = 0.005138397;
    // The hit clock starts at 99 and is a float, so the sum is done in single precision.
    player.update(dt);
    EXPECT_EQ(player.time_since_last_hit, 99.0f + static_cast<float>(dt));
    EXPECT_NE(player.time_since_last_hit, static_cast<float>(99.0 + dt));
    // No upper bound.
    player.update(0.1);
    EXPECT_GT(player.time_since_last_hit, 99.1f);
}

TEST_F(PlayerTest, ShownOnlyWhileTheSlotIsJoinedAndThePlayerLives)
{
    struct Case {
        bool joined;
        std::int32_t lives;
        bool drawn;
    };
    // The player is drawn only while its slot is joined and it has lives left.
    const Case cases[] = {{true, 3, true}, {false, 3, false}, {true, 0, false}, {false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "joined " << c.joined << " lives " << c.lives);
        input_manager::players_joined = {c.joined, true};
        player.lives = c.lives;
        // The flag is preset to the opposite value so that the test sees the update write it.
        body.is_being_drawn = !c.drawn;
        player.update(kDt);
        EXPECT_EQ(body.is_being_drawn, c.drawn);
    }
}

TEST_F(PlayerTest, SlotComesFromTheTeam)
{
    // The default team maps to slot 0 and red to slot 1.
    EXPECT_EQ(player.playerIndex(), 0u);
    player.team = team::Team::red;
    EXPECT_EQ(player.playerIndex(), 1u);
    // Player 2 reads slot 2's joined flag.
    input_manager::players_joined = {true, false};
    player.update(kDt);
    EXPECT_FALSE(body.is_being_drawn);
}

// ---------------------------------------------------------------- jump

TEST_F(PlayerTest, TakeOffFrame)
{
    // A take-off resets the idle phase; the value 0.7 shows that reset.
    player.idle_animation_time = 0.7;
    player.forceJump();
    player.update(kDt);
    // The take-off sets the vertical speed to 5, and gravity of 25 acts in the same frame: 5 -
    // 25/64 = 4.609375.
    EXPECT_DOUBLE_EQ(player.velocity.y, 5.0 - 25.0 * kDt);
    // The height uses the velocity already reduced by gravity, so velocity is updated before
    // position.
    EXPECT_DOUBLE_EQ(body.position.y, (5.0 - 25.0 * kDt) * kDt);
    EXPECT_FALSE(player.is_grounded);
    EXPECT_TRUE(player.is_holding_jump);
    EXPECT_FALSE(player.force_jump);
    EXPECT_EQ(player.idle_animation_time, 0.0);  // breathing restarts from its neutral phase
}

TEST_F(PlayerTest, TakeOffFromTheSpawnHeightWhenStillMarkedGrounded)
{
    body.position.y = 0.5;
    player.forceJump();
    player.update(kDt);
    // The take-off starts from the current height; it does not first snap the player to the floor.
    EXPECT_DOUBLE_EQ(body.position.y, 0.5 + (5.0 - 25.0 * kDt) * kDt);
}

TEST_F(PlayerTest, HoldBoostFollowsThePowerCurveAndFadesAtOneSecond)
{
    struct Case {
        double air_time;
        double hold;
    };
    // The boost factor is 1 - air_time^0.3, applied at 40 per second. At 0.5 s, 0.5^0.3 ≈ 0.812,
    // so the factor is about 0.188. From 1 s on the factor is 0.
    const Case cases[] = {
        {0.0, 1.0},
        {0.125, 1.0 - std::pow(0.125, 0.3)},
        {0.5, 1.0 - std::pow(0.5, 0.3)},
        {1.0, 0.0},
        {1.5, 0.0},  // pow above 1: the boost never turns into a pull
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.air_time);
        inFlight(2.0, 1.0);
        player.is_holding_jump = true;
        player.air_time = c.air_time;
        player.y_squish = 1.0;
        // jump is called alone, without update, so no gravity or motion mixes into the velocity.
        player.jump(kDt);
        // The boost goes into both the vertical speed and y_squish.
        EXPECT_DOUBLE_EQ(player.velocity.y, 1.0 + c.hold * 40.0 * kDt);
        EXPECT_DOUBLE_EQ(player.y_squish, 1.0 + c.hold * 40.0 * kDt);
    }
}

TEST_F(PlayerTest, ReleasingEndsTheBoostAndPressingAgainInFlightAddsNothing)
{
    struct Flight {
        std::vector<double> heights;
    };
    // hold(frame) says whether the jump is held in that frame.
    auto fly = [&](auto hold) {
        Player fresh;
        player = fresh;
        player.entity = &body;
        player.disable_input = true;
        body.position = math::v3::zero();
        Flight flight;
        for (int frame = 0; frame < 200; ++frame) {
            if (hold(frame)) player.forceJump();
            player.update(kDt);
            flight.heights.push_back(body.position.y);
            if (player.is_grounded) break;
        }
        return flight;
    };
    const Flight tap = fly([](int frame) { return frame == 0; });
    const Flight held = fly([](int frame) { return frame < 40; });
    // Held for frames 0–9, released, then pressed again for frames 15–29.
    const Flight released_then_pressed = fly([](int frame) { return frame < 10 || (frame >= 15 && frame < 30); });
    const Flight released = fly([](int frame) { return frame < 10; });

    auto apex = [](const Flight& f) {
        double top = 0.0;
        for (double h : f.heights) top = std::max(top, h);
        return top;
    };
    EXPECT_GT(apex(held), apex(released));
    EXPECT_GT(apex(released), apex(tap));
    // The heights match exactly, so pressing again in flight changes nothing once the boost has
    // been released.
    EXPECT_EQ(released_then_pressed.heights, released.heights);
}

TEST_F(PlayerTest, AHeldJumpTakesOffAgainInTheFirstUpdateAfterEachLanding)
{
    int landings = 0;
    bool was_grounded = false;
    for (int frame = 0; frame < 300; ++frame) {
        SCOPED_TRACE(frame);
        // The jump is requested in every frame, so the player should bounce without rest.
        player.forceJump();
        player.update(kDt);
        if (was_grounded) {
            // Never two frames on the floor in a row, and every take-off is at full strength.
            EXPECT_FALSE(player.is_grounded);
            EXPECT_DOUBLE_EQ(player.velocity.y, 5.0 - 25.0 * kDt);
        }
        if (player.is_grounded) ++landings;
        was_grounded = player.is_grounded;
    }
    EXPECT_GE(landings, 3);
}

// ---------------------------------------------------------------- dash

TEST_F(PlayerTest, DashCarriesOnePointSixUnitsInATenthOfASecondPlusTheDrift)
{
    // Dash setup: the start height is 3 with no vertical speed, and the drift is 4 along x.
    inFlight(3.0);
    player.velocity = math::v3::init(4.0, 0.0, 0.0);
    // startDash locks the controller.
    player.startDash(math::v2::init(4.0, 0.0));
    EXPECT_TRUE(player.is_dashing);
    EXPECT_TRUE(player.disable_input);
    // From x = 0, with direction (4, 0), the end point lies 1.6 along x at the start height.
    EXPECT_DOUBLE_EQ(player.dash_end_pos.x, 1.6);
    EXPECT_EQ(player.dash_end_pos.y, 3.0);
    EXPECT_EQ(player.dash_end_pos.z, 0.0);

    // Progress 10 per second: with frames of 1/64 s the 7th frame ends the motion,
    // past the end point (the progress is not clamped).
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        // Progress is exact in binary: k × 10/64, reaching 70/64 ≈ 1.09 on the 7th frame.
        const double progress = k * 10.0 / 64.0;
        player.update(kDt);
        EXPECT_EQ(player.dash_progress, progress);
        // Squared progress along the dash line, then one frame of drift at full speed.
        EXPECT_NEAR(body.position.x, 1.6 * progress * progress + 4.0 * kDt, 1e-12);
        EXPECT_EQ(body.position.z, 0.0);
    }
    // The motion is over: only the drift remains, and the controller stays locked.
    const double x = body.position.x;
    player.update(kDt);
    // Once the progress has passed 1 it stays at 70/64.
    EXPECT_EQ(player.dash_progress, 70.0 / 64.0);
    EXPECT_NEAR(body.position.x, x + 4.0 * kDt, 1e-12);
    EXPECT_TRUE(player.is_dashing);
    EXPECT_TRUE(player.disable_input);

    // The dash and the controller lock both last until landing.
    ASSERT_GT(framesUntilLanded(), 0);
    EXPECT_FALSE(player.is_dashing);
    EXPECT_FALSE(player.disable_input);
}

TEST_F(PlayerTest, DashHoversNearItsStartHeightWhileGravityBuildsUp)
{
    inFlight(3.0, 2.0);
    player.velocity.x = 4.0;
    player.startDash(math::v2::init(4.0, 0.0));
    double vy = 2.0;
    for (int k = 1; k <= 7; ++k) {
        player.update(kDt);
        vy += kDt * -25.0;
        EXPECT_DOUBLE_EQ(player.velocity.y, vy);
        // The dash puts the height back at 3 each frame, and only one frame of the growing
        // vertical speed shows on top of it.
        EXPECT_NEAR(body.position.y, 3.0 + vy * kDt, 1e-12);
    }
}

TEST_F(PlayerTest, LastDashFrameMayOvershootTheEndPoint)
{
    constexpr double dt = 0.03;  // progress 0.3, 0.6, 0.9, 1.2
    inFlight(5.0);
    player.velocity.z = -4.0;
    player.startDash(math::v2::init(0.0, -4.0));
    for (int k = 0; k < 4; ++k) player.update(dt);
    EXPECT_NEAR(player.dash_progress, 1.2, 1e-12);
    // The position along the dash is -1.6 × 1.2² = -2.304, plus one frame of drift, -4 × 0.03 =
    // -0.12.
    EXPECT_NEAR(body.position.z, -1.6 * 1.44 - 4.0 * dt, 1e-12);
}

TEST_F(PlayerTest, LandingDuringTheDashMotionEndsTheDashAtOnce)
{
    // At 0.05 with speed -3, one frame of about -3.39 × 1/64 ≈ -0.053 reaches the floor.
    inFlight(0.05, -3.0);
    player.velocity.x = 4.0;
    player.startDash(math::v2::init(4.0, 0.0));
    player.update(kDt);
    EXPECT_TRUE(player.is_grounded);
    EXPECT_FALSE(player.is_dashing);
    EXPECT_FALSE(player.disable_input);
    EXPECT_EQ(body.position.y, 0.0);
}

// ---------------------------------------------------------------- hits

TEST_F(PlayerTest, OneLifePerContact)
{
    struct Step {
        bool is_hit;
        std::int32_t lives;
    };
    // A beam that stays on the player costs one life; the next needs a frame without contact.
    const Step steps[] = {{false, 3}, {true, 2}, {true, 2}, {true, 2}, {false, 2}, {true, 1}, {false, 1}};
    for (const Step& s : steps) {
        player.time_since_last_hit = 5.0f;
        // This is worked out before the call, because hit overwrites hit_state.
        const bool new_contact = s.is_hit && !player.hit_state;
        player.hit(s.is_hit);
        EXPECT_EQ(player.lives, s.lives);
        EXPECT_EQ(player.hit_state, s.is_hit);
        // The hit clock is zeroed only on a new contact; otherwise the preset 5 stays.
        EXPECT_EQ(player.time_since_last_hit, new_contact ? 0.0f : 5.0f);
        EXPECT_TRUE(body.is_being_drawn);
    }
}

TEST_F(PlayerTest, LastLifeHidesThePlayerAndLeavesNoRecentHit)
{
    player.lives = 1;
    player.hit(true);
    EXPECT_EQ(player.lives, 0);
    EXPECT_FALSE(player.isAlive());
    EXPECT_FALSE(body.is_being_drawn);
    // After the last life the clock goes back to 99 instead of 0, and the contact state is still
    // recorded.
    EXPECT_EQ(player.time_since_last_hit, 99.0f);
    EXPECT_TRUE(player.hit_state);
}

TEST_F(PlayerTest, HitOnADeadPlayerOnlyTracksTheContact)
{
    player.lives = 0;
    player.time_since_last_hit = 12.5f;
    // The generator is copied so that any random draw by hit would show as a changed state.
    const random::Xoshiro256pp before = random::prng;
    for (const bool is_hit : {false, true, false, true, true}) {
        player.hit(is_hit);
        EXPECT_EQ(player.hit_state, is_hit);
    }
    EXPECT_EQ(player.lives, 0);
    EXPECT_EQ(player.time_since_last_hit, 12.5f);
    EXPECT_TRUE(body.is_being_drawn);
    EXPECT_EQ(random::prng, before) << "a dead player throws no hit particles";
}

TEST_F(PlayerTest, NegativeLivesCountAsDead)
{
    player.lives = -1;
    EXPECT_FALSE(player.isAlive());
    // A player with negative lives counts as dead, and a hit does not lower the count further.
    player.hit(true);
    EXPECT_EQ(player.lives, -1);
}

// ---------------------------------------------------------------- reset

TEST_F(PlayerTest, ResetValuesClearsTheTransientStateAndLeavesTheRest)
{
    // The test runs twice: whether a dash is under way decides the controller lock after the
    // reset.
    for (const bool dashing : {false, true}) {
        SCOPED_TRACE(dashing ? "during a dash" : "no dash");
        Player p;
        p.entity = &body;
        body.position = math::v3::init(1.0, 2.0, 3.0);
        body.scale = math::v3::init(1.1, 0.9, 1.1);
        body.is_being_drawn = false;
        p.velocity = math::v3::init(1.0, 2.0, 3.0);
        p.squish_animation_time = 0.4;
        p.y_squish = 3.0;
        p.air_time = 0.3;
        p.is_holding_jump = true;
        p.hit_state = true;
        p.is_dashing = dashing;
        p.disable_input = true;
        p.time_since_dash = 0.05;
        p.dash_progress = 0.5;
        p.force_jump = true;
        p.idle_animation_time = 2.0;
        p.time_since_last_hit = 0.5f;
        // Left alone:
        p.lives = 1;
        p.is_grounded = false;
        p.running = true;
        p.time_since_step_sound = 0.2;
        p.time_since_run_particles = 0.05;
        p.dash_start_pos = math::v3::init(4.0, 5.0, 6.0);
        p.dash_end_pos = math::v3::init(7.0, 8.0, 9.0);
        p.index = 1;
        p.team = team::Team::red;

        p.resetValues();

        EXPECT_EQ(p.velocity, math::v3::zero());
        EXPECT_EQ(p.squish_animation_time, 0.0);
        EXPECT_EQ(p.y_squish, 0.0);
        EXPECT_EQ(p.air_time, 0.0);
        EXPECT_FALSE(p.is_holding_jump);
        EXPECT_FALSE(p.hit_state);
        EXPECT_FALSE(p.is_dashing);
        // A dash gives the controller back; otherwise the lock belongs to the menu or the bot.
        EXPECT_EQ(p.disable_input, !dashing);
        EXPECT_EQ(p.time_since_dash, 0.0);
        EXPECT_EQ(p.dash_progress, 0.0);
        EXPECT_FALSE(p.force_jump);
        EXPECT_EQ(p.idle_animation_time, 0.0);
        EXPECT_EQ(p.time_since_last_hit, 99.0f);

        EXPECT_EQ(p.lives, 1);
        EXPECT_FALSE(p.is_grounded);
        EXPECT_TRUE(p.running);
        EXPECT_EQ(p.time_since_step_sound, 0.2);
        EXPECT_EQ(p.time_since_run_particles, 0.05);
        EXPECT_EQ(p.dash_start_pos, math::v3::init(4.0, 5.0, 6.0));
        EXPECT_EQ(p.dash_end_pos, math::v3::init(7.0, 8.0, 9.0));
        EXPECT_EQ(p.index, 1);
        EXPECT_EQ(p.team, team::Team::red);
        // The speed keeps its value of 4 through the reset.
        EXPECT_EQ(p.speed, 4.0);
        EXPECT_EQ(body.position, math::v3::init(1.0, 2.0, 3.0));
        EXPECT_EQ(body.scale, math::v3::init(1.1, 0.9, 1.1));
        EXPECT_FALSE(body.is_being_drawn);
    }
}

// ---------------------------------------------------------------- running effects

TEST_F(PlayerTest, RunTimersFireOnTheirCadenceAndTheStepTimerSurvivesAStop)
{
    // dt = 1/64: the dust timer passes 0.1 on the 7th frame and is then reset, so the
    // dust comes every 7 frames; the step timer passes 0.25 on the 16th frame.
    player.velocity.x = 1.0;
    // Dust is detected by a change in the generator, since sound is off and the dust draws random
    // numbers.
    std::vector<int> dust_frames;
    for (int frame = 0; frame < 40; ++frame) {
        const random::Xoshiro256pp before = random::prng;
        const double step_timer = player.time_since_step_sound;
        player.update(kDt);
        if (!(random::prng == before)) dust_frames.push_back(frame);
        // The step timer goes back to 0 when it reaches 0.25; otherwise it adds dt.
        const double expected_step = step_timer + kDt >= 0.25 ? 0.0 : step_timer + kDt;
        EXPECT_EQ(player.time_since_step_sound, expected_step);
    }
    // The first running frame already throws dust, then every seventh frame.
    EXPECT_EQ(dust_frames, (std::vector<int>{0, 7, 14, 21, 28, 35}));

    // Standing still clears the dust timer only; the step timer waits for the next run.
    const double step_timer = player.time_since_step_sound;
    ASSERT_GT(step_timer, 0.0);
    player.velocity.x = 0.0;
    player.update(kDt);
    player.update(kDt);
    // Stopping clears only the dust timer; the step timer keeps its value for the next run.
    EXPECT_EQ(player.time_since_run_particles, 0.0);
    EXPECT_EQ(player.time_since_step_sound, step_timer);
}

TEST_F(PlayerTest, ShortFramesThrowDustAndStepInSeveralFramesInARow)
{
    // Frames of 0.005 s put both timers at 0, 0.005, exactly 0.01 (at most
    // 0.01: each fires), then 0.015.
    player.velocity.x = 1.0;
    // The spy lists each step sound request, so a step is seen as growth of that list.
    test::spy::reset();
    std::vector<int> dust_frames, step_frames;
    for (int frame = 0; frame < 4; ++frame) {
        const random::Xoshiro256pp before = random::prng;
        const std::size_t steps_before = test::spy::stepSoundFlags().size();
        player.update(0.005);
        if (!(random::prng == before)) dust_frames.push_back(frame);
        if (test::spy::stepSoundFlags().size() > steps_before) step_frames.push_back(frame);
    }
    // At 0.005 s per frame, both effects fire in frames 0, 1 and 2, but not in frame 3.
    EXPECT_EQ(dust_frames, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(step_frames, (std::vector<int>{0, 1, 2}));
}

// ---------------------------------------------------------------- squash and stretch

TEST_F(PlayerTest, SquishCountdownStopsAtZeroAndBreathingNeedsTheFloor)
{
    struct Case {
        const char* what;
        double squish;
        bool grounded;
        double squish_after;
        double idle_after;
    };
    // jiggle counts the squish down by dt and stops it at 0. Breathing advances only on the floor
    // and once the squish has reached 0, which may happen in the same frame.
    const Case cases[] = {
        {"squish runs", 0.5, true, 0.4, 1.0},
        {"squish ends this frame", 0.05, true, 0.0, 1.1},
        {"breathing on the floor", 0.0, true, 0.0, 1.1},
        {"no breathing in flight", 0.0, false, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.squish_animation_time = c.squish;
        player.is_grounded = c.grounded;
        player.idle_animation_time = 1.0;
        player.jiggle(0.1);
        EXPECT_DOUBLE_EQ(player.squish_animation_time, c.squish_after);
        EXPECT_DOUBLE_EQ(player.idle_animation_time, c.idle_after);
    }
}

TEST_F(PlayerTest, ScaleFromWobbleBreathingAndVerticalSpeed)
{
    const double pi = std::numbers::pi;
    struct Case {
        const char* what;
        double init_scale, squish, idle, y_squish;
        double wobble, stretch;
    };
    // The x and z axes grow by the wobble, and y shrinks by it and adds the stretch. At the
    // breathing peak the idle time after the +0.1 step is π/18, giving 0.04. A vertical speed of 5
    // stretches by 0.25. An init_scale of 2 doubles all of these.
    const Case cases[] = {
        // After the jiggle's own countdown of 0.1 the squish stands at 0.6: a quarter period.
        {"squish at a quarter period", 1.0, 0.7, 0.0, 0.0, std::pow(0.7, pi / 2) * 0.4, 0.0},
        {"squish at three quarters", 1.0, 0.3, 0.0, 0.0, -std::pow(0.7, 3 * pi / 2) * 0.4, 0.0},
        {"breathing peak", 1.0, 0.0, pi / 18 - 0.1, 0.0, 0.04, 0.0},
        {"vertical speed 5 stretches by a quarter", 1.0, 0.0, -0.1, 5.0, 0.0, 0.25},
        {"everything scales with the entity", 2.0, 0.0, pi / 18 - 0.1, 5.0, 0.08, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body.init_scale = c.init_scale;
        player.squish_animation_time = c.squish;
        player.idle_animation_time = c.idle;
        player.y_squish = c.y_squish;
        player.jiggle(0.1);
        const double s = c.init_scale;
        EXPECT_NEAR(body.scale.x, s + c.wobble, 1e-12);
        EXPECT_NEAR(body.scale.z, s + c.wobble, 1e-12);
        EXPECT_NEAR(body.scale.y, s + c.stretch - c.wobble, 1e-12);
    }
}

TEST_F(PlayerTest, DashStretchesAlongXWheneverItMovesAlongX)
{
    // Used as stated: the dash stretch at progress 0.5.
    const double d = 0.55 * 0.55;  // at half progress
    struct Case {
        const char* what;
        double vx, vz;
        math::v3 scale;
    };
    // The axis of the motion grows by d and the other two shrink by d. Equal x and z speeds pick
    // x, and no horizontal motion leaves the scale plain.
    const Case cases[] = {
        {"along x", -4.0, 0.0, {1 + d, 1 - d, 1 - d}},
        {"along z", 0.0, 4.0, {1 - d, 1 - d, 1 + d}},
        {"diagonal counts as x", 2.8, 2.8, {1 + d, 1 - d, 1 - d}},
        {"no horizontal motion keeps the plain scale", 0.0, 0.0, {1.0, 1.0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.is_dashing = true;
        player.dash_progress = 0.5;
        player.is_grounded = false;
        player.idle_animation_time = 0.0;
        player.velocity = math::v3::init(c.vx, 0.0, c.vz);
        // A dt of 0 keeps the timers still, so only the scale is worked out.
        player.jiggle(0.0);
        EXPECT_NEAR(body.scale.x, c.scale.x, 1e-12);
        EXPECT_NEAR(body.scale.y, c.scale.y, 1e-12);
        EXPECT_NEAR(body.scale.z, c.scale.z, 1e-12);
    }
}

TEST_F(PlayerTest, LandingFrameThatEndsADashHasNoDashStretch)
{
    inFlight(0.3, -2.0);
    player.velocity.x = 4.0;
    player.startDash(math::v2::init(4.0, 0.0));
    player.update(1.0 / 80.0);
    ASSERT_TRUE(player.is_dashing);
    EXPECT_NE(body.scale.x, body.scale.z);  // stretched along the dash

    ASSERT_GT(framesUntilLanded(), 0);
    EXPECT_FALSE(player.is_dashing);
    // The landing frame ends the dash before the scale is set, so no dash stretch remains.
    EXPECT_EQ(body.scale.x, body.scale.z);
}

TEST_F(PlayerTest, FirstFrameOnTheFloorIsStillStretchedByTheFall)
{
    inFlight(0.01, -6.0);
    player.update(kDt);
    ASSERT_TRUE(player.is_grounded);
    // y_squish held the fall speed of the last frame in the air, reduced once by the floor decay.
    EXPECT_DOUBLE_EQ(player.y_squish, -5.4);
    // A downward speed also stretches y.
    EXPECT_GT(body.scale.y, 1.2);
}

// ---------------------------------------------------------------- bursts

// The draws of one burst, made again on a copy of the generator.
struct Draws {
    // The number of particles in the burst. Each particle makes the listed draws.
    int particles;
    std::vector<char> kinds;  // 'i' closed-range integer, 'u' double
    // The bounds for each 'i' draw, used in order.
    std::vector<std::pair<int, int>> ranges;
};

// Repeats the burst's draws on a copy, with the same calls in the same order. The full generator
// state is compared afterwards, so any extra, missing or reordered draw would show.
void replay(random::Xoshiro256pp& g, const Draws& d)
{
    for (int p = 0; p < d.particles; ++p) {
        std::size_t r = 0;
        for (char kind : d.kinds) {
            if (kind == 'i') {
                // r moves on only for integer draws, so the ranges pair with the 'i' kinds alone.
                g.intRangeAtMost<int>(d.ranges[r].first, d.ranges[r].second);
                ++r;
            } else {
                g.float64();
            }
        }
    }
}

TEST_F(PlayerTest, BurstsMakeExactlyTheirDrawsInOrder)
{
    struct Case {
        const char* what;
        void (Player::*burst)();
        Draws draws;
    };
    const Case cases[] = {
        {"landing", &Player::spawnLandParticles, {250, {'i', 'i', 'u'}, {{0, 360}, {40, 60}}}},
        {"running dust", &Player::spawnRunParticles, {50, {'i', 'i', 'i', 'u', 'u', 'u'}, {{0, 90}, {0, 360}, {0, 10}}}},
        {"hit", &Player::spawnHitParticles, {250, {'i', 'i', 'u'}, {{0, 360}, {-100, 100}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected state is built on a copy before the burst runs on the real generator.
        random::Xoshiro256pp expected = random::prng;
        replay(expected, c.draws);
        (player.*c.burst)();
        EXPECT_EQ(random::prng, expected);
    }
}

}  // namespace
}  // namespace tarvok
