// libFuzzer harness for the font check: any bytes must get a verdict, without
// reading outside them (AddressSanitizer) or taking unbounded time.
#include "asset_check.h"

#include <cstddef>
#include <cstdint>

// The sizes the menus load the font at.
constexpr int sizes_px[] = {128, 64};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)tarvok::asset_check::checkFont({data, size}, sizes_px);
    return 0;
}
