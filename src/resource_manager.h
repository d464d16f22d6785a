// The hit overlay: a monitor-sized render texture and the overlay shader fed
// with the time since each player was last hit.
#pragma once

#include "raylib.h"

#include <system_error>

namespace tarvok::resource_manager {

extern RenderTexture hit_overlay_texture;
extern Shader hit_overlay_shader;

// Creates both and binds the uniforms; an error stops the program with a
// message naming it.
void init();
// The same set-up, handing the error back instead of stopping.
std::error_code tryInit();

}  // namespace tarvok::resource_manager
