// Placeholder: the module's behaviour lands with its own change.
#include "resource_manager.h"

namespace tarvok::resource_manager {

RenderTexture hit_overlay_texture{};
Shader hit_overlay_shader{};

void init() {}

}  // namespace tarvok::resource_manager
