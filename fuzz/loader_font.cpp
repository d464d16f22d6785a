// libFuzzer harness for the menu fonts as the game loads them: the input is
// the font file; the game reads and checks it and loads it at both menu sizes
// into atlases on the GPU (or takes raylib's own font), and the fonts are
// freed again for the next input. A file the check passes must load without a
// sanitizer report, inside the per-input time and memory limits, into atlases
// no larger than the check allows.
#include "loader_support.h"
#include "ui/ui.h"

#include "raylib.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The largest atlas the font check lets raylib make.
constexpr long long max_atlas_pixels = 2048LL * 2048LL;

// The game never frees its fonts; here each input's must go before the next.
void release(Font& font)
{
    if (font.texture.id == GetFontDefault().texture.id) return;
    const long long atlas_pixels = static_cast<long long>(font.texture.width) * font.texture.height;
    if (atlas_pixels > max_atlas_pixels) {
        std::fprintf(stderr, "loader fuzzer: a %d px font has a %d by %d atlas\n", font.baseSize, font.texture.width,
            font.texture.height);
        std::abort();
    }
    UnloadFont(font);
    font = GetFontDefault();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The atlas becomes a texture: raylib needs its GL context.
    tarvok::fuzz::openHiddenWindow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tarvok::fuzz::scratchDir().write("assets/fonts/GloriaHallelujah-Regular.ttf", data, size);
    const tarvok::fuzz::WorkingDir inside = tarvok::fuzz::scratchDir().enter();
    tarvok::ui::loadFonts();
    release(tarvok::ui::font_large);
    release(tarvok::ui::font_medium);
    return 0;
}
