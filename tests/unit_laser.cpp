#include "support/round_fixture.h"

#include "game.h"
#include "laser.h"
#include "laser_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace tarvok::testing {
namespace {

using Direction = laser::Laser::Direction;
using laser::Laser;

class Lasers : public RoundFixture {};

constexpr Direction pick_order[] = {Direction::Right, Direction::Up, Direction::Down, Direction::Left};

// The pick the next spawn will draw with `open_directions` open, read from a
// copy of the generator.
int predictedPick(std::int32_t open_directions)
{
    random::Xoshiro256pp copy = random::prng;
    return copy.intRangeLessThan<std::int32_t>(0, open_directions);
}

TEST_F(Lasers, EverySweepOfBothPlatforms)
{
    struct Row {
        team::Team team;
        Direction pick;
        Direction armed;
        double start_x, start_z, end_x, end_z;
        float angle;
        math::v3 body;
    };
    const Row rows[] = {
        {team::Team::red, Direction::Right, Direction::Right, -12.5, -0.5, -0.5, -0.5, 0.0f, Laser::horisontal_body},
        {team::Team::red, Direction::Up, Direction::Up, -6.5, 5.5, -6.5, -6.5, 90.0f, Laser::vertical_body},
        {team::Team::red, Direction::Down, Direction::Down, -6.5, -6.5, -6.5, 5.5, 90.0f, Laser::vertical_body},
        {team::Team::red, Direction::Left, Direction::Left, -0.5, -0.5, -12.5, -0.5, 0.0f, Laser::horisontal_body},
        {team::Team::blue, Direction::Right, Direction::Left, 12.5, -0.5, 0.5, -0.5, 0.0f, Laser::horisontal_body},
        {team::Team::blue, Direction::Up, Direction::Up, 6.5, 5.5, 6.5, -6.5, 90.0f, Laser::vertical_body},
        {team::Team::blue, Direction::Down, Direction::Down, 6.5, -6.5, 6.5, 5.5, 90.0f, Laser::vertical_body},
        {team::Team::blue, Direction::Left, Direction::Right, 0.5, -0.5, 12.5, -0.5, 0.0f, Laser::horisontal_body},
    };

    button_manager::buttons_pressed_count = 30;  // all four directions open
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "team " << int(row.team) << " pick " << int(row.pick));
        bool seen = false;
        for (int attempt = 0; attempt < 500 && !seen; ++attempt) {
            laser_manager::reset();
            const Direction pick = pick_order[predictedPick(4)];
            laser_manager::spawnLaser(row.team);
            if (pick != row.pick) continue;
            seen = true;
            const Laser& beam = laser_manager::lasers[0];
            EXPECT_TRUE(beam.alive);
            EXPECT_EQ(beam.direction, row.armed);
            EXPECT_EQ(beam.start_position, (math::v3{row.start_x, 0.25, row.start_z}));
            EXPECT_EQ(beam.end_position, (math::v3{row.end_x, 0.25, row.end_z}));
            EXPECT_EQ(beam.entity->position, beam.start_position);
            EXPECT_TRUE(beam.entity->is_being_drawn);
            EXPECT_EQ(beam.entity->rotation_angle, row.angle);
            EXPECT_EQ(beam.body, row.body);
            EXPECT_EQ(beam.time_since_spawn, 0.0);
        }
        EXPECT_TRUE(seen);
    }
}

TEST_F(Lasers, PressCountOpensOneDirectionPerTenPresses)
{
    struct Row {
        std::int32_t count;
        std::set<Direction> open;
    };
    const Row rows[] = {
        {0, {Direction::Right}},
        {9, {Direction::Right}},
        {10, {Direction::Right, Direction::Up}},
        {19, {Direction::Right, Direction::Up}},
        {20, {Direction::Right, Direction::Up, Direction::Down}},
        {29, {Direction::Right, Direction::Up, Direction::Down}},
        {30, {Direction::Right, Direction::Up, Direction::Down, Direction::Left}},
        {1000, {Direction::Right, Direction::Up, Direction::Down, Direction::Left}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "presses before: " << row.count);
        button_manager::buttons_pressed_count = row.count;
        std::set<Direction> drawn;
        for (int i = 0; i < 300; ++i) {
            laser_manager::reset();
            // Exactly one draw below the number of open directions.
            random::Xoshiro256pp expected = random::prng;
            const Direction pick = pick_order[expected.intRangeLessThan<std::int32_t>(0, std::int32_t(row.open.size()))];
            laser_manager::spawnLaser(team::Team::red);
            ASSERT_EQ(random::prng, expected);
            ASSERT_EQ(laser_manager::lasers[0].direction, pick);
            drawn.insert(pick);
        }
        EXPECT_EQ(drawn, row.open);
    }
}

TEST_F(Lasers, PressWithAllBeamsInFlightFiresNothingButCounts)
{
    button::Button& button = button_manager::buttons[14];
    for (int i = 0; i < 20; ++i) button_manager::onButtonPress(&button);
    ASSERT_EQ(aliveLasers(), 20);
    ASSERT_EQ(button_manager::buttons_pressed_count, 20);

    std::map<int, math::v3> before;
    for (int i = 0; i < 20; ++i) before[i] = laser_manager::lasers[i].entity->position;

    // The 21st press, through the button itself.
    button.activate(true);
    const random::Xoshiro256pp generator = random::prng;
    place(player_manager::player2, button.entity->position);
    button_manager::checkButtonPreses(&player_manager::player1, &player_manager::player2);

    EXPECT_EQ(random::prng, generator) << "no number may be drawn without a free beam";
    EXPECT_EQ(button_manager::buttons_pressed_count, 21);
    EXPECT_FALSE(button.active);
    EXPECT_TRUE(sameColor(colorOf(button), test_base_color));
    EXPECT_EQ(aliveLasers(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(laser_manager::lasers[i].entity->position, before[i]);

    // Once beams end, the next press takes the lowest free slot.
    laser_manager::lasers[12].kill();
    laser_manager::lasers[7].kill();
    button_manager::onButtonPress(&button);
    EXPECT_TRUE(laser_manager::lasers[7].alive);
    EXPECT_FALSE(laser_manager::lasers[12].alive);
    EXPECT_EQ(laser_manager::lasers[7].time_since_spawn, 0.0);
    EXPECT_EQ(button_manager::buttons_pressed_count, 22);
}

TEST_F(Lasers, SweepIsQuadraticInTime)
{
    Laser& beam = laser_manager::lasers[0];
    beam.spawn(game::platform1_pos, Direction::Right);
    beam.update(1.5);
    EXPECT_DOUBLE_EQ(beam.entity->position.x, -12.5 + 3.0);  // a quarter of the way after half the time
    EXPECT_EQ(beam.entity->position.y, 0.25);
    EXPECT_EQ(beam.entity->position.z, -0.5);
    beam.update(0.75);
    EXPECT_DOUBLE_EQ(beam.entity->position.x, -12.5 + 12.0 * 0.75 * 0.75);
}

TEST_F(Lasers, BeamIsTestedInTheFrameItReachesItsEndAndGoneTheNext)
{
    const double frame_times[] = {1.0 / 60.0, 1.0 / 30.0, 0.07, 0.1, 0.15};
    for (const double dt : frame_times) {
        SCOPED_TRACE(::testing::Message() << "dt = " << dt);
        Laser& beam = laser_manager::lasers[0];
        place(player_manager::player2, {6.0, 0.0, 0.0});

        // A red press: the beam sweeps blue's platform from -12.5 toward -0.5.
        // First pass: where is it in the frame in which its time runs out?
        auto sweepToTheEnd = [&] {
            laser_manager::reset();
            beam.spawn(game::platform1_pos, Direction::Right);
            int frames = 0;
            while (beam.time_since_spawn < beam.travel_time) {
                EXPECT_LT(beam.entity->position.x, beam.end_position.x) << "ended early";
                laser_manager::updateLasers(dt);
                if (++frames > 10000) break;
            }
        };
        place(player_manager::player1, {-12.0, 3.0, 0.0});  // out of reach
        sweepToTheEnd();
        const double last_x = beam.entity->position.x;

        EXPECT_TRUE(beam.alive);
        EXPECT_TRUE(beam.entity->is_being_drawn);
        const double overshoot = last_x - beam.end_position.x;
        EXPECT_GE(overshoot, 0.0);
        EXPECT_LT(overshoot, 1.23);
        EXPECT_LE(overshoot, 12.0 * (std::pow((beam.travel_time + dt) / beam.travel_time, 2) - 1.0));

        // Second pass with a player standing where that frame puts the beam:
        // the frame's test already counts it.
        place(player_manager::player1, {last_x, 0.0, 0.0});
        sweepToTheEnd();
        EXPECT_TRUE(player_manager::player1.hit_state);

        // The next frame retires it before moving: no test, no contact.
        laser_manager::updateLasers(dt);
        EXPECT_FALSE(beam.alive);
        EXPECT_FALSE(beam.entity->is_being_drawn);
        EXPECT_EQ(beam.entity->position, beam.start_position);
        EXPECT_EQ(beam.time_since_spawn, 0.0);
        EXPECT_FALSE(player_manager::player1.hit_state);
    }
}

TEST_F(Lasers, LargestFrameTimeOvershootsByLessThanTheBound)
{
    Laser& beam = laser_manager::lasers[0];
    beam.spawn(game::platform1_pos, Direction::Right);
    // 3.15 s in one step: the worst case for dt = 0.15 right before the end.
    beam.time_since_spawn = 3.0 - 1e-12;
    beam.update(0.15);
    const double overshoot = beam.entity->position.x - beam.end_position.x;
    EXPECT_GT(overshoot, 1.2);
    EXPECT_LT(overshoot, 1.23);
    EXPECT_TRUE(beam.alive);
}

TEST_F(Lasers, OnlyFeetAboveTheBeamEscape)
{
    struct Row {
        double feet_y;
        bool hit;
    };
    const Row rows[] = {{0.0, true}, {0.2, true}, {0.37, true}, {0.38, false}, {1.5, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "feet at " << row.feet_y);
        laser_manager::reset();
        laser_manager::lasers[0].spawn(game::platform1_pos, Direction::Right);
        bool touched = false;
        for (int frame = 0; frame < 400 && laser_manager::lasers[0].alive; ++frame) {
            // Held at this height (and anywhere along the beam) for the whole sweep.
            place(player_manager::player1, {-6.0, row.feet_y, 5.25});
            laser_manager::updateLasers(1.0 / 60.0);
            touched = touched || player_manager::player1.hit_state;
        }
        EXPECT_EQ(touched, row.hit);
    }
}

// Holds an armed beam still at `where`: with its start and end equal the end
// test never fires and every update puts it back on the same spot.
void park(Laser& beam, Direction direction, math::v3 where)
{
    beam.spawn(where, direction);
    beam.start_position = beam.entity->position = beam.end_position = {where.x, 0.25, where.z};
}

TEST_F(Lasers, OneContactFlagPerPlayerAcrossBeams)
{
    place(player_manager::player1, {-6.0, 0.0, 0.0});
    place(player_manager::player2, {6.0, 0.0, 0.0});
    const math::v3 on_player{-6.0, 0.0, 0.0};
    const math::v3 away{-10.0, 0.0, 0.0};  // a beam lying along z is dodged only along x

    // Per frame: where beams A (slot 3, Right) and B (slot 9, Right) stand.
    struct Frame {
        bool a_on, b_on;
        bool contact;
        int lives_lost;  // since the start, for player 1
    };
    const Frame frames[] = {
        {true, true, true, 1},    // two beams in one frame: one contact
        {false, true, true, 1},   // handed over from one beam to the next
        {true, false, true, 1},
        {false, false, false, 1}, // a gap
        {false, true, true, 2},   // a new contact
    };
    Laser& a = laser_manager::lasers[3];
    Laser& b = laser_manager::lasers[9];
    player_manager::player2.hit_state = true;  // cleared by the call with false
    for (const Frame& frame : frames) {
        park(a, Direction::Right, frame.a_on ? on_player : away);
        park(b, Direction::Right, frame.b_on ? on_player : away);
        laser_manager::updateLasers(1.0 / 60.0);
        EXPECT_EQ(player_manager::player1.hit_state, frame.contact);
        EXPECT_EQ(player_manager::player1.lives, 3 - frame.lives_lost);
        EXPECT_FALSE(player_manager::player2.hit_state);
        EXPECT_EQ(player_manager::player2.lives, 3);
    }
}

TEST_F(Lasers, ResetHidesEveryBeamAndKeepsPositions)
{
    for (int i = 0; i < 5; ++i) laser_manager::spawnLaser(i % 2 ? team::Team::red : team::Team::blue);
    laser_manager::updateLasers(0.5);
    const math::v3 where = laser_manager::lasers[2].entity->position;
    laser_manager::reset();
    EXPECT_EQ(aliveLasers(), 0);
    for (const Laser& beam : laser_manager::lasers) EXPECT_FALSE(beam.entity->is_being_drawn);
    EXPECT_EQ(laser_manager::lasers[2].entity->position, where);
    // A beam that is not alive neither moves nor hits.
    place(player_manager::player1, where.subv({0.0, 0.25, 0.0}));
    laser_manager::updateLasers(0.5);
    EXPECT_EQ(laser_manager::lasers[2].entity->position, where);
    EXPECT_FALSE(player_manager::player1.hit_state);
}

}  // namespace
}  // namespace tarvok::testing
