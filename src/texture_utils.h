#pragma once

#include "raylib.h"

#include <optional>

namespace tarvok::texture_utils {

extern std::optional<Texture> transparent_texture_optional;

// The one shared 1x1 texture of colour (0, 0, 0, 0), created on first use.
Texture getTransparentTexture();

}  // namespace tarvok::texture_utils
