// Flat graphics helpers in raylib's manner: transforms and cameras, the
// shadow-map render target and camera-facing billboards.
#pragma once

#include "raylib.h"

#include <cstdint>

namespace tarvok::graphics {

struct struct_Transform3D {
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};  // unit quaternion (x, y, z, w)
    Vector3 scale{1.0f, 1.0f, 1.0f};
    Matrix world{};  // local to world; stale until CalcTransform runs again
};

struct struct_CCamera {
    struct_Transform3D transform{};
    float fov = 0.0f;  // degrees (perspective) or full view height (orthographic)
    float nearClip = 0.0f;
    float farClip = 0.0f;
    double aspect = 0.0;  // fixed at creation, never taken from the window
    bool orthographic = false;
    Matrix projection{};
    Matrix view{};  // inverse of transform.world
};

struct struct_ShadowMap {
    std::uint32_t id = 0;  // framebuffer object
    std::int32_t width = 0;
    std::int32_t height = 0;
    Texture depth{};
};

struct_CCamera InitCamera(Vector3 position, Vector3 rotation, float fov, float near, float far, double aspect, bool ortho);
void CalcTransform(struct_Transform3D* transform);
void CalcCamera(struct_CCamera* camera);
void CameraBegin(struct_CCamera camera);
void CameraEnd();

struct_ShadowMap LoadShadowMap(std::int32_t width, std::int32_t height);
void UnloadShadowMap(struct_ShadowMap shadowMap);
void ShadowMapBegin(struct_ShadowMap shadowMap);
void ShadowMapEnd();

void drawBillboard(const struct_CCamera* camera, Texture texture, Vector3 position, Vector3 up, Vector2 size, Color tint);

}  // namespace tarvok::graphics
