// The fixed pool of scene entities: filled in creation order at start-up,
// never moved, shrunk or reused, so entity pointers stay valid for the run.
#pragma once

#include "entity.h"

#include <array>
#include <cstddef>
#include <optional>

namespace tarvok::entity_manager {

inline constexpr std::size_t pool_capacity = 100;

extern std::array<std::optional<entity::Entity>, pool_capacity> pool;
extern std::size_t pool_size;

entity::Entity* addToPool(const entity::Entity& entity);
void drawEntities();
void deinitEntities();

}  // namespace tarvok::entity_manager
