#include "game.h"

#include "audio_manager.h"
#include "button_manager.h"
#include "camera_animator.h"
#include "check.h"
#include "entity.h"
#include "entity_manager.h"
#include "laser_manager.h"
#include "particle_system.h"
#include "player_manager.h"
#include "random.h"
#include "raylib.h"
#include "resource_manager.h"
#include "shader_manager.h"
#include "state_manager.h"
#include "states/gameplay.h"
#include "states/main_menu.h"
#include "states/pause.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace tarvok::game {

// ---------------------------------------------------------------- constants

namespace {

constexpr std::int32_t base_shadow_map_size = 4096;  // texels at a DPI scale of 1

// The light: an orthographic camera high up behind the red platform.
constexpr math::v3 light_position{28.5, 16.6, -22.14};
constexpr math::v3 light_rotation{151.8338165283203, 65.31718444824219, 179.9087371826172};  // degrees
constexpr float light_view_height = 10.0f;  // before the transform's scale
constexpr float light_near = 0.06f;
constexpr float light_far = 100.0f;
constexpr double light_aspect = 16.0 / 9.0;
constexpr double light_scale = 4.0;  // the view volume grows with the camera's scale

constexpr math::v3 ground_position{0.0, -0.05, 0.0};
constexpr const char* ground_model_path = "assets/models/grass.obj";
constexpr int fps_counter_margin = 100;  // pixels left of the right edge

}  // namespace

// ---------------------------------------------------------------- state

settings_manager::GameSettings settings;
std::int32_t shadow_map_size = base_shadow_map_size;
shadow_mapper::ShadowMapper shadow_mapper;
graphics::struct_CCamera light_caster;

// ---------------------------------------------------------------- helpers

namespace {

[[noreturn]] void stopStartUp(const char* what, std::error_code error)
{
    std::fprintf(stderr, "tarvok: %s: %s\n", what, error.message().c_str());
    std::fflush(stderr);
    std::exit(EXIT_FAILURE);
}

void initLightCaster()
{
    light_caster = graphics::InitCamera(light_position.toRaylib(), light_rotation.toRaylib(), light_view_height,
                                        light_near, light_far, light_aspect, true);
    light_caster.transform.scale = math::v3::one().muls(light_scale).toRaylib();
}

}  // namespace

// ---------------------------------------------------------------- public

std::int32_t shadowMapSizeForScale(float dpi_scale)
{
    TARVOK_ASSERT(!std::isnan(dpi_scale), "game: the window's DPI scale is not a number");
    const float whole = std::trunc(dpi_scale);
    // A scale below 1 would give an empty shadow map: keep the base size.
    if (whole < 1.0f) return base_shadow_map_size;
    TARVOK_ASSERT(whole <= static_cast<float>(std::numeric_limits<std::int32_t>::max() / base_shadow_map_size),
                  "game: the window's DPI scale is too large for the shadow map");
    return base_shadow_map_size * static_cast<std::int32_t>(whole);
}

void init()
{
    if (const std::error_code error = random::initRandom()) stopStartUp("cannot seed the random generator", error);

    // A missing or malformed settings file leaves the defaults in force.
    if (const Expected<settings_manager::GameSettings> loaded = settings_manager::load()) settings = *loaded;

    camera_animator::init();
    shader_manager::init();

    shadow_map_size = shadowMapSizeForScale(GetWindowScaleDPI().x);
    shadow_mapper = shadow_mapper::ShadowMapper::init(shadow_map_size);
    initLightCaster();

    resource_manager::init();
    audio_manager::init();
    initGameObjects();
    states::main_menu::init();
    particle_system::init();
}

void initGameObjects()
{
    entity::InitParameters ground;
    ground.pos = ground_position;
    ground.model = entity::ModelParameter::fromPath(ground_model_path);
    ground.scale = 1.0;
    entity::Entity::init(ground);

    button_manager::initButtonEntities();
    player_manager::initPlayerEntities();
    laser_manager::initLaserEntities();
}

void update(double dt)
{
    shader_manager::frameUpdate();

    graphics::CalcCamera(&camera_animator::camera);
    graphics::CalcCamera(&light_caster);
    shadow_mapper.update(&light_caster, &camera_animator::camera);

    particle_system::update(dt);
    // Moves the camera after its matrices were taken: the move shows next frame.
    camera_animator::update(dt);

    switch (state_manager::current_state) {
    case state_manager::GameState::main_menu: states::main_menu::update(dt); break;
    case state_manager::GameState::gameplay: states::gameplay::update(dt); break;
    case state_manager::GameState::pause: states::pause::update(dt); break;
    }
}

void shadowMap()
{
    graphics::ShadowMapBegin(shadow_mapper.shadow_map);
    graphics::CameraBegin(light_caster);
    shadow_mapper.shadowMapEntities();
    graphics::CameraEnd();
    graphics::ShadowMapEnd();
}

void draw()
{
    // Besides the depth map, this pass hands the lit shader to the entities.
    shadowMap();

    graphics::CameraBegin(camera_animator::camera);
    entity_manager::drawEntities();
    particle_system::draw();
    graphics::CameraEnd();

    // Read again: a switch made during this frame's update draws the new screen.
    switch (state_manager::current_state) {
    case state_manager::GameState::main_menu: states::main_menu::draw(); break;
    case state_manager::GameState::gameplay: states::gameplay::draw(); break;
    case state_manager::GameState::pause: states::pause::draw(); break;
    }

    DrawFPS(GetScreenWidth() - fps_counter_margin, 0);
}

void deinit()
{
    audio_manager::deinit();
    shadow_mapper.deinit();
    shader_manager::deinit();
    entity_manager::deinitEntities();
}

}  // namespace tarvok::game
