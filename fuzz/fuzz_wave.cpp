// libFuzzer harness for the sound check: any bytes must get a verdict, and a
// sound that passes has a RIFF/WAVE header.
#include "asset_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!tarvok::asset_check::checkWave({data, size})) return 0;
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) std::abort();
    return 0;
}
