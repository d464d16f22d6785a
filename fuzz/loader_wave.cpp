// libFuzzer harness for the sounds as the game loads and plays them: the input
// is the click sound; the game loads its effects, plays the click (a sound
// made from the wave, converted to the device's format) and releases it all.
// A file the check passes must get through without a sanitizer report, inside
// the per-input time and memory limits.
#include "audio_manager.h"
#include "loader_support.h"

#include "raylib.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

tarvok::fuzz::ScratchDir* scratch = nullptr;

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
    scratch = new tarvok::fuzz::ScratchDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    scratch->write("assets/audio/click.wav", data, size);
    const tarvok::fuzz::WorkingDir inside = scratch->enter();
    tarvok::audio_manager::init();
    tarvok::audio_manager::playClickSound(false);
    tarvok::audio_manager::deinit();
    return 0;
}
