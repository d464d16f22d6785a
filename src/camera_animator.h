// The view camera and its motion: an eased glide between the menu view and
// the play view, and a short random shake on hits.
#pragma once

#include "graphics.h"
#include "math.h"

namespace tarvok::camera_animator {

inline constexpr math::v3 main_menu_position{-6.0, 2.2, 1.4};
inline constexpr math::v3 gameplay_position{0.0, 11.5, 11.5};
inline constexpr double animation_time = 0.15;  // seconds per glide
inline constexpr double shake_time = 0.25;  // seconds per shake
inline constexpr double shake_strength = 0.08;  // world units

extern graphics::struct_CCamera camera;
extern math::v3 current_position;
extern math::v3 previous_position;
extern math::v3 target_position;
extern bool animate;
extern double current_animation_time;
extern bool shaking;
extern double current_shake_time;

void init();
void update(double dt);
void switchToMainMenu();
void switchToGameplay();
void shake();

}  // namespace tarvok::camera_animator
