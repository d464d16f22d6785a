#include "ui/ui.h"

#include "raygui.h"

#include "asset_check.h"
#include "audio_manager.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvok::ui {

// ---------------------------------------------------------------- constants
namespace {

constexpr const char* font_path = "assets/fonts/GloriaHallelujah-Regular.ttf";
constexpr const char* style_path = "assets/ui_theme.rgs";

// Far above the shipped font and style; the checks read the whole file.
constexpr std::size_t font_file_max_bytes = std::size_t{16} << 20;
constexpr std::size_t style_file_max_bytes = std::size_t{1} << 20;

// raylib loads the printable ASCII characters, space to tilde, when given no list.
constexpr int first_printable = ' ';
constexpr int printable_count = 95;

constexpr int font_large_size_px = 128;
constexpr int font_medium_size_px = 64;

// Keeps a check box's caption clear of its box whatever the style file says.
constexpr int checkbox_caption_padding_px = 20;

constexpr float checkbox_size_px = 20.0f;

// Menu screens: title band and control column.
constexpr float title_y_px = 50.0f;
constexpr float title_height_px = 75.0f;
constexpr int title_text_size_px = 128;
constexpr int menu_text_size_px = 64;
constexpr float menu_x_px = 50.0f;
constexpr float menu_y_px = 250.0f;
constexpr float menu_spacing_px = 25.0f;
constexpr float menu_button_width_px = 250.0f;
constexpr float menu_button_height_px = 75.0f;

}  // namespace

// -------------------------------------------------------------------- state
Font font_large{};
Font font_medium{};

float button_width = 0.0f;
float button_height = 0.0f;
bool in_vertical_layout = false;
float vertical_layout_x = 0.0f;
float vertical_layout_y = 0.0f;
float vertical_layout_spacing = 0.0f;

// ------------------------------------------------------------------ helpers
namespace {

// The font file when it is one raylib can read safely. raylib's font parser
// trusts the file's offsets: random bytes crash it, a truncated file draws
// blank captions.
std::optional<std::vector<std::uint8_t>> readFontFile()
{
    std::optional<std::vector<std::uint8_t>> file = asset_check::readRegularFile(font_path, font_file_max_bytes);
    if (file && asset_check::checkFont(*file)) return file;
    TraceLog(LOG_WARNING, "UI: [%s] cannot be read or is damaged: using the default font", font_path);
    return std::nullopt;
}

// Every printable character has its glyph, and every one but the space has
// pixels in the atlas: a font whose outlines are lost loads, but draws nothing.
bool drawsEveryPrintable(const Font& font)
{
    if (font.glyphCount != printable_count || font.glyphs == nullptr || font.recs == nullptr) return false;
    for (int i = 0; i < printable_count; ++i) {
        if (font.glyphs[i].value != first_printable + i) return false;
        if (font.glyphs[i].value == ' ') continue;
        if (font.recs[i].width <= 0.0f || font.recs[i].height <= 0.0f) return false;
    }
    return true;
}

// The font at `size_px`, or raylib's built-in font, as for a missing file,
// when the file is unusable, so that the menus still have letters.
Font loadFontOrDefault(const std::optional<std::vector<std::uint8_t>>& file, int size_px)
{
    if (!file) return GetFontDefault();
    Font font = LoadFontFromMemory(".ttf", file->data(), static_cast<int>(file->size()), size_px, nullptr, 0);
    if (font.texture.id == GetFontDefault().texture.id) return GetFontDefault();
    if (font.texture.id != 0 && drawsEveryPrintable(font)) return font;
    TraceLog(LOG_WARNING, "UI: [%s] has no drawable letters: using the default font", font_path);
    UnloadFont(font);
    return GetFontDefault();
}

}  // namespace

// ---------------------------------------------------------- public functions
void init()
{
    loadFonts();
    loadStyle(style_path);
    GuiSetStyle(CHECKBOX, TEXT_PADDING, checkbox_caption_padding_px);
}

// raygui writes outside its style table for an entry it cannot hold, and
// overflows an int drawing with a length near an int's limits; a file with
// such an entry is left unread, as a missing one is.
bool loadStyle(const char* path)
{
    const std::optional<std::vector<std::uint8_t>> file = asset_check::readRegularFile(path, style_file_max_bytes);
    if (file && asset_check::checkStyle(*file)) {
        GuiLoadStyle(path);
        return true;
    }
    TraceLog(LOG_WARNING, "UI: [%s] cannot be read or is damaged: using raygui's default style", path);
    return false;
}

void loadFonts()
{
    const std::optional<std::vector<std::uint8_t>> file = readFontFile();
    font_large = loadFontOrDefault(file, font_large_size_px);
    font_medium = loadFontOrDefault(file, font_medium_size_px);
    GuiSetFont(font_medium);
}

void setButtonSize(float width, float height)
{
    button_width = width;
    button_height = height;
}

void startVerticalLayout(float x, float y, float spacing)
{
    in_vertical_layout = true;
    vertical_layout_x = x;
    vertical_layout_y = y;
    vertical_layout_spacing = spacing;
}

void endVerticalLayout()
{
    in_vertical_layout = false;
}

Rectangle placeControl(Rectangle bounds, float default_width, float default_height)
{
    if (bounds.width == 0.0f && bounds.height == 0.0f) {
        bounds.width = default_width;
        bounds.height = default_height;
    }
    if (in_vertical_layout) {
        bounds.x = vertical_layout_x;
        bounds.y = vertical_layout_y;
        vertical_layout_y += bounds.height + vertical_layout_spacing;
    }
    return bounds;
}

void button(const char* text, Handler on_click, UiSound sound)
{
    buttonEx(text, 0.0f, 0.0f, 0.0f, 0.0f, on_click, sound);
}

void buttonEx(const char* text, float x, float y, float width, float height, Handler on_click, UiSound sound)
{
    const Rectangle bounds = placeControl({x, y, width, height}, button_width, button_height);

    // raygui reports true only on the frame the left button is released over it.
    const bool clicked = GuiButton(bounds, text);
    if (!clicked || on_click == nullptr) return;

    // The sound starts before the handler, which may switch screens.
    if (sound != UiSound::off) audio_manager::playClickSound(sound == UiSound::echo);
    on_click();
}

void checkbox(const char* text, bool* checked, Handler on_checked)
{
    checkboxEx(text, 0.0f, 0.0f, 0.0f, 0.0f, checked, on_checked);
}

void checkboxEx(const char* text, float x, float y, float width, float height, bool* checked, Handler on_checked)
{
    const Rectangle bounds = placeControl({x, y, width, height}, checkbox_size_px, checkbox_size_px);

    // raygui 3.2 takes the flag by value and hands back the new one; its hit area
    // spans the box and the caption to its right, and it flips on release.
    const bool before = *checked;
    const bool after = GuiCheckBox(bounds, text, before);
    if (after == before) return;

    // Flip first: the sound-effects test and the handler both read the new value.
    *checked = after;
    if (on_checked == nullptr) return;
    audio_manager::playClickSound(false);
    on_checked();
}

void drawScreenTitle(const char* text)
{
    GuiSetFont(font_large);
    GuiSetStyle(DEFAULT, TEXT_SIZE, title_text_size_px);
    GuiSetStyle(LABEL, TEXT_ALIGNMENT, TEXT_ALIGN_CENTER);
    GuiLabel({0.0f, title_y_px, static_cast<float>(GetScreenWidth()), title_height_px}, text);
    GuiSetFont(font_medium);
}

void useMenuSizes()
{
    GuiSetStyle(DEFAULT, TEXT_SIZE, menu_text_size_px);
    setButtonSize(menu_button_width_px, menu_button_height_px);
}

void startMenuLayout()
{
    startVerticalLayout(menu_x_px, menu_y_px, menu_spacing_px);
}

}  // namespace tarvok::ui
