// The scene drawn for real under a window: shadow pass plus 3D pass over a
// small scene built from generated meshes, read back from the framebuffer.
#include "camera_animator.h"
#include "entity.h"
#include "entity_manager.h"
#include "graphics.h"
#include "particle_system.h"
#include "shader_manager.h"
#include "shadow_mapper.h"
#include "support/driver.h"
#include "support/world_pixel.h"
#include "texture_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include "raymath.h"
#include "rlgl.h"

#include <cstdarg>
#include <cstring>
#include <memory>

namespace tarvok {
namespace {

using test::Driver;

constexpr int shadow_map_size = 4096;
constexpr Color floor_color{90, 160, 80, 255};
constexpr Color beam_color{255, 0, 0, 255};

// Direction the light shines, flattened onto the floor.
Vector3 shadowDirection(const graphics::struct_CCamera& light)
{
    const Vector3 dir = Vector3RotateByQuaternion({0.0f, 0.0f, -1.0f}, light.transform.rotation);
    return Vector3Normalize({dir.x, 0.0f, dir.z});
}

float luminance(Color c)
{
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// The light camera exactly as the game sets it up.
graphics::struct_CCamera gameLight()
{
    graphics::struct_CCamera light =
        graphics::InitCamera({28.5f, 16.6f, -22.14f}, {151.8338165283203f, 65.31718444824219f, 179.9087371826172f},
                             10.0f, 0.06f, 100.0f, 16.0 / 9.0, true);
    light.transform.scale = {4.0f, 4.0f, 4.0f};
    return light;
}

Model cubeModel(float w, float h, float d, Color color)
{
    Model model = LoadModelFromMesh(GenMeshCube(w, h, d));
    model.materials[0].maps[MATERIAL_MAP_DIFFUSE].color = color;
    return model;
}

entity::Entity* addEntity(Model model, math::v3 pos)
{
    entity::InitParameters params;
    params.pos = pos;
    params.model = entity::ModelParameter::fromModel(model);
    params.scale = 1.0;
    return entity::Entity::init(params);
}

// A floor, a box standing on it and the game's light and play camera, drawn
// the way the game draws a frame.
class SceneRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fresh module state, also when several tests share one process.
        entity_manager::pool.fill(std::nullopt);
        entity_manager::pool_size = 0;
        texture_utils::transparent_texture_optional.reset();
        driver = std::make_unique<Driver>(test::plainWindowHooks([this](double) { update(); }, [this] { draw(); }));
        mapper = shadow_mapper::ShadowMapper::init(shadow_map_size);
        light = gameLight();
        camera_animator::current_position = camera_animator::gameplay_position;
        camera_animator::init();

        Model ground = LoadModelFromMesh(GenMeshPlane(30.0f, 30.0f, 1, 1));
        ground.materials[0].maps[MATERIAL_MAP_DIFFUSE].color = floor_color;
        floor = addEntity(ground, {0.0, -0.05, 0.0});
        box = addEntity(cubeModel(1.0f, 2.0f, 1.0f, {200, 200, 200, 255}), {0.0, 0.95, 0.0});
    }

    void TearDown() override
    {
        mapper.deinit();
        entity_manager::deinitEntities();
        driver.reset();
    }

    void update()
    {
        shader_manager::frameUpdate();
        graphics::CalcCamera(&camera_animator::camera);
        graphics::CalcCamera(&light);
        mapper.update(&light, &camera_animator::camera);
    }

    void draw()
    {
        graphics::ShadowMapBegin(mapper.shadow_map);
        graphics::CameraBegin(light);
        mapper.shadowMapEntities();
        graphics::CameraEnd();
        graphics::ShadowMapEnd();

        graphics::CameraBegin(camera_animator::camera);
        entity_manager::drawEntities();
        if (draw_particles) particle_system::draw();
        graphics::CameraEnd();
        if (after_3d) after_3d();
    }

    // Pixel of the last captured frame where a world point shows.
    Color at(Vector3 world) const
    {
        const tarvok::test::PixelPosition p = tarvok::test::worldToPixel(camera_animator::camera, world, Driver::kWidth, Driver::kHeight);
        return driver->pixel(p.x, p.y);
    }

    // A floor point in the box's shadow, and two open ones on either side.
    Vector3 inShadow() const { return Vector3Scale(shadowDirection(light), 1.8f); }
    static Vector3 openFloorA() { return {3.0f, 0.0f, 1.5f}; }
    static Vector3 openFloorB() { return {-3.0f, 0.0f, -3.5f}; }

    std::unique_ptr<Driver> driver;
    shadow_mapper::ShadowMapper mapper;
    graphics::struct_CCamera light;
    entity::Entity* floor = nullptr;
    entity::Entity* box = nullptr;
    std::function<void()> after_3d;
    bool draw_particles = false;
};

TEST_F(SceneRender, LitFloorAndTheShadowOfABoxStandingOnIt)
{
    driver->run(2);
    driver->stepAndCapture();
    driver->screenshot("shadow.png");

    const Color open_a = at(openFloorA());
    const Color open_b = at(openFloorB());
    const Color shadowed = at(inShadow());
    // The floor is lit in its own colour (green dominant), not the sky behind it.
    for (const Color c : {open_a, open_b, shadowed}) {
        EXPECT_GT(c.g, c.r);
        EXPECT_GT(c.g, c.b);
    }
    EXPECT_NEAR(luminance(open_a), luminance(open_b), 3.0f);
    // Shadowed floor keeps its ambient share: darker, but not black.
    EXPECT_LT(luminance(shadowed), 0.7f * luminance(open_a));
    EXPECT_GT(luminance(shadowed), 0.2f * luminance(open_a));

    // The materials now carry the lit shader and the shadow map for the 3D pass.
    for (const entity::Entity* e : {floor, box}) {
        EXPECT_EQ(e->model.materials[0].shader.id, mapper.default_shader.id);
        EXPECT_EQ(e->model.materials[0].maps[MATERIAL_MAP_HEIGHT].texture.id, mapper.shadow_map.depth.id);
    }
}

TEST_F(SceneRender, HiddenCasterLeavesNoShadowAndKeepsTheLitShader)
{
    driver->run(2);
    box->being_drawn(false);
    driver->stepAndCapture();
    EXPECT_NEAR(luminance(at(inShadow())), luminance(at(openFloorA())), 3.0f);
    EXPECT_EQ(box->model.materials[0].shader.id, mapper.default_shader.id);
}

TEST_F(SceneRender, BeamIsLitRedWithoutShadowMapAndCastsNothing)
{
    // Like a laser: shown, but neither casting nor receiving shadows.
    box->being_drawn(false);
    entity::Entity* beam = addEntity(cubeModel(1.0f, 2.0f, 1.0f, WHITE), {0.0, 0.95, 0.0});
    beam->with_tint(beam_color)->casting_shadows(false)->receiving_shadows(false);
    driver->stepAndCapture();

    EXPECT_EQ(beam->model.materials[0].shader.id, mapper.default_shader.id);
    EXPECT_EQ(beam->model.materials[0].maps[MATERIAL_MAP_HEIGHT].texture.id, 0u);
    EXPECT_NEAR(luminance(at(inShadow())), luminance(at(openFloorA())), 3.0f);
    // Its lit top face shows red, far from black.
    const Color top = at({0.0f, 1.95f, 0.0f});
    EXPECT_GT(top.r, 160);  // ambient alone would give about 115
    EXPECT_LT(top.g, 30);
    EXPECT_LT(top.b, 30);
}

TEST_F(SceneRender, EntityWithItsOwnShaderIsLeftAlone)
{
    box->being_drawn(false);
    const Shader own = LoadShader(nullptr, nullptr);  // raylib's default shader
    entity::InitParameters params;
    params.pos = {0.0, 0.95, 0.0};
    params.shader = own;
    params.model = entity::ModelParameter::fromModel(cubeModel(1.0f, 2.0f, 1.0f, WHITE));
    entity::Entity* custom = entity::Entity::init(params);
    driver->stepAndCapture();

    EXPECT_EQ(custom->model.materials[0].shader.id, own.id);
    EXPECT_EQ(custom->model.materials[0].maps[MATERIAL_MAP_HEIGHT].texture.id, 0u);
    EXPECT_NEAR(luminance(at(inShadow())), luminance(at(openFloorA())), 3.0f);
}

TEST_F(SceneRender, AfterThePassesTwoDDrawingBlendsInScreenCoordinates)
{
    after_3d = [] {
        DrawRectangle(0, 0, 40, 40, BLACK);
        DrawRectangle(0, 0, 40, 40, {255, 255, 255, 128});
    };
    driver->stepAndCapture();
    const Color inside = driver->pixel(20, 20);
    EXPECT_NEAR(inside.r, 128, 2);  // blended, so blending is back on
    EXPECT_NEAR(inside.g, 128, 2);
    EXPECT_NE(driver->pixel(60, 60).r, inside.r);  // and the 2D projection is the screen's
}

TEST_F(SceneRender, PassesRestoreTheMatricesTheyFound)
{
    Matrix inside_map_projection{};
    Matrix after_camera{};
    Matrix before_camera{};
    after_3d = [&] {
        before_camera = rlGetMatrixProjection();
        graphics::CameraBegin(camera_animator::camera);
        graphics::CameraEnd();
        after_camera = rlGetMatrixProjection();

        graphics::ShadowMapBegin(mapper.shadow_map);
        inside_map_projection = rlGetMatrixProjection();
        graphics::ShadowMapEnd();
    };
    driver->step();

    const float16 expected_map = MatrixToFloatV(MatrixOrtho(0, shadow_map_size, shadow_map_size, 0, 0, 1));
    const float16 got_map = MatrixToFloatV(inside_map_projection);
    const float16 before = MatrixToFloatV(before_camera);
    const float16 after = MatrixToFloatV(after_camera);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(got_map.v[i], expected_map.v[i]) << i;
        EXPECT_FLOAT_EQ(after.v[i], before.v[i]) << i;
    }
}

TEST_F(SceneRender, ParticlesShowAsTintedQuadsAndNothingWithoutATexture)
{
    draw_particles = true;
    particle_system::particles.fill(particle_system::Particle{});
    particle_system::init();
    ASSERT_GT(particle_system::particle_texture.width, 0);
    // Scaled up by standing close to the camera: 1.5 units in front of it.
    const Vector3 eye = camera_animator::camera.transform.position;
    const Vector3 forward{0.0f, -0.70710678f, -0.70710678f};
    const Vector3 spot = Vector3Add(eye, Vector3Scale(forward, 1.5f));
    driver->stepAndCapture(0.0);
    const Color before = at(spot);
    particle_system::spawn({spot.x, spot.y, spot.z}, {}, 0.0f, 100.0, {255, 0, 255, 255});

    driver->stepAndCapture(0.0);
    const Color with_texture = at(spot);
    EXPECT_GT(with_texture.r, 150);  // the magenta tint shows over the green floor
    EXPECT_GT(with_texture.b, 150);

    // A texture that failed to load (0 by 0): the particle is simply not drawn.
    particle_system::particle_texture = Texture{};
    driver->stepAndCapture(0.0);
    const Color without = at(spot);
    EXPECT_EQ(without.r, before.r);
    EXPECT_EQ(without.g, before.g);
    EXPECT_EQ(without.b, before.b);
}

int models_unloaded = 0;

void countModelUnloads(int, const char* text, va_list)
{
    if (std::strstr(text, "Unloaded model") != nullptr) ++models_unloaded;
}

TEST_F(SceneRender, ShutdownReleasesOnlyTheModelsOnScreen)
{
    entity::Entity* hidden = addEntity(cubeModel(1.0f, 1.0f, 1.0f, WHITE), {4.0, 0.5, 0.0});
    hidden->being_drawn(false);
    driver->step();

    models_unloaded = 0;
    SetTraceLogLevel(LOG_ALL);
    SetTraceLogCallback(countModelUnloads);
    entity_manager::deinitEntities();
    SetTraceLogCallback(nullptr);
    EXPECT_EQ(models_unloaded, 2);  // floor and box, not the hidden cube
    EXPECT_EQ(entity_manager::pool_size, 3u);  // no slot is emptied

    // Leave nothing for TearDown to release twice.
    UnloadModel(hidden->model);
    entity_manager::pool.fill(std::nullopt);
    entity_manager::pool_size = 0;
}

}  // namespace
}  // namespace tarvok
