// The two player slots: the records, the platform limits and the reset of a
// round. The records point at entities owned by the fixture (no window, no
// model), and are put back as they were afterwards.
#include "entity.h"
#include "math.h"
#include "player.h"
#include "player_manager.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tarvok {
namespace {

using player_manager::player1;
using player_manager::player2;

// Tests player_manager's two global Player records: their defaults, clampPlayersToPlatforms,
// resetPlayers and hidePlayers. The fixture saves both records and the bot, then points the
// records at two local entities placed at the spawn points. TearDown restores the saved copies, so
// the globals leave each test as they came, and the records stop pointing at the fixture's
// entities, which die with it. RecordsDifferOnlyInSlotAndTeam uses no fixture and reads the
// records as they stand outside any fixture.
class PlayerSlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved1 = player1;
        saved2 = player2;
        saved_bot = player_manager::bot;
        // Starting at the spawns lets HidePlayersChangesNothingElse compare body2 with
        // player2_spawn.
        body1.position = player_manager::player1_spawn;
        body2.position = player_manager::player2_spawn;
        player1.entity = &body1;
        player2.entity = &body2;
    }
    void TearDown() override
    {
        player1 = saved1;
        player2 = saved2;
        player_manager::bot = saved_bot;
    }

    player::Player saved1, saved2;
    bot::Bot saved_bot;
    entity::Entity body1, body2;
};

TEST(PlayerSlots, RecordsDifferOnlyInSlotAndTeam)
{
    EXPECT_EQ(player1.index, 0);
    EXPECT_EQ(player1.team, team::Team::blue);
    EXPECT_EQ(player1.playerIndex(), 0u);
    EXPECT_EQ(player2.index, 1);
    EXPECT_EQ(player2.team, team::Team::red);
    EXPECT_EQ(player2.playerIndex(), 1u);
    for (const player::Player* p : {&player1, &player2}) {
        EXPECT_EQ(p->lives, 3);
        // 99 stands for long since the last hit, the value resetPlayers restores.
        EXPECT_EQ(p->time_since_last_hit, 99.0f);
        EXPECT_TRUE(p->is_grounded);
        EXPECT_FALSE(p->disable_input);
        EXPECT_EQ(p->speed, 4.0);
        EXPECT_EQ(p->body, math::v3::xyz(0.6));
    }
    // Team fits in one byte, with red as value 1.
    EXPECT_EQ(sizeof(team::Team), 1u);
    EXPECT_EQ(static_cast<int>(team::Team::red), 1);
}

TEST_F(PlayerSlotsTest, ClampHoldsEachPlayerOnItsPlatform)
{
    struct Case {
        const char* what;
        math::v3 p1, p2;          // positions before
        math::v3 want1, want2;    // after the clamp
    };
    // Player 1's platform spans x from -12.25 to -0.75 and player 2's from 0.75 to 12.25, and both
    // span z from -6.25 to 5.25. For example, -0.5 is pulled back to -0.75, while y is never
    // changed.
    const Case cases[] = {
        {"player 1 toward the middle", {-0.5, 0, 0}, {6, 0, 0}, {-0.75, 0, 0}, {6, 0, 0}},
        {"player 2 past the right edge", {-6, 0, 0}, {13, 0, 0}, {-6, 0, 0}, {12.25, 0, 0}},
        {"toward the camera", {-6, 0, 6}, {6, 0, 6}, {-6, 0, 5.25}, {6, 0, 5.25}},
        {"away from the camera", {-6, 0, -7}, {6, 0, -7}, {-6, 0, -6.25}, {6, 0, -6.25}},
        {"outer edges", {-13, 0, 0}, {0.5, 0, 0}, {-12.25, 0, 0}, {0.75, 0, 0}},
        {"height is never limited", {-20, 3, 20}, {20, -1, -20}, {-12.25, 3, 5.25}, {12.25, -1, -6.25}},
        {"exactly on the bounds", {-0.75, 0, 5.25}, {0.75, 0, -6.25}, {-0.75, 0, 5.25}, {0.75, 0, -6.25}},
        {"inside", {-12.25, 0.2, -6.25}, {12.25, 0.2, 5.25}, {-12.25, 0.2, -6.25}, {12.25, 0.2, 5.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body1.position = c.p1;
        body2.position = c.p2;
        player1.velocity = math::v3::init(4, 1, 0);
        player_manager::clampPlayersToPlatforms();
        EXPECT_EQ(body1.position, c.want1);
        EXPECT_EQ(body2.position, c.want2);
        // The clamp moves positions only and leaves velocity as it was.
        EXPECT_EQ(player1.velocity, math::v3::init(4, 1, 0));
    }
}

TEST_F(PlayerSlotsTest, ClampAlsoMovesPlayersWhoAreNotPlaying)
{
    // Neither zero lives nor a hidden body exempts player 1: x = 3 is still pulled to -0.75.
    player1.lives = 0;
    body1.is_being_drawn = false;
    body1.position = math::v3::init(3, 0, 0);
    player_manager::clampPlayersToPlatforms();
    EXPECT_EQ(body1.position.x, -0.75);
}

TEST_F(PlayerSlotsTest, ResetPlayersStartsARound)
{
    // Either player can be the one who lost the round, with or without the bot.
    struct Case {
        const char* what;
        bool bot_active;
        std::int32_t lives1, lives2;
    };
    const Case cases[] = {
        {"player 1 lost to player 2", false, 0, 3},
        {"player 2 lost to player 1", false, 2, 0},
        {"player 1 lost to the bot", true, 0, 1},
        {"the bot lost", true, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool bot_active = c.bot_active;
        player_manager::bot.active = bot_active;
        body1.position = math::v3::init(-3, 0, 2);
        body2.position = math::v3::init(3, 1.5, -4);
        body1.is_being_drawn = false;
        body2.is_being_drawn = true;
        player1.lives = c.lives1;
        player2.lives = c.lives2;
        player1.disable_input = true;  // the main menu's lock: not this reset's to lift
        player2.disable_input = true;
        player1.velocity = math::v3::init(4, 0, 0);
        player2.time_since_last_hit = 0.2f;
        player2.is_grounded = true;

        player_manager::resetPlayers();

        // Both players return to their spawn x with y = 0.5, whatever their positions before.
        EXPECT_EQ(body1.position, math::v3::init(-6, 0.5, 0));
        EXPECT_EQ(body2.position, math::v3::init(6, 0.5, 0));
        EXPECT_EQ(player1.lives, 3);
        EXPECT_EQ(player2.lives, 3);
        // Player 1's menu lock stays. Player 2 stays locked only while the bot is active, and is
        // unlocked otherwise.
        EXPECT_TRUE(player1.disable_input);
        EXPECT_EQ(player2.disable_input, bot_active);
        // Motion state cleared through resetValues, floor contact kept.
        EXPECT_EQ(player1.velocity, math::v3::zero());
        EXPECT_EQ(player2.time_since_last_hit, 99.0f);
        EXPECT_TRUE(player2.is_grounded);
        // Visibility is left to hidePlayers and the players' own updates.
        EXPECT_FALSE(body1.is_being_drawn);
        EXPECT_TRUE(body2.is_being_drawn);
    }
}

TEST_F(PlayerSlotsTest, ResetEndsADashAndGivesTheControllerBack)
{
    // Unlike the menu lock above, a lock held by a dash is lifted together with the dash.
    player1.is_dashing = true;
    player1.disable_input = true;
    player_manager::resetPlayers();
    EXPECT_FALSE(player1.is_dashing);
    EXPECT_FALSE(player1.disable_input);
}

TEST_F(PlayerSlotsTest, HidePlayersChangesNothingElse)
{
    // hidePlayers must clear only the drawn flags: position, lives and input lock stay as set
    // here.
    body1.position = math::v3::init(-2, 1, 1);
    player1.lives = 2;
    player2.disable_input = true;
    player_manager::hidePlayers();
    EXPECT_FALSE(body1.is_being_drawn);
    EXPECT_FALSE(body2.is_being_drawn);
    EXPECT_EQ(body1.position, math::v3::init(-2, 1, 1));
    EXPECT_EQ(body2.position, player_manager::player2_spawn);
    EXPECT_EQ(player1.lives, 2);
    EXPECT_TRUE(player2.disable_input);
}

}  // namespace
}  // namespace tarvok
