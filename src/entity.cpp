// Placeholder: the module's behaviour lands with its own change.
#include "entity.h"

#include "entity_manager.h"

namespace tarvok::entity {

Entity* Entity::init(const InitParameters& params)
{
    Entity entity;
    entity.position = params.pos;
    entity.init_scale = params.scale;
    entity.scale = math::v3::xyz(params.scale);
    return entity_manager::addToPool(entity);
}
void Entity::setup_materials(Model*) {}
Entity* Entity::with_rotation_axis(math::v3 rotations_axis) { rotation_axis = rotations_axis; return this; }
Entity* Entity::with_tint(Color new_tint) { tint = new_tint; return this; }
Entity* Entity::being_drawn(bool is_it) { is_being_drawn = is_it; return this; }
Entity* Entity::casting_shadows(bool is_it) { is_casting_shadows = is_it; return this; }
Entity* Entity::receiving_shadows(bool is_it) { is_receiving_shadows = is_it; return this; }
void Entity::draw() const {}
void Entity::unload_model() {}

}  // namespace tarvok::entity
