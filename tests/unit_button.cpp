/*
 * Checks buttons at two levels. Single Button objects are driven through press() and activate()
 * against a state table of idle, stood on and armed, with countFire counting callback calls. The
 * button_manager tests then cover the 24-button layout, which player's feet press which button,
 * press counting and laser spawning, lowest-active lookup, the random activation delay, and the
 * activation loop with its reset. Tests that depend on random draws either seed random::prng or
 * read a copy of it to predict the exact values the code will draw.
 */
#include "support/round_fixture.h"

#include "button.h"
#include "button_manager.h"
#include "laser.h"
#include "laser_manager.h"
#include "random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

namespace tarvok::testing {
namespace {

using button::Button;

class Buttons : public RoundFixture {};

// ------------------------------------------------------------ one button

int fired = 0;
// This is the callback given to every Button::init here; tests set fired to 0 right before the
// calls they measure.
void countFire(Button*) { ++fired; }

// idle is neither active nor pressed, stood_on is pressed only, and armed is active only; each
// Event maps to press(true/false) or activate(true/false) in apply().
enum class State { idle, stood_on, armed };
enum class Event { test_true, test_false, arm, disarm };

// Brings a fresh button into `state` through its own operations.
Button makeButton(entity::Entity* entity, State state)
{
    Button button = Button::init(entity, countFire, team::Team::red);
    // Pressing an inactive button fires nothing, so this reaches stood_on without touching fired.
    if (state == State::stood_on) button.press(true);
    if (state == State::armed) button.activate(true);
    return button;
}

void apply(Button& button, Event event)
{
    switch (event) {
    case Event::test_true: button.press(true); break;
    case Event::test_false: button.press(false); break;
    case Event::arm: button.activate(true); break;
    case Event::disarm: button.activate(false); break;
    }
}

// Fires happen in exactly two rows: stepping onto an armed button, and arming a button already
// stood on. Both end stood on and no longer active. Disarming while stood on changes nothing, and
// re-arming an armed button fires nothing.
TEST_F(Buttons, StateTable)
{
    struct Row {
        State from;
        Event event;
        int fires;
        State to;
    };
    const Row rows[] = {
        {State::idle, Event::test_true, 0, State::stood_on},
        {State::idle, Event::test_false, 0, State::idle},
        {State::idle, Event::arm, 0, State::armed},
        {State::idle, Event::disarm, 0, State::idle},
        {State::armed, Event::test_true, 1, State::stood_on},
        {State::armed, Event::test_false, 0, State::armed},
        {State::armed, Event::arm, 0, State::armed},
        {State::armed, Event::disarm, 0, State::idle},
        {State::stood_on, Event::test_true, 0, State::stood_on},
        {State::stood_on, Event::test_false, 0, State::idle},
        {State::stood_on, Event::arm, 1, State::stood_on},
        {State::stood_on, Event::disarm, 0, State::stood_on},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "from " << int(row.from) << " event " << int(row.event));
        entity::Entity& entity = button_entities[0];
        Button button = makeButton(&entity, row.from);
        fired = 0;
        apply(button, row.event);
        EXPECT_EQ(fired, row.fires);
        EXPECT_EQ(button.active, row.to == State::armed);
        EXPECT_EQ(button.pressed, row.to == State::stood_on);
        // Grey only while armed; a fired button is back in its own colour.
        EXPECT_TRUE(sameColor(colorOf(button), row.to == State::armed ? GRAY : test_base_color));
        // Every row reuses button_entities[0]; disarming puts that entity back in its base colour
        // before the next row.
        button.activate(false);
    }
}

TEST_F(Buttons, BaseColourIsTheModelsFirstDiffuseColour)
{
    const Button button = Button::init(&button_entities[3], countFire, team::Team::blue);
    // init also sets a 1 × 0.2 × 1 body, grey as the active colour, and all three state flags
    // false.
    EXPECT_TRUE(sameColor(button.base_color, test_base_color));
    EXPECT_TRUE(sameColor(button.active_color, GRAY));
    EXPECT_EQ(button.body, (math::v3{1.0, 0.2, 1.0}));
    EXPECT_FALSE(button.active || button.pressed || button.previous_pressed_state);
}

// The height follows the test of the previous call. The second frame tests true yet stays at 0.1,
// the third sinks to -0.08, and rising waits one frame in the same way.
TEST_F(Buttons, SinksAndRisesOneFrameLate)
{
    Button button = Button::init(&button_entities[0], countFire, team::Team::blue);
    const struct {
        bool test;
        double y_after;
    } frames[] = {{false, 0.1}, {true, 0.1}, {true, -0.08}, {true, -0.08}, {false, -0.08}, {false, 0.1}};
    for (const auto& frame : frames) {
        button.press(frame.test);
        EXPECT_EQ(button.entity->position.y, frame.y_after);
    }
}

TEST_F(Buttons, StandingStillPressesOnceButEachArmingFiresAgain)
{
    Button button = Button::init(&button_entities[0], countFire, team::Team::blue);
    fired = 0;
    button.activate(true);
    // Firing clears active, so four of the five presses find nothing to fire.
    for (int i = 0; i < 5; ++i) button.press(true);
    EXPECT_EQ(fired, 1);
    // Arming while stood on fires at once (count 2); the press in between finds the button
    // inactive, and arming again fires (count 3).
    button.activate(true);
    button.press(true);
    button.activate(true);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(button.active);
    // Stepping off and on again over an inactive button fires nothing.
    button.press(false);
    button.press(true);
    EXPECT_EQ(fired, 3);
}

// ------------------------------------------------------------ the manager

TEST_F(Buttons, LayoutAroundBothSpawnPoints)
{
    // These are blue's 12 (x, z) offsets. Red's buttons 12–23 use the same offsets shifted by +12
    // on x, and every button sits at y 0.1.
    const double expected[12][2] = {{-8, 0}, {-8, -2}, {-8, 2}, {-4, -2}, {-4, 2}, {-6, 2},
                                    {-4, 0}, {-6, -2}, {-6, -4}, {-10, 0}, {-2, 0}, {-6, 4}};
    for (std::size_t i = 0; i < 24; ++i) {
        const math::v3 p = button_manager::buttonPosition(i);
        const double shift = i < 12 ? 0.0 : 12.0;
        EXPECT_EQ(p, (math::v3{expected[i % 12][0] + shift, 0.1, expected[i % 12][1]})) << "button " << i;
        EXPECT_EQ(button_manager::buttons[i].team, i < 12 ? team::Team::blue : team::Team::red);
    }
}

TEST_F(Buttons, ActivationUnderAStandingPlayerFiresAtOnce)
{
    button::Button& button = button_manager::buttons[17];
    // Subtracting 0.1 puts player2's feet at y 0 under the raised button's centre.
    place(player_manager::player2, button.entity->position.subv({0.0, 0.1, 0.0}));
    button_manager::checkButtonPreses(&player_manager::player1, &player_manager::player2);
    ASSERT_TRUE(button.pressed);

    for (int round = 1; round <= 3; ++round) {
        button.activate(true);
        EXPECT_FALSE(button.active);
        EXPECT_TRUE(sameColor(colorOf(button), test_base_color)) << "never shown grey";
        EXPECT_EQ(button_manager::buttons_pressed_count, round);
        EXPECT_EQ(aliveLasers(), round);
        // Fired by red: the beam sweeps blue's platform.
        EXPECT_LT(laser_manager::lasers[round - 1].end_position.x, 0.0);
        button_manager::checkButtonPreses(&player_manager::player1, &player_manager::player2);
        EXPECT_EQ(button_manager::buttons_pressed_count, round) << "standing on it does not press again";
    }
}

// The rows show that player1 presses only blue and player2 only red. The press square reaches
// between 0.79 and 0.81 from the centre on x and z. The feet limit is about the button's y plus
// 0.4: 0.1 + 0.4 = 0.5 when raised, −0.08 + 0.4 = 0.32 when sunk.
TEST_F(Buttons, PressTestUsesEachTeamsOwnPlayerAndTheButtonsHeight)
{
    struct Row {
        std::size_t button;
        bool use_player1;  // else player 2
        double dx, feet_y, dz;  // dx, dz from the button's centre
        bool sunk;
        bool pressed;
    };
    const Row rows[] = {
        {4, true, 0.0, 0.0, 0.0, false, true},
        {4, false, 0.0, 0.0, 0.0, false, false},  // the other team's player
        {16, false, 0.79, 0.0, -0.79, false, true},  // near the corner of the press square
        {16, false, 0.81, 0.0, 0.0, false, false},
        {16, false, 0.0, 0.0, -0.81, false, false},
        {16, false, 0.0, 0.5, 0.0, false, true},  // jumping over a raised button
        {16, false, 0.0, 0.51, 0.0, false, false},
        {16, false, 0.0, 0.32, 0.0, true, true},  // over a sunk one
        {16, false, 0.0, 0.33, 0.0, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "button " << row.button << " at " << row.dx << "," << row.feet_y << ","
                                          << row.dz << (row.sunk ? " sunk" : " raised"));
        SetUp();
        button::Button& button = button_manager::buttons[row.button];
        // A sunk button is one that was stood on at the last test.
        button.pressed = row.sunk;
        // The sunk state is set directly instead of through two press tests.
        button.entity->position.y = row.sunk ? -0.08 : 0.1;
        const math::v3 centre = button_manager::buttonPosition(row.button);
        player::Player& player = row.use_player1 ? player_manager::player1 : player_manager::player2;
        place(player, {centre.x + row.dx, row.feet_y, centre.z + row.dz});
        button_manager::checkButtonPreses(&player_manager::player1, &player_manager::player2);
        EXPECT_EQ(button.pressed, row.pressed);
    }
}

TEST_F(Buttons, PressSpawnsThenCounts)
{
    // The beam's direction comes from the count before its own press: the
    // first ten presses have Right alone, the 11th has Right and Up. Every
    // press gets a draw that would take Up had two directions been open.
    const auto drawWouldTakeTheSecondDirection = [] {
        for (std::uint64_t seed = 1;; ++seed) {
            random::prng.seed(seed);
            random::Xoshiro256pp probe = random::prng;
            if (probe.intRangeLessThan<std::int32_t>(0, 2) == 1) return;
        }
    };
    // A red button: its team's picks are not mirrored.
    button::Button& button = button_manager::buttons[12];
    for (int press = 1; press <= 11; ++press) {
        drawWouldTakeTheSecondDirection();
        button_manager::onButtonPress(&button);
        EXPECT_EQ(button_manager::buttons_pressed_count, press);
        const laser::Laser::Direction want = press <= 10 ? laser::Laser::Direction::Right : laser::Laser::Direction::Up;
        EXPECT_EQ(laser_manager::lasers[press - 1].direction, want) << "press " << press;
    }
}

// Returns the lowest-indexed active button of the team, or null. Blue is 0–11 and red 12–23, so
// button 5 cannot answer for red.
TEST_F(Buttons, FirstActiveButton)
{
    EXPECT_EQ(button_manager::firstActiveButton(team::Team::red), nullptr);
    button_manager::buttons[5].activate(true);
    EXPECT_EQ(button_manager::firstActiveButton(team::Team::red), nullptr) << "only blue is active";
    EXPECT_EQ(button_manager::firstActiveButton(team::Team::blue), &button_manager::buttons[5]);
    button_manager::buttons[15].activate(true);
    button_manager::buttons[13].activate(true);
    EXPECT_EQ(button_manager::firstActiveButton(team::Team::red), &button_manager::buttons[13]);
    button_manager::buttons[2].activate(true);
    EXPECT_EQ(button_manager::firstActiveButton(team::Team::blue), &button_manager::buttons[2]);
}

// ------------------------------------------------------------ activation timing

TEST_F(Buttons, ActivationDelayShrinksWithRoundTime)
{
    struct Row {
        double t, lo, hi;
    };
    // The lower ends fit 10·2^(−0.15·T); for example, T = 20 gives 10/8 = 1.25. Each upper end is
    // one more than its lower end.
    const Row rows[] = {{0, 10.0, 11.0}, {5, 5.946, 6.946}, {10, 3.536, 4.536},
                        {20, 1.25, 2.25}, {30, 0.442, 1.442}, {60, 0.020, 1.020}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "T = " << row.t);
        double lo = 1e9, hi = -1e9;
        std::set<long> steps;
        for (int i = 0; i < 4000; ++i) {
            const double delay = button_manager::getRandomActivationTime(row.t);
            lo = std::min(lo, delay);
            hi = std::max(hi, delay);
            // Rounding to hundredths collects the distinct steps that k produces across the 4000
            // draws.
            steps.insert(std::lround(delay * 100.0));
        }
        EXPECT_NEAR(lo, row.lo, 0.0006);
        EXPECT_NEAR(hi, row.hi, 0.0006);
        EXPECT_EQ(steps.size(), 101u) << "k spreads the delay in steps of 0.01 s";
    }
    // The end points at T = 0 are exact.
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 4000; ++i) {
        const double delay = button_manager::getRandomActivationTime(0.0);
        lo = std::min(lo, delay);
        hi = std::max(hi, delay);
    }
    EXPECT_EQ(lo, 10.0);
    EXPECT_EQ(hi, 11.0);
}

TEST_F(Buttons, LateInARoundTheDelayCanBeZeroAndFiresNextFrame)
{
    const double late = 400.0;
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 4000; ++i) {
        const double delay = button_manager::getRandomActivationTime(late);
        lo = std::min(lo, delay);
        hi = std::max(hi, delay);
    }
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 1.0);

    // Blue held off. Each pass makes red due, fires it (drawing a new delay),
    // then runs one more frame of dt = 0: only a delay of 0 fires again.
    button_manager::time_until_blue_button_activated = 1e9;
    int zero_delays = 0;
    for (int i = 0; i < 3000; ++i) {
        button_manager::time_since_red_button_activated = button_manager::time_until_red_button_activated;
        button_manager::activationLoop(0.0, late);
        const bool zero = button_manager::time_until_red_button_activated == 0.0;
        // Comparing whole prng states shows whether the second frame drew anything.
        const random::Xoshiro256pp before = random::prng;
        button_manager::activationLoop(0.0, late);
        EXPECT_EQ(random::prng != before, zero) << "pass " << i;
        zero_delays += zero ? 1 : 0;
    }
    // Zero delays come up in only a small share of passes, so this checks only that they occur.
    EXPECT_GT(zero_delays, 5);
}

TEST_F(Buttons, BothTeamsActivateOnTheFirstLoopAfterAResetBlueFirst)
{
    button_manager::buttons[3].activate(true);
    // These are set before reset to show that reset clears both the activity and the count.
    button_manager::buttons_pressed_count = 7;
    button_manager::time_since_red_button_activated = 4.0;
    button_manager::reset();
    for (const button::Button& button : button_manager::buttons) {
        EXPECT_FALSE(button.active);
        EXPECT_TRUE(sameColor(colorOf(button), test_base_color));
    }
    EXPECT_EQ(button_manager::buttons_pressed_count, 0);

    // Draw order: blue's delay, blue's button, red's delay, red's button.
    random::Xoshiro256pp copy = random::prng;
    const int k_blue = copy.intRangeAtMost<int>(-50, 50);
    const std::size_t blue = copy.intRangeAtMost<std::size_t>(0, 11);
    const int k_red = copy.intRangeAtMost<int>(-50, 50);
    const std::size_t red = copy.intRangeAtMost<std::size_t>(12, 23);

    button_manager::activationLoop(0.0, 0.0);
    EXPECT_EQ(random::prng, copy);
    // At T = 0 the delay is 10.5 plus k hundredths, so k = −50 gives 10.0 and k = 50 gives 11.0.
    EXPECT_DOUBLE_EQ(button_manager::time_until_blue_button_activated, 10.5 + k_blue / 100.0);
    EXPECT_DOUBLE_EQ(button_manager::time_until_red_button_activated, 10.5 + k_red / 100.0);
    for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(button_manager::buttons[i].active, i == blue || i == red) << i;
}

TEST_F(Buttons, ALongFrameActivatesOneButtonPerTeam)
{
    // The first loop arms one button per team; all are then disarmed, so the count below sees only
    // the long frame's work.
    button_manager::activationLoop(0.0, 0.0);
    for (button::Button& button : button_manager::buttons) button.activate(false);
    button_manager::activationLoop(500.0, 10.0);
    int blue = 0, red = 0;
    for (std::size_t i = 0; i < 24; ++i) (i < 12 ? blue : red) += button_manager::buttons[i].active ? 1 : 0;
    EXPECT_EQ(blue, 1);
    EXPECT_EQ(red, 1);
    EXPECT_EQ(button_manager::time_since_blue_button_activated, 0.0) << "the excess is dropped";
    EXPECT_EQ(button_manager::time_since_red_button_activated, 0.0);
}

TEST_F(Buttons, ResetLeavesAStoodOnButtonSunkUntilTheNextTest)
{
    button::Button& button = button_manager::buttons[0];
    place(player_manager::player1, button.entity->position);
    // The first test marks the button pressed and the second sinks it, since the height follows
    // the previous test.
    button_manager::checkButtonPreses(&player_manager::player1, &player_manager::player2);
    button_manager::checkButtonPreses(&player_manager::player1, &player_manager::player2);
    ASSERT_EQ(button.entity->position.y, -0.08);
    button_manager::reset();
    EXPECT_FALSE(button.pressed);
    EXPECT_EQ(button.entity->position.y, -0.08);
    // Still standing there: an inactive button, nothing fires.
    button_manager::checkButtonPreses(&player_manager::player1, &player_manager::player2);
    EXPECT_EQ(button.entity->position.y, 0.1);
    EXPECT_TRUE(button.pressed);
    EXPECT_EQ(button_manager::buttons_pressed_count, 0);
}

}  // namespace
}  // namespace tarvok::testing
