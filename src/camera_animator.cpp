// Placeholder: the module's behaviour lands with its own change.
#include "camera_animator.h"

namespace tarvok::camera_animator {

graphics::struct_CCamera camera;
math::v3 current_position = main_menu_position;
math::v3 previous_position;
math::v3 target_position;
bool animate = false;
double current_animation_time = 0.0;
bool shaking = false;
double current_shake_time = 0.0;

void init() {}
void update(double) {}
void switchToMainMenu() {}
void switchToGameplay() {}
void shake() {}

}  // namespace tarvok::camera_animator
