// The hit overlay: a monitor-sized render texture and the overlay shader fed
// with the time since each player was last hit.
#pragma once

#include "raylib.h"

namespace tarvok::resource_manager {

extern RenderTexture hit_overlay_texture;
extern Shader hit_overlay_shader;

void init();

}  // namespace tarvok::resource_manager
