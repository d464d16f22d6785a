#include "button_manager.h"

#include "check.h"
#include "entity.h"
#include "laser_manager.h"
#include "math.h"
#include "random.h"

#include <cmath>

namespace tarvok::button_manager {

// ---------------------------------------------------------------- constants

namespace {

constexpr const char* button_model_path = "assets/models/button.obj";
constexpr double button_height = 0.1;  // y of a raised button's centre
constexpr std::size_t buttons_per_team = button_count / 2;
constexpr std::size_t first_red_button = buttons_per_team;

// Blue buttons around blue's spawn point (-6, 0): a 3 by 3 grid of spacing 2
// without its centre, plus four tips at distance 4. Red button 12 + i stands
// at blue button i shifted by +12 in x.
struct LayoutEntry {
    double x;
    double z;
};
constexpr LayoutEntry blue_layout[buttons_per_team] = {
    {-8.0, 0.0},  {-8.0, -2.0}, {-8.0, 2.0}, {-4.0, -2.0}, {-4.0, 2.0}, {-6.0, 2.0},
    {-4.0, 0.0},  {-6.0, -2.0}, {-6.0, -4.0}, {-10.0, 0.0}, {-2.0, 0.0}, {-6.0, 4.0},
};
constexpr double red_layout_shift_x = 12.0;

// Activation delay: the fixed part starts at 10.5 s and halves its excess over
// 0.5 s every 1 / 0.15 s of round time; the random part spreads it by +-0.5 s.
constexpr double delay_scale = 10.0;  // seconds
constexpr double delay_halving_rate = 0.15;  // halvings per second of round time
constexpr double delay_floor = 0.5;  // seconds
constexpr int delay_jitter_steps = 50;  // k in [-50, 50]
constexpr double delay_jitter_divisor = 100.0;  // steps of k per second

}  // namespace

// ---------------------------------------------------------------- state

std::array<button::Button, button_count> buttons;
std::int32_t buttons_pressed_count = 0;
double time_since_blue_button_activated = 0.0;
double time_until_blue_button_activated = 0.0;
double time_since_red_button_activated = 0.0;
double time_until_red_button_activated = 0.0;

// ---------------------------------------------------------------- helpers

namespace {

team::Team teamOfIndex(std::size_t index)
{
    return index < first_red_button ? team::Team::blue : team::Team::red;
}

void runTeamTimer(team::Team team, double& time_since, double& time_until, double time_since_round_start)
{
    if (time_since < time_until) return;
    // The time beyond the delay is dropped: at most one activation per frame.
    time_since = 0.0;
    time_until = getRandomActivationTime(time_since_round_start);
    activateRandomButton(team);
}

}  // namespace

// ---------------------------------------------------------------- public

math::v3 buttonPosition(std::size_t index)
{
    TARVOK_ASSERT(index < button_count, "button_manager: button index out of range");
    const LayoutEntry& entry = blue_layout[index % buttons_per_team];
    const double shift = index < first_red_button ? 0.0 : red_layout_shift_x;
    return {entry.x + shift, button_height, entry.z};
}

void initButtonEntities()
{
    for (std::size_t i = 0; i < button_count; ++i) {
        entity::InitParameters params;
        params.pos = buttonPosition(i);
        params.model = entity::ModelParameter::fromPath(button_model_path);
        params.scale = 1.0;
        entity::Entity* entity = entity::Entity::init(params);
        buttons[i] = button::Button::init(entity, onButtonPress, teamOfIndex(i));
    }
}

void checkButtonPreses(player::Player* player1, player::Player* player2)
{
    // Wherever the player's entity stands counts, joined, shown or not.
    for (button::Button& button : buttons) {
        const player::Player* player = button.team == team::Team::red ? player2 : player1;
        button.press(math::intersectsBox(player->entity->position, player->body, button.entity->position,
                                         button.body));
    }
}

void onButtonPress(button::Button* button)
{
    // Spawn first: the direction choice reads the count before this press.
    laser_manager::spawnLaser(button->team);
    ++buttons_pressed_count;
}

void activationLoop(double dt, double time_since_round_start)
{
    time_since_red_button_activated += dt;
    time_since_blue_button_activated += dt;
    runTeamTimer(team::Team::blue, time_since_blue_button_activated, time_until_blue_button_activated,
                 time_since_round_start);
    runTeamTimer(team::Team::red, time_since_red_button_activated, time_until_red_button_activated,
                 time_since_round_start);
}

double getRandomActivationTime(double time_since_round_start)
{
    const int k = random::prng.intRangeAtMost<int>(-delay_jitter_steps, delay_jitter_steps);
    return delay_scale * std::pow(2.0, -delay_halving_rate * time_since_round_start) + delay_floor +
           k / delay_jitter_divisor;
}

void activateRandomButton(team::Team team)
{
    const std::size_t first = team == team::Team::blue ? 0 : first_red_button;
    const std::size_t index = random::prng.intRangeAtMost<std::size_t>(first, first + buttons_per_team - 1);
    buttons[index].activate(true);
}

button::Button* firstActiveButton(team::Team team)
{
    for (button::Button& button : buttons) {
        if (button.team == team && button.active) return &button;
    }
    return nullptr;
}

void reset()
{
    time_since_blue_button_activated = 0.0;
    time_since_red_button_activated = 0.0;
    time_until_blue_button_activated = 0.0;
    time_until_red_button_activated = 0.0;
    buttons_pressed_count = 0;
    for (button::Button& button : buttons) {
        button.activate(false);
        button.press(false);
    }
}

}  // namespace tarvok::button_manager
