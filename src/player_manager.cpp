// Placeholder: the module's behaviour lands with its own change.
#include "player_manager.h"

namespace tarvok::player_manager {

namespace {
player::Player makePlayer(std::int32_t index, team::Team team)
{
    player::Player player;
    player.index = index;
    player.team = team;
    return player;
}
}  // namespace

player::Player player1 = makePlayer(0, team::Team::blue);
player::Player player2 = makePlayer(1, team::Team::red);
bot::Bot bot;

void initPlayerEntities() {}
void hidePlayers() {}
void resetPlayers() {}
void clampPlayersToPlatforms() {}

}  // namespace tarvok::player_manager
