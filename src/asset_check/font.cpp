// TrueType fonts, checked before raylib hands them to stb_truetype.
#include "asset_check.h"
#include "asset_check/reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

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
// stb_truetype gathers a composite glyph's points anew for each component it
// adds, so its work and its heap traffic grow with the square of their count.
// Accented letters have two or three.
constexpr std::uint32_t max_components = 64;
// The points stb_truetype makes of the printable characters' outlines
// together, each component counting one more: every one of them is flattened
// and rasterised at each size. The shipped font has about 4,600.
constexpr std::uint64_t max_outline_points = 1 << 15;
// A glyph's box and advance, in line heights: stb_truetype makes a bitmap of
// the box scaled to the asked size, and raylib one of advance by size for the
// space.
constexpr std::int64_t max_glyph_extent_lines = 4;

// raylib's atlas (GenImageFontAtlas, its default packing): bitmaps side by
// side with this padding around each, in rows as tall as the size plus the
// padding above and below; a bitmap is later copied back out of it without a
// bounds check.
constexpr std::int64_t atlas_padding_px = 4;
// Its edge grows with the square root of the glyphs' widths added up; with
// its gray and gray-and-alpha copies, the texture made of it and the copies of
// the glyphs, this bound keeps a font to a few tens of MB. The shipped font's
// atlas is 1024 by 1024 at 128 pixels.
constexpr std::int64_t max_atlas_edge_px = 2048;
constexpr std::int64_t max_atlas_pixels = max_atlas_edge_px * max_atlas_edge_px;
// raylib sizes the atlas as the power of two above the square root of the
// glyphs' area, times this allowance.
constexpr float atlas_area_allowance = 1.2f;
// How close to a power of two the atlas edge may come before another C
// library's logf could round it to the neighbouring power: both are tried.
constexpr double atlas_edge_log_tolerance = 1e-4;

// Outline flags (glyf table).
constexpr std::uint32_t point_on_curve = 0x01;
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

// stb_truetype reads 32-bit numbers through an int, whose sign bit this is.
constexpr std::uint32_t sign_bit = 0x80000000;

// Tables stb_truetype looks up but the menus never use: it reads their offsets
// only.
constexpr std::string_view optional_tables[] = {"kern", "GPOS"};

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

// The smallest box around some points, in font units.
struct Extent {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    bool empty = true;

    void add(std::int32_t x, std::int32_t y)
    {
        x0 = empty ? x : std::min(x0, x);
        y0 = empty ? y : std::min(y0, y);
        x1 = empty ? x : std::max(x1, x);
        y1 = empty ? y : std::max(y1, y);
        empty = false;
    }

    void add(const Extent& other)
    {
        if (other.empty) return;
        add(other.x0, other.y0);
        add(other.x1, other.y1);
    }

    bool inside(const Extent& box) const
    {
        return empty || (x0 >= box.x0 && y0 >= box.y0 && x1 <= box.x1 && y1 <= box.y1);
    }
};

// What stb_truetype makes of one glyph's outline.
struct Outline {
    std::uint64_t points = 0;  // its work: points, plus two per contour and one per component
    Extent extent;             // where its points, control points included, end up
};

// A component's placement, as stb_truetype applies it: x' = a x + c y + dx m
// and y' = b x + d y + dy n, where m and n are the lengths of the matrix's
// columns.
struct Placement {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float dx = 0.0f;
    float dy = 0.0f;
};

// One printable character as raylib takes it from stb_truetype.
struct Character {
    std::uint32_t code = 0;
    Extent box;                // the box its outline states; empty without outline
    bool drawn = false;        // its outline has points
    std::int32_t advance = 0;  // signed, as stb_truetype reads it
};

// A bitmap raylib puts in its atlas, in pixels.
struct Bitmap {
    std::int64_t width = 0;
    std::int64_t height = 0;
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

// The offset of the table stb_truetype finds for `tag`, when there is one,
// lies inside the file.
void checkOptionalTable(const Reader& file, std::string_view tag)
{
    const std::uint32_t count = file.be16(4);
    for (std::uint32_t i = 0; i < count && *file.ok; ++i) {
        const std::uint64_t record = sfnt_header_bytes + i * table_record_bytes;
        if (!file.tagAt(record, tag)) continue;
        file.has(file.be32(record + 8), 0);
        return;
    }
}

// The subtable stb_truetype settles on: the last Unicode one listed. It reads
// the offset of every Unicode one on the way, each of which must lie inside.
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
        if (!unicode) continue;
        chosen = cmap.be32(record + 4);
        cmap.has(*chosen, 0);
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
// It assembles each 32-bit number it reads by shifting the first byte into an
// int's sign bit, which is undefined from 0x80 on.
std::uint32_t glyphInGroups(const Reader& map, std::uint32_t format, std::uint32_t code)
{
    const auto number = [&](std::uint64_t at) {
        const std::uint32_t value = map.be32(at);
        if (value >= sign_bit) map.fail();
        return value;
    };
    const std::uint32_t groups = number(12);
    if (!map.has(16, static_cast<std::uint64_t>(groups) * 12)) return 0;
    std::uint32_t low = 0;
    std::uint32_t high = groups;
    while (low < high) {
        const std::uint32_t mid = low + ((high - low) >> 1);
        const std::uint64_t group = 16 + static_cast<std::uint64_t>(mid) * 12;
        const std::uint32_t start = number(group);
        const std::uint32_t end = number(group + 4);
        if (code < start) {
            high = mid;
        } else if (code > end) {
            low = mid + 1;
        } else {
            const std::uint32_t first_glyph = number(group + 8);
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
    // stb_truetype reads the offsets of an empty glyph too: they must lie
    // inside glyf like any others.
    if (end < start) font.glyf.fail();
    if (end <= start) {
        font.glyf.has(start, 0);
        return {{}, font.glyf.ok};
    }
    return font.glyf.part(start, end - start);
}

Outline outlineOfGlyph(const TrueType& font, std::uint32_t glyph, int depth);

// One coordinate of every point, decoded as stb_truetype decodes it: a
// running sum of deltas, of which each point keeps the low 16 bits; each
// point's value goes to `add`.
template <typename Add>
void decodeCoordinates(const Reader& outline, std::uint64_t& at, const std::vector<std::uint8_t>& flags,
    std::uint32_t short_flag, std::uint32_t same_flag, Add add)
{
    std::int64_t sum = 0;
    for (const std::uint32_t flag : flags) {
        if ((flag & short_flag) != 0) {
            const std::int64_t delta = outline.u8(at++);
            sum += (flag & same_flag) != 0 ? delta : -delta;
        } else if ((flag & same_flag) == 0) {
            sum += outline.be16s(at);
            at += 2;
        }
        add(static_cast<std::int16_t>(sum));
    }
}

// A simple glyph: contour ends, instructions, then flags and coordinates, all
// inside the outline.
Outline simpleOutline(const Reader& outline, std::uint32_t contours)
{
    std::vector<std::uint64_t> ends(contours);
    std::int64_t last_end = -1;
    for (std::uint32_t c = 0; c < contours; ++c) {
        const std::int64_t end = outline.be16(10 + 2ull * c);
        if (end <= last_end) outline.fail();
        ends[c] = static_cast<std::uint64_t>(end);
        last_end = end;
    }
    if (!*outline.ok) return {};
    const std::uint64_t points = static_cast<std::uint64_t>(last_end + 1);
    std::uint64_t at = 12 + 2ull * contours + outline.be16(10 + 2ull * contours);

    std::vector<std::uint8_t> flags;
    flags.reserve(points);
    while (flags.size() < points && *outline.ok) {
        const std::uint32_t flag = outline.u8(at++);
        const std::uint64_t repeat = (flag & point_repeat) != 0 ? outline.u8(at++) : 0;
        flags.insert(flags.end(), std::min(repeat + 1, points - flags.size()), static_cast<std::uint8_t>(flag));
    }
    if (!*outline.ok) return {};

    // A contour that starts off the curve starts at its next point, which
    // stb_truetype reads whether or not the contour has one.
    for (std::uint32_t c = 0; c < contours; ++c) {
        const std::uint64_t first = c == 0 ? 0 : ends[c - 1] + 1;
        if ((flags[first] & point_on_curve) == 0 && ends[c] == first) outline.fail();
    }

    Extent xs;
    Extent ys;
    decodeCoordinates(outline, at, flags, point_x_short, point_x_same, [&](std::int32_t x) { xs.add(x, 0); });
    decodeCoordinates(outline, at, flags, point_y_short, point_y_same, [&](std::int32_t y) { ys.add(0, y); });
    Outline result{points + 2ull * contours, {}};
    result.extent.add(xs.x0, ys.y0);
    result.extent.add(xs.x1, ys.y1);
    return result;
}

float f2dot14(const Reader& outline, std::uint64_t at)
{
    return static_cast<float>(outline.be16s(at)) / 16384.0f;
}

// Where stb_truetype puts the points of `extent` when it places a component:
// each coordinate is computed in floats and cut to 16 bits. Every step rounds
// monotonically in x and in y, so the corners bound the placed points. A point
// cut outside 16 bits would wrap: it fails the check.
Extent place(const Reader& outline, const Extent& extent, const Placement& p)
{
    if (extent.empty) return extent;
    const float m = static_cast<float>(std::sqrt(static_cast<double>(p.a * p.a + p.b * p.b)));
    const float n = static_cast<float>(std::sqrt(static_cast<double>(p.c * p.c + p.d * p.d)));
    const auto cut = [&](float value) {
        if (!(value > -32769.0f && value < 32768.0f)) {
            outline.fail();
            return 0;
        }
        return static_cast<std::int32_t>(value);
    };
    Extent placed;
    for (const std::int32_t x : {extent.x0, extent.x1}) {
        for (const std::int32_t y : {extent.y0, extent.y1}) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            placed.add(cut(p.a * fx + p.c * fy + p.dx * m), cut(p.b * fx + p.d * fy + p.dy * n));
        }
    }
    return placed;
}

// A composite glyph: its component records inside the outline, each component
// a glyph that passes in turn.
Outline compositeOutline(const TrueType& font, const Reader& outline, int depth)
{
    std::uint64_t at = 10;
    Outline result;
    std::uint32_t components = 0;
    bool more = true;
    while (more && *outline.ok) {
        if (++components > max_components) outline.fail();
        const std::uint32_t flags = outline.be16(at);
        const std::uint32_t component = outline.be16(at + 2);
        at += 4;
        // stb_truetype places components by x/y offsets only; it asserts on
        // matched points.
        if ((flags & component_xy_offsets) == 0) outline.fail();
        Placement placement;
        if ((flags & component_words) != 0) {
            placement.dx = static_cast<float>(outline.be16s(at));
            placement.dy = static_cast<float>(outline.be16s(at + 2));
            at += 4;
        } else {
            placement.dx = static_cast<float>(static_cast<std::int8_t>(outline.u8(at)));
            placement.dy = static_cast<float>(static_cast<std::int8_t>(outline.u8(at + 1)));
            at += 2;
        }
        if ((flags & component_scale) != 0) {
            placement.a = placement.d = f2dot14(outline, at);
            at += 2;
        } else if ((flags & component_xy_scale) != 0) {
            placement.a = f2dot14(outline, at);
            placement.d = f2dot14(outline, at + 2);
            at += 4;
        } else if ((flags & component_matrix) != 0) {
            placement.a = f2dot14(outline, at);
            placement.b = f2dot14(outline, at + 2);
            placement.c = f2dot14(outline, at + 4);
            placement.d = f2dot14(outline, at + 6);
            at += 8;
        }
        outline.has(0, at);
        // stb_truetype reads every component, even one without points: count
        // each against the limit, or components of components of empty glyphs
        // could keep it (and this walk) busy for ever.
        const Outline part = outlineOfGlyph(font, component, depth + 1);
        result.points += 1 + part.points;
        if (result.points > max_outline_points) outline.fail();
        result.extent.add(place(outline, part.extent, placement));
        more = (flags & component_more) != 0;
    }
    return result;
}

// What stb_truetype makes of `glyph`, failing the check when the outline
// leaves its bytes or nests too deep.
Outline outlineOfGlyph(const TrueType& font, std::uint32_t glyph, int depth)
{
    if (depth > max_composite_depth || glyph >= font.glyph_count) {
        font.glyf.fail();
        return {};
    }
    const Reader outline = outlineOf(font, glyph);
    if (outline.size() == 0) return {};
    const std::int32_t contours = outline.be16s(0);
    if (contours > 0) return simpleOutline(outline, static_cast<std::uint32_t>(contours));
    if (contours < 0) return compositeOutline(font, outline, depth);
    return {};
}

// The metrics, box and outline of one character's glyph. stb_truetype sizes
// the glyph's bitmap from the box its outline states, and rasterises the
// outline wherever its points lie: points outside the box are work for
// pixels nobody sees, clipped one by one on every row.
Character readCharacter(const TrueType& font, std::uint32_t code, std::uint32_t glyph, std::uint64_t& points)
{
    Character character{code, {}, false, 0};
    if (glyph >= font.glyph_count) {
        font.hmtx.fail();
        return character;
    }
    const std::uint64_t metric = std::min(glyph, font.long_metrics - 1);
    character.advance = font.hmtx.be16s(4 * metric);
    if (glyph >= font.long_metrics) font.hmtx.be16(4ull * font.long_metrics + 2ull * (glyph - font.long_metrics));
    else font.hmtx.be16(4 * metric + 2);
    const std::int64_t max_extent = max_glyph_extent_lines * font.line_height;
    if (character.advance > max_extent) font.hmtx.fail();

    const Reader outline = outlineOf(font, glyph);
    if (outline.size() != 0) {
        character.box.add(outline.be16s(2), outline.be16s(4));
        character.box.add(outline.be16s(6), outline.be16s(8));
        const std::int64_t width = outline.be16s(6) - outline.be16s(2);
        const std::int64_t height = outline.be16s(8) - outline.be16s(4);
        if (width < 0 || height < 0 || width > max_extent || height > max_extent) outline.fail();
    }
    const Outline shape = outlineOfGlyph(font, glyph, 0);
    if (!shape.extent.inside(character.box)) font.glyf.fail();
    character.drawn = !shape.extent.empty;
    points += shape.points;
    if (points > max_outline_points) font.glyf.fail();
    return character;
}

// The bitmap raylib keeps of `character` at `scale`: stb_truetype's box
// rounded out to whole pixels (nothing when it has no area), and for the
// space an empty one as wide as its advance and as tall as the size.
// Nothing when raylib cannot use it safely.
std::optional<Bitmap> bitmapOf(const Character& character, float scale, std::int64_t size_px)
{
    Bitmap bitmap;
    if (!character.box.empty) {
        const auto floorAt = [&](std::int32_t units) { return static_cast<std::int64_t>(std::floor(static_cast<float>(units) * scale)); };
        const auto ceilAt = [&](std::int32_t units) { return static_cast<std::int64_t>(std::ceil(static_cast<float>(units) * scale)); };
        bitmap.width = ceilAt(character.box.x1) - floorAt(character.box.x0);
        bitmap.height = ceilAt(-character.box.y0) - floorAt(-character.box.y1);
        if (bitmap.width <= 0 || bitmap.height <= 0) bitmap = {};
    }
    const bool rasterised = bitmap.width > 0;
    if (character.code == ' ') {
        // raylib drops the space's rasterised bitmap without freeing it, and
        // takes a negative advance as the width of its blank one.
        const auto advance_px = static_cast<std::int64_t>(static_cast<float>(character.advance) * scale);
        if (rasterised || advance_px < 0) return std::nullopt;
        return Bitmap{advance_px, size_px};
    }
    // stb_truetype allocates the bitmap and leaves it unwritten when there is
    // no outline to rasterise into it.
    if (rasterised && !character.drawn) return std::nullopt;
    return bitmap;
}

// Where raylib's default packing puts the bitmaps in an atlas `width` wide
// and `height` tall: left to right, a new row when one does not fit (the
// atlas doubling in height when the row starts below its last full row).
// True when every bitmap lies inside the atlas as it ends up, and the atlas
// is within bounds.
bool packs(const std::vector<Bitmap>& bitmaps, std::int64_t size_px, std::int64_t width, std::int64_t height)
{
    const std::int64_t row_px = size_px + 2 * atlas_padding_px;
    std::int64_t x = atlas_padding_px;
    std::int64_t y = atlas_padding_px;
    std::int64_t lowest = 0;
    std::int64_t widest = 0;
    for (const Bitmap& bitmap : bitmaps) {
        if (x >= width - bitmap.width - 2 * atlas_padding_px) {
            x = atlas_padding_px;
            y += row_px;
            if (y > height - size_px - atlas_padding_px) height *= 2;
        }
        widest = std::max(widest, x + bitmap.width);
        lowest = std::max(lowest, y + bitmap.height);
        x += bitmap.width + 2 * atlas_padding_px;
    }
    return width * height <= max_atlas_pixels && widest <= width && lowest <= height;
}

// The bitmaps fit raylib's atlas at `size_px`: each inside it, so that the copy
// of each one back out of it stays inside, and each within its row, so that
// none runs into the next row's letters.
bool atlasHolds(const std::vector<Bitmap>& bitmaps, std::int64_t size_px)
{
    std::int64_t total_width = 0;
    for (const Bitmap& bitmap : bitmaps) {
        if (bitmap.height > size_px + atlas_padding_px) return false;
        total_width += bitmap.width + 2 * atlas_padding_px;
    }
    const std::int64_t area = total_width * (size_px + 2 * atlas_padding_px);
    // raylib's arithmetic: an int area scaled in floats, the edge a power of two.
    const float scaled_area = static_cast<float>(area) * atlas_area_allowance;
    const float edge = std::sqrt(scaled_area);
    const float exponent = std::ceil(std::log(edge) / std::log(2.0f));
    std::vector<float> exponents{exponent};
    const double exact = std::log2(static_cast<double>(edge));
    if (std::abs(exact - std::round(exact)) < atlas_edge_log_tolerance)
        exponents = {static_cast<float>(std::round(exact)), static_cast<float>(std::round(exact) + 1)};
    for (const float e : exponents) {
        const auto side = static_cast<std::int64_t>(std::pow(2.0f, e));
        const bool half_height = scaled_area < static_cast<float>(side * side / 2);
        if (!packs(bitmaps, size_px, side, half_height ? side / 2 : side)) return false;
    }
    return true;
}

// raylib's font at `size_px`: every printable character the font has, in
// code order, through stb_truetype's bitmaps into the atlas.
bool loadsAt(const std::vector<Character>& characters, std::int64_t line_height, int size_px)
{
    if (size_px <= 0) return false;
    const float scale = static_cast<float>(size_px) / static_cast<float>(line_height);
    std::vector<Bitmap> bitmaps;
    for (const Character& character : characters) {
        const std::optional<Bitmap> bitmap = bitmapOf(character, scale, size_px);
        if (!bitmap) return false;
        bitmaps.push_back(*bitmap);
    }
    return atlasHolds(bitmaps, size_px);
}

}  // namespace

bool checkFont(Bytes bytes, std::span<const int> sizes_px)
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
    for (const std::string_view tag : optional_tables) checkOptionalTable(file, tag);
    if (!ok) return false;

    font.loca_format = head.be16(50);
    font.glyph_count = maxp.be16(4);
    font.long_metrics = hhea.be16(34);
    font.line_height = static_cast<std::int64_t>(hhea.be16s(4)) - hhea.be16s(6);
    hhea.be16s(8);  // the line gap, read with the other vertical metrics
    if (font.loca_format > 1 || font.glyph_count == 0 || font.long_metrics == 0 || font.line_height <= 0) return false;

    std::vector<Character> characters;
    std::uint64_t points = 0;
    for (std::uint32_t code = first_printable; code <= last_printable && ok; ++code) {
        const std::uint32_t glyph = glyphOf(font.char_map, code);
        if (glyph != 0) characters.push_back(readCharacter(font, code, glyph, points));
    }
    // raylib takes a font without one of them as one of all 95, and reads
    // past the end of its glyphs.
    if (!ok || characters.empty()) return false;
    for (const int size_px : sizes_px) {
        if (!loadsAt(characters, font.line_height, size_px)) return false;
    }
    return true;
}

}  // namespace tarvok::asset_check
