#include "player_manager.h"

#include "entity.h"

#include <algorithm>
#include <cstdint>

namespace tarvok::player_manager {

// ---- Constants --------------------------------------------------------------

namespace {

constexpr const char* player_model_path = "assets/models/tomato.obj";
constexpr double player_model_scale = 1.0;
constexpr std::int32_t lives_per_round = 3;

// Each player is held within 5.75 units of its platform's centre; the z range
// is the same for both and off-centre, as the platforms sit at z = -0.5.
constexpr double player1_min_x = -12.25;
constexpr double player1_max_x = -0.75;
constexpr double player2_min_x = 0.75;
constexpr double player2_max_x = 12.25;
constexpr double platform_min_z = -6.25;
constexpr double platform_max_z = 5.25;

}  // namespace

// ---- Helpers ----------------------------------------------------------------

namespace {

player::Player makePlayer(std::int32_t index, team::Team team)
{
    player::Player player;
    player.index = index;
    player.team = team;
    return player;
}

entity::Entity* createPlayerEntity(math::v3 spawn)
{
    entity::InitParameters params;
    params.pos = spawn;
    params.model = entity::ModelParameter::fromPath(player_model_path);
    params.scale = player_model_scale;
    return entity::Entity::init(params);
}

void clampToPlatform(player::Player& player, double min_x, double max_x)
{
    math::v3& position = player.entity->position;
    position.x = std::clamp(position.x, min_x, max_x);
    position.z = std::clamp(position.z, platform_min_z, platform_max_z);
}

}  // namespace

// ---- State ------------------------------------------------------------------

// Fixed addresses for the whole run: the overlay shader holds pointers into them.
player::Player player1 = makePlayer(0, team::Team::blue);
player::Player player2 = makePlayer(1, team::Team::red);
bot::Bot bot;

// ---- Public functions -------------------------------------------------------

void initPlayerEntities()
{
    player1.entity = createPlayerEntity(player1_spawn);
    player2.entity = createPlayerEntity(player2_spawn);
}

void hidePlayers()
{
    player1.entity->is_being_drawn = false;
    player2.entity->is_being_drawn = false;
}

void resetPlayers()
{
    // While the bot drives player 2 its controller stays locked out.
    if (!bot.active) player2.disable_input = false;
    player1.entity->position = player1_spawn;
    player2.entity->position = player2_spawn;
    player1.lives = lives_per_round;
    player2.lives = lives_per_round;
    player1.resetValues();
    player2.resetValues();
}

void clampPlayersToPlatforms()
{
    clampToPlatform(player1, player1_min_x, player1_max_x);
    clampToPlatform(player2, player2_min_x, player2_max_x);
}

}  // namespace tarvok::player_manager
