// The game-state machine inside the running game: which screen runs, and what
// each switch does to the round.
#include "button_manager.h"
#include "camera_animator.h"
#include "input_manager.h"
#include "laser_manager.h"
#include "player_manager.h"
#include "state_manager.h"
#include "states/gameplay.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "support/driver.h"
#include "support/raylib_spy.h"

namespace tarvok::test {
namespace {

using state_manager::GameState;

constexpr const char* pause_sound = "assets/audio/pause.wav";
constexpr const char* echo_click = "assets/audio/click_echo.wav";

// A game with both players joined and a round under way: a press counted, a
// beam in flight and the round clock running.
class GameStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        state_manager::switchState(GameState::gameplay);
        driver.tapKey(KEY_SPACE);
        driver.tapKey(KEY_K);
        driver.run(3);
        ASSERT_TRUE(input_manager::allPlayersJoined());
        button_manager::onButtonPress(&button_manager::buttons[0]);
        driver.run(2);
        ASSERT_EQ(button_manager::buttons_pressed_count, 1);
        ASSERT_TRUE(laser_manager::lasers[0].alive);
        ASSERT_GT(states::gameplay::time_since_round_start, 0.0);
    }

    bool roundIsReset() const
    {
        return button_manager::buttons_pressed_count == 0 && !laser_manager::lasers[0].alive &&
               states::gameplay::time_since_round_start == 0.0;
    }

    // The round of SetUp as it was: its press, its beam, its clock.
    bool roundRunsOn() const
    {
        return button_manager::buttons_pressed_count == 1 && laser_manager::lasers[0].alive &&
               states::gameplay::time_since_round_start > 0.0;
    }

    bool mainMenuEntered() const
    {
        return input_manager::players_joined[0] && player_manager::player1.entity->is_being_drawn &&
               player_manager::player1.disable_input && !player_manager::bot.active &&
               camera_animator::target_position == camera_animator::main_menu_position;
    }

    Driver driver;
};

TEST_F(GameStates, EscapeInARoundShowsThePauseScreenInTheSameFrameAndFreezesTheRound)
{
    driver.stepAndCapture();
    const Color before = driver.pixel(640, 600);
    driver.keyDown(KEY_ESCAPE);
    driver.stepAndCapture();
    driver.keyUp(KEY_ESCAPE);
    EXPECT_EQ(state_manager::current_state, GameState::pause);
    // The pause screen's backdrop darkens the frame that switched.
    const Color after = driver.pixel(640, 600);
    EXPECT_LT(after.r, before.r * 0.8);
    EXPECT_LT(after.g, before.g * 0.8);

    const double clock = states::gameplay::time_since_round_start;
    const auto beam = laser_manager::lasers[0].entity->position;
    driver.run(10);
    EXPECT_EQ(state_manager::current_state, GameState::pause);
    EXPECT_EQ(states::gameplay::time_since_round_start, clock);
    EXPECT_EQ(laser_manager::lasers[0].entity->position, beam);
    EXPECT_TRUE(laser_manager::lasers[0].entity->is_being_drawn);

    // Resuming continues the round where it stopped.
    driver.tapKey(KEY_ESCAPE);
    driver.step();
    EXPECT_EQ(state_manager::current_state, GameState::gameplay);
    EXPECT_EQ(button_manager::buttons_pressed_count, 1);
    driver.run(2);
    EXPECT_GT(states::gameplay::time_since_round_start, clock);
}

// switchState for each of the nine pairs of current and new state, from the
// round under way (the current state is set directly: only the switch is
// under test).
enum class SideEffect { reset_then_menu, gameplay_init, pause_sound, echo_click, none };

struct Switch {
    GameState from, to;
    SideEffect effect;
};

const Switch all_switches[] = {
    {GameState::main_menu, GameState::main_menu, SideEffect::reset_then_menu},
    {GameState::main_menu, GameState::gameplay, SideEffect::gameplay_init},
    {GameState::main_menu, GameState::pause, SideEffect::pause_sound},
    {GameState::gameplay, GameState::main_menu, SideEffect::reset_then_menu},
    {GameState::gameplay, GameState::gameplay, SideEffect::none},
    {GameState::gameplay, GameState::pause, SideEffect::pause_sound},
    {GameState::pause, GameState::main_menu, SideEffect::reset_then_menu},
    {GameState::pause, GameState::gameplay, SideEffect::echo_click},
    {GameState::pause, GameState::pause, SideEffect::pause_sound},
};

const char* stateName(GameState state)
{
    switch (state) {
    case GameState::main_menu: return "MainMenu";
    case GameState::gameplay: return "Gameplay";
    case GameState::pause: return "Pause";
    }
    return "?";
}

void PrintTo(const Switch& s, std::ostream* os)
{
    *os << stateName(s.from) << " to " << stateName(s.to);
}

class StateSwitch : public GameStates, public ::testing::WithParamInterface<Switch> {};

TEST_P(StateSwitch, RunsItsOneSideEffectThenTakesTheNewState)
{
    const Switch& s = GetParam();
    state_manager::current_state = s.from;
    spy::reset();
    state_manager::switchState(s.to);

    const bool reset = s.effect == SideEffect::reset_then_menu;
    EXPECT_EQ(state_manager::current_state, s.to);
    EXPECT_EQ(roundIsReset(), reset);
    EXPECT_EQ(roundRunsOn(), !reset);
    EXPECT_EQ(mainMenuEntered(), reset);
    // The menu holds slot 1 for its idle player; a new game frees both.
    const std::array<bool, 2> slots = reset                                    ? std::array{true, false}
                                      : s.effect == SideEffect::gameplay_init ? std::array{false, false}
                                                                               : std::array{true, true};
    EXPECT_EQ(input_manager::players_joined, slots);
    EXPECT_EQ(spy::soundPlays(pause_sound), s.effect == SideEffect::pause_sound ? 1 : 0);
    EXPECT_EQ(spy::soundPlays(echo_click), s.effect == SideEffect::echo_click ? 1 : 0);
    EXPECT_EQ(spy::allSoundPlays(), s.effect == SideEffect::pause_sound || s.effect == SideEffect::echo_click ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(AllNinePairs, StateSwitch, ::testing::ValuesIn(all_switches),
                         [](const ::testing::TestParamInfo<Switch>& info) {
                             return std::string(stateName(info.param.from)) + "To" + stateName(info.param.to);
                         });

TEST_F(GameStates, LeavingThroughThePauseScreenResetsTheRoundThenEntersTheMenu)
{
    state_manager::switchState(GameState::pause);
    state_manager::switchState(GameState::main_menu);
    EXPECT_EQ(state_manager::current_state, GameState::main_menu);
    EXPECT_TRUE(roundIsReset());
    EXPECT_TRUE(mainMenuEntered());
    EXPECT_FALSE(input_manager::players_joined[1]);

    // Entering the menu again from the menu does the same once more.
    button_manager::onButtonPress(&button_manager::buttons[13]);
    state_manager::switchState(GameState::main_menu);
    EXPECT_TRUE(roundIsReset());
    EXPECT_TRUE(mainMenuEntered());

    // The menu runs only player 1, idle, and nothing of the round.
    driver.run(30);
    EXPECT_EQ(states::gameplay::time_since_round_start, 0.0);
    EXPECT_FALSE(button_manager::buttons[0].active);
}

TEST_F(GameStates, ANewGameFromTheMenuFreesBothSlotsAndGlidesToThePlayView)
{
    state_manager::switchState(GameState::pause);
    state_manager::switchState(GameState::main_menu);
    driver.run(20);
    state_manager::switchState(GameState::gameplay);
    EXPECT_FALSE(input_manager::players_joined[0]);
    EXPECT_FALSE(input_manager::players_joined[1]);
    EXPECT_FALSE(player_manager::player1.disable_input);
    EXPECT_FALSE(player_manager::player1.entity->is_being_drawn);
    EXPECT_FALSE(player_manager::player2.entity->is_being_drawn);
    driver.run(12);
    EXPECT_EQ(camera_animator::current_position, camera_animator::gameplay_position);
}

}  // namespace
}  // namespace tarvok::test
