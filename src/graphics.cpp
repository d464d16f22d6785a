#include "graphics.h"

// <cmath> first: raymath.h asks for <math.h>, which the game's own math.h
// shadows on the include path; the C library's functions must already be declared.
#include <cmath>
#include "raymath.h"
#include "rlgl.h"

namespace tarvok::graphics {

// ---- constants -------------------------------------------------------------

// 2D projection depth range used by raylib for screen-space drawing.
constexpr double ortho2d_near = 0.0;
constexpr double ortho2d_far = 1.0;

// ---- public functions ------------------------------------------------------

struct_CCamera InitCamera(Vector3 position, Vector3 rotation, float fov, float nearClip, float farClip,
                          double aspect, bool ortho)
{
    struct_CCamera camera{};
    camera.transform.position = position;
    camera.transform.rotation = QuaternionFromEuler(rotation.x * DEG2RAD, rotation.y * DEG2RAD, rotation.z * DEG2RAD);
    camera.transform.scale = Vector3{1.0f, 1.0f, 1.0f};
    camera.fov = fov;
    camera.nearClip = nearClip;
    camera.farClip = farClip;
    camera.aspect = aspect;
    camera.orthographic = ortho;
    CalcCamera(&camera);
    return camera;
}

void CalcTransform(struct_Transform3D* transform)
{
    const Matrix translation = MatrixTranslate(transform->position.x, transform->position.y, transform->position.z);
    const Matrix rotation = QuaternionToMatrix(transform->rotation);
    const Matrix scale = MatrixScale(transform->scale.x, transform->scale.y, transform->scale.z);
    // raylib's MatrixMultiply applies its left operand first.
    transform->world = MatrixMultiply(MatrixMultiply(scale, rotation), translation);
}

void CalcCamera(struct_CCamera* camera)
{
    CalcTransform(&camera->transform);
    camera->view = MatrixInvert(camera->transform.world);
    if (camera->orthographic) {
        const double top = static_cast<double>(camera->fov) / 2.0;
        const double right = top * camera->aspect;
        camera->projection = MatrixOrtho(-right, right, -top, top, camera->nearClip, camera->farClip);
    } else {
        const float fov_radians = camera->fov * DEG2RAD;
        camera->projection = MatrixPerspective(fov_radians, camera->aspect, camera->nearClip, camera->farClip);
    }
}

void CameraBegin(struct_CCamera camera)
{
    // What is batched so far belongs to the matrices that were in force.
    rlDrawRenderBatchActive();

    rlMatrixMode(RL_PROJECTION);
    rlPushMatrix();
    rlLoadIdentity();
    rlMultMatrixf(MatrixToFloatV(camera.projection).v);

    rlMatrixMode(RL_MODELVIEW);
    rlLoadIdentity();
    rlMultMatrixf(MatrixToFloatV(camera.view).v);

    rlEnableDepthTest();
}

void CameraEnd()
{
    // raylib's counterpart pops the projection pushed above and resets depth.
    EndMode3D();
}

struct_ShadowMap LoadShadowMap(std::int32_t width, std::int32_t height)
{
    struct_ShadowMap map{};
    map.id = rlLoadFramebuffer();
    map.width = width;
    map.height = height;
    rlEnableFramebuffer(map.id);

    // A sampled depth texture, not a render buffer: the lit shader reads it.
    map.depth.id = rlLoadTextureDepth(width, height, false);
    map.depth.width = width;
    map.depth.height = height;
    map.depth.mipmaps = 1;
    map.depth.format = 0;  // depth: no raylib pixel format describes it
    rlTextureParameters(map.depth.id, RL_TEXTURE_WRAP_S, RL_TEXTURE_WRAP_CLAMP);
    rlTextureParameters(map.depth.id, RL_TEXTURE_WRAP_T, RL_TEXTURE_WRAP_CLAMP);

    rlFramebufferAttach(map.id, map.depth.id, RL_ATTACHMENT_DEPTH, RL_ATTACHMENT_TEXTURE2D, 0);
    rlDisableFramebuffer();
    return map;
}

void UnloadShadowMap(struct_ShadowMap shadowMap)
{
    rlUnloadFramebuffer(shadowMap.id);
    rlUnloadTexture(shadowMap.depth.id);
}

void ShadowMapBegin(struct_ShadowMap shadowMap)
{
    // What is batched so far still goes to the window.
    rlDrawRenderBatchActive();
    rlEnableFramebuffer(shadowMap.id);
    rlClearScreenBuffers();
    rlViewport(0, 0, shadowMap.width, shadowMap.height);

    rlMatrixMode(RL_PROJECTION);
    rlLoadIdentity();
    rlOrtho(0.0, shadowMap.width, shadowMap.height, 0.0, ortho2d_near, ortho2d_far);
    rlMatrixMode(RL_MODELVIEW);
    rlLoadIdentity();

    // Depth only: blending would be wasted work.
    rlDisableColorBlend();
}

void ShadowMapEnd()
{
    rlEnableColorBlend();
    rlDisableTexture();
    rlDrawRenderBatchActive();
    rlDisableFramebuffer();

    const Viewport viewport =
        windowViewport(GetScreenWidth(), GetScreenHeight(), GetWindowScaleDPI(), GetRenderWidth(), GetRenderHeight());
    rlViewport(viewport.x, viewport.y, viewport.width, viewport.height);

    rlMatrixMode(RL_PROJECTION);
    rlLoadIdentity();
    rlOrtho(0.0, GetScreenWidth(), GetScreenHeight(), 0.0, ortho2d_near, ortho2d_far);
    rlMatrixMode(RL_MODELVIEW);
    rlLoadIdentity();
}

Viewport windowViewport(int screen_width, int screen_height, Vector2 dpi_scale, int render_width, int render_height)
{
    // The DPI factor scales screen units to framebuffer pixels where the
    // framebuffer is scaled; below 1 it truncates to 0, and on a display that
    // reports a scale without scaling the framebuffer it overshoots, so the
    // real framebuffer size wins on any axis where the formula falls outside it.
    const auto axis = [](int screen, float scale, int render) {
        const float factor = std::trunc(scale);
        const float scaled = static_cast<float>(screen) * factor;
        if (!(scaled >= 1.0f) || scaled > static_cast<float>(render)) return render;
        return static_cast<int>(scaled);
    };
    return Viewport{0, 0, axis(screen_width, dpi_scale.x, render_width),
                    axis(screen_height, dpi_scale.y, render_height)};
}

BillboardQuad billboardQuad(Vector3 eye, Vector3 position, Vector3 up, float width, float height)
{
    // The first row of a look-at matrix is the right vector of a viewer at
    // the camera looking at the quad with the given up.
    const Matrix look = MatrixLookAt(eye, position, up);
    const Vector3 right{look.m0, look.m4, look.m8};

    const Vector3 right_scaled = Vector3Scale(right, width / 2.0f);
    const Vector3 up_scaled = Vector3Scale(up, height / 2.0f);
    const Vector3 p1 = Vector3Add(right_scaled, up_scaled);
    const Vector3 p2 = Vector3Subtract(right_scaled, up_scaled);

    BillboardQuad quad;
    quad.top_left = Vector3Subtract(position, p2);
    quad.top_right = Vector3Add(position, p1);
    quad.bottom_right = Vector3Add(position, p2);
    quad.bottom_left = Vector3Subtract(position, p1);
    return quad;
}

void drawBillboard(const struct_CCamera* camera, Texture texture, Vector3 position, Vector3 up, Vector2 size,
                   Color tint)
{
    // A texture that failed to load has no size: there is no aspect ratio to
    // keep, and nothing to show.
    if (texture.width <= 0 || texture.height <= 0) return;

    const float width = size.x * std::fabs(static_cast<float>(texture.width) / static_cast<float>(texture.height));
    const float height = size.y;
    const BillboardQuad quad = billboardQuad(camera->transform.position, position, up, width, height);

    rlSetTexture(texture.id);
    rlBegin(RL_QUADS);
    rlColor4ub(tint.r, tint.g, tint.b, tint.a);
    rlTexCoord2f(0.0f, 0.0f);
    rlVertex3f(quad.top_left.x, quad.top_left.y, quad.top_left.z);
    rlTexCoord2f(0.0f, 1.0f);
    rlVertex3f(quad.bottom_left.x, quad.bottom_left.y, quad.bottom_left.z);
    rlTexCoord2f(1.0f, 1.0f);
    rlVertex3f(quad.bottom_right.x, quad.bottom_right.y, quad.bottom_right.z);
    rlTexCoord2f(1.0f, 0.0f);
    rlVertex3f(quad.top_right.x, quad.top_right.y, quad.top_right.z);
    rlEnd();
    rlSetTexture(0);
}

}  // namespace tarvok::graphics
