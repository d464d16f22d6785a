// The scene's one light: the lit and depth shaders, the shadow map rendered
// from the light camera every frame, and the lit shader's uniforms.
#pragma once

#include "graphics.h"
#include "raylib.h"

#include <cstdint>

namespace tarvok::shadow_mapper {

inline constexpr const char* shaders_dir = "assets/shaders/glsl330/";

struct ShadowMapper {
    Shader default_shader{};
    Shader shadow_shader{};
    graphics::struct_ShadowMap shadow_map{};
    std::int32_t size = 0;
    std::int32_t smloc_matLight = -1;
    std::int32_t smloc_lightPos = -1;
    std::int32_t smloc_lightDir = -1;
    std::int32_t smloc_shadow_map_size = -1;

    static ShadowMapper init(std::int32_t shadow_map_size);
    void update(const graphics::struct_CCamera* caster, const graphics::struct_CCamera* camera) const;
    void shadowMapEntities() const;
    void deinit() const;
};

}  // namespace tarvok::shadow_mapper
