// The gameplay screen's update without a window, on a headless round.
#include "support/round_fixture.h"

#include <gtest/gtest.h>

namespace tarvok::testing {
namespace {

class GameplayFrame : public RoundFixture {};

TEST_F(GameplayFrame, ActivationDelaysAreDrawnFromTheClockAfterThisFramesAdvance)
{
    // Both joined and standing at their spawn points: the frame's only draws
    // are the activations, blue's delay and button, then red's.
    input_manager::players_joined = {true, true};
    place(player_manager::player1, {-6.0, 0.0, 0.0});
    place(player_manager::player2, {6.0, 0.0, 0.0});
    constexpr double dt = 0.1;
    const random::Xoshiro256pp before = random::prng;
    const double blue_delay = button_manager::getRandomActivationTime(dt);
    random::prng.intRangeAtMost<std::size_t>(0, 11);
    const double red_delay = button_manager::getRandomActivationTime(dt);
    random::prng = before;

    states::gameplay::update(dt);
    EXPECT_EQ(states::gameplay::time_since_round_start, dt);
    EXPECT_EQ(button_manager::time_until_blue_button_activated, blue_delay);
    EXPECT_EQ(button_manager::time_until_red_button_activated, red_delay);
}

}  // namespace
}  // namespace tarvok::testing
