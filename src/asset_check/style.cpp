// raygui style files, checked before GuiLoadStyle reads them.
#include "asset_check.h"
#include "asset_check/reader.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvok::asset_check {

namespace {

// raygui 3.2's GuiLoadStyle: a file whose first byte is '#' is read as text,
// line by line into a 256-byte buffer; "p <control> <property> 0x<value>"
// lines set a style entry and "f ..." lines load a font. Any other file that
// starts with "rGS " is read as binary: a count, that many entries of two
// shorts and an int, then an optional font. Entries index raygui's table
// unchecked.

constexpr std::int64_t style_controls = 16;  // RAYGUI_MAX_CONTROLS
constexpr std::int64_t style_properties = 16 + 8;  // base + extended properties
// fgets into raygui's 256-byte buffer: a longer line would be cut in two and
// its tail read as a line of its own.
constexpr std::size_t style_line_max_bytes = 255;
constexpr std::size_t style_value_max_hex_digits = 8;

// raygui reads a colour as four bytes, so any value is one: the first twelve
// properties of every control, and DEFAULT's line and background colours.
// Every other value is a length in pixels (or a small choice: an alignment, a
// side) that raygui adds, doubles and subtracts in int arithmetic as it draws,
// and whose sums it turns from float to int. Lengths up to 16384 px, far past
// any screen, keep all of it inside an int in a window as large as X11 allows
// (32767 px): the largest sum is a caption's width, at most 256 glyphs, each
// its advance at the text size plus the spacing, 2^23 px for glyphs as wide
// as they are tall. A negative length is no style.
constexpr std::int64_t style_colour_properties = 12;  // up to BORDER_WIDTH
constexpr std::int64_t default_line_colour = 18;  // LINE_COLOR
constexpr std::int64_t default_background_colour = 19;  // BACKGROUND_COLOR
constexpr std::int64_t style_length_max_px = std::int64_t{1} << 14;

constexpr std::string_view binary_style_signature = "rGS ";
constexpr std::uint64_t binary_style_header_bytes = 12;
constexpr std::uint64_t binary_style_entry_bytes = 8;
constexpr std::uint64_t binary_font_header_bytes = 52;  // its size, 8 ints and a rectangle
constexpr std::uint64_t binary_glyph_rectangle_bytes = 16;  // x, y, width, height as floats
constexpr std::uint64_t binary_glyph_record_bytes = 16;  // codepoint, offset x and y, advance as ints
constexpr std::int64_t binary_font_max_glyphs = 1 << 16;
constexpr std::int64_t binary_font_max_side_px = 1 << 14;
constexpr std::int32_t gray_alpha_format = 2;  // PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA
constexpr std::int64_t gray_alpha_bytes_per_pixel = 2;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

void skipSpace(std::string_view& text)
{
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
}

// A decimal as sscanf's %d takes it; nothing when there is none or it does
// not fit an int.
std::optional<std::int64_t> takeDecimal(std::string_view& text)
{
    skipSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    std::size_t digits = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        value = value * 10 + (text.front() - '0');
        if (value > INT32_MAX) return std::nullopt;
        text.remove_prefix(1);
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return negative ? -value : value;
}

bool inStyleTable(std::int64_t control, std::int64_t property)
{
    return control >= 0 && control < style_controls && property >= 0 && property < style_properties;
}

bool isColour(std::int64_t control, std::int64_t property)
{
    return property < style_colour_properties ||
        (control == 0 && (property == default_line_colour || property == default_background_colour));
}

// An entry raygui can store and draw with; `value` is the int raygui keeps.
bool checkStyleEntry(std::int64_t control, std::int64_t property, std::int32_t value)
{
    if (!inStyleTable(control, property)) return false;
    return isColour(control, property) || (value >= 0 && value <= style_length_max_px);
}

std::uint32_t hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    return static_cast<std::uint32_t>(c - 'A' + 10);
}

// "p <control> <property> 0x<value>", an entry raygui can hold and draw with.
bool checkStyleEntryLine(std::string_view line)
{
    line.remove_prefix(1);
    const std::optional<std::int64_t> control = takeDecimal(line);
    const std::optional<std::int64_t> property = takeDecimal(line);
    if (!control || !property) return false;
    skipSpace(line);
    if (!line.starts_with("0x")) return false;
    line.remove_prefix(2);
    std::size_t digits = 0;
    std::uint32_t value = 0;
    for (; digits < line.size() && isHexDigit(line[digits]); ++digits) {
        if (digits == style_value_max_hex_digits) return false;
        value = (value << 4) | hexDigitValue(line[digits]);
    }
    if (digits == 0 || (digits < line.size() && !isSpace(line[digits]))) return false;
    // raygui reads the value unsigned and keeps it as an int.
    return checkStyleEntry(*control, *property, static_cast<std::int32_t>(value));
}

bool checkTextStyle(Bytes style)
{
    const std::string_view text(reinterpret_cast<const char*>(style.data()), style.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t newline = text.find('\n', at);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
        const std::string_view line = text.substr(at, end - at);
        at = end;
        if (line.size() > style_line_max_bytes) return false;
        // A font line makes raygui load a font file past the game's checks.
        if (line.front() == 'f') return false;
        if (line.front() == 'p' && !checkStyleEntryLine(line)) return false;
    }
    return true;
}

bool lengthFits(double length_px)
{
    return length_px >= -style_length_max_px && length_px <= style_length_max_px;
}

// Each glyph's rectangle inside the atlas and its offsets and advance within
// a style length: raygui sums them, scaled to the text size (the font's own
// size once it loads the font), into a caption's width and turns that into an
// int. NaN fails every comparison.
void checkBinaryStyleGlyphs(const Reader& glyphs, std::int64_t count, std::int64_t width, std::int64_t height)
{
    const Reader records = glyphs.part(static_cast<std::uint64_t>(count) * binary_glyph_rectangle_bytes,
        static_cast<std::uint64_t>(count) * binary_glyph_record_bytes);
    const auto floatAt = [&glyphs](std::uint64_t at) { return double{std::bit_cast<float>(glyphs.le32(at))}; };
    for (std::int64_t i = 0; i < count && *glyphs.ok; ++i) {
        const std::uint64_t rectangle = static_cast<std::uint64_t>(i) * binary_glyph_rectangle_bytes;
        const double x = floatAt(rectangle), y = floatAt(rectangle + 4);
        const double w = floatAt(rectangle + 8), h = floatAt(rectangle + 12);
        const bool inside = x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= static_cast<double>(width) &&
            y + h <= static_cast<double>(height);
        const std::uint64_t record = static_cast<std::uint64_t>(i) * binary_glyph_record_bytes;
        // The codepoint first, then offset x, offset y and advance.
        const bool metrics_fit = lengthFits(records.le32s(record + 4)) && lengthFits(records.le32s(record + 8)) &&
            lengthFits(records.le32s(record + 12));
        if (!inside || !metrics_fit) glyphs.fail();
    }
}

// The font raygui reads after the entries of a binary style (its size is at
// `at`): a size raygui can take as its text size, an uncompressed GRAY+ALPHA
// atlas of exactly its stated size, then a rectangle per glyph and a record
// per glyph, all inside the file. A compressed atlas cannot be measured
// without inflating it, and raygui only warns when it inflates to the wrong
// size before uploading the atlas at its stated size.
void checkBinaryStyleFont(const Reader& style, std::uint64_t at)
{
    // raygui makes the font's size its text size.
    const std::int64_t base_size = style.le32s(at + 4);
    const std::int64_t glyphs = style.le32s(at + 8);
    const std::int64_t uncompressed_bytes = style.le32s(at + 32);
    const std::int64_t stored_bytes = style.le32s(at + 36);
    const std::int64_t width = style.le32s(at + 40);
    const std::int64_t height = style.le32s(at + 44);
    const std::int32_t format = style.le32s(at + 48);
    const bool sizes_hold = base_size >= 1 && base_size <= style_length_max_px && glyphs >= 1 &&
        glyphs <= binary_font_max_glyphs && width >= 1 &&
        width <= binary_font_max_side_px && height >= 1 && height <= binary_font_max_side_px &&
        format == gray_alpha_format && uncompressed_bytes == width * height * gray_alpha_bytes_per_pixel &&
        stored_bytes >= uncompressed_bytes;
    if (!sizes_hold) style.fail();
    if (!*style.ok) return;
    const std::uint64_t glyphs_at = at + binary_font_header_bytes + static_cast<std::uint64_t>(uncompressed_bytes);
    const Reader glyph_data = style.part(glyphs_at,
        static_cast<std::uint64_t>(glyphs) * (binary_glyph_rectangle_bytes + binary_glyph_record_bytes));
    if (*style.ok) checkBinaryStyleGlyphs(glyph_data, glyphs, width, height);
}

bool checkBinaryStyle(Bytes bytes)
{
    bool ok = true;
    const Reader style{bytes, &ok};
    if (!style.tagAt(0, binary_style_signature)) return false;
    const std::int64_t count = style.le32s(8);
    if (count < 0 || !style.has(binary_style_header_bytes, static_cast<std::uint64_t>(count) * binary_style_entry_bytes))
        return false;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint64_t entry = binary_style_header_bytes + static_cast<std::uint64_t>(i) * binary_style_entry_bytes;
        if (!checkStyleEntry(style.le16s(entry), style.le16s(entry + 2), style.le32s(entry + 4))) return false;
    }

    // raygui reads a font size next; a file that ends here has no font, one
    // that ends inside the size would leave it half read.
    const std::uint64_t font_at = binary_style_header_bytes + static_cast<std::uint64_t>(count) * binary_style_entry_bytes;
    if (font_at == style.size()) return true;
    if (style.le32s(font_at) > 0) checkBinaryStyleFont(style, font_at);
    return ok;
}

}  // namespace

bool checkStyle(Bytes style)
{
    if (style.empty()) return false;
    if (style.front() == '#') return checkTextStyle(style);
    return checkBinaryStyle(style);
}

}  // namespace tarvok::asset_check
