// Placeholder: the module's behaviour lands with its own change.
#include "entity_manager.h"

#include "check.h"

namespace tarvok::entity_manager {

std::array<std::optional<entity::Entity>, pool_capacity> pool;
std::size_t pool_size = 0;

entity::Entity* addToPool(const entity::Entity& entity)
{
    TARVOK_ASSERT(pool_size < pool_capacity, "entity pool is full");
    pool[pool_size] = entity;
    return &*pool[pool_size++];
}
void drawEntities() {}
void deinitEntities() {}

}  // namespace tarvok::entity_manager
