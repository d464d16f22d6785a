/*
 * Keeps every scene entity in a fixed array of optional slots filled front to back by addToPool,
 * while drawing and model release walk all slots, skipping empty ones and hidden entities.
 */
#include "entity_manager.h"

#include "check.h"

namespace tarvok::entity_manager {

// ---- state -----------------------------------------------------------------

std::array<std::optional<entity::Entity>, pool_capacity> pool;
std::size_t pool_size = 0;

// ---- public functions ------------------------------------------------------

entity::Entity* addToPool(const entity::Entity& entity)
{
    // No slot is ever freed, so the 101st entity created stops the program instead of writing past
    // the array.
    TARVOK_ASSERT(pool_size < pool_capacity, "entity_manager: the entity pool is full");
    std::optional<entity::Entity>& slot = pool[pool_size];
    slot.emplace(entity);
    pool_size += 1;
    // The slot's address stays fixed because the array itself never moves.
    return &*slot;
}

void drawEntities()
{
    for (std::optional<entity::Entity>& slot : pool) {
        if (slot && slot->is_being_drawn) slot->draw();
    }
}

void deinitEntities()
{
    // Hidden entities keep their models: only what is on screen is released.
    for (std::optional<entity::Entity>& slot : pool) {
        if (slot && slot->is_being_drawn) slot->unload_model();
    }
}

}  // namespace tarvok::entity_manager
