// Whole rounds of the real game under the scenario driver: fixed time step,
// keys injected as a player would press them.
#include "support/driver.h"
#include "support/raylib_spy.h"

#include "bot.h"
#include "button_manager.h"
#include "game.h"
#include "input_manager.h"
#include "laser_manager.h"
#include "player_manager.h"
#include "state_manager.h"
#include "states/gameplay.h"
#include "states/main_menu.h"
#include "states/pause.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tarvok::test {
namespace {

using player_manager::player1;
using player_manager::player2;

bool joined(std::size_t slot) { return input_manager::players_joined[slot]; }

bool gameOver()
{
    return input_manager::allPlayersJoined() && player1.isAlive() != player2.isAlive();
}

int liveBeams()
{
    int n = 0;
    for (const laser::Laser& beam : laser_manager::lasers) n += beam.alive ? 1 : 0;
    return n;
}

// Drawing a frame of the lit, shadowed scene costs about a tenth of a second
// on the software renderer, so long stretches of a round run the game's
// update alone and draw only now and then. Keys are pressed in drawn frames:
// raylib advances its key edges at the end of a drawn frame.
class Round {
public:
    static constexpr int draw_every = 60;  // frames

    explicit Round(Driver& driver) : driver_(driver) {}

    // One frame: drawn when asked (or every draw_every frames), else update only.
    void frame(bool draw = false)
    {
        if (draw || ++since_draw_ >= draw_every) {
            driver_.step();
            since_draw_ = 0;
        } else {
            game::update(Driver::kFrameSeconds);
        }
    }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i) frame();
    }

    // Pressed in one drawn frame, released in the next.
    void tap(std::initializer_list<int> keys)
    {
        for (const int key : keys) driver_.tapKey(key);
        driver_.step();
        driver_.step();
        since_draw_ = 0;
    }

private:
    Driver& driver_;
    int since_draw_ = 0;
};

// Holds the arrow keys of keyboard set B so that player 2 walks onto the
// first active red button (one key per axis, as a person would).
class ArrowSteering {
public:
    explicit ArrowSteering(Driver& driver) : driver_(driver) {}

    // Returns whether a key changed (it takes effect in the next drawn frame).
    bool steer(const player::Player& player)
    {
        int want_x = 0, want_z = 0;
        if (const button::Button* target = button_manager::firstActiveButton(player.team)) {
            const math::v3 d = target->entity->position.subv(player.entity->position);
            want_x = d.x < -dead_zone ? -1 : (d.x > dead_zone ? 1 : 0);
            want_z = d.z < -dead_zone ? -1 : (d.z > dead_zone ? 1 : 0);
        }
        bool changed = hold(KEY_LEFT, want_x < 0);
        changed |= hold(KEY_RIGHT, want_x > 0);
        changed |= hold(KEY_UP, want_z < 0);
        changed |= hold(KEY_DOWN, want_z > 0);
        return changed;
    }

private:
    static constexpr double dead_zone = 0.3;

    bool hold(int key, bool down)
    {
        if (down == held_.contains(key)) return false;
        if (down) {
            driver_.keyDown(key);
            held_.insert(key);
        } else {
            driver_.keyUp(key);
            held_.erase(key);
        }
        return true;
    }

    Driver& driver_;
    std::set<int> held_;
};

TEST(RoundScenario, LocalRoundEndsWhenPlayerOneIsOutOfLivesAndRRestarts)
{
    Driver driver;
    Round round(driver);
    states::main_menu::onLocalClick();
    round.frame(true);
    ASSERT_EQ(state_manager::current_state, state_manager::GameState::gameplay);
    EXPECT_FALSE(joined(0));
    EXPECT_FALSE(joined(1));

    // Both join in one frame: Space takes slot 1 (set A), K slot 2 (set B).
    round.tap({KEY_SPACE, KEY_K});
    ASSERT_TRUE(joined(0) && joined(1));
    EXPECT_EQ(input_manager::player_controller_indices[0], input_manager::keyboard_set_a);
    EXPECT_EQ(input_manager::player_controller_indices[1], input_manager::keyboard_set_b);
    EXPECT_EQ(player1.lives, 3);
    EXPECT_EQ(player2.lives, 3);
    // The first frame with both slots joined arms one button of each team.
    EXPECT_NE(button_manager::firstActiveButton(team::Team::blue), nullptr);
    EXPECT_NE(button_manager::firstActiveButton(team::Team::red), nullptr);

    // R while both are alive does nothing.
    round.frames(30);
    const double clock_before_r = states::gameplay::time_since_round_start;
    round.tap({KEY_R});
    EXPECT_TRUE(joined(0) && joined(1));
    EXPECT_GT(states::gameplay::time_since_round_start, clock_before_r);

    // Player 2 walks to its buttons; player 1 never touches a key.
    ArrowSteering steering(driver);
    const math::v3 player1_home = player1.entity->position;
    int frames = 0;
    int lives_seen = 3;
    double clock_before_frame = 0.0;
    double red_timer_before_frame = 0.0;
    while (!gameOver() && frames < 60 * 120) {
        clock_before_frame = states::gameplay::time_since_round_start;
        red_timer_before_frame = button_manager::time_since_red_button_activated;
        round.frame(steering.steer(player2));
        ++frames;
        ASSERT_LE(player1.lives, lives_seen) << "lives only go down";
        lives_seen = player1.lives;
        ASSERT_EQ(player2.lives, 3) << "nobody fires at player 2";
    }
    ASSERT_TRUE(gameOver()) << "player 1 still has " << player1.lives << " lives after " << frames << " frames";
    EXPECT_EQ(player1.lives, 0);
    EXPECT_FALSE(player1.entity->is_being_drawn);
    EXPECT_EQ(player1.time_since_last_hit, 99.0f);
    EXPECT_EQ(player1.entity->position.x, player1_home.x);
    EXPECT_EQ(player1.entity->position.z, player1_home.z);
    EXPECT_GE(button_manager::buttons_pressed_count, 3);
    // The frame of the last hit is already game over: it neither advances the
    // round clock nor arms buttons.
    EXPECT_EQ(states::gameplay::time_since_round_start, clock_before_frame);
    EXPECT_EQ(button_manager::time_since_red_button_activated, red_timer_before_frame);
    round.frame(true);  // the game-over screen is drawn

    // Game over: the round clock and the activations stand still, the
    // survivor still moves.
    driver.keyUp(KEY_UP);
    driver.keyUp(KEY_DOWN);
    driver.keyUp(KEY_RIGHT);
    driver.keyDown(KEY_LEFT);
    round.frame(true);
    const double clock = states::gameplay::time_since_round_start;
    const double red_timer = button_manager::time_since_red_button_activated;
    const math::v3 p2_before = player2.entity->position;
    round.frames(20);
    driver.keyUp(KEY_LEFT);
    round.frame(true);
    EXPECT_EQ(states::gameplay::time_since_round_start, clock);
    EXPECT_EQ(button_manager::time_since_red_button_activated, red_timer);
    EXPECT_LT(player2.entity->position.x, p2_before.x);
    EXPECT_TRUE(gameOver());

    // R resets everything and frees both slots.
    round.tap({KEY_R});
    EXPECT_FALSE(joined(0));
    EXPECT_FALSE(joined(1));
    EXPECT_EQ(player1.lives, 3);
    EXPECT_EQ(player2.lives, 3);
    EXPECT_EQ(player1.entity->position, player_manager::player1_spawn);
    EXPECT_EQ(player2.entity->position, player_manager::player2_spawn);
    EXPECT_FALSE(player1.entity->is_being_drawn);
    EXPECT_FALSE(player2.entity->is_being_drawn);
    EXPECT_EQ(liveBeams(), 0);
    EXPECT_EQ(button_manager::firstActiveButton(team::Team::blue), nullptr);
    EXPECT_EQ(button_manager::firstActiveButton(team::Team::red), nullptr);
    EXPECT_EQ(button_manager::buttons_pressed_count, 0);
    EXPECT_EQ(states::gameplay::time_since_round_start, 0.0);

    // Nothing runs until both have joined again; the first to press takes slot 1.
    round.frames(30);
    EXPECT_EQ(states::gameplay::time_since_round_start, 0.0);
    EXPECT_EQ(button_manager::firstActiveButton(team::Team::red), nullptr);
    round.tap({KEY_K});
    EXPECT_TRUE(joined(0));
    EXPECT_FALSE(joined(1));
    EXPECT_EQ(input_manager::player_controller_indices[0], input_manager::keyboard_set_b);
}

TEST(RoundScenario, BotPressesRedButtonsAndFiresAtAnIdlePlayerOne)
{
    Driver driver;
    Round round(driver);
    states::main_menu::onBotClick();
    round.frame(true);
    ASSERT_TRUE(player_manager::bot.active);
    EXPECT_FALSE(joined(0));
    EXPECT_TRUE(joined(1));

    // Until player 1 joins nothing happens, and player 2 does not move.
    round.frames(60);
    EXPECT_EQ(states::gameplay::time_since_round_start, 0.0);
    EXPECT_EQ(player2.entity->position, (math::v3{6.0, 0.0, 0.0}));
    EXPECT_EQ(player_manager::bot.target_button, nullptr);

    round.tap({KEY_SPACE});
    ASSERT_TRUE(joined(0));

    // Every press of the round must be player 2 standing on a red button.
    std::array<bool, laser_manager::max_lasers> was_alive{};
    int presses_seen = 0;
    int presses_on_red_by_bot = 0;
    int beams_at_blue = 0;
    int beams_at_red = 0;
    int frames = 0;
    while (!gameOver() && frames < 60 * 120) {
        round.frame();
        ++frames;
        if (button_manager::buttons_pressed_count > presses_seen) {
            const int new_presses = button_manager::buttons_pressed_count - presses_seen;
            presses_seen = button_manager::buttons_pressed_count;
            bool on_red_button = false;
            for (std::size_t i = 12; i < button_manager::button_count; ++i) {
                const math::v3 d = button_manager::buttons[i].entity->position.subv(player2.entity->position);
                on_red_button = on_red_button || (std::fabs(d.x) <= 0.8 && std::fabs(d.z) <= 0.8);
            }
            if (on_red_button) presses_on_red_by_bot += new_presses;
        }
        for (std::size_t i = 0; i < laser_manager::max_lasers; ++i) {
            const laser::Laser& beam = laser_manager::lasers[i];
            if (beam.alive && !was_alive[i]) (beam.end_position.x < 0.0 ? beams_at_blue : beams_at_red) += 1;
            was_alive[i] = beam.alive;
        }
        ASSERT_TRUE(player2.disable_input) << "the bot keeps player 2's controller off";
    }
    ASSERT_TRUE(gameOver()) << "player 1 still has " << player1.lives << " lives after " << frames << " frames";
    EXPECT_EQ(player1.lives, 0);
    EXPECT_GT(player2.lives, 0);
    EXPECT_GE(presses_seen, 3);
    EXPECT_EQ(presses_on_red_by_bot, presses_seen) << "player 1 pressed nothing";
    EXPECT_GE(beams_at_blue, 3);
    EXPECT_EQ(beams_at_red, 0);

    // R frees slot 1 only: the bot keeps slot 2 and stands on the floor.
    round.tap({KEY_R});
    EXPECT_FALSE(joined(0));
    EXPECT_TRUE(joined(1));
    EXPECT_TRUE(player_manager::bot.active);
    EXPECT_EQ(player2.entity->position, (math::v3{6.0, 0.0, 0.0}));
    EXPECT_TRUE(player2.force_jump);
    EXPECT_TRUE(player2.disable_input);
    EXPECT_EQ(player1.lives, 3);
}

TEST(RoundScenario, BothPlayersDyingInOneFrameIsNoGameOver)
{
    Driver driver;
    Round round(driver);
    states::main_menu::onLocalClick();
    round.frame(true);
    round.tap({KEY_SPACE, KEY_K});
    round.frames(40);  // both land on the floor at their spawn points
    ASSERT_TRUE(input_manager::allPlayersJoined());
    ASSERT_TRUE(player1.is_grounded && player2.is_grounded);

    // One life each, and two mirrored beams that reach both in the same frame.
    player1.lives = 1;
    player2.lives = 1;
    laser_manager::lasers[0].spawn(game::platform1_pos, laser::Laser::Direction::Right);
    laser_manager::lasers[1].spawn(game::platform2_pos, laser::Laser::Direction::Left);
    int frames = 0;
    while (player1.isAlive() && player2.isAlive() && frames < 400) {
        round.frame();
        ++frames;
    }
    EXPECT_FALSE(player1.isAlive());
    EXPECT_FALSE(player2.isAlive());

    // The round runs on: the clock advances, buttons still arm, R is not read.
    const double clock = states::gameplay::time_since_round_start;
    round.tap({KEY_R});
    round.frames(60 * 12);
    EXPECT_GT(states::gameplay::time_since_round_start, clock + 11.0);
    EXPECT_TRUE(input_manager::allPlayersJoined());
    EXPECT_EQ(player1.lives, 0);
    EXPECT_EQ(player2.lives, 0);
    EXPECT_FALSE(gameOver());
    EXPECT_NE(button_manager::firstActiveButton(team::Team::red), nullptr);

    // The way out is the pause screen's "MAIN MENU"; the next game from the
    // main menu gives both players their lives back, so joining it is no
    // game over.
    round.tap({KEY_ESCAPE});
    ASSERT_EQ(state_manager::current_state, state_manager::GameState::pause);
    states::pause::onMainMenuClick();
    round.frame(true);
    states::main_menu::onLocalClick();
    round.frame(true);
    round.tap({KEY_SPACE, KEY_K});
    ASSERT_TRUE(input_manager::allPlayersJoined());
    EXPECT_EQ(player1.lives, 3);
    EXPECT_EQ(player2.lives, 3);
    round.frames(30);
    EXPECT_FALSE(gameOver());
    EXPECT_GT(states::gameplay::time_since_round_start, 0.0);
}

TEST(RoundScenario, BotTimingOfOneButton)
{
    Driver driver;
    Round round(driver);
    states::main_menu::onBotClick();
    round.frame(true);
    round.tap({KEY_SPACE});
    round.frames(60);  // player 1 joined; the bot's forced first jump is over
    ASSERT_TRUE(player2.is_grounded);

    // The bot back at its spawn point, off every button, with nothing to do
    // (it may have walked to the button armed when player 1 joined).
    for (button::Button& button : button_manager::buttons) button.activate(false);
    player_manager::bot.target_button = nullptr;
    player2.velocity.x = player2.velocity.z = 0.0;
    player2.entity->position = {6.0, 0.0, 0.0};
    round.frame();
    for (const button::Button& button : button_manager::buttons) ASSERT_FALSE(button.pressed);

    // Only two red buttons armed: 13 at (4, -2) and 20 at (6, -4).
    button::Button& first = button_manager::buttons[13];
    button::Button& second = button_manager::buttons[20];
    first.activate(true);
    second.activate(true);

    // Walk until the press.
    int frames = 0;
    while (first.active && frames < 300) {
        round.frame();
        ++frames;
    }
    ASSERT_FALSE(first.active);
    ASSERT_TRUE(second.active);
    EXPECT_EQ(player_manager::bot.target_button, &first) << "pressed in the frame the bot still aims at it";

    // Frame 1: moves once more with the old velocity, then drops the target.
    math::v3 before = player2.entity->position;
    round.frame();
    EXPECT_NE(player2.entity->position.x, before.x);
    EXPECT_EQ(player_manager::bot.target_button, nullptr);
    EXPECT_EQ(player2.velocity.x, 0.0);
    EXPECT_EQ(player2.velocity.z, 0.0);

    // Frame 2: stands; picks the next target, no velocity yet.
    before = player2.entity->position;
    round.frame();
    EXPECT_EQ(player2.entity->position.x, before.x);
    EXPECT_EQ(player2.entity->position.z, before.z);
    EXPECT_EQ(player_manager::bot.target_button, &second);
    EXPECT_EQ(player2.velocity.x, 0.0);
    EXPECT_EQ(player2.velocity.z, 0.0);

    // Frame 3: still stands; writes the raw offset to the target.
    before = player2.entity->position;
    round.frame();
    EXPECT_EQ(player2.entity->position.x, before.x);
    EXPECT_EQ(player2.entity->position.z, before.z);
    const math::v3 d = second.entity->position.subv(player2.entity->position);
    EXPECT_EQ(player2.velocity.x, d.x);
    EXPECT_EQ(player2.velocity.z, d.z);

    // Frame 4: walks toward it at full speed.
    before = player2.entity->position;
    round.frame();
    const math::v3 moved = player2.entity->position.subv(before);
    EXPECT_NEAR(std::hypot(moved.x, moved.z), 4.0 * Driver::kFrameSeconds, 1e-9);
    EXPECT_GT(moved.x * d.x + moved.z * d.z, 0.0);
}

// Pixels of the screen's text colour (raylib's BLUE) in a band of rows at the
// left edge, where the screen writes its lines.
int bluePixelsInLine(const Driver& driver, int top)
{
    constexpr int line_height = 20;
    constexpr int line_width = 300;
    constexpr int tolerance = 12;
    int n = 0;
    for (int y = top; y < top + line_height; ++y) {
        for (int x = 0; x < line_width; ++x) {
            const Color c = driver.pixel(x, y);
            if (std::abs(c.r - 0) <= tolerance && std::abs(c.g - 121) <= tolerance && std::abs(c.b - 241) <= tolerance)
                ++n;
        }
    }
    return n;
}

TEST(RoundScenario, ScreenShowsPromptsThenLivesThenGameOverUnderTheOverlay)
{
    Driver driver;
    Round round(driver);
    states::main_menu::onLocalClick();
    round.frame(true);

    // The texts the screen draws (in order, with their rows), and that they
    // show in those rows and nowhere else.
    using Lines = std::vector<std::pair<std::string, int>>;
    auto expectLines = [&](const Lines& expected, const char* what) {
        SCOPED_TRACE(what);
        spy::reset();
        spy::recordDraws(true);
        driver.stepAndCapture();
        spy::recordDraws(false);
        Lines drawn;
        for (const spy::DrawnText& text : spy::textsDrawn()) {
            drawn.emplace_back(text.text, text.y);
            EXPECT_EQ(text.x, 0);
            EXPECT_EQ(text.size, 20);
            EXPECT_TRUE(text.color.r == 0 && text.color.g == 121 && text.color.b == 241 && text.color.a == 255);
        }
        EXPECT_EQ(drawn, expected);
        for (const int row : {0, 30, 60}) {
            const bool line_there = std::any_of(expected.begin(), expected.end(), [row](const auto& line) {
                return line.second == row;
            });
            EXPECT_EQ(bluePixelsInLine(driver, row) > 0, line_there) << "row " << row;
        }
    };

    expectLines({{"player 1: jump to join", 0}, {"player 2: jump to join", 30}}, "both prompts");
    round.tap({KEY_SPACE});
    expectLines({{"player 2: jump to join", 30}}, "only player 2's prompt");
    round.tap({KEY_K});
    expectLines({{"player 1 lives: 3", 0}, {"player 2 lives: 3", 30}}, "both lives lines");
    player1.lives = 0;  // exactly one player alive
    expectLines({{"player 1 lives: 0", 0}, {"player 2 lives: 3", 30}, {"game over", 60}}, "game over");

    // A fresh hit on player 1 reddens its half of the screen, text included:
    // the overlay is drawn over the lines.
    player1.lives = 2;
    driver.stepAndCapture();
    const int clear_text = bluePixelsInLine(driver, 0);
    ASSERT_GT(clear_text, 0);
    player1.time_since_last_hit = 0.0f;
    driver.stepAndCapture();
    EXPECT_EQ(bluePixelsInLine(driver, 0), 0);
    const Color corner = driver.pixel(2, 2);
    EXPECT_GT(corner.r, 100) << "the corner is flushed red";
}

TEST(RoundScenario, PauseFreezesTheRoundAfterFinishingItsFrame)
{
    Driver driver;
    Round round(driver);
    states::main_menu::onLocalClick();
    round.frame(true);
    round.tap({KEY_SPACE, KEY_K});
    round.frames(30);
    laser_manager::lasers[5].spawn(game::platform2_pos, laser::Laser::Direction::Up);
    round.frame();

    const math::v3 beam_before = laser_manager::lasers[5].entity->position;
    const double clock_before = states::gameplay::time_since_round_start;
    driver.tapKey(KEY_ESCAPE);
    driver.step();
    EXPECT_EQ(state_manager::current_state, state_manager::GameState::pause);
    // The rest of that frame ran: the beam moved and the clock advanced.
    EXPECT_NE(laser_manager::lasers[5].entity->position, beam_before);
    EXPECT_GT(states::gameplay::time_since_round_start, clock_before);

    const math::v3 beam_paused = laser_manager::lasers[5].entity->position;
    const double clock_paused = states::gameplay::time_since_round_start;
    round.frames(30);
    EXPECT_EQ(laser_manager::lasers[5].entity->position, beam_paused);
    EXPECT_EQ(states::gameplay::time_since_round_start, clock_paused);
    EXPECT_TRUE(laser_manager::lasers[5].entity->is_being_drawn) << "a paused beam stays visible";

    round.tap({KEY_ESCAPE});
    EXPECT_EQ(state_manager::current_state, state_manager::GameState::gameplay);
    round.frames(10);
    EXPECT_GT(states::gameplay::time_since_round_start, clock_paused);
    EXPECT_NE(laser_manager::lasers[5].entity->position, beam_paused);
}

}  // namespace
}  // namespace tarvok::test
