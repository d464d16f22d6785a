// The settings record and its text file "settings.cfg" (key=value lines).
#pragma once

#include "expected.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace tarvok::settings_manager {

inline constexpr const char* settings_path = "settings.cfg";

struct GameSettings {
    std::int32_t screen_width = 1280;  // window size after leaving full screen
    std::int32_t screen_height = 720;
    bool fullscreen = false;
    bool vsync = true;  // frame cap at the monitor's refresh rate
    bool enable_music = true;  // stored only: the game has no music
    bool enable_sound_effects = true;
    double game_speed = 1.0;  // multiplies the frame time

    // Rewrites the settings file with every field. The old file is replaced
    // only once the new one is completely written; a link is followed to the
    // file it names, the file keeps its permission bits, and a file the
    // player may not write is refused.
    std::error_code save(const char* path = settings_path) const;

    friend bool operator==(const GameSettings&, const GameSettings&) = default;
};

// Why a settings file was refused.
enum class SettingsError {
    line_too_long = 1,
    missing_equals,
    missing_key,
    invalid_integer,
    integer_out_of_range,
    invalid_float,
};
std::error_code make_error_code(SettingsError error);

// Reads the settings file; any error leaves the caller with nothing of it.
// Only a regular file is read, and opening it never waits.
Expected<GameSettings> load(const char* path = settings_path);

// The same reading rules applied to the file's whole content.
Expected<GameSettings> parse(std::string_view text);

// The file's content for a record, exactly as save() writes it.
std::string format(const GameSettings& settings);

// Value notations of the file, exposed for tests.
Expected<std::int32_t> parseInt32(std::string_view text);
Expected<double> parseFloat64(std::string_view text);
std::string formatFloat64(double value);

}  // namespace tarvok::settings_manager

template <>
struct std::is_error_code_enum<tarvok::settings_manager::SettingsError> : std::true_type {};
