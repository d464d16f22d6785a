/*
 * Records calls that the test executables send here through the linker's --wrap option. Each
 * __wrap_ function notes its arguments in the file-local vectors below, then hands the call to its
 * __real_ counterpart, so raylib and the game behave as they would without the spy. The spy
 * functions give those vectors out by const reference. reset empties them between tests but leaves
 * the faked refresh rate and the recording switch as they were. soundPlays matches recorded waves
 * against a file by layout and by sample bytes.
 */
#include "support/raylib_spy.h"

#include <cstring>

#include "raylib.h"

extern "C" {
// Under --wrap=NAME the linker binds __real_NAME to the real definition, so these calls skip the
// wrappers below and reach raylib or the game.
void __real_SetTargetFPS(int fps);
int __real_GetMonitorRefreshRate(int monitor);
Sound __real_LoadSoundFromWave(Wave wave);
void __real_DrawText(const char* text, int x, int y, int size, Color color);
void __real_DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation,
                           Color tint);
// tarvok::audio_manager::playStepSound(bool)
void __real__ZN6tarvok13audio_manager13playStepSoundEb(bool left_player);
}

namespace tarvok::test::spy {
namespace {

// The game keeps its waves loaded for the whole run, so the sample pointers
// stay valid for as long as a test can ask about them.
struct MadeSound {
    unsigned int frame_count;
    unsigned int sample_rate;
    unsigned int sample_size;
    unsigned int channels;
    const void* data;
};

std::vector<int> target_fps_calls;
std::optional<int> fake_refresh_rate;
std::vector<MadeSound> made_sounds;
std::vector<bool> step_sound_flags;
bool recording_draws = false;
std::vector<DrawnText> texts_drawn;
std::vector<TextureDraw> texture_draws;

// Frames × channels × bytes per sample: 100 frames of 16-bit mono give 100 × 1 × 2 = 200 bytes.
std::size_t byteSize(unsigned int frames, unsigned int sample_size, unsigned int channels)
{
    return static_cast<std::size_t>(frames) * channels * (sample_size / 8);
}

}  // namespace

const std::vector<int>& targetFpsCalls()
{
    return target_fps_calls;
}

void fakeMonitorRefreshRate(std::optional<int> hz)
{
    fake_refresh_rate = hz;
}

int soundPlays(const char* wav_path)
{
    // The file is loaded afresh on each call and compared by content, because the game's Wave
    // holds a pointer of its own. The layout must match exactly before memcmp, which gives
    // byteSize the same result for both sides.
    Wave wanted = LoadWave(wav_path);
    int count = 0;
    for (const MadeSound& s : made_sounds) {
        if (wanted.data == nullptr || s.data == nullptr) continue;
        if (s.frame_count != wanted.frameCount || s.sample_rate != wanted.sampleRate ||
            s.sample_size != wanted.sampleSize || s.channels != wanted.channels)
            continue;
        if (std::memcmp(s.data, wanted.data, byteSize(s.frame_count, s.sample_size, s.channels)) == 0) ++count;
    }
    UnloadWave(wanted);
    return count;
}

int allSoundPlays()
{
    return static_cast<int>(made_sounds.size());
}

const std::vector<bool>& stepSoundFlags()
{
    return step_sound_flags;
}

void recordDraws(bool on)
{
    recording_draws = on;
}

const std::vector<DrawnText>& textsDrawn()
{
    return texts_drawn;
}

const std::vector<TextureDraw>& textureDraws()
{
    return texture_draws;
}

void reset()
{
    // fake_refresh_rate and recording_draws survive a reset; a test has to switch them back
    // itself.
    target_fps_calls.clear();
    made_sounds.clear();
    step_sound_flags.clear();
    texts_drawn.clear();
    texture_draws.clear();
}

}  // namespace tarvok::test::spy

extern "C" {

void __wrap_SetTargetFPS(int fps)
{
    tarvok::test::spy::target_fps_calls.push_back(fps);
    __real_SetTargetFPS(fps);
}

int __wrap_GetMonitorRefreshRate(int monitor)
{
    if (tarvok::test::spy::fake_refresh_rate) return *tarvok::test::spy::fake_refresh_rate;
    return __real_GetMonitorRefreshRate(monitor);
}

Sound __wrap_LoadSoundFromWave(Wave wave)
{
    tarvok::test::spy::made_sounds.push_back(
        {wave.frameCount, wave.sampleRate, wave.sampleSize, wave.channels, wave.data});
    return __real_LoadSoundFromWave(wave);
}

void __wrap_DrawText(const char* text, int x, int y, int size, Color color)
{
    // DrawnText's std::string copies the text now, so a buffer the caller reuses later leaves the
    // record unchanged.
    if (tarvok::test::spy::recording_draws) tarvok::test::spy::texts_drawn.push_back({text, x, y, size, color});
    __real_DrawText(text, x, y, size, color);
}

void __wrap_DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation,
                           Color tint)
{
    if (tarvok::test::spy::recording_draws)
        tarvok::test::spy::texture_draws.push_back({texture.id, source, dest, origin, rotation, tint});
    __real_DrawTexturePro(texture, source, dest, origin, rotation, tint);
}

void __wrap__ZN6tarvok13audio_manager13playStepSoundEb(bool left_player)
{
    tarvok::test::spy::step_sound_flags.push_back(left_player);
    __real__ZN6tarvok13audio_manager13playStepSoundEb(left_player);
}

}  // extern "C"
