// Camera and transform numbers, the viewport restored after the shadow pass,
// and the billboard geometry: all plain matrix work, no window needed.
#include "graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include "raymath.h"

#include <cstring>
#include <limits>

namespace tarvok::graphics {
namespace {

constexpr float tol = 1e-4f;

// Compares each axis separately, so a wrong sign on one axis is reported on its own.
void expectNear(Vector3 actual, Vector3 expected, float tolerance = tol)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void expectIdentity(const Matrix& m, float tolerance)
{
    // Flattening both matrices with MatrixToFloatV gives one index order, so element i is compared
    // with the same element of the identity.
    const float16 values = MatrixToFloatV(m);
    const float16 identity = MatrixToFloatV(MatrixIdentity());
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(values.v[i], identity.v[i], tolerance) << "element " << i;
}

// Where a world point lands in normalised device coordinates.
Vector3 toNdc(const struct_CCamera& camera, Vector3 world)
{
    // In raymath's order this applies the view first, then the projection.
    const Matrix view_projection = MatrixMultiply(camera.view, camera.projection);
    const float x = world.x, y = world.y, z = world.z;
    const Matrix& m = view_projection;
    // Written out by hand because Vector3Transform drops the w row, which the perspective divide
    // below needs.
    const float cx = m.m0 * x + m.m4 * y + m.m8 * z + m.m12;
    const float cy = m.m1 * x + m.m5 * y + m.m9 * z + m.m13;
    const float cz = m.m2 * x + m.m6 * y + m.m10 * z + m.m14;
    const float cw = m.m3 * x + m.m7 * y + m.m11 * z + m.m15;
    // For the orthographic light camera cw stays 1, so the divide changes nothing there.
    return {cx / cw, cy / cw, cz / cw};
}

Vector3 transformDirection(const Matrix& m, Vector3 v)
{
    // Leaves out m12 to m14, so a direction turns and scales with the matrix but is not moved by
    // the camera's position.
    return {m.m0 * v.x + m.m4 * v.y + m.m8 * v.z, m.m1 * v.x + m.m5 * v.y + m.m9 * v.z,
            m.m2 * v.x + m.m6 * v.y + m.m10 * v.z};
}

struct_CCamera playCamera()
{
    // The false flag gives a perspective camera, which a later test matches against
    // MatrixPerspective; the -45 degree pitch from (0, 11.5, 11.5) aims at the origin.
    return InitCamera({0.0f, 11.5f, 11.5f}, {-45.0f, 0.0f, 0.0f}, 60.0f, 0.01f, 100.0f, 16.0 / 9.0, false);
}

struct_CCamera lightCamera()
{
    // The true flag makes this camera orthographic, which the volume test relies on.
    return InitCamera({28.5f, 16.6f, -22.14f}, {151.8338165283203f, 65.31718444824219f, 179.9087371826172f}, 10.0f,
                      0.06f, 100.0f, 16.0 / 9.0, true);
}

TEST(Camera, PitchedCameraAtPlayPositionLooksAtTheOrigin)
{
    const struct_CCamera camera = playCamera();
    const Vector3 forward = transformDirection(camera.transform.world, {0.0f, 0.0f, -1.0f});
    const Vector3 up = transformDirection(camera.transform.world, {0.0f, 1.0f, 0.0f});
    expectNear(forward, {0.0f, -0.70710678f, -0.70710678f});
    expectNear(up, {0.0f, 0.70710678f, -0.70710678f});

    // The line of sight meets the floor at the world origin, which the camera
    // sees in the middle of the picture.
    const float t = camera.transform.position.y / -forward.y;
    expectNear(Vector3Add(camera.transform.position, Vector3Scale(forward, t)), {0.0f, 0.0f, 0.0f}, 1e-3f);
    const Vector3 ndc = toNdc(camera, {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(ndc.x, 0.0f, tol);
    EXPECT_NEAR(ndc.y, 0.0f, tol);
}

TEST(Camera, ViewIsTheInverseOfTheWorldMatrix)
{
    struct_CCamera scaled_light = lightCamera();
    scaled_light.transform.scale = {4.0f, 4.0f, 4.0f};
    // Changing the scale alone leaves the stored matrices stale; CalcCamera rebuilds them before
    // the check.
    CalcCamera(&scaled_light);

    for (const struct_CCamera& camera : {playCamera(), lightCamera(), scaled_light}) {
        // A product equal to the identity shows view is the exact inverse of world, even when the
        // scale is 4.
        expectIdentity(MatrixMultiply(camera.transform.world, camera.view), 1e-4f);
    }
    // With scale 1 the translation part of the world matrix is the position.
    const struct_CCamera camera = playCamera();
    EXPECT_FLOAT_EQ(camera.transform.world.m12, 0.0f);
    EXPECT_FLOAT_EQ(camera.transform.world.m13, 11.5f);
    EXPECT_FLOAT_EQ(camera.transform.world.m14, 11.5f);
}

TEST(Camera, OrthographicVolumeGrowsWithTheTransformScale)
{
    struct Case {
        float scale;
        float half_width;   // world units across, from the axis
        float half_height;
        float near_world;
        float far_world;
    };
    // With 10 as the vertical size the half height is 5, and 5 * 16 / 9 = 8.889 is the half width;
    // scale 4 makes them 35.6 and 20, and near and far 0.24 and 400.
    const float half_width_1 = 5.0f * 16.0f / 9.0f;
    for (const Case c : {Case{1.0f, half_width_1, 5.0f, 0.06f, 100.0f},
                         Case{4.0f, 4.0f * half_width_1, 20.0f, 0.24f, 400.0f}}) {
        SCOPED_TRACE(c.scale);
        struct_CCamera camera = InitCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 10.0f, 0.06f, 100.0f, 16.0 / 9.0,
                                           true);
        camera.transform.scale = {c.scale, c.scale, c.scale};
        CalcCamera(&camera);
        // The camera looks down -z: corners of the volume map to the NDC cube's corners.
        const Vector3 near_corner = toNdc(camera, {c.half_width, c.half_height, -c.near_world});
        const Vector3 far_corner = toNdc(camera, {-c.half_width, -c.half_height, -c.far_world});
        // Near maps to NDC z = -1 and far to +1.
        expectNear(near_corner, {1.0f, 1.0f, -1.0f}, 1e-3f);
        expectNear(far_corner, {-1.0f, -1.0f, 1.0f}, 1e-3f);
    }
}

TEST(Camera, PerspectiveProjectionMatchesRaymath)
{
    const struct_CCamera camera = playCamera();
    // raymath takes the field of view in radians, hence the DEG2RAD.
    const Matrix expected = MatrixPerspective(60.0f * DEG2RAD, 16.0 / 9.0, 0.01f, 100.0f);
    const float16 a = MatrixToFloatV(camera.projection);
    const float16 b = MatrixToFloatV(expected);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(a.v[i], b.v[i]) << "element " << i;
}

TEST(Camera, MatricesAreASnapshotUntilRecomputed)
{
    struct_CCamera camera = playCamera();
    const struct_CCamera before = camera;
    camera.transform.position = {3.0f, 4.0f, 5.0f};
    camera.aspect = 1.0;
    // Bytewise comparison shows that editing position and aspect touches none of the three
    // matrices until CalcCamera runs.
    EXPECT_EQ(0, std::memcmp(&camera.view, &before.view, sizeof(Matrix)));
    EXPECT_EQ(0, std::memcmp(&camera.projection, &before.projection, sizeof(Matrix)));
    EXPECT_EQ(0, std::memcmp(&camera.transform.world, &before.transform.world, sizeof(Matrix)));

    CalcCamera(&camera);
    EXPECT_FLOAT_EQ(camera.transform.world.m12, 3.0f);
    // m0 is 1 / (aspect * tan(fov / 2)), so going from 16:9 to 1 must change it.
    EXPECT_NE(camera.projection.m0, before.projection.m0);  // aspect now counts
}

TEST(Transform, ScalesThenRotatesThenTranslates)
{
    struct_Transform3D transform;
    transform.position = {1.0f, 2.0f, 3.0f};
    transform.rotation = QuaternionFromAxisAngle({0.0f, 1.0f, 0.0f}, 90.0f * DEG2RAD);
    transform.scale = {2.0f, 1.0f, 1.0f};
    CalcTransform(&transform);
    // (1, 0, 0) -> scaled (2, 0, 0) -> turned about y to (0, 0, -2) -> moved.
    expectNear(Vector3Transform({1.0f, 0.0f, 0.0f}, transform.world), {1.0f, 2.0f, 1.0f});
}

TEST(ShadowPass, WindowViewportFollowsTheDpiFactorWithinTheFramebuffer)
{
    struct Case {
        const char* what;
        Vector2 dpi;
        int render_width;
        int render_height;
        int width;
        int height;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"scale 1", {1.0f, 1.0f}, 1280, 720, 1280, 720},
        {"scale 1.5 truncates to 1", {1.5f, 1.5f}, 1280, 720, 1280, 720},
        {"scale 2, scaled framebuffer", {2.0f, 2.0f}, 2560, 1440, 2560, 1440},
        {"scale 2, unscaled framebuffer", {2.0f, 2.0f}, 1280, 720, 1280, 720},
        {"scale below 1 is not empty", {0.75f, 0.75f}, 960, 540, 960, 540},
        {"one axis off", {1.0f, 0.5f}, 1280, 720, 1280, 720},
        {"not a number", {nan, nan}, 1280, 720, 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases fit a factor truncated to a whole number of at least 1, NaN included, with the
        // result capped at the render size: scale 2 on a 1280 by 720 framebuffer stays 1280 by
        // 720, and 0.75 gives 1280 capped to 960.
        const Viewport viewport = windowViewport(1280, 720, c.dpi, c.render_width, c.render_height);
        EXPECT_EQ(viewport.x, 0);
        EXPECT_EQ(viewport.y, 0);
        EXPECT_EQ(viewport.width, c.width);
        EXPECT_EQ(viewport.height, c.height);
    }
}

TEST(Billboard, FacesTheCameraWithCornersInEmissionOrder)
{
    const Vector3 eye{0.0f, 11.5f, 11.5f};
    const Vector3 position{1.0f, 0.05f, -2.0f};
    const Vector3 up{1.0f, 0.0f, 0.0f};  // first row of the play camera's world matrix
    // A width of 0.2 and a height of 0.1 give the half extents 0.1 and 0.05 used for r and u
    // below.
    const BillboardQuad quad = billboardQuad(eye, position, up, 0.2f, 0.1f);

    const Vector3 to_eye = Vector3Normalize(Vector3Subtract(eye, position));
    // The same cross product, up × to_eye, that the tested corners should follow.
    const Vector3 right = Vector3Normalize(Vector3CrossProduct(up, to_eye));
    const Vector3 r = Vector3Scale(right, 0.1f);
    const Vector3 u = Vector3Scale(up, 0.05f);
    expectNear(quad.top_left, Vector3Add(Vector3Subtract(position, r), u));
    expectNear(quad.top_right, Vector3Add(Vector3Add(position, r), u));
    expectNear(quad.bottom_right, Vector3Subtract(Vector3Add(position, r), u));
    expectNear(quad.bottom_left, Vector3Subtract(Vector3Subtract(position, r), u));

    // The quad lies across the view direction, and top-left, bottom-left,
    // bottom-right winds counter-clockwise as seen from the camera: a front face.
    EXPECT_NEAR(Vector3DotProduct(Vector3Subtract(quad.top_right, quad.top_left), to_eye), 0.0f, tol);
    const Vector3 normal = Vector3CrossProduct(Vector3Subtract(quad.bottom_left, quad.top_left),
                                               Vector3Subtract(quad.bottom_right, quad.bottom_left));
    // A positive dot product with the eye direction means the winding's normal faces the camera.
    EXPECT_GT(Vector3DotProduct(normal, to_eye), 0.0f);
    // For the pitched play camera the right vector points down the screen.
    EXPECT_LT(right.y, 0.0f);
}

}  // namespace
}  // namespace tarvok::graphics
