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

// rotation: Euler angles in degrees (pitch, yaw, roll).
struct_CCamera InitCamera(Vector3 position, Vector3 rotation, float fov, float nearClip, float farClip, double aspect,
                          bool ortho);
void CalcTransform(struct_Transform3D* transform);
void CalcCamera(struct_CCamera* camera);
void CameraBegin(struct_CCamera camera);
void CameraEnd();

struct_ShadowMap LoadShadowMap(std::int32_t width, std::int32_t height);
void UnloadShadowMap(struct_ShadowMap shadowMap);
void ShadowMapBegin(struct_ShadowMap shadowMap);
void ShadowMapEnd();

// One textured quad facing the camera, through rlgl's immediate mode; call
// between CameraBegin and CameraEnd. A texture without a size draws nothing.
void drawBillboard(const struct_CCamera* camera, Texture texture, Vector3 position, Vector3 up, Vector2 size, Color tint);

// ---- pure pieces of the above, checked without a window ----

// Corners of a billboard in the order they are emitted.
struct BillboardQuad {
    Vector3 top_left{};
    Vector3 bottom_left{};
    Vector3 bottom_right{};
    Vector3 top_right{};
};
BillboardQuad billboardQuad(Vector3 eye, Vector3 position, Vector3 up, float width, float height);

struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
// The window viewport restored after the shadow pass: screen size times the
// integer part of the DPI scale, or the real framebuffer size on an axis where
// that product is empty or larger than the framebuffer.
Viewport windowViewport(int screen_width, int screen_height, Vector2 dpi_scale, int render_width, int render_height);

}  // namespace tarvok::graphics
