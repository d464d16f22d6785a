#pragma once

#include <cstdint>

namespace tarvok::team {

// Blue plays on the left platform (player 1), red on the right (player 2).
enum class Team : std::uint8_t { blue = 0, red = 1 };

}  // namespace tarvok::team
