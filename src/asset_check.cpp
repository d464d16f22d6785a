// Checks of asset files before raylib or raygui read them. Each check walks the
// file the way its loader will and fails where the loader would read or write
// outside what it was given, or be asked for more than a game asset needs.
#include "asset_check.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <optional>
#include <string_view>
#include <system_error>

namespace tarvok::asset_check {

namespace {

// ================================================================ shared

// Reads that fail closed: a read outside the bytes gives 0 and marks the
// check failed, so a walk can run straight through a damaged file and the
// verdict is asked for once. Parts of the bytes share the same verdict.
struct Reader {
    Bytes bytes;
    bool* ok;

    std::uint64_t size() const { return bytes.size(); }

    void fail() const { *ok = false; }

    bool has(std::uint64_t at, std::uint64_t length) const
    {
        if (at <= bytes.size() && length <= bytes.size() - at) return true;
        fail();
        return false;
    }

    std::uint32_t u8(std::uint64_t at) const { return has(at, 1) ? bytes[at] : 0; }

    std::uint32_t be16(std::uint64_t at) const { return has(at, 2) ? (bytes[at] << 8) | bytes[at + 1] : 0; }
    std::int32_t be16s(std::uint64_t at) const { return static_cast<std::int16_t>(be16(at)); }
    std::uint32_t be32(std::uint64_t at) const { return has(at, 4) ? (be16(at) << 16) | be16(at + 2) : 0; }

    std::uint32_t le16(std::uint64_t at) const { return has(at, 2) ? bytes[at] | (bytes[at + 1] << 8) : 0; }
    std::int32_t le16s(std::uint64_t at) const { return static_cast<std::int16_t>(le16(at)); }
    std::uint32_t le32(std::uint64_t at) const { return has(at, 4) ? le16(at) | (le16(at + 2) << 16) : 0; }
    std::int32_t le32s(std::uint64_t at) const { return static_cast<std::int32_t>(le32(at)); }

    bool tagAt(std::uint64_t at, std::string_view tag) const
    {
        if (!has(at, tag.size())) return false;
        return std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // `length` bytes from `at`; empty, and the check failed, when they do not
    // lie inside.
    Reader part(std::uint64_t at, std::uint64_t length) const
    {
        if (!has(at, length)) return {{}, ok};
        return {bytes.subspan(at, length), ok};
    }
};

// ================================================================ fonts
//
// Mirrors what raylib's LoadFontData asks of stb_truetype for its default
// character set: stbtt_InitFont finds the tables by their directory records,
// then for each character stbtt_FindGlyphIndex, stbtt_GetCodepointHMetrics and
// stbtt_GetCodepointBitmap read the character map, the metrics and the
// outline. None of them checks an offset against the file.

constexpr std::uint32_t sfnt_truetype = 0x00010000;
constexpr std::uint32_t sfnt_apple_truetype = 0x74727565;  // "true"
constexpr std::uint64_t sfnt_header_bytes = 12;
constexpr std::uint64_t table_record_bytes = 16;

// raylib loads the printable ASCII characters when given no list.
constexpr std::uint32_t first_printable = 32;
constexpr std::uint32_t last_printable = 126;

// stb_truetype follows composite glyphs with no depth limit: a glyph that
// contains itself recurses until the stack runs out.
constexpr int max_composite_depth = 8;
// The points of one character's outline, components included, each component
// counting one more.
constexpr std::uint64_t max_outline_points = 1 << 16;
// A glyph's box and advance, in line heights: stb_truetype makes a bitmap of
// the box scaled to the asked size, and raylib one of advance by size for the
// space.
constexpr std::int64_t max_glyph_extent_lines = 4;

// Outline flags (glyf table).
constexpr std::uint32_t point_x_short = 0x02;
constexpr std::uint32_t point_y_short = 0x04;
constexpr std::uint32_t point_repeat = 0x08;
constexpr std::uint32_t point_x_same = 0x10;
constexpr std::uint32_t point_y_same = 0x20;
constexpr std::uint32_t component_words = 0x01;
constexpr std::uint32_t component_xy_offsets = 0x02;
constexpr std::uint32_t component_scale = 0x08;
constexpr std::uint32_t component_more = 0x20;
constexpr std::uint32_t component_xy_scale = 0x40;
constexpr std::uint32_t component_matrix = 0x80;

// Character map platforms and encodings stb_truetype accepts.
constexpr std::uint32_t platform_unicode = 0;
constexpr std::uint32_t platform_microsoft = 3;
constexpr std::uint32_t microsoft_unicode_bmp = 1;
constexpr std::uint32_t microsoft_unicode_full = 10;

struct TrueType {
    Reader char_map;  // the character map subtable stb_truetype picks
    Reader loca;
    Reader glyf;
    Reader hmtx;
    std::uint32_t glyph_count = 0;
    std::uint32_t long_metrics = 0;
    std::uint32_t loca_format = 0;
    std::int64_t line_height = 0;
};

// The table stb_truetype uses for `tag`: the first record that names it.
Reader findTable(const Reader& file, std::string_view tag)
{
    const std::uint32_t count = file.be16(4);
    const std::uint64_t directory_end = sfnt_header_bytes + count * table_record_bytes;
    if (!file.has(0, directory_end)) return {{}, file.ok};
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = sfnt_header_bytes + i * table_record_bytes;
        if (!file.tagAt(record, tag)) continue;
        const std::uint64_t offset = file.be32(record + 8);
        // stb_truetype takes offset 0 for a missing table.
        if (offset < directory_end) break;
        return file.part(offset, file.be32(record + 12));
    }
    file.fail();
    return {{}, file.ok};
}

// The subtable stb_truetype settles on: the last Unicode one listed.
Reader findCharMap(const Reader& cmap)
{
    const std::uint32_t count = cmap.be16(2);
    std::optional<std::uint32_t> chosen;
    for (std::uint32_t i = 0; i < count && *cmap.ok; ++i) {
        const std::uint64_t record = 4 + 8 * static_cast<std::uint64_t>(i);
        const std::uint32_t platform = cmap.be16(record);
        const std::uint32_t encoding = cmap.be16(record + 2);
        const bool unicode = platform == platform_unicode ||
            (platform == platform_microsoft &&
                (encoding == microsoft_unicode_bmp || encoding == microsoft_unicode_full));
        if (unicode) chosen = cmap.be32(record + 4);
    }
    if (!chosen) {
        cmap.fail();
        return {{}, cmap.ok};
    }
    return cmap.part(*chosen, cmap.size() - std::min<std::uint64_t>(*chosen, cmap.size()));
}

// Segment mapping (format 4), searched exactly as stb_truetype does.
std::uint32_t glyphInSegments(const Reader& map, std::uint32_t code)
{
    const std::uint32_t seg_count = map.be16(6) >> 1;
    std::uint32_t search_range = map.be16(8) >> 1;
    std::uint32_t entry_selector = map.be16(10);
    const std::uint32_t range_shift = map.be16(12) >> 1;
    const std::uint32_t end_count = 14;
    std::uint32_t search = end_count;
    if (code >= map.be16(search + range_shift * 2)) search += range_shift * 2;
    search -= 2;
    while (entry_selector != 0 && *map.ok) {
        search_range >>= 1;
        if (code > map.be16(search + search_range * 2)) search += search_range * 2;
        --entry_selector;
    }
    search += 2;

    const std::uint32_t item = static_cast<std::uint16_t>((search - end_count) >> 1);
    const std::uint32_t start = map.be16(14 + seg_count * 2 + 2 + 2 * item);
    const std::uint32_t last = map.be16(end_count + 2 * item);
    if (code < start || code > last) return 0;
    const std::uint64_t range_offset_at = 14 + seg_count * 6 + 2 + 2 * item;
    const std::uint32_t range_offset = map.be16(range_offset_at);
    if (range_offset == 0)
        return static_cast<std::uint16_t>(code + map.be16s(14 + seg_count * 4 + 2 + 2 * item));
    return map.be16(range_offset + (code - start) * 2 + range_offset_at);
}

// Groups of characters (formats 12 and 13), searched as stb_truetype does.
std::uint32_t glyphInGroups(const Reader& map, std::uint32_t format, std::uint32_t code)
{
    const std::uint32_t groups = map.be32(12);
    if (!map.has(16, static_cast<std::uint64_t>(groups) * 12)) return 0;
    std::uint32_t low = 0;
    std::uint32_t high = groups;
    while (low < high) {
        const std::uint32_t mid = low + ((high - low) >> 1);
        const std::uint64_t group = 16 + static_cast<std::uint64_t>(mid) * 12;
        const std::uint32_t start = map.be32(group);
        if (code < start) {
            high = mid;
        } else if (code > map.be32(group + 4)) {
            low = mid + 1;
        } else {
            const std::uint32_t first_glyph = map.be32(group + 8);
            return format == 12 ? first_glyph + (code - start) : first_glyph;
        }
    }
    return 0;
}

// The glyph of character `code`, read as stb_truetype reads it; 0 for none.
std::uint32_t glyphOf(const Reader& map, std::uint32_t code)
{
    const std::uint32_t format = map.be16(0);
    switch (format) {
    case 0:
        return static_cast<std::int64_t>(code) < static_cast<std::int64_t>(map.be16(2)) - 6 ? map.u8(6 + code) : 0;
    case 4:
        return glyphInSegments(map, code);
    case 6: {
        const std::uint32_t first = map.be16(6);
        const std::uint32_t count = map.be16(8);
        return code >= first && code < first + count ? map.be16(10 + (code - first) * 2) : 0;
    }
    case 12:
    case 13:
        return glyphInGroups(map, format, code);
    default:
        // stb_truetype asserts on any other format.
        map.fail();
        return 0;
    }
}

// The outline bytes of `glyph`; empty for a glyph without outline.
Reader outlineOf(const TrueType& font, std::uint32_t glyph)
{
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    if (font.loca_format == 0) {
        start = font.loca.be16(glyph * 2ull) * 2ull;
        end = font.loca.be16(glyph * 2ull + 2) * 2ull;
    } else {
        start = font.loca.be32(glyph * 4ull);
        end = font.loca.be32(glyph * 4ull + 4);
    }
    if (end < start) font.glyf.fail();
    if (end <= start) return {{}, font.glyf.ok};
    return font.glyf.part(start, end - start);
}

std::uint64_t outlinePoints(const TrueType& font, std::uint32_t glyph, int depth);

// A simple glyph: contour ends, instructions, then flags and coordinates, all
// inside the outline; gives the number of points stb_truetype makes of it.
std::uint64_t simpleOutlinePoints(const Reader& outline, std::uint32_t contours)
{
    std::int64_t last_end = -1;
    for (std::uint32_t c = 0; c < contours; ++c) {
        const std::int64_t end = outline.be16(10 + 2ull * c);
        if (end <= last_end) outline.fail();
        last_end = end;
    }
    const std::uint64_t points = static_cast<std::uint64_t>(last_end + 1);
    std::uint64_t at = 12 + 2ull * contours + outline.be16(10 + 2ull * contours);

    std::uint64_t coordinate_bytes = 0;
    for (std::uint64_t point = 0; point < points && *outline.ok;) {
        const std::uint32_t flags = outline.u8(at++);
        const std::uint64_t repeat = (flags & point_repeat) != 0 ? outline.u8(at++) : 0;
        const std::uint64_t covered = std::min(repeat + 1, points - point);
        const std::uint64_t x_bytes = (flags & point_x_short) != 0 ? 1 : (flags & point_x_same) != 0 ? 0 : 2;
        const std::uint64_t y_bytes = (flags & point_y_short) != 0 ? 1 : (flags & point_y_same) != 0 ? 0 : 2;
        coordinate_bytes += covered * (x_bytes + y_bytes);
        point += covered;
    }
    outline.has(at, coordinate_bytes);
    return points + 2ull * contours;
}

// A composite glyph: its component records inside the outline, each component
// a glyph that passes in turn.
std::uint64_t compositeOutlinePoints(const TrueType& font, const Reader& outline, int depth)
{
    std::uint64_t at = 10;
    std::uint64_t points = 0;
    bool more = true;
    while (more && *outline.ok) {
        const std::uint32_t flags = outline.be16(at);
        const std::uint32_t component = outline.be16(at + 2);
        at += 4;
        // stb_truetype places components by x/y offsets only; it asserts on
        // matched points.
        if ((flags & component_xy_offsets) == 0) outline.fail();
        at += (flags & component_words) != 0 ? 4 : 2;
        if ((flags & component_scale) != 0) at += 2;
        else if ((flags & component_xy_scale) != 0) at += 4;
        else if ((flags & component_matrix) != 0) at += 8;
        outline.has(0, at);
        // stb_truetype reads every component, even one without points: count
        // each against the limit, or components of components of empty glyphs
        // could keep it (and this walk) busy for ever.
        points += 1 + outlinePoints(font, component, depth + 1);
        if (points > max_outline_points) outline.fail();
        more = (flags & component_more) != 0;
    }
    return points;
}

// The number of points stb_truetype makes of `glyph`, failing the check when
// the outline leaves its bytes or nests too deep.
std::uint64_t outlinePoints(const TrueType& font, std::uint32_t glyph, int depth)
{
    if (depth > max_composite_depth || glyph >= font.glyph_count) {
        font.glyf.fail();
        return 0;
    }
    const Reader outline = outlineOf(font, glyph);
    if (outline.size() == 0) return 0;
    const std::int32_t contours = outline.be16s(0);
    if (contours > 0) return simpleOutlinePoints(outline, static_cast<std::uint32_t>(contours));
    if (contours < 0) return compositeOutlinePoints(font, outline, depth);
    return 0;
}

// The metrics, box and outline of one character's glyph.
void checkGlyph(const TrueType& font, std::uint32_t glyph)
{
    if (glyph >= font.glyph_count) {
        font.hmtx.fail();
        return;
    }
    const std::uint64_t metric = std::min(glyph, font.long_metrics - 1);
    const std::int64_t advance = font.hmtx.be16(4 * metric);
    if (glyph >= font.long_metrics) font.hmtx.be16(4ull * font.long_metrics + 2ull * (glyph - font.long_metrics));
    else font.hmtx.be16(4 * metric + 2);
    const std::int64_t max_extent = max_glyph_extent_lines * font.line_height;
    if (advance > max_extent) font.hmtx.fail();

    const Reader outline = outlineOf(font, glyph);
    if (outline.size() != 0) {
        const std::int64_t width = outline.be16s(6) - outline.be16s(2);
        const std::int64_t height = outline.be16s(8) - outline.be16s(4);
        if (width < 0 || height < 0 || width > max_extent || height > max_extent) outline.fail();
    }
    if (outlinePoints(font, glyph, 0) > max_outline_points) font.glyf.fail();
}

// ================================================================ GUI style
//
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

constexpr std::string_view binary_style_signature = "rGS ";
constexpr std::uint64_t binary_style_header_bytes = 12;
constexpr std::uint64_t binary_style_entry_bytes = 8;
constexpr std::uint64_t binary_font_header_bytes = 52;  // its size, 8 ints and a rectangle
constexpr std::uint64_t binary_glyph_bytes = 16 + 16;  // rectangle + glyph record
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

// "p <control> <property> 0x<value>", with both ids inside raygui's table.
bool checkStyleEntryLine(std::string_view line)
{
    line.remove_prefix(1);
    const std::optional<std::int64_t> control = takeDecimal(line);
    const std::optional<std::int64_t> property = takeDecimal(line);
    if (!control || !property || !inStyleTable(*control, *property)) return false;
    skipSpace(line);
    if (!line.starts_with("0x")) return false;
    line.remove_prefix(2);
    std::size_t digits = 0;
    while (digits < line.size() && isHexDigit(line[digits])) ++digits;
    if (digits == 0 || digits > style_value_max_hex_digits) return false;
    return digits == line.size() || isSpace(line[digits]);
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

// The font raygui reads after the entries of a binary style (its size is at
// `at`): an uncompressed GRAY+ALPHA atlas of exactly its size, then a
// rectangle and a record per glyph, all inside the file. A compressed atlas
// cannot be measured without inflating it, and raygui only warns when it
// inflates to the wrong size before uploading the atlas at its stated size.
void checkBinaryStyleFont(const Reader& style, std::uint64_t at)
{
    const std::int64_t glyphs = style.le32s(at + 8);
    const std::int64_t uncompressed_bytes = style.le32s(at + 32);
    const std::int64_t stored_bytes = style.le32s(at + 36);
    const std::int64_t width = style.le32s(at + 40);
    const std::int64_t height = style.le32s(at + 44);
    const std::int32_t format = style.le32s(at + 48);
    const bool sizes_hold = glyphs >= 1 && glyphs <= binary_font_max_glyphs && width >= 1 &&
        width <= binary_font_max_side_px && height >= 1 && height <= binary_font_max_side_px &&
        format == gray_alpha_format && uncompressed_bytes == width * height * gray_alpha_bytes_per_pixel &&
        stored_bytes >= uncompressed_bytes;
    if (!sizes_hold) style.fail();
    if (!*style.ok) return;
    style.has(at + binary_font_header_bytes,
        static_cast<std::uint64_t>(uncompressed_bytes) + static_cast<std::uint64_t>(glyphs) * binary_glyph_bytes);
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
        if (!inStyleTable(style.le16s(entry), style.le16s(entry + 2))) return false;
    }

    // raygui reads a font size next; a file that ends here has no font, one
    // that ends inside the size would leave it half read.
    const std::uint64_t font_at = binary_style_header_bytes + static_cast<std::uint64_t>(count) * binary_style_entry_bytes;
    if (font_at == style.size()) return true;
    if (style.le32s(font_at) > 0) checkBinaryStyleFont(style, font_at);
    return ok;
}

// ================================================================ sounds
//
// raylib reads a .wav with dr_wav into 16-bit samples of the file's rate and
// channels, then converts every sound it makes from it to the device's rate.

constexpr std::uint32_t wave_format_pcm = 0x0001;
constexpr std::uint32_t wave_format_float = 0x0003;
constexpr std::uint32_t wave_format_extensible = 0xFFFE;
constexpr std::uint32_t extensible_extra_bytes = 22;
constexpr std::uint64_t riff_header_bytes = 12;
constexpr std::uint64_t chunk_header_bytes = 8;
constexpr std::uint64_t fmt_plain_bytes = 16;
constexpr std::uint64_t fmt_extended_bytes = 18;

constexpr std::uint32_t min_sample_rate_hz = 8000;
constexpr std::uint32_t max_sample_rate_hz = 192000;
constexpr std::uint32_t max_channels = 2;
constexpr std::array<std::uint32_t, 4> pcm_sample_bits{8, 16, 24, 32};
constexpr std::array<std::uint32_t, 2> float_sample_bits{32, 64};

// The sample layout of a "fmt " chunk, in what a game sound uses.
bool checkWaveFormat(const Reader& fmt)
{
    if (fmt.size() < fmt_plain_bytes) return false;
    std::uint32_t format = fmt.le16(0);
    const std::uint32_t channels = fmt.le16(2);
    const std::uint32_t rate = fmt.le32(4);
    const std::uint32_t block_bytes = fmt.le16(12);
    const std::uint32_t bits = fmt.le16(14);

    if (fmt.size() > fmt_plain_bytes) {
        const std::uint32_t extra_bytes = fmt.le16(16);
        if (fmt.size() < fmt_extended_bytes + extra_bytes) return false;
        if (format == wave_format_extensible) {
            if (extra_bytes != extensible_extra_bytes) return false;
            format = fmt.le16(24);  // the sub-format's first two bytes
        }
    } else if (format == wave_format_extensible) {
        return false;
    }

    const auto allowed = [bits](const auto& sizes) { return std::ranges::find(sizes, bits) != sizes.end(); };
    const bool bits_hold = (format == wave_format_pcm && allowed(pcm_sample_bits)) ||
        (format == wave_format_float && allowed(float_sample_bits));
    return bits_hold && channels >= 1 && channels <= max_channels && rate >= min_sample_rate_hz &&
        rate <= max_sample_rate_hz && block_bytes == channels * bits / 8;
}

// ================================================================ models

std::string_view asText(const std::vector<std::uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// ---- constants

// The OBJ reader copies each line into a 4096-byte buffer after asserting that
// it is shorter than 4095 bytes (line end not counted).
constexpr std::size_t obj_longest_line = 4094;
// It splits a face into a fan of triangles whose corners go into an array of
// 16, after asserting 3 x corners < 16; 8 corners overrun the array.
constexpr int obj_most_corners = 5;
// The MTL reader copies a material's name into a 4096-byte buffer; its lines
// are held to the same length as the OBJ's.
constexpr std::size_t mtl_longest_line = obj_longest_line;
// Windows' text mode, in which raylib reads the OBJ there, stops at this byte:
// the reader would see less of the file than the check.
constexpr char windows_end_of_text = '\x1a';
// Indices are read without bound; anything this large is past every count.
constexpr long long index_ceiling = 1LL << 40;
// Far more than a model of this game needs, small enough to read whole.
constexpr std::size_t model_most_bytes = 64u << 20;

// ---- types

enum class ObjLineKind { other, position, texcoord, normal, face, material_library, group_or_object };

// Counts of v, vt and vn lines.
struct Declared {
    long long position = 0;
    long long texcoord = 0;
    long long normal = 0;
};

// One face corner as the reader reads it ("i", "i/j", "i//k", "i/j/k"); a
// texture or normal index it finds no slash for is absent and never used.
struct Corner {
    long long position = 0;
    std::optional<long long> texcoord;
    std::optional<long long> normal;
};

// ---- helpers

std::string atLine(std::size_t number, const std::string& what)
{
    return "line " + std::to_string(number) + ": " + what;
}

// The reader separates tokens by spaces and tabs only.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Where the reader ends a line: at '\n', and at a '\r' followed by a byte
// other than '\n'.
bool endsReaderLine(std::string_view text, std::size_t i)
{
    if (text[i] == '\n') return true;
    return text[i] == '\r' && i + 1 < text.size() && text[i + 1] != '\n';
}

// Splits the text into lines exactly as the reader does, or says which line it
// could not take. The reader drops the byte before a line end when it is a
// '\r', even from an empty line (a '\r' ending one, a second ending the next),
// whose length then wraps round to 4 GB: the same unsigned step here.
std::string splitReaderLines(std::string_view text, std::vector<std::string>& lines)
{
    std::size_t start = 0;
    std::size_t last_end = 0;
    const auto add = [&](std::size_t length) -> std::string {
        if (length > obj_longest_line) {
            return atLine(lines.size() + 1, "longer than the reader's " + std::to_string(obj_longest_line) +
                                                " bytes");
        }
        lines.emplace_back(text.substr(start, length));
        return {};
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!endsReaderLine(text, i)) continue;
        std::size_t length = i - start;
        if (i > 0 && text[i - 1] == '\r') --length;
        if (auto problem = add(length); !problem.empty()) return problem;
        start = i + 1;
        last_end = i;
    }
    // After the last line end the reader takes one byte less than it finds when
    // there was no line end, or the only one was the first byte.
    if (!text.empty()) return add(text.size() - 1 - last_end);
    return {};
}

ObjLineKind kindOf(const char* token)
{
    if (token[0] == 'v' && isBlank(token[1])) return ObjLineKind::position;
    if (token[0] == 'v' && token[1] == 'n' && isBlank(token[2])) return ObjLineKind::normal;
    if (token[0] == 'v' && token[1] == 't' && isBlank(token[2])) return ObjLineKind::texcoord;
    if (token[0] == 'f' && isBlank(token[1])) return ObjLineKind::face;
    if (std::string_view(token).starts_with("mtllib") && isBlank(token[6])) return ObjLineKind::material_library;
    if ((token[0] == 'g' || token[0] == 'o') && isBlank(token[1])) return ObjLineKind::group_or_object;
    return ObjLineKind::other;
}

const char* skipSpace(const char* p)
{
    while (isBlank(*p)) ++p;
    return p;
}

// The reader's integer: an optional sign, then digits up to the first other
// byte (none is 0). Held below index_ceiling where the reader would overflow.
long long readerNumber(const char* p)
{
    long long sign = 1;
    if (*p == '+' || *p == '-') {
        if (*p == '-') sign = -1;
        ++p;
    }
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = std::min(value * 10 + (*p - '0'), index_ceiling);
    return sign * value;
}

const char* skipNumber(const char* p)
{
    while (*p != '\0' && *p != '/' && *p != ' ' && *p != '\t' && *p != '\r') ++p;
    return p;
}

Corner readCorner(const char*& p)
{
    Corner corner;
    corner.position = readerNumber(p);
    p = skipNumber(p);
    if (*p != '/') return corner;
    ++p;
    if (*p == '/') {  // i//k
        ++p;
        corner.normal = readerNumber(p);
        p = skipNumber(p);
        return corner;
    }
    corner.texcoord = readerNumber(p);
    p = skipNumber(p);
    if (*p != '/') return corner;
    ++p;
    corner.normal = readerNumber(p);
    p = skipNumber(p);
    return corner;
}

std::vector<Corner> readFace(const char* p)
{
    std::vector<Corner> corners;
    p = skipSpace(p);
    while (*p != '\0' && *p != '\r' && *p != '\n') {
        corners.push_back(readCorner(p));
        while (isBlank(*p) || *p == '\r') ++p;
    }
    return corners;
}

// The reader makes an index zero-based; 0 stays 0 and a negative one counts
// back from the lines of that kind read so far. It must land inside the lines
// the whole file declares.
bool indexInRange(long long index, long long declared_so_far, long long declared_in_file)
{
    const long long resolved = index > 0 ? index - 1 : index == 0 ? 0 : declared_so_far + index;
    return resolved >= 0 && resolved < declared_in_file;
}

std::string checkCorner(const Corner& corner, const Declared& so_far, const Declared& in_file)
{
    if (!indexInRange(corner.position, so_far.position, in_file.position)) {
        return "vertex index " + std::to_string(corner.position) + " outside the " +
               std::to_string(in_file.position) + " declared";
    }
    if (corner.texcoord && !indexInRange(*corner.texcoord, so_far.texcoord, in_file.texcoord)) {
        return "texture index " + std::to_string(*corner.texcoord) + " outside the " +
               std::to_string(in_file.texcoord) + " declared";
    }
    if (corner.normal && !indexInRange(*corner.normal, so_far.normal, in_file.normal)) {
        return "normal index " + std::to_string(*corner.normal) + " outside the " + std::to_string(in_file.normal) +
               " declared";
    }
    return {};
}

void count(ObjLineKind kind, Declared& declared)
{
    if (kind == ObjLineKind::position) ++declared.position;
    if (kind == ObjLineKind::texcoord) ++declared.texcoord;
    if (kind == ObjLineKind::normal) ++declared.normal;
}

// Every line end kept, each line shorter than the MTL reader's name buffer.
std::string checkLinesUpTo(std::string_view text, std::size_t longest)
{
    std::size_t number = 1;
    for (std::size_t start = 0; start < text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end - start > longest) {
            return atLine(number, "longer than the reader's " + std::to_string(longest) + " bytes");
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

// ================================================================ public

std::optional<std::vector<std::uint8_t>> readRegularFile(const char* path, std::size_t max_bytes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > max_bytes) return std::nullopt;

    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
    return bytes;
}

bool checkFont(Bytes bytes)
{
    bool ok = true;
    const Reader file{bytes, &ok};
    const std::uint32_t version = file.be32(0);
    if (version != sfnt_truetype && version != sfnt_apple_truetype) return false;

    // TrueType outlines only: stb_truetype's CFF path reads without limits.
    const Reader cmap = findTable(file, "cmap");
    const Reader head = findTable(file, "head");
    const Reader hhea = findTable(file, "hhea");
    const Reader maxp = findTable(file, "maxp");
    TrueType font{findCharMap(cmap), findTable(file, "loca"), findTable(file, "glyf"), findTable(file, "hmtx")};
    if (!ok) return false;

    font.loca_format = head.be16(50);
    font.glyph_count = maxp.be16(4);
    font.long_metrics = hhea.be16(34);
    font.line_height = static_cast<std::int64_t>(hhea.be16s(4)) - hhea.be16s(6);
    hhea.be16s(8);  // the line gap, read with the other vertical metrics
    if (font.loca_format > 1 || font.glyph_count == 0 || font.long_metrics == 0 || font.line_height <= 0) return false;

    for (std::uint32_t code = first_printable; code <= last_printable && ok; ++code) {
        const std::uint32_t glyph = glyphOf(font.char_map, code);
        if (glyph != 0) checkGlyph(font, glyph);
    }
    return ok;
}

bool checkStyle(Bytes style)
{
    if (style.empty()) return false;
    if (style.front() == '#') return checkTextStyle(style);
    return checkBinaryStyle(style);
}

bool checkWave(Bytes bytes)
{
    bool ok = true;
    const Reader wave{bytes, &ok};
    if (!wave.tagAt(0, "RIFF") || !wave.tagAt(8, "WAVE")) return false;

    // dr_wav wants the format before the samples and stops at the samples.
    bool format_holds = false;
    std::uint64_t at = riff_header_bytes;
    while (ok && wave.has(at, chunk_header_bytes)) {
        const std::uint64_t length = wave.le32(at + 4);
        const Reader body = wave.part(at + chunk_header_bytes, length);
        if (!ok) return false;
        if (wave.tagAt(at, "fmt ")) format_holds = checkWaveFormat(body);
        if (wave.tagAt(at, "data")) return format_holds;
        at += chunk_header_bytes + length + (length & 1);
    }
    return false;
}

// ---------------------------------------------------------------- models


ObjReport checkObj(std::string_view text)
{
    ObjReport report;
    if (text.find('\0') != std::string_view::npos) {
        report.problem = "NUL byte in the text";
        return report;
    }
    if (text.find(windows_end_of_text) != std::string_view::npos) {
        report.problem = "end-of-text byte (0x1A) in the text";
        return report;
    }
    std::vector<std::string> lines;
    report.problem = splitReaderLines(text, lines);
    if (!report.problem.empty()) return report;

    Declared in_file;
    for (const std::string& line : lines) count(kindOf(skipSpace(line.c_str())), in_file);

    Declared so_far;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const char* line = lines[i].c_str();
        const char* token = skipSpace(line);
        const ObjLineKind kind = kindOf(token);
        count(kind, so_far);
        if (kind == ObjLineKind::face) {
            const std::vector<Corner> corners = readFace(token + 2);
            const int size = static_cast<int>(corners.size());
            report.most_corners = std::max(report.most_corners, size);
            if (size > obj_most_corners) {
                report.problem = atLine(i + 1, "face of " + std::to_string(size) + " corners (at most " +
                                                   std::to_string(obj_most_corners) + ")");
                return report;
            }
            // Faces of fewer than 3 corners give no triangle, so their indices are never used.
            if (size < 3) continue;
            for (const Corner& corner : corners) {
                report.problem = checkCorner(corner, so_far, in_file);
                if (!report.problem.empty()) {
                    report.problem = atLine(i + 1, report.problem);
                    return report;
                }
            }
        } else if (kind == ObjLineKind::material_library) {
            // The name runs to the end of the line; with nothing there the reader
            // searches for the line end past its buffer.
            const char* name = skipSpace(token + 7);
            if (*name == '\0') {
                report.problem = atLine(i + 1, "mtllib without a file name");
                return report;
            }
            report.material_library = name;
        } else if (kind == ObjLineKind::group_or_object && token[2] == '\0') {
            report.problem = atLine(i + 1, "group or object without a name");
            return report;
        }
    }
    return report;
}

std::string checkMtl(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos) return "NUL byte in the text";
    return checkLinesUpTo(text, mtl_longest_line);
}

ObjReport checkObjFile(const std::filesystem::path& path)
{
    ObjReport report;
    const auto model = readRegularFile(path.string().c_str(), model_most_bytes);
    if (!model) {
        report.problem = path.string() + " is not a regular file of at most " + std::to_string(model_most_bytes) + " bytes";
        return report;
    }
    report = checkObj(asText(*model));
    if (!report.problem.empty() || report.material_library.empty()) return report;

    // The reader opens the library from the model's folder; a missing one only
    // costs the materials.
    const std::filesystem::path library = path.parent_path() / std::filesystem::path(report.material_library);
    std::error_code error;
    if (!std::filesystem::exists(library, error)) return report;
    const auto materials = readRegularFile(library.string().c_str(), model_most_bytes);
    report.problem = materials ? checkMtl(asText(*materials)) : "not a regular file of at most " + std::to_string(model_most_bytes) + " bytes";
    if (!report.problem.empty()) report.problem = library.string() + ": " + report.problem;
    return report;
}

}  // namespace tarvok::asset_check
