// Keyboard and gamepad input for the two player slots, and the joined flag of
// each slot. All key and pad state is raylib's, read when asked.
#include "input_manager.h"

#include "check.h"
#include "raylib.h"

#include <cmath>

namespace tarvok::input_manager {

// ---------------------------------------------------------------- constants

namespace {

constexpr std::size_t slot_count = 2;

// The keys one keyboard set reads.
struct KeySet {
    int left;
    int right;
    int up;
    int down;
    int jump;  // also the join key
    int dash;
};

constexpr KeySet key_set_a{KEY_A, KEY_D, KEY_W, KEY_S, KEY_SPACE, KEY_LEFT_SHIFT};
constexpr KeySet key_set_b{KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_K, KEY_L};

constexpr int gamepad_jump_button = GAMEPAD_BUTTON_RIGHT_FACE_DOWN;  // also the join button
constexpr int gamepad_dash_button = GAMEPAD_BUTTON_RIGHT_FACE_RIGHT;

// raylib 4.5 reported a stick within 0.1 of centre as exactly 0 (it passed a
// value on only when fabsf(value) > 0.1f); raylib 6.0 reports every value. The
// player runs at full speed for any deflection, so without this a stick that
// rests slightly off centre walks the player on its own.
constexpr float stick_rest_radius = 0.1f;

constexpr int pause_key = KEY_ESCAPE;
constexpr int restart_key = KEY_R;

}  // namespace

// ---------------------------------------------------------------- state

std::array<bool, 2> players_joined{false, false};
std::array<std::int32_t, 2> player_controller_indices{keyboard_set_b, keyboard_set_b};

// ---------------------------------------------------------------- helpers

namespace {

std::int32_t controllerOf(std::size_t player_index)
{
    TARVOK_ASSERT(player_index < slot_count, "input_manager: player index is neither 0 nor 1");
    return player_controller_indices[player_index];
}

bool isKeyboard(std::int32_t controller_index)
{
    return controller_index == keyboard_set_a || controller_index == keyboard_set_b;
}

const KeySet& keySetOf(std::int32_t controller_index)
{
    return controller_index == keyboard_set_a ? key_set_a : key_set_b;
}

// Holding both keys of an axis gives the negative side: the two never cancel out.
double keyAxis(int negative_key, int positive_key)
{
    if (IsKeyDown(negative_key)) return -1.0;
    if (IsKeyDown(positive_key)) return 1.0;
    return 0.0;
}

// A stick axis as raylib 4.5 reported it: 0 at rest, otherwise the value.
float stickAxis(int gamepad, GamepadAxis stick)
{
    const float value = GetGamepadAxisMovement(gamepad, stick);
    return std::fabs(value) > stick_rest_radius ? value : 0.0f;
}

// One movement axis of a slot: its key pair, or the stick (no dead zone beyond
// the rest radius, no inversion).
double slotAxis(std::size_t player_index, int KeySet::*negative, int KeySet::*positive, GamepadAxis stick)
{
    const std::int32_t controller = controllerOf(player_index);
    if (isKeyboard(controller)) {
        const KeySet& keys = keySetOf(controller);
        return keyAxis(keys.*negative, keys.*positive);
    }
    return static_cast<double>(stickAxis(controller, stick));
}

}  // namespace

// ---------------------------------------------------------------- public

void handleInput()
{
    // Several controllers may join in one frame; this order decides who gets slot 1.
    if (IsKeyPressed(key_set_a.jump)) joinPlayer(keyboard_set_a);
    if (IsKeyPressed(key_set_b.jump)) joinPlayer(keyboard_set_b);
    for (std::int32_t gamepad = 0; gamepad < max_gamepads; ++gamepad) {
        if (IsGamepadAvailable(gamepad) && IsGamepadButtonPressed(gamepad, gamepad_jump_button))
            joinPlayer(gamepad);
    }
}

void joinPlayer(std::int32_t controller_index)
{
    TARVOK_ASSERT(controller_index >= keyboard_set_a && controller_index < max_gamepads,
                  "input_manager: no such controller");
    if (!players_joined[0]) {
        player_controller_indices[0] = controller_index;
        players_joined[0] = true;
        return;
    }
    if (controller_index == player_controller_indices[0]) return;
    // Slot 2 goes to the latest other controller that pressed join, also mid-round.
    player_controller_indices[1] = controller_index;
    players_joined[1] = true;
}

void kickPlayers()
{
    // The controllers stay recorded but give no claim: the next presses assign the slots anew.
    players_joined = {false, false};
}

bool allPlayersJoined()
{
    return players_joined[0] && players_joined[1];
}

double getHorizontalAxis(std::size_t player_index)
{
    return slotAxis(player_index, &KeySet::left, &KeySet::right, GAMEPAD_AXIS_LEFT_X);
}

double getVerticalAxis(std::size_t player_index)
{
    return slotAxis(player_index, &KeySet::up, &KeySet::down, GAMEPAD_AXIS_LEFT_Y);
}

bool isJumpKeyDown(std::size_t player_index)
{
    const std::int32_t controller = controllerOf(player_index);
    if (isKeyboard(controller)) return IsKeyDown(keySetOf(controller).jump);
    return IsGamepadButtonDown(controller, gamepad_jump_button);
}

bool isDashKeyDown(std::size_t player_index)
{
    const std::int32_t controller = controllerOf(player_index);
    if (isKeyboard(controller)) return IsKeyDown(keySetOf(controller).dash);
    return IsGamepadButtonDown(controller, gamepad_dash_button);
}

bool isPauseKeyPressed()
{
    return IsKeyPressed(pause_key);
}

bool isRestartKeyPressed()
{
    return IsKeyPressed(restart_key);
}

}  // namespace tarvok::input_manager
