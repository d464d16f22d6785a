// Placeholder: the module's behaviour lands with its own change.
#include "player.h"

namespace tarvok::player {

void Player::update(double) {}
bool Player::isAlive() const { return lives > 0; }
std::size_t Player::playerIndex() const { return team == team::Team::blue ? 0 : 1; }
void Player::jump(double) {}
void Player::startDash(math::v2) {}
void Player::doDash(double) {}
void Player::forceJump() { force_jump = true; }
void Player::hit(bool is_hit) { hit_state = is_hit; }
void Player::resetValues() {}
void Player::jiggle(double) {}
void Player::spawnLandParticles() {}
void Player::spawnRunParticles() {}
void Player::spawnHitParticles() {}

}  // namespace tarvok::player
