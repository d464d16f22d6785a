// Placeholder: the module's behaviour lands with its own change.
#include "shadow_mapper.h"

namespace tarvok::shadow_mapper {

ShadowMapper ShadowMapper::init(std::int32_t shadow_map_size)
{
    ShadowMapper mapper;
    mapper.size = shadow_map_size;
    return mapper;
}
void ShadowMapper::update(const graphics::struct_CCamera*, const graphics::struct_CCamera*) const {}
void ShadowMapper::shadowMapEntities() const {}
void ShadowMapper::deinit() const {}

}  // namespace tarvok::shadow_mapper
