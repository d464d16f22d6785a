// The game object: owns the settings, the light and the shadow mapper, starts
// every module and drives their update and drawing in a fixed order.
#pragma once

#include "graphics.h"
#include "math.h"
#include "settings_manager.h"
#include "shadow_mapper.h"

#include <cstdint>

namespace tarvok::game {

inline constexpr math::v3 platform1_pos{-6.5, -0.05, -0.5};  // team blue, left
inline constexpr math::v3 platform2_pos{6.5, -0.05, -0.5};  // team red, right

extern settings_manager::GameSettings settings;
extern std::int32_t shadow_map_size;
extern shadow_mapper::ShadowMapper shadow_mapper;
extern graphics::struct_CCamera light_caster;

void init();
void update(double dt);
void draw();
void deinit();
void initGameObjects();
void shadowMap();

// Edge of the shadow map for a horizontal DPI scale.
std::int32_t shadowMapSizeForScale(float dpi_scale);

}  // namespace tarvok::game
