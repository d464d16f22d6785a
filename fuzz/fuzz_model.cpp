// libFuzzer harness for the OBJ and MTL checks: any text must get a verdict,
// and a model that passes must be one raylib's reader takes safely.
#include "asset_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace check = tarvok::asset_check;

namespace {

void refuse(const char* what, std::string_view text)
{
    std::fprintf(stderr, "a passing model %s:\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The same bytes go to both checks: OBJ and MTL text share their tokens.
    (void)check::checkMtl(text);
    const check::ObjReport report = check::checkObj(text);
    if (!report.problem.empty()) return 0;

    // raylib's reader triangulates into 16 indices, and stops reading at a NUL.
    if (report.most_corners > 5) refuse("has a face of more than 5 corners", text);
    if (text.find('\0') != std::string_view::npos) refuse("holds a NUL byte", text);
    if (report.material_library.find('\n') != std::string::npos)
        refuse("names a material library across a line end", text);
    return 0;
}
