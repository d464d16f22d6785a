/*
 * Creates one fully transparent 1x1 texture on the first request and hands back that same texture
 * afterwards, keeping it in a global optional.
 */
#include "texture_utils.h"

namespace tarvok::texture_utils {

// ---- constants -------------------------------------------------------------

constexpr int transparent_size_px = 1;
constexpr Color transparent_color{0, 0, 0, 0};

// ---- state -----------------------------------------------------------------

std::optional<Texture> transparent_texture_optional;

// ---- public functions ------------------------------------------------------

Texture getTransparentTexture()
{
    if (transparent_texture_optional) return *transparent_texture_optional;

    Image image = GenImageColor(transparent_size_px, transparent_size_px, transparent_color);
    const Texture texture = LoadTextureFromImage(image);
    // The image is freed once the texture has been loaded from it; the texture does not need it
    // after that.
    UnloadImage(image);
    transparent_texture_optional = texture;
    return texture;
}

}  // namespace tarvok::texture_utils
