// libFuzzer harness for the sounds as the game loads and plays them: the input
// is the click sound; the game loads its effects, plays the click (a sound
// made from the wave, converted to the device's format) and releases it all.
// A file the check passes must get through without a sanitizer report, inside
// the per-input time and memory limits, and decode to no longer than the
// check promises.
#include "asset_check.h"
#include "audio_manager.h"
#include "loader_support.h"

#include "raylib.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// raylib decodes with dr_wav, which finds the samples on its own: a sound it
// decodes longer than the check measured would be converted whole at every
// play.
void expectLengthWithinCap(const std::uint8_t* data, std::size_t size)
{
    if (!tarvok::asset_check::checkWave({data, size})) return;
    const Wave wave = LoadWaveFromMemory(".wav", data, static_cast<int>(size));
    const std::uint64_t cap_frames = std::uint64_t{tarvok::asset_check::max_sound_seconds} * wave.sampleRate;
    if (wave.frameCount > cap_frames) {
        std::fprintf(stderr, "loader fuzzer: a passed sound decodes to %u frames at %u Hz\n", wave.frameCount,
            wave.sampleRate);
        std::abort();
    }
    UnloadWave(wave);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetTraceLogLevel(LOG_ERROR);
    InitAudioDevice();
    // Without a device raylib converts nothing and the conversion goes untried.
    if (!IsAudioDeviceReady()) {
        std::fprintf(stderr, "loader fuzzer: no audio device (run it under tests/support/pulse.sh)\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tarvok::fuzz::scratchDir().write("assets/audio/click.wav", data, size);
    {
        const tarvok::fuzz::WorkingDir inside = tarvok::fuzz::scratchDir().enter();
        tarvok::audio_manager::init();
        tarvok::audio_manager::playClickSound(false);
        tarvok::audio_manager::deinit();
    }
    expectLengthWithinCap(data, size);
    return 0;
}
