/*
 * Exercises the bot that drives player two: how joining, kicking and resetting change the player
 * and the bot record, when an update forces a jump because of a laser beam, and how it picks,
 * follows and drops a red button target. Every test starts from RoundFixture with the bot already
 * joined, and the table test reruns SetUp for each row so no beam or jump flag carries over. Each
 * check calls bot.update() by hand, then reads player2's force_jump and velocity and the bot's
 * target_button.
 */
#include "support/round_fixture.h"

#include "bot.h"
#include "game.h"
#include "laser.h"
#include "player_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvok::testing {
namespace {

using Direction = laser::Laser::Direction;

class Bot : public RoundFixture {
protected:
    void SetUp() override
    {
        RoundFixture::SetUp();
        player_manager::joinBot();
        // Joining sets force_jump, as JoinKickAndReset checks after a rejoin, so it is cleared
        // here and each jump check sees only what update() decides.
        player_manager::player2.force_jump = false;  // the join's own request is not under test
    }

    // A live beam of `direction` whose entity stands at (x, 0.25, z).
    static void beamAt(std::size_t slot, Direction direction, double x, double z)
    {
        laser::Laser& beam = laser_manager::lasers[slot];
        beam.spawn({x, 0.0, z}, direction);
        // spawn leaves the beam at floor height; the entity is then set to y 0.25 directly, so its
        // x and z are exactly the values the caller passed.
        beam.entity->position = {x, 0.25, z};
    }
};

TEST_F(Bot, JoinKickAndReset)
{
    player::Player& p2 = player_manager::player2;
    EXPECT_TRUE(player_manager::bot.active);
    EXPECT_EQ(player_manager::bot.player, &p2);
    EXPECT_TRUE(p2.disable_input);
    EXPECT_EQ(p2.entity->position, (math::v3{6.0, 0.0, 0.0})) << "on the floor, not 0.5 above it";

    // Set before the kick to show that kickBot does not clear it.
    player_manager::bot.target_button = &button_manager::buttons[20];
    player_manager::kickBot();
    EXPECT_FALSE(player_manager::bot.active);
    EXPECT_EQ(player_manager::bot.player, nullptr);
    EXPECT_FALSE(p2.disable_input);
    EXPECT_FALSE(p2.force_jump);
    EXPECT_EQ(player_manager::bot.target_button, &button_manager::buttons[20]) << "left as it was";

    player_manager::joinBot();
    EXPECT_EQ(player_manager::bot.target_button, nullptr) << "a new join starts without a target";
    EXPECT_TRUE(p2.force_jump);

    p2.force_jump = false;
    p2.entity->position = {7.0, 0.5, 1.0};
    // Reset moves y from 0.5 to 0 while x 7 and z 1 are kept.
    player_manager::resetBot();
    EXPECT_TRUE(p2.force_jump);
    EXPECT_EQ(p2.entity->position, (math::v3{7.0, 0.0, 1.0}));
    EXPECT_TRUE(p2.disable_input);
}

// Only the beam's sweep axis counts: x for Right and Left, z for Up and Down, with a distance of
// at most 2 inclusive. The other axis is ignored, so dz 40 still jumps, and a killed beam at the
// bot does not.
TEST_F(Bot, JumpsForAnyLiveBeamWithinTwoOnItsSweepAxis)
{
    const double just_over = std::nextafter(2.0, 3.0);
    // beamAt adds 6, and nextafter(2, 3) added to 6 would round back to exactly 8, because doubles
    // near 8 lie four times as far apart as doubles near 2; that row would then test the boundary
    // again instead of just past it.
    const double just_over_from_x6 = std::nextafter(8.0, 9.0) - 6.0;  // exact: 6 + it lands on a double
    struct Row {
        const char* what;
        Direction direction;
        double dx, dz;  // beam minus bot
        bool alive;
        bool jumps;
    };
    const Row rows[] = {
        {"Right at exactly 2.0", Direction::Right, 2.0, 0.0, true, true},
        {"Left at exactly -2.0", Direction::Left, -2.0, 0.0, true, true},
        {"Right just over 2.0", Direction::Right, just_over_from_x6, 0.0, true, false},
        {"Right judged on x only", Direction::Right, 1.0, 40.0, true, true},
        {"Left far on x, level on z", Direction::Left, 5.0, 0.0, true, false},
        {"Up at exactly 2.0", Direction::Up, 0.0, 2.0, true, true},
        {"Down just over 2.0", Direction::Down, 0.0, -just_over, true, false},
        {"Down judged on z only", Direction::Down, -30.0, 0.5, true, true},
        {"Up sweeping the other platform", Direction::Up, -12.5, -1.0, true, true},
        {"dead beam at the bot", Direction::Right, 0.0, 0.0, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        player::Player& p2 = player_manager::player2;
        p2.entity->position = {6.0, 0.0, 0.0};
        beamAt(4, row.direction, 6.0 + row.dx, 0.0 + row.dz);
        // Killed after spawning, so the beam sits at the bot yet is not live.
        if (!row.alive) laser_manager::lasers[4].kill();
        player_manager::bot.update();
        EXPECT_EQ(p2.force_jump, row.jumps);
    }
}

TEST_F(Bot, PicksKeepsAndDropsItsTarget)
{
    player::Player& p2 = player_manager::player2;
    bot::Bot& bot = player_manager::bot;
    // Non-zero values in every component make any write visible.
    p2.velocity = {0.3, -1.0, 0.7};

    // Nothing active: no target, and it does not walk anywhere.
    button_manager::buttons[3].activate(true);  // blue buttons are not its business
    bot.update();
    EXPECT_EQ(bot.target_button, nullptr);
    EXPECT_EQ(p2.velocity, (math::v3{0.3, -1.0, 0.7}));

    // Picks the lowest active red button, writing no velocity yet.
    button_manager::buttons[19].activate(true);
    button_manager::buttons[15].activate(true);
    bot.update();
    EXPECT_EQ(bot.target_button, &button_manager::buttons[15]);
    EXPECT_EQ(p2.velocity, (math::v3{0.3, -1.0, 0.7}));

    // Steers by the raw offset; y is not its to touch.
    button_manager::buttons[13].activate(true);
    bot.update();
    EXPECT_EQ(bot.target_button, &button_manager::buttons[15]) << "keeps its target";
    // The offset is not normalised; the test compares the raw x and z.
    const math::v3 to_target = button_manager::buttons[15].entity->position.subv(p2.entity->position);
    EXPECT_EQ(p2.velocity, (math::v3{to_target.x, -1.0, to_target.z}));

    // Pressed by someone: dropped, and the bot stops.
    button_manager::buttons[15].activate(false);
    bot.update();
    EXPECT_EQ(bot.target_button, nullptr);
    EXPECT_EQ(p2.velocity, (math::v3{0.0, -1.0, 0.0}));
    // Dropping zeroes x and z in the same update, while a new target is picked only on the next
    // one.
    bot.update();
    EXPECT_EQ(bot.target_button, &button_manager::buttons[13]);
}

// With no player, update neither targets the active red button 12 nor jumps for a beam at the
// bot's join spot.
TEST_F(Bot, WithoutAPlayerItDoesNothing)
{
    player_manager::kickBot();
    button_manager::buttons[12].activate(true);
    beamAt(0, Direction::Right, 6.0, 0.0);
    player_manager::bot.update();
    EXPECT_EQ(player_manager::bot.target_button, nullptr);
    EXPECT_FALSE(player_manager::player2.force_jump);
}

}  // namespace
}  // namespace tarvok::testing
