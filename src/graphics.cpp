// Placeholder: the module's behaviour lands with its own change.
#include "graphics.h"

namespace tarvok::graphics {

struct_CCamera InitCamera(Vector3, Vector3, float, float, float, double, bool) { return {}; }
void CalcTransform(struct_Transform3D*) {}
void CalcCamera(struct_CCamera*) {}
void CameraBegin(struct_CCamera) {}
void CameraEnd() {}
struct_ShadowMap LoadShadowMap(std::int32_t, std::int32_t) { return {}; }
void UnloadShadowMap(struct_ShadowMap) {}
void ShadowMapBegin(struct_ShadowMap) {}
void ShadowMapEnd() {}
void drawBillboard(const struct_CCamera*, Texture, Vector3, Vector3, Vector2, Color) {}

}  // namespace tarvok::graphics
