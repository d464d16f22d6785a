// libFuzzer harness for the GUI style as the game loads it: the input is the
// style file; the game's style loading runs on it and, when the file passes
// the check, raygui draws the controls the menus use with it, first as the
// file leaves the style, then at the menus' own text sizes. A file the check
// passes must get through without a sanitizer report, inside the per-input
// time and memory limits.
#include "loader_support.h"
#include "ui/ui.h"

#include "raygui.h"
#include "raylib.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* style_file = "assets/ui_theme.rgs";

// The menus' controls, and the edges of the largest window X11 can give
// (32767 px): raygui's sums of lengths and positions must fit an int there.
constexpr Rectangle menu_button{50.0f, 250.0f, 250.0f, 75.0f};
constexpr Rectangle menu_checkbox{50.0f, 350.0f, 20.0f, 20.0f};
constexpr Rectangle title_band{0.0f, 50.0f, 32767.0f, 75.0f};
constexpr Rectangle far_button{32517.0f, 32692.0f, 250.0f, 75.0f};
constexpr Rectangle far_checkbox{32747.0f, 32747.0f, 20.0f, 20.0f};
// raygui measures a caption of up to 256 bytes.
constexpr const char* long_caption =
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
// raygui's own white rectangle in raylib's font, for drawing shapes.
constexpr Rectangle default_white_rect{41.0f, 46.0f, 2.0f, 8.0f};


void drawControls(const char* caption)
{
    GuiLabel(title_band, caption);
    GuiButton(menu_button, caption);
    GuiButton(far_button, caption);
    // Checked, so that the check inside the box is drawn too.
    GuiCheckBox(menu_checkbox, caption, true);
    GuiCheckBox(far_checkbox, caption, true);
}

// The controls as the menus draw them, through the game's own helpers.
void drawMenu()
{
    tarvok::ui::drawScreenTitle("SETTINGS");
    tarvok::ui::useMenuSizes();
    tarvok::ui::startMenuLayout();
    tarvok::ui::button("BACK", nullptr, tarvok::ui::UiSound::off);
    bool checked = true;
    tarvok::ui::checkbox("SOUND EFFECTS", &checked, nullptr);
    tarvok::ui::endVerticalLayout();
}

// Back to raygui's default style and raylib's font for the next input: raygui
// keeps a style's font for good, so the font a binary style brought is freed
// here (raygui allocated its glyph tables; resetting the style unloads the
// atlas and gives raylib back its shapes texture).
void resetStyle()
{
    const Font font = GuiGetFont();
    const Font builtin = GetFontDefault();
    if (font.recs != builtin.recs) std::free(font.recs);
    if (font.glyphs != builtin.glyphs) std::free(font.glyphs);
    GuiLoadStyleDefault();
    GuiSetFont(builtin);
    SetShapesTexture(builtin.texture, default_white_rect);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tarvok::fuzz::openHiddenWindow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tarvok::fuzz::scratchDir().write(style_file, data, size);
    // By its full path, so that the working directory, where libFuzzer saves
    // an input that fails, stays the fuzzer's own.
    const std::string path = (tarvok::fuzz::scratchDir().path() / style_file).string();
    if (tarvok::ui::loadStyle(path.c_str())) {
        BeginDrawing();
        drawControls("SOUND EFFECTS");
        drawControls(long_caption);
        drawMenu();
        EndDrawing();
    }
    resetStyle();
    return 0;
}
