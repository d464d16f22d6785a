/*
 * Builds the hit overlay: a render texture sized to the current monitor, and an overlay shader
 * registered with shader_manager whose two float uniforms are bound by address to each player's
 * time since last hit. tryInit stops at the first error and returns it; init turns that error into
 * a fatal stop.
 */
#include "resource_manager.h"

#include "check.h"
#include "player_manager.h"
#include "shader_manager.h"

#include <cstdio>

namespace tarvok::resource_manager {

// ---- constants -------------------------------------------------------------

constexpr const char* overlay_fs_path = "assets/shaders/glsl330/overlay.fs";
// If the compiled shader lacks one of these names, setValue skips it without error.
constexpr const char* player1_uniform = "player1TimeSinceHit";
constexpr const char* player2_uniform = "player2TimeSinceHit";

// ---- state -----------------------------------------------------------------

RenderTexture hit_overlay_texture{};
Shader hit_overlay_shader{};

// ---- public functions ------------------------------------------------------

std::error_code tryInit()
{
    // Monitor-sized so the overlay covers the window in full screen too.
    const int monitor = GetCurrentMonitor();
    hit_overlay_texture = LoadRenderTexture(GetMonitorWidth(monitor), GetMonitorHeight(monitor));

    const Expected<Shader> shader = shader_manager::createShader(nullptr, overlay_fs_path);
    if (!shader) return shader.error();
    hit_overlay_shader = *shader;

    // Passing true makes frameUpdate read the stored address and re-send the player's current
    // value every frame.
    if (const auto error = shader_manager::setFloatValue(&hit_overlay_shader, player1_uniform,
                                                         &player_manager::player1.time_since_last_hit, true)) {
        return error;
    }
    return shader_manager::setFloatValue(&hit_overlay_shader, player2_uniform,
                                         &player_manager::player2.time_since_last_hit, true);
}

void init()
{
    if (const std::error_code error = tryInit()) {
        // snprintf cuts a longer message to fit 127 bytes plus the terminator.
        char message[128];
        std::snprintf(message, sizeof message, "resource_manager: hit overlay set-up failed: %s",
                      error.message().c_str());
        fail(__FILE__, __LINE__, message);
    }
}

}  // namespace tarvok::resource_manager
