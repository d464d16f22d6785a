// TrueType fonts, checked before raylib hands them to stb_truetype.
#include "asset_check.h"
#include "asset_check/reader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvok::asset_check {

namespace {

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

}  // namespace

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

}  // namespace tarvok::asset_check
