/*
 * Death tests: reading input for player 2 or for the largest size_t aborts with "player index",
 * and joining controller -3 or max_gamepads aborts with "no such controller".
 */
#include "input_manager.h"

#include <gtest/gtest.h>

namespace input = tarvok::input_manager;

TEST(InputDeathTest, APlayerIndexOtherThanZeroOrOneStopsTheProgram)
{
    EXPECT_DEATH(input::getHorizontalAxis(2), "player index");
    EXPECT_DEATH(input::getVerticalAxis(2), "player index");
    EXPECT_DEATH(input::isJumpKeyDown(2), "player index");
    EXPECT_DEATH(input::isDashKeyDown(static_cast<std::size_t>(-1)), "player index");
}

TEST(InputDeathTest, AnUnknownControllerCannotJoin)
{
    EXPECT_DEATH(input::joinPlayer(-3), "no such controller");
    EXPECT_DEATH(input::joinPlayer(input::max_gamepads), "no such controller");
}
