#include "camera_animator.h"

#include "random.h"

namespace tarvok::camera_animator {

// ---- constants -------------------------------------------------------------

// The fixed lens: pitched 45 degrees down, looking toward -z.
constexpr Vector3 camera_rotation_deg{-45.0f, 0.0f, 0.0f};
constexpr float camera_fov_deg = 60.0f;
constexpr float camera_near = 0.01f;
constexpr float camera_far = 100.0f;
constexpr double camera_aspect = 16.0 / 9.0;  // fixed, whatever the window's shape

// ---- state -----------------------------------------------------------------

graphics::struct_CCamera camera{};
math::v3 current_position = main_menu_position;
math::v3 previous_position = math::v3::zero();
math::v3 target_position = math::v3::zero();
bool animate = false;
double current_animation_time = 0.0;
bool shaking = false;
double current_shake_time = 0.0;

// ---- helpers ---------------------------------------------------------------

namespace {

void placeCamera()
{
    camera.transform.position = current_position.toRaylib();
}

void startGlide(math::v3 destination)
{
    previous_position = current_position;
    target_position = destination;
    current_animation_time = 0.0;
    animate = true;
}

}  // namespace

// ---- public functions ------------------------------------------------------

void init()
{
    camera = graphics::InitCamera(current_position.toRaylib(), camera_rotation_deg, camera_fov_deg, camera_near,
                                  camera_far, camera_aspect, false);
}

void switchToMainMenu()
{
    startGlide(main_menu_position);
}

void switchToGameplay()
{
    startGlide(gameplay_position);
}

void shake()
{
    shaking = true;
    current_shake_time = 0.0;
}

void update(double dt)
{
    // Glide: the update that finds the clock at or past its end snaps to the
    // target and does nothing else this frame (the shake waits a frame).
    if (animate) {
        if (current_animation_time >= animation_time) {
            current_position = target_position;
            placeCamera();
            animate = false;
            return;
        }
        current_animation_time += dt;
        const double t = current_animation_time / animation_time;
        current_position = previous_position.lerp(target_position, math::ease_in_out(t));
        placeCamera();
    }

    // Shake: jitter in the x-y plane around the glide's end point.
    if (shaking) {
        if (current_shake_time >= shake_time) {
            current_position = target_position;
            placeCamera();
            current_shake_time = 0.0;
            shaking = false;
            return;
        }
        current_shake_time += dt;
        const math::v2 offset = random::insideUnitCircle();
        current_position = target_position.addv(math::v3{offset.x, offset.y, 0.0}.muls(shake_strength));
        placeCamera();
    }
}

}  // namespace tarvok::camera_animator
