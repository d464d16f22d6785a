// Placeholder: the module's behaviour lands with its own change.
#include "texture_utils.h"

namespace tarvok::texture_utils {

std::optional<Texture> transparent_texture_optional;

Texture getTransparentTexture() { return {}; }

}  // namespace tarvok::texture_utils
