// The game's sound effects: eleven waves loaded once, and a sound made from a
// wave for every play.
#include "audio_manager.h"

#include "asset_check.h"
#include "check.h"
#include "game.h"
#include "random.h"
#include "raylib.h"

#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvok::audio_manager {

// ---------------------------------------------------------------- constants

namespace {

constexpr std::size_t step_sound_count = 8;
// "{d}" stands for the step's number, 1 to 8, in decimal.
constexpr std::string_view step_path_pattern = "assets/audio/step-{d}.wav";
constexpr std::string_view step_path_placeholder = "{d}";
constexpr const char* click_path = "assets/audio/click.wav";
constexpr const char* click_echo_path = "assets/audio/click_echo.wav";
constexpr const char* pause_path = "assets/audio/pause.wav";

// Far above any effect the game ships (the longest is 53 KB).
constexpr std::size_t wave_file_max_bytes = std::size_t{8} << 20;

constexpr float step_volume = 0.6f;
// raylib pans from -1 (left) to +1 (right). +-0.6 gives the two speakers the
// gains 0.94 and 0.30: each player's steps come clearly from their own side
// and still faintly from the other.
constexpr float blue_step_pan = -0.6f;  // left platform, left speaker
constexpr float red_step_pan = 0.6f;  // right platform, right speaker

// ---------------------------------------------------------------- types

// One loaded sound; `order` tells the oldest apart when every slot is busy.
struct Playback {
    Sound sound{};
    std::uint64_t order = 0;
    bool live = false;
};

// ---------------------------------------------------------------- state

std::array<Wave, step_sound_count> step_sounds{};
Wave click_sound{};
Wave click_echo_sound{};
Wave pause_sound{};

std::array<Playback, max_live_sounds> playbacks{};
std::uint64_t playbacks_started = 0;

// ---------------------------------------------------------------- helpers

// The step file's path for its number; nothing only when memory runs out.
std::optional<std::string> formatStepPath(std::size_t number) noexcept
{
    try {
        const std::size_t at = step_path_pattern.find(step_path_placeholder);
        std::string path(step_path_pattern.substr(0, at));
        path += std::to_string(number);
        path += step_path_pattern.substr(at + step_path_placeholder.size());
        return path;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// The wave of a sound file, or an empty wave, as raylib gives for a missing
// file, when the file is unreadable or asks for what no game sound needs:
// raylib converts every play to the device's rate, so a 1 Hz file makes each
// click hold more than a gigabyte. That effect then stays silent.
Wave loadWave(const char* path)
{
    const std::optional<std::vector<std::uint8_t>> file = asset_check::readRegularFile(path, wave_file_max_bytes);
    if (!file || !asset_check::checkWave(*file)) {
        TraceLog(LOG_WARNING, "AUDIO: [%s] cannot be read or is damaged: that effect stays silent", path);
        return Wave{};
    }
    return LoadWaveFromMemory(".wav", file->data(), static_cast<int>(file->size()));
}

void release(Playback& playback)
{
    UnloadSound(playback.sound);
    playback = Playback{};
}

// A free slot for a new playback: finished playbacks are released first, so a
// long session holds no more sounds than are audible at once.
Playback& freePlayback()
{
    for (Playback& playback : playbacks)
        if (playback.live && !IsSoundPlaying(playback.sound)) release(playback);

    Playback* oldest = nullptr;
    for (Playback& playback : playbacks) {
        if (!playback.live) return playback;
        if (oldest == nullptr || playback.order < oldest->order) oldest = &playback;
    }
    release(*oldest);
    return *oldest;
}

// Starts a new sound of `wave`. An empty wave (a file that did not load)
// gives no sound, and that effect stays silent.
void play(const Wave& wave, std::optional<float> volume = std::nullopt, std::optional<float> pan = std::nullopt)
{
    Sound sound = LoadSoundFromWave(wave);
    if (!IsSoundValid(sound)) {
        UnloadSound(sound);
        return;
    }
    // Only a sound that will play may cut the oldest one short.
    Playback& playback = freePlayback();
    if (volume) SetSoundVolume(sound, *volume);
    if (pan) SetSoundPan(sound, *pan);
    PlaySound(sound);
    playback = Playback{sound, ++playbacks_started, true};
}

}  // namespace

// ---------------------------------------------------------------- public

void init()
{
    for (std::size_t number = 1; number <= step_sound_count; ++number) {
        const std::optional<std::string> path = formatStepPath(number);
        TARVOK_ASSERT(path.has_value(), "audio_manager: cannot format a step sound path: not enough memory");
        step_sounds[number - 1] = loadWave(path->c_str());
    }
    click_sound = loadWave(click_path);
    click_echo_sound = loadWave(click_echo_path);
    pause_sound = loadWave(pause_path);
}

void deinit()
{
    for (Wave& wave : step_sounds) UnloadWave(wave);
    UnloadWave(click_sound);
    UnloadWave(click_echo_sound);
    UnloadWave(pause_sound);
    step_sounds = {};
    click_sound = {};
    click_echo_sound = {};
    pause_sound = {};
    // The audio device closes next; the sounds still playing end here.
    for (Playback& playback : playbacks)
        if (playback.live) release(playback);
}

void playStepSound(bool left_player)
{
    // Checked first: with the effects off not even the random draw happens.
    if (!game::settings.enable_sound_effects) return;
    const std::size_t step = random::prng.intRangeLessThan<std::size_t>(0, step_sound_count);
    play(step_sounds[step], step_volume, left_player ? red_step_pan : blue_step_pan);
}

void playClickSound(bool echo)
{
    if (!game::settings.enable_sound_effects) return;
    play(echo ? click_echo_sound : click_sound);
}

void playPauseSound()
{
    if (!game::settings.enable_sound_effects) return;
    play(pause_sound);
}

std::size_t liveSoundCount()
{
    std::size_t count = 0;
    for (const Playback& playback : playbacks)
        if (playback.live) ++count;
    return count;
}

}  // namespace tarvok::audio_manager
