// libFuzzer harness for the GUI style check: any bytes must get a verdict, in
// either of raygui's forms.
#include "asset_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)tarvok::asset_check::checkStyle({data, size});
    return 0;
}
