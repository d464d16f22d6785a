// libFuzzer harness for the settings reader: any bytes must either be refused
// with an error or give a record that survives a save/read round trip.
#include "settings_manager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace sm = tarvok::settings_manager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = sm::parse(text);
    if (!parsed) return 0;

    // What save() would write must read back to the same file content (the
    // text is compared, not the record, so a NaN game speed compares equal).
    const std::string written = sm::format(*parsed);
    const auto reread = sm::parse(written);
    if (!reread) {
        std::fprintf(stderr, "written settings were refused: %s\n%s", reread.error().message().c_str(), written.c_str());
        std::abort();
    }
    if (sm::format(*reread) != written) {
        std::fprintf(stderr, "settings changed on a round trip:\n%s---\n%s", written.c_str(), sm::format(*reread).c_str());
        std::abort();
    }
    return 0;
}
