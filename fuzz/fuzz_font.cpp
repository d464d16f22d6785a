// libFuzzer harness for the font check: any bytes must get a verdict, without
// reading outside them (AddressSanitizer) or taking unbounded time.
#include "asset_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)tarvok::asset_check::checkFont({data, size});
    return 0;
}
