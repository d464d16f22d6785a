// The checks that keep damaged asset files away from raylib and raygui: each
// is run over the shipped file and over tables of damaged ones.
#include "asset_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "support/workdir.h"

namespace tarvok::test {
namespace {

namespace check = asset_check;
using Bytes = std::vector<std::uint8_t>;

// Reads a file from the repository's assets, capped at 64 MiB (64 << 20). A failed read is
// recorded as a non-fatal failure and gives back empty bytes, and the callers stop on that with
// ASSERT_FALSE(empty).
Bytes shippedFile(const char* relative)
{
    const std::filesystem::path path = sourceAssetsDir() / relative;
    std::optional<Bytes> bytes = check::readRegularFile(path.string().c_str(), std::size_t{64} << 20);
    EXPECT_TRUE(bytes.has_value()) << path;
    return bytes.value_or(Bytes{});
}

Bytes randomBytes(std::size_t size)
{
    // A fixed seed, so every damaged file built from these bytes is the same on each run.
    std::mt19937 prng(20261214);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(prng());
    return bytes;
}

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Big-endian, the order TrueType stores its numbers in: 0x1234 becomes 0x12 then 0x34. at() throws
// rather than writing past the end.
void putBe16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b.at(at) = static_cast<std::uint8_t>(v >> 8);
    b.at(at + 1) = static_cast<std::uint8_t>(v);
}

void putBe32(Bytes& b, std::size_t at, std::uint32_t v)
{
    putBe16(b, at, v >> 16);
    putBe16(b, at + 2, v & 0xFFFF);
}

std::uint32_t be16(const Bytes& b, std::size_t at)
{
    // The bytes are promoted to int before the shift, so the high byte is kept.
    return (b.at(at) << 8) | b.at(at + 1);
}

std::uint32_t be32(const Bytes& b, std::size_t at)
{
    return (be16(b, at) << 16) | be16(b, at + 2);
}

// Little-endian, the order of RIFF files and raygui's binary styles: 0x1234 becomes 0x34 then
// 0x12.
void putLe16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

void putLe32(Bytes& b, std::size_t at, std::uint32_t v)
{
    putLe16(b, at, v & 0xFFFF);
    putLe16(b, at + 2, v >> 16);
}

void appendLe16(Bytes& b, std::uint32_t v)
{
    // The vector grows first, so the write lands in the two new bytes.
    b.resize(b.size() + 2);
    putLe16(b, b.size() - 2, v);
}

void appendLe32(Bytes& b, std::uint32_t v)
{
    b.resize(b.size() + 4);
    putLe32(b, b.size() - 4, v);
}

void appendTag(Bytes& b, const char* tag)
{
    // Exactly four characters and no terminator, so tags such as "fmt " keep their space.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// ---------------------------------------------------------------- fonts

// Where the table directory's record for `tag` starts.
std::size_t tableRecord(const Bytes& font, const char* tag)
{
    // The offset table is 12 bytes, with the table count at +4. Each 16-byte directory record
    // after it holds the tag, a checksum, the offset at +8 and the length at +12.
    const std::uint32_t count = be16(font, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t record = 12 + 16 * i;
        if (std::memcmp(&font.at(record), tag, 4) == 0) return record;
    }
    // When the tag is missing, the failure is recorded and 0 comes back, so the caller still has
    // an index it can read.
    ADD_FAILURE() << "no " << tag << " table";
    return 0;
}

std::size_t tableOffset(const Bytes& font, const char* tag)
{
    return be32(font, tableRecord(font, tag) + 8);
}

// The character map subtable stb_truetype uses (the last Unicode one).
std::size_t charMapOffset(const Bytes& font)
{
    // The cmap header keeps its record count at +2. Each 8-byte record after it holds the
    // platform, the encoding and the subtable's offset at +4. A later match replaces an earlier
    // one, so the last Unicode record wins. The function returns the record's position, not the
    // subtable's.
    const std::size_t cmap = tableOffset(font, "cmap");
    std::size_t chosen = 0;
    for (std::uint32_t i = 0; i < be16(font, cmap + 2); ++i) {
        const std::size_t record = cmap + 4 + 8 * i;
        const std::uint32_t platform = be16(font, record);
        const std::uint32_t encoding = be16(font, record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) chosen = record;
    }
    EXPECT_NE(chosen, 0u);
    return chosen;
}

void appendBe16(Bytes& b, std::uint32_t v)
{
    b.resize(b.size() + 2);
    putBe16(b, b.size() - 2, v);
}

// Replaces every glyph's outline with outline(glyph), empty for none, in glyf
// and loca tables appended to the file (long loca offsets).
void replaceOutlines(Bytes& font, const std::function<Bytes(std::uint32_t)>& outline)
{
    // maxp keeps the glyph count at +4.
    const std::uint32_t glyphs = be16(font, tableOffset(font, "maxp") + 4);
    Bytes glyf;
    Bytes loca;
    // There is one loca entry per glyph, giving where its bytes start in glyf. A glyph's length is
    // the next entry minus its own, so an empty outline leaves two equal entries.
    for (std::uint32_t glyph = 0; glyph < glyphs; ++glyph) {
        loca.resize(loca.size() + 4);
        putBe32(loca, loca.size() - 4, static_cast<std::uint32_t>(glyf.size()));
        const Bytes bytes = outline(glyph);
        glyf.insert(glyf.end(), bytes.begin(), bytes.end());
        // The padding byte keeps every glyph starting at an even offset.
        if (glyf.size() % 2 != 0) glyf.push_back(0);
    }
    // The closing entry, glyf's size, gives the last glyph its length.
    loca.resize(loca.size() + 4);
    putBe32(loca, loca.size() - 4, static_cast<std::uint32_t>(glyf.size()));

    // head keeps the location format word at +50; 1 selects the 32-bit entries built above.
    putBe16(font, tableOffset(font, "head") + 50, 1);  // long loca offsets
    // Both tables are added at the end of the file and their directory records are pointed at
    // them. The old tables stay where they were, with nothing referring to them. loca goes in
    // first, so glyf's offset is the file size once loca is in.
    for (const auto& [tag, table] : {std::pair{"loca", &loca}, std::pair{"glyf", &glyf}}) {
        const std::size_t record = tableRecord(font, tag);
        putBe32(font, record + 8, static_cast<std::uint32_t>(font.size()));
        putBe32(font, record + 12, static_cast<std::uint32_t>(table->size()));
        font.insert(font.end(), table->begin(), table->end());
    }
}

// Replaces every outline with components of the next glyph, `per_glyph` of
// them, `depth` glyphs deep (the last one empty): no points at all, yet
// per_glyph to the power depth components to follow for each character.
void nestComponents(Bytes& font, std::uint32_t per_glyph, std::uint32_t depth)
{
    // Glyphs below depth point to the next glyph, glyph depth is empty, and glyphs past depth
    // point to glyph 1. With per_glyph 3 and depth 4, glyph 9 leads to glyphs 1, 2, 3 and 4: three
    // components at each of four levels, 3⁴ = 81 empty leaves.
    replaceOutlines(font, [&](std::uint32_t glyph) {
        Bytes outline;
        if (glyph == depth) return outline;
        const std::uint32_t next = glyph < depth ? glyph + 1 : 1;
        outline.resize(10);  // -1 contours, then an empty box
        putBe16(outline, 0, 0xFFFF);
        for (std::uint32_t i = 0; i < per_glyph; ++i) {
            appendBe16(outline, i + 1 < per_glyph ? 0x22 : 0x02);  // x/y offsets, more to come
            appendBe16(outline, next);
            appendBe16(outline, 0);  // offsets of 0 and 0, in bytes
        }
        return outline;
    });
}

struct Point {
    int x;
    int y;
    // Points sit on the curve unless told otherwise; off-curve points are the control points of
    // TrueType's quadratic curves.
    bool on_curve = true;
};

struct Box {
    int x0;
    int y0;
    int x1;
    int y1;
};

// A simple outline of `contours`, stating `box` as its box.
Bytes simpleOutline(const std::vector<std::vector<Point>>& contours, Box box)
{
    // Builds a simple glyph in TrueType's order: the contour count, the box, the index of each
    // contour's last point, the instruction length, one flag per point, then the x deltas and the
    // y deltas.
    Bytes outline;
    appendBe16(outline, static_cast<std::uint32_t>(contours.size()));
    for (const int v : {box.x0, box.y0, box.x1, box.y1}) appendBe16(outline, static_cast<std::uint16_t>(v));
    std::vector<Point> points;
    for (const std::vector<Point>& contour : contours) {
        points.insert(points.end(), contour.begin(), contour.end());
        // Contours of 3 points and of 1 point give end indices 2 and 3.
        appendBe16(outline, static_cast<std::uint32_t>(points.size() - 1));
    }
    appendBe16(outline, 0);  // no instructions
    for (const Point& p : points) outline.push_back(p.on_curve ? 1 : 0);  // every coordinate a word
    // All the x values come first, then all the y values. Each is written as the difference from
    // the previous point, starting from 0, so x values 0, 500, 500 are written as 0, 500, 0. The
    // uint16 cast keeps negative differences in two's complement.
    for (int Point::*axis : {&Point::x, &Point::y}) {
        int last = 0;
        for (const Point& p : points) {
            appendBe16(outline, static_cast<std::uint16_t>(p.*axis - last));
            last = p.*axis;
        }
    }
    return outline;
}

Bytes rectangle(Box box)
{
    // One contour through the four corners, starting at (x0, y0) and running along the y0 edge
    // first.
    return simpleOutline({{{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}}}, box);
}

// `points` corners of `box` in turn, left and right, top and bottom every
// other time: lines across the whole box.
Bytes zigzag(Box box, int points)
{
    std::vector<Point> contour;
    // i % 2 switches x on every point and i % 4 < 2 switches y on every second point. The points
    // run (x0,y0), (x1,y0), (x0,y1), (x1,y1) and then repeat, so every other line crosses the box
    // diagonally.
    for (int i = 0; i < points; ++i) contour.push_back({i % 2 == 0 ? box.x0 : box.x1, i % 4 < 2 ? box.y0 : box.y1});
    return simpleOutline({contour}, box);
}

// A composite outline: `component` scaled by `scale` (none when 0) and moved
// by (dx, dy), stating `box` as its box.
Bytes composite(std::uint32_t component, int dx, int dy, double scale, Box box)
{
    Bytes outline;
    // A contour count of -1 marks a composite glyph.
    appendBe16(outline, 0xFFFF);
    for (const int v : {box.x0, box.y0, box.x1, box.y1}) appendBe16(outline, static_cast<std::uint16_t>(v));
    appendBe16(outline, scale != 0 ? 0x0B : 0x03);  // word x/y offsets, a scale when given
    appendBe16(outline, component);
    appendBe16(outline, static_cast<std::uint16_t>(dx));
    appendBe16(outline, static_cast<std::uint16_t>(dy));
    // The scale is stored as a 2.14 fixed-point number: 1.5 × 16384 = 24576.
    if (scale != 0) appendBe16(outline, static_cast<std::uint16_t>(std::lround(scale * 16384)));
    return outline;
}

// The glyph of character `code` through the character map stb_truetype uses
// (the shipped font's is of segments, format 4).
std::uint32_t glyphFor(const Bytes& font, std::uint32_t code)
{
    // Format 4 keeps the doubled segment count at +6. Four parallel arrays of 2 × segments bytes
    // follow: the end codes from +14, then a 2-byte pad, then the start codes, the deltas and the
    // range offsets.
    const std::size_t map = tableOffset(font, "cmap") + be32(font, charMapOffset(font) + 4);
    const std::uint32_t segments = be16(font, map + 6) / 2;
    for (std::uint32_t i = 0; i < segments; ++i) {
        const std::size_t end = map + 14 + 2 * i;
        const std::size_t start = end + 2 + 2 * segments;
        const std::size_t delta = start + 2 * segments;
        const std::size_t range_offset = delta + 2 * segments;
        // The first segment whose range holds the code decides. A code that no segment covers
        // falls through to 0, the missing glyph.
        if (code > be16(font, end) || code < be16(font, start)) continue;
        // A range offset of 0 means the glyph is the code plus the delta, modulo 65536.
        if (be16(font, range_offset) == 0) return (code + be16(font, delta)) & 0xFFFF;
        // Otherwise the range offset counts in bytes from its own position into the glyph index
        // array.
        return be16(font, range_offset + be16(font, range_offset) + 2 * (code - be16(font, start)));
    }
    return 0;
}

// Gives every glyph but the missing-glyph one and the space's `outline`.
void outlineEveryLetter(Bytes& font, const Bytes& outline)
{
    // Glyph 0 and the space keep no outline; the case further down that gives the space one is
    // refused.
    const std::uint32_t space = glyphFor(font, ' ');
    replaceOutlines(font, [&](std::uint32_t glyph) { return glyph == 0 || glyph == space ? Bytes{} : outline; });
}

// Makes glyph 1 a 100-unit square and every other letter that square as a
// component, moved by (50, 50) and scaled by `scale` (none when 0), in a box
// that holds it only unscaled.
void composeEveryLetterOfGlyphOne(Bytes& font, double scale)
{
    // Glyph 1 spans 0 to 100. Moved by 50, it spans 50 to 150, inside the stated box. Scaled by
    // 1.5, it is 150 wide and reaches 200, past the box's 150.
    const std::uint32_t space = glyphFor(font, ' ');
    replaceOutlines(font, [&](std::uint32_t glyph) {
        if (glyph == 0 || glyph == space) return Bytes{};
        return glyph == 1 ? rectangle({0, 0, 100, 100}) : composite(1, 50, 50, scale, {50, 50, 150, 150});
    });
}

void setLineMetrics(Bytes& font, int ascent, int descent)
{
    // hhea keeps the ascender at +4 and the descender at +6 as signed 16-bit words, so negative
    // values pass through the uint16 cast intact.
    putBe16(font, tableOffset(font, "hhea") + 4, static_cast<std::uint16_t>(ascent));
    putBe16(font, tableOffset(font, "hhea") + 6, static_cast<std::uint16_t>(descent));
}

void setAdvances(Bytes& font, std::uint32_t advance)
{
    // hhea keeps the count of long metrics at +34. Each hmtx entry is 4 bytes, the advance and
    // then the left side bearing; only the advances are changed.
    const std::size_t hmtx = tableOffset(font, "hmtx");
    for (std::uint32_t i = 0; i < be16(font, tableOffset(font, "hhea") + 34); ++i) putBe16(font, hmtx + 4 * i, advance);
}

// The shipped font's ascent and descent, in font units, and so its line height.
constexpr int kAscent = 1439;
constexpr int kDescent = -591;
// 1439 − (−591) = 2030 units, so kLine / 2 = 1015.
constexpr int kLine = kAscent - kDescent;

// The sizes the menus load the font at.
constexpr int kMenuFontSizes[] = {128, 64};

// damage changes a copy of the shipped font, and accepted is the answer checkFont must give.
struct FontCase {
    const char* name;
    std::function<void(Bytes&)> damage;
    bool accepted;
};

TEST(AssetCheckFont, ShippedFontPassesAndDamagedOnesFail)
{
    const Bytes shipped = shippedFile("fonts/GloriaHallelujah-Regular.ttf");
    ASSERT_FALSE(shipped.empty());

    // Offsets used below: a directory record keeps its table's offset at +8 and length at +12.
    // head keeps the location format at +50. hhea keeps the ascent, the descent and the
    // long-metric count at +4, +6 and +34. maxp keeps the glyph count at +4.
    const std::vector<FontCase> cases = {
        {"the shipped font", [](Bytes&) {}, true},
        {"empty", [](Bytes& f) { f.clear(); }, false},
        {"header only", [](Bytes& f) { f.resize(12); }, false},
        {"random bytes of the same size", [](Bytes& f) { f = randomBytes(f.size()); }, false},
        {"random bytes after a TrueType version",
            [](Bytes& f) {
                f = randomBytes(f.size());
                // Only the version word is right, so the check cannot decide on the first four
                // bytes alone.
                putBe32(f, 0, 0x00010000);
            },
            false},
        {"truncated to 16000 bytes", [](Bytes& f) { f.resize(16000); }, false},
        {"directory longer than the file", [](Bytes& f) { putBe16(f, 4, 0xFFFF); }, false},
        {"glyf offset past the end",
            [](Bytes& f) { putBe32(f, tableRecord(f, "glyf") + 8, static_cast<std::uint32_t>(f.size())); }, false},
        {"glyf length past the end",
            [](Bytes& f) {
                const std::size_t record = tableRecord(f, "glyf");
                // The length runs from glyf's offset to one byte past the end of the file.
                putBe32(f, record + 12, static_cast<std::uint32_t>(f.size() - be32(f, record + 8) + 1));
            },
            false},
        {"offset plus length wraps around",
            [](Bytes& f) { putBe32(f, tableRecord(f, "hmtx") + 12, 0xFFFFFFFF); }, false},
        {"glyf cut short: outlines past its end", [](Bytes& f) { putBe32(f, tableRecord(f, "glyf") + 12, 16); }, false},
        {"no maxp", [](Bytes& f) { std::memcpy(&f.at(tableRecord(f, "maxp")), "xxxx", 4); }, false},
        {"no loca", [](Bytes& f) { std::memcpy(&f.at(tableRecord(f, "loca")), "xxxx", 4); }, false},
        {"table at offset 0", [](Bytes& f) { putBe32(f, tableRecord(f, "head") + 8, 0); }, false},
        {"loca format 2", [](Bytes& f) { putBe16(f, tableOffset(f, "head") + 50, 2); }, false},
        {"head too short for the loca format", [](Bytes& f) { putBe32(f, tableRecord(f, "head") + 12, 50); }, false},
        {"no long horizontal metrics", [](Bytes& f) { putBe16(f, tableOffset(f, "hhea") + 34, 0); }, false},
        {"ascent equal to descent",
            [](Bytes& f) {
                const std::size_t hhea = tableOffset(f, "hhea");
                // The ascent is set equal to the descent, giving a line height of 0.
                putBe16(f, hhea + 4, be16(f, hhea + 6));
            },
            false},
        {"maxp counts one glyph: characters map past it", [](Bytes& f) { putBe16(f, tableOffset(f, "maxp") + 4, 1); },
            false},
        {"hmtx cut to one metric", [](Bytes& f) { putBe32(f, tableRecord(f, "hmtx") + 12, 4); }, false},
        {"character map subtable past the cmap table",
            [](Bytes& f) { putBe32(f, charMapOffset(f) + 4, 0x00FFFFFF); }, false},
        {"character map subtable of an unknown format",
            [](Bytes& f) {
                const std::size_t cmap = tableOffset(f, "cmap");
                // The format word of the chosen subtable is set to 2.
                putBe16(f, cmap + be32(f, charMapOffset(f) + 4), 2);
            },
            false},
        {"no Unicode character map",
            [](Bytes& f) {
                const std::size_t cmap = tableOffset(f, "cmap");
                // Every encoding record's platform becomes 1, so no record matches platform 0 or
                // 3.
                for (std::uint32_t i = 0; i < be16(f, cmap + 2); ++i) putBe16(f, cmap + 4 + 8 * i, 1);
            },
            false},
        {"components a few deep", [](Bytes& f) { nestComponents(f, 3, 4); }, true},
        {"components nested too deep", [](Bytes& f) { nestComponents(f, 1, 9); }, false},
        {"ten components of ten components, eight deep", [](Bytes& f) { nestComponents(f, 10, 8); }, false},

        // What raylib's atlas and stb_truetype's rasteriser make of the outlines.
        {"line 1 unit high, letters 2 by 4 units: taller than raylib's atlas rows",
            [](Bytes& f) {
                setLineMetrics(f, 1, 0);
                setAdvances(f, 2);
                outlineEveryLetter(f, rectangle({0, 0, 2, 4}));
            },
            false},
        {"line 1 unit high, letters 1 by 4 units: inside the atlas, over the next row's letters",
            [](Bytes& f) {
                setLineMetrics(f, 1, 0);
                setAdvances(f, 1);
                outlineEveryLetter(f, rectangle({0, 0, 1, 4}));
            },
            false},
        {"line 500 up and 100 down: the letters overrun their rows", [](Bytes& f) { setLineMetrics(f, 500, -100); },
            false},
        {"letters one line high: their rows hold them",
            [](Bytes& f) { outlineEveryLetter(f, rectangle({0, kDescent, kLine / 2, kAscent})); }, true},
        {"letters two lines wide: the atlas at its largest", [](Bytes& f) {
                // The advance and the width are 2 × 2030 = 4060 units, and the height is half a
                // line, 1015 units.
                setAdvances(f, 2 * kLine);
                outlineEveryLetter(f, rectangle({0, 0, 2 * kLine, kLine / 2}));
            },
            true},
        {"letters three lines wide: the atlas over its largest",
            [](Bytes& f) {
                // 3 × 2030 = 6090 units wide.
                setAdvances(f, 3 * kLine);
                outlineEveryLetter(f, rectangle({0, 0, 3 * kLine, kLine / 2}));
            },
            false},
        {"one letter wider than the atlas it is packed in",
            [](Bytes& f) {
                const std::uint32_t wide = glyphFor(f, 'W');
                // Only 'W' gets an outline, 4 × 2030 = 8120 units wide; every other glyph is left
                // empty.
                replaceOutlines(f, [&](std::uint32_t glyph) { return glyph == wide ? rectangle({0, 0, 4 * kLine, 100}) : Bytes{}; });
            },
            false},
        {"outlines far outside their boxes",
            [](Bytes& f) {
                std::vector<Point> contour;
                // 200 points. The on-curve ones climb the y axis, and the off-curve controls swing
                // out to x = −30000 and x = 30000 while the box states 0 to 500.
                for (int i = 0; i < 100; ++i) {
                    contour.push_back({0, 10 * i});
                    contour.push_back({i % 2 == 0 ? -30000 : 30000, 10 * i, false});
                }
                outlineEveryLetter(f, simpleOutline({contour}, {0, 0, 500, 1000}));
            },
            false},
        {"a component placed inside the box", [](Bytes& f) { composeEveryLetterOfGlyphOne(f, 0); }, true},
        {"a component scaled out of the box", [](Bytes& f) { composeEveryLetterOfGlyphOne(f, 1.5); }, false},
        {"a thousand components in one glyph: each one gathers the points anew",
            [](Bytes& f) {
                const std::uint32_t space = glyphFor(f, ' ');
                const std::uint32_t many = glyphFor(f, 'W');
                replaceOutlines(f, [&](std::uint32_t glyph) {
                    if (glyph == 0 || glyph == space) return Bytes{};
                    // Glyph 1 is a single point, and every letter uses glyph 1 as a component at
                    // (0, 0).
                    if (glyph == 1) return simpleOutline({{{10, 10}}}, {0, 0, 100, 100});
                    Bytes outline = composite(1, 0, 0, 0, {0, 0, 100, 100});
                    if (glyph != many) return outline;
                    // Offset 10 is the first component's flags word, just after the 10-byte
                    // header; 0x23 is 0x03 with the more-components bit added.
                    putBe16(outline, 10, 0x23);  // more to come
                    for (int i = 1; i < 1000; ++i) {
                        // Adds 999 more components, each made of flags, glyph 1 and offsets 0 and
                        // 0. The last one has flags 0x03, which ends the list: 1000 components in
                        // all.
                        for (const std::uint32_t word : {i + 1 < 1000 ? 0x23u : 0x03u, 1u, 0u, 0u}) appendBe16(outline, word);
                    }
                    return outline;
                });
            },
            false},
        {"outlines of 300 points each", [](Bytes& f) { outlineEveryLetter(f, zigzag({0, kDescent, kLine, kAscent}, 300)); },
            true},
        {"outlines of 400 points each: too many to rasterise",
            [](Bytes& f) { outlineEveryLetter(f, zigzag({0, kDescent, kLine, kAscent}, 400)); }, false},
        {"a contour of one point on the curve",
            [](Bytes& f) {
                // The second contour is the single on-curve point (250, 250).
                outlineEveryLetter(f, simpleOutline({{{0, 0}, {500, 0}, {500, 500}}, {{250, 250}}}, {0, 0, 500, 500}));
            },
            true},
        {"a last contour of one point off the curve: stb_truetype reads past its points",
            [](Bytes& f) {
                // The same outline, but the single point is off the curve and its contour comes
                // last.
                outlineEveryLetter(
                    f, simpleOutline({{{0, 0}, {500, 0}, {500, 500}}, {{250, 250, false}}}, {0, 0, 500, 500}));
            },
            false},
        {"boxes without outlines: bitmaps left unwritten",
            [](Bytes& f) {
                Bytes empty;
                // A contour count of 0, then the box 0, 0, 500, 500, and no further bytes.
                for (const std::uint32_t word : {0, 0, 0, 500, 500}) appendBe16(empty, word);  // no contours, a box
                outlineEveryLetter(f, empty);
            },
            false},
        {"an outline for the space: raylib drops its bitmap unfreed",
            [](Bytes& f) {
                // Every glyph except glyph 0 gets a 500-unit square, the space included.
                replaceOutlines(f, [](std::uint32_t glyph) { return glyph == 0 ? Bytes{} : rectangle({0, 0, 500, 500}); });
            },
            false},
        {"a space advance stb_truetype reads as negative",
            [](Bytes& f) {
                setLineMetrics(f, 20000, -100);
                // The space's advance word is set to 0x8000, which read as signed 16 bits is
                // −32768.
                putBe16(f, tableOffset(f, "hmtx") + 4 * glyphFor(f, ' '), 0x8000);
            },
            false},
        // stb_truetype reads 32-bit numbers through an int: 0x80000000 and up
        // are undefined behaviour, wherever it reads one.
        {"empty glyphs at offsets far past glyf",
            [](Bytes& f) {
                outlineEveryLetter(f, rectangle({0, 0, 500, 500}));  // long loca offsets
                const std::size_t loca = tableOffset(f, "loca");
                const std::uint32_t glyphs = be16(f, tableOffset(f, "maxp") + 4);
                // Every loca entry from the space's glyph up to the closing entry (index glyphs)
                // is set to the same offset, one above 0x80000000. Neighbouring entries are then
                // equal, which makes those glyphs empty.
                for (std::uint32_t g = glyphFor(f, ' '); g <= glyphs; ++g) putBe32(f, loca + 4 * g, 0xDBDBDBDB);
            },
            false},
        {"a first Unicode map far past the cmap table",
            [](Bytes& f) { putBe32(f, tableOffset(f, "cmap") + 4 + 4, 0xDBDBDBDB); }, false},
        {"character groups up to one from 0xDB000000",
            [](Bytes& f) {
                Bytes cmap;
                // Version 0, one encoding record with platform 3 and encoding 10, whose subtable
                // starts at byte 12, right after the record.
                for (const std::uint32_t word : {0u, 1u, 3u, 10u}) appendBe16(cmap, word);  // one map, Unicode
                appendBe16(cmap, 0);
                appendBe16(cmap, 12);
                appendBe16(cmap, 12);  // format 12
                appendBe16(cmap, 0);
                const auto append32 = [&](std::uint32_t v) {
                    appendBe16(cmap, v >> 16);
                    appendBe16(cmap, v & 0xFFFF);
                };
                // The length is 16 header bytes plus 12 per group. The 95 printable characters
                // from ' ' to '~' and one more group make 96 groups, so 16 + 12 × 96 = 1168.
                append32(16 + 12 * 96);  // length
                append32(0);             // language
                append32(96);            // groups
                for (std::uint32_t code = ' '; code <= '~'; ++code) {
                    // Each group maps one character to the glyph the shipped map gives it.
                    append32(code);
                    append32(code);
                    append32(glyphFor(f, code));
                }
                for (const std::uint32_t v : {0xDB000000u, 0xDB000010u, 0u}) append32(v);
                // The new table is appended and the cmap record is pointed at it.
                const std::size_t record = tableRecord(f, "cmap");
                putBe32(f, record + 8, static_cast<std::uint32_t>(f.size()));
                putBe32(f, record + 12, static_cast<std::uint32_t>(cmap.size()));
                f.insert(f.end(), cmap.begin(), cmap.end());
            },
            false},
        {"a kern table far past the file",
            [](Bytes& f) {
                const std::size_t record = tableRecord(f, "VDMX");
                // The VDMX record is renamed, so the table count stays the same while a kern table
                // appears with an offset beyond the file.
                std::memcpy(&f.at(record), "kern", 4);
                putBe32(f, record + 8, 0xDBDBDBDB);
            },
            false},
        {"no printable character in the character map: raylib takes it for all 95",
            [](Bytes& f) {
                const std::size_t map = tableOffset(f, "cmap") + be32(f, charMapOffset(f) + 4);
                // Format 6 keeps its first code at +6 and its entry count at +8; a count of 0 maps
                // nothing.
                putBe16(f, map, 6);  // a trimmed table of no characters
                putBe16(f, map + 8, 0);
            },
            false},
    };
    for (const FontCase& c : cases) {
        // Every case starts from a fresh copy, so damages never add up.
        Bytes font = shipped;
        c.damage(font);
        EXPECT_EQ(check::checkFont(font, kMenuFontSizes), c.accepted) << c.name;
    }
}

// ---------------------------------------------------------------- GUI style

struct StyleEntry {
    int control;
    int property;
    std::uint32_t value = 1;  // a colour, or a length of 1 px
};

// Writes a 12-byte header: the "rGS " tag, version 200, a reserved word, and the entry count at
// offset 8. Then come 8 bytes per entry: the control and the property as 16-bit numbers, and the
// value as a 32-bit one.
Bytes binaryStyle(const std::vector<StyleEntry>& entries)
{
    Bytes style;
    appendTag(style, "rGS ");
    appendLe16(style, 200);  // version
    appendLe16(style, 0);
    appendLe32(style, static_cast<std::uint32_t>(entries.size()));
    for (const auto& [control, property, value] : entries) {
        // The cast truncates: control 100000 is stored as 100000 − 65536 = 34464, and −1 as
        // 0xFFFF.
        appendLe16(style, static_cast<std::uint16_t>(control));
        appendLe16(style, static_cast<std::uint16_t>(property));
        appendLe32(style, value);
    }
    return style;
}

// A text style file with `line` added at its end.
Bytes withLineAppended(Bytes style, std::string_view line)
{
    // style is taken by value, so the shipped bytes stay as they were.
    style.insert(style.end(), line.begin(), line.end());
    return style;
}

// A binary style with an atlas of `width` by `height` GRAY+ALPHA pixels, its
// stated sizes, and one glyph.
Bytes binaryStyleWithFont(std::uint32_t width, std::uint32_t height, std::uint32_t stated_bytes,
    std::uint32_t stored_bytes, std::uint32_t pixel_bytes)
{
    // The header and its one entry take 20 bytes. Then come the font fields: the flag at 20, the
    // base size at 24, the glyph count at 28, the font type at 32, the white rectangle from 36 to
    // 51, the stated size at 52, the stored size at 56, the width at 60, the height at 64 and the
    // pixel format at 68. Zero-filled pixels and one 32-byte glyph record follow.
    Bytes style = binaryStyle({{0, 0}});
    const std::uint32_t glyphs = 1;
    appendLe32(style, 1);  // font data follows
    appendLe32(style, 16);  // base size
    appendLe32(style, glyphs);
    appendLe32(style, 0);  // normal font
    for (int i = 0; i < 4; ++i) appendLe32(style, 0);  // white rectangle
    appendLe32(style, stated_bytes);
    appendLe32(style, stored_bytes);
    appendLe32(style, width);
    appendLe32(style, height);
    appendLe32(style, 2);  // GRAY+ALPHA
    style.resize(style.size() + pixel_bytes + glyphs * 32);
    return style;
}

TEST(AssetCheckStyle, ShippedStylePassesAndOutOfTableEntriesFail)
{
    const Bytes shipped = shippedFile("ui_theme.rgs");
    ASSERT_FALSE(shipped.empty());
    const auto withLine = [&shipped](std::string_view line) { return withLineAppended(shipped, line); };

    // A 4 by 2 GRAY+ALPHA atlas holds 4 × 2 × 2 = 16 bytes, so (4, 2, 16, 16, 16) is whole. Stored
    // bytes fewer than the stated ones mark a compressed font, and a 400 by 200 atlas would need
    // 160000 bytes. A text entry reads "p control property value"; control 15 and property 23 are
    // the largest taken.
    const struct {
        const char* name;
        Bytes style;
        bool accepted;
    } cases[] = {
        {"the shipped style", shipped, true},
        {"last entry of the table", withLine("p 15 23 0x00000001\n"), true},
        {"comments, blank lines, CRLF", text("# style\n\n#\r\np 00 01 0xf7f3e8ff NAME\r\n"), true},
        {"last line without a line feed", withLine("p 1 2 0x3"), true},
        {"control 100000", withLine("p 100000 0 0x00000001\n"), false},
        {"control 16", withLine("p 16 0 0x00000001\n"), false},
        {"negative control", withLine("p -1 0 0x00000001\n"), false},
        {"property 24", withLine("p 0 24 0x00000001\n"), false},
        {"negative property", withLine("p 3 -2 0x00000001\n"), false},
        {"control past int", withLine("p 4294967296 0 0x00000001\n"), false},
        {"bad entry on an unterminated last line", withLine("p 99 0 0x1"), false},
        {"entry without a value", withLine("p 1 2\n"), false},
        {"value of nine digits", withLine("p 1 2 0x123456789\n"), false},
        {"line longer than raygui's buffer", withLine("#" + std::string(300, 'x') + "p 100000 0 0x1\n"), false},
        {"font line", withLine("f 16 0 other.ttf\n"), false},
        {"empty", Bytes{}, false},
        {"neither text nor binary", text("p 1 2 0x3\n"), false},
        {"binary: entries inside the table", binaryStyle({{0, 0}, {15, 23}, {6, 13}}), true},
        {"binary: control 16", binaryStyle({{16, 0}}), false},
        {"binary: control 100000 (as a short)", binaryStyle({{100000, 0}}), false},
        {"binary: negative control", binaryStyle({{-1, 0}}), false},
        {"binary: property 24", binaryStyle({{2, 24}}), false},
        {"binary: negative property", binaryStyle({{0, -5}}), false},
        {"binary: count past the end",
            [] {
                Bytes s = binaryStyle({{0, 0}});
                // The count at offset 8 claims two entries where only one is written.
                putLe32(s, 8, 2);
                return s;
            }(),
            false},
        {"binary: negative count",
            [] {
                Bytes s = binaryStyle({});
                // 0xFFFFFFFF is −1 when read as a signed count.
                putLe32(s, 8, 0xFFFFFFFF);
                return s;
            }(),
            false},
        {"binary: half a font size",
            [] {
                Bytes s = binaryStyle({{0, 0}});
                // A single byte where the 4-byte font flag would begin.
                s.push_back(1);
                return s;
            }(),
            false},
        {"binary: no font (size 0)",
            [] {
                Bytes s = binaryStyle({{0, 0}});
                // A font flag of 0 means no font data follows.
                appendLe32(s, 0);
                return s;
            }(),
            true},
        {"binary: uncompressed font", binaryStyleWithFont(4, 2, 16, 16, 16), true},
        {"binary: compressed font", binaryStyleWithFont(4, 2, 16, 8, 8), false},
        {"binary: atlas bigger than its data", binaryStyleWithFont(400, 200, 16, 16, 16), false},
        {"binary: font data past the end",
            [] {
                Bytes s = binaryStyleWithFont(4, 2, 16, 16, 16);
                s.resize(s.size() - 1);
                return s;
            }(),
            false},
    };
    for (const auto& c : cases) EXPECT_EQ(check::checkStyle(c.style), c.accepted) << c.name;
}

// raygui adds, doubles and subtracts lengths in int arithmetic as it draws: a
// border width or padding near an int's limits overflows, while a colour may
// take all 32 bits.
TEST(AssetCheckStyle, LengthsOutsideWhatRayguiDrawsWithFail)
{
    const Bytes shipped = shippedFile("ui_theme.rgs");
    ASSERT_FALSE(shipped.empty());
    const auto withLine = [&shipped](std::string_view line) { return withLineAppended(shipped, line); };
    // The one glyph of binaryStyleWithFont(4, 2, ...) ends the file: its
    // rectangle, then its codepoint, offsets and advance.
    const auto withGlyph = [](std::size_t field, std::uint32_t value) {
        Bytes style = binaryStyleWithFont(4, 2, 16, 16, 16);
        // The glyph record is the last 32 bytes of the file. Fields 0 and 1 are the rectangle's x
        // and y, 2 and 3 its width and height, 4 the codepoint, 5 and 6 the offsets, and 7 the
        // advance. Field f lies at size − 32 + 4f.
        putLe32(style, style.size() - 32 + field * 4, value);
        return style;
    };
    const auto withFontSize = [](std::uint32_t size) {
        Bytes style = binaryStyleWithFont(4, 2, 16, 16, 16);
        // Offset 24 is the font's base size.
        putLe32(style, 24, size);
        return style;
    };
    constexpr std::uint32_t nan_bits = 0x7fc00000;
    constexpr std::uint32_t float_4 = 0x40800000;
    constexpr std::uint32_t float_minus_1 = 0xbf800000;

    // Lengths up to 16384 are taken and 16385 is not, while colours may use all 32 bits. Whether a
    // value counts as a colour or a length depends on both the control and the property, as list
    // view's property 19 shows.
    const struct {
        const char* name;
        Bytes style;
        bool accepted;
    } cases[] = {
        {"border width 0x7fffffff", withLine("p 02 12 0x7fffffff\n"), false},
        {"check-box padding 0x80000000", withLine("p 06 16 0x80000000\n"), false},
        {"DEFAULT border width 0x80000000", withLine("p 00 12 0x80000000\n"), false},
        {"text padding -1", withLine("p 06 13 0xffffffff\n"), false},
        {"text size 16385", withLine("p 00 16 0x00004001\n"), false},
        {"text spacing 16384", withLine("p 00 17 0x00004000\n"), true},
        {"border width 0", withLine("p 01 12 0x0\n"), true},
        {"colour 0xffffffff", withLine("p 06 03 0xffffffff\n"), true},
        {"colour 0x80000000", withLine("p 02 11 0x80000000\n"), true},
        {"DEFAULT background colour 0xffffffff", withLine("p 00 19 0xffffffff\n"), true},
        {"list view's property 19 is a length", withLine("p 12 19 0xffffffff\n"), false},
        {"binary: border width 0x7fffffff", binaryStyle({{2, 12, 0x7fffffff}}), false},
        {"binary: DEFAULT check padding 0x80000000", binaryStyle({{6, 16, 0x80000000}}), false},
        {"binary: colours of all 32 bits", binaryStyle({{0, 0, 0xffffffff}, {0, 18, 0x80000000}}), true},
        {"binary: lengths at the limit", binaryStyle({{0, 12, 16384}, {6, 16, 16384}}), true},
        {"binary font: size 0", withFontSize(0), false},
        {"binary font: size 0x7fffffff", withFontSize(0x7fffffff), false},
        {"binary font: size 16384", withFontSize(16384), true},
        {"binary font: rectangle filling the atlas", withGlyph(2, float_4), true},
        {"binary font: rectangle wider than the atlas", withGlyph(2, 0x40a00000), false},
        {"binary font: rectangle left of the atlas", withGlyph(0, float_minus_1), false},
        {"binary font: NaN rectangle", withGlyph(3, nan_bits), false},
        {"binary font: advance 0x7fffffff", withGlyph(7, 0x7fffffff), false},
        {"binary font: offset -0x80000000", withGlyph(5, 0x80000000), false},
        {"binary font: advance 16384", withGlyph(7, 16384), true},
        {"binary font: any codepoint", withGlyph(4, 0xffffffff), true},
    };
    for (const auto& c : cases) EXPECT_EQ(check::checkStyle(c.style), c.accepted) << c.name;
}

// ---------------------------------------------------------------- sounds

struct WaveLayout {
    // The defaults are PCM (format 1), mono, 48 kHz, 16-bit, 100 frames.
    std::uint32_t format = 1;
    std::uint32_t channels = 1;
    std::uint32_t rate = 48000;
    std::uint32_t bits = 16;
    std::uint32_t frames = 100;
};

Bytes fmtChunk(const WaveLayout& layout)
{
    Bytes chunk;
    appendTag(chunk, "fmt ");
    appendLe32(chunk, 16);
    appendLe16(chunk, layout.format);
    appendLe16(chunk, layout.channels);
    appendLe32(chunk, layout.rate);
    // The byte rate and the block align: for the defaults, 48000 × 1 × 16 / 8 = 96000 bytes a
    // second and 2 bytes a frame.
    appendLe32(chunk, layout.rate * layout.channels * layout.bits / 8);
    appendLe16(chunk, layout.channels * layout.bits / 8);
    appendLe16(chunk, layout.bits);
    return chunk;
}

Bytes dataChunk(const WaveLayout& layout)
{
    Bytes chunk;
    appendTag(chunk, "data");
    // 100 frames of 16-bit mono make 200 bytes.
    const std::uint32_t size = layout.frames * layout.channels * layout.bits / 8;
    appendLe32(chunk, size);
    // An odd size gets a pad byte that the size field leaves out, which keeps the next chunk at an
    // even offset.
    chunk.resize(chunk.size() + size + (size & 1));
    return chunk;
}

Bytes riff(const std::vector<Bytes>& chunks)
{
    Bytes wave;
    appendTag(wave, "RIFF");
    // A placeholder, filled in once every chunk is in: the file size minus the 8 bytes of tag and
    // size.
    appendLe32(wave, 0);
    appendTag(wave, "WAVE");
    for (const Bytes& chunk : chunks) wave.insert(wave.end(), chunk.begin(), chunk.end());
    putLe32(wave, 4, static_cast<std::uint32_t>(wave.size() - 8));
    return wave;
}

Bytes wave(const WaveLayout& layout)
{
    return riff({fmtChunk(layout), dataChunk(layout)});
}

// A WAVE_FORMAT_EXTENSIBLE header whose sub-format is `sub_format`.
Bytes extensibleWave(std::uint32_t sub_format)
{
    const WaveLayout layout;
    Bytes fmt = fmtChunk({0xFFFE, layout.channels, layout.rate, layout.bits, layout.frames});
    // 16 base bytes, then the 2-byte extension size (22) and 22 bytes of extension, make a fmt
    // size of 40.
    putLe32(fmt, 4, 40);
    appendLe16(fmt, 22);
    appendLe16(fmt, layout.bits);
    appendLe32(fmt, 0);  // channel mask
    appendLe16(fmt, sub_format);
    fmt.resize(fmt.size() + 14);  // rest of the GUID
    return riff({fmt, dataChunk(layout)});
}

TEST(AssetCheckWave, GameSoundsPassAndOtherLayoutsFail)
{
    const Bytes fmt_past_end = [] {
        Bytes w = riff({fmtChunk({})});
        // Offset 16 is the fmt chunk's size field: 12 bytes of RIFF header, then the 4-byte tag.
        putLe32(w, 16, 1000);
        return w;
    }();
    const Bytes data_past_end = [] {
        Bytes w = wave({});
        // Offset 40 is the data chunk's size: 12 bytes of header, 24 bytes of fmt chunk, then the
        // 4-byte tag.
        putLe32(w, 40, 1000000);
        return w;
    }();
    const Bytes short_fmt = [] {
        Bytes fmt = fmtChunk({});
        // A size of 14 with the last two bytes dropped, so the bits-per-sample word is gone.
        putLe32(fmt, 4, 14);
        fmt.resize(fmt.size() - 2);
        return riff({fmt, dataChunk({})});
    }();
    const Bytes extension_past_fmt = [] {
        Bytes fmt = fmtChunk({});
        // A size of 18 leaves room only for the 2-byte extension size, and that size claims 40
        // bytes more.
        putLe32(fmt, 4, 18);
        appendLe16(fmt, 40);
        return riff({fmt, dataChunk({})});
    }();

    // Sounds last at most 5 s: 5 × 8000 = 40000 frames at 8 kHz are taken and 40001 are not. Rates
    // run from 8000 to 192000 Hz.
    const struct {
        const char* name;
        Bytes wave;
        bool accepted;
    } cases[] = {
        {"48 kHz 16-bit mono", wave({}), true},
        {"8 kHz 8-bit stereo", wave({1, 2, 8000, 8, 100}), true},
        {"192 kHz 24-bit", wave({1, 1, 192000, 24, 100}), true},
        {"44.1 kHz 32-bit", wave({1, 2, 44100, 32, 100}), true},
        {"float 32", wave({3, 2, 48000, 32, 100}), true},
        {"float 64", wave({3, 1, 48000, 64, 100}), true},
        {"extensible PCM", extensibleWave(1), true},
        {"odd-sized chunk before the format", riff({text(std::string("LIST\x03\0\0\0abc\0", 12)), fmtChunk({}), dataChunk({})}), true},
        {"no samples", wave({1, 1, 48000, 16, 0}), true},
        {"5 s at 8 kHz", wave({1, 1, 8000, 8, 5 * 8000}), true},
        {"5 s and a frame at 8 kHz", wave({1, 1, 8000, 8, 5 * 8000 + 1}), false},
        {"5 s of 64-bit stereo at 48 kHz", wave({3, 2, 48000, 64, 5 * 48000}), true},
        {"5 s and a frame at 192 kHz", wave({1, 2, 192000, 16, 5 * 192000 + 1}), false},
        {"8 MiB of 8-bit at 8 kHz", wave({1, 1, 8000, 8, 8 << 20}), false},
        {"1 Hz", wave({1, 1, 1, 16, 1800}), false},
        {"7999 Hz", wave({1, 1, 7999, 16, 100}), false},
        {"192001 Hz", wave({1, 1, 192001, 16, 100}), false},
        {"0 channels", wave({1, 0, 48000, 16, 100}), false},
        {"3 channels", wave({1, 3, 48000, 16, 100}), false},
        {"9 channels", wave({1, 9, 48000, 16, 100}), false},
        {"12-bit samples", wave({1, 1, 48000, 12, 100}), false},
        {"float 16", wave({3, 1, 48000, 16, 100}), false},
        {"ADPCM", wave({2, 1, 48000, 4, 100}), false},
        {"extensible ADPCM", extensibleWave(2), false},
        {"fmt chunk past the end", fmt_past_end, false},
        {"data chunk past the end", data_past_end, false},
        {"fmt chunk shorter than a format", short_fmt, false},
        {"format extension past the fmt chunk", extension_past_fmt, false},
        {"data before fmt", riff({dataChunk({}), fmtChunk({})}), false},
        {"no data", riff({fmtChunk({})}), false},
        {"no fmt", riff({dataChunk({})}), false},
        {"not RIFF", text(std::string("RIFX\0\0\0\0WAVE", 12)), false},
        {"empty", Bytes{}, false},
        {"random bytes", randomBytes(3600), false},
    };
    for (const auto& c : cases) EXPECT_EQ(check::checkWave(c.wave), c.accepted) << c.name;

    // Every shipped sound named here must pass as well.
    for (const char* name : {"click.wav", "click_echo.wav", "pause.wav", "step-1.wav", "step-8.wav"})
        EXPECT_TRUE(check::checkWave(shippedFile((std::string("audio/") + name).c_str()))) << name;
}

// ---------------------------------------------------------------- files

TEST(AssetCheckFile, ReadsOnlyRegularFilesUpToTheCap)
{
    ScopedWorkDir workdir;
    // A std::string with an explicit length keeps the NUL inside it, 7 bytes in all.
    std::ofstream("small.bin", std::ios::binary) << std::string("abc\0def", 7);
    std::filesystem::create_directory("folder");

    const std::optional<Bytes> small = check::readRegularFile("small.bin", 7);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(*small, Bytes({'a', 'b', 'c', 0, 'd', 'e', 'f'}));
    // The cap is inclusive: 7 bytes pass a cap of 7 and fail a cap of 6.
    EXPECT_FALSE(check::readRegularFile("small.bin", 6).has_value());
    EXPECT_FALSE(check::readRegularFile("missing.bin", 100).has_value());
    EXPECT_FALSE(check::readRegularFile("folder", 100).has_value());
#if !defined(_WIN32)
    // A FIFO with no writer would block an open for ever.
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    EXPECT_FALSE(check::readRegularFile("pipe", 100).has_value());
#endif
}

}  // namespace
}  // namespace tarvok::test

namespace tarvok::asset_check {
namespace {

namespace fs = std::filesystem;

// ---- models: OBJ and MTL files ----------------------------------------------

// Three corners with a texture coordinate and a normal each; the faces are added per case.
const std::string triangle_head = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nusemtl a\n";

std::string repeated(char c, std::size_t n) { return std::string(n, c); }

// n copies of s, one after another, in a single allocation.
std::string repeated(const std::string& s, std::size_t n)
{
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// One material per name, each with a diffuse colour.
std::string materialFile(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) text += "newmtl " + name + "\nKd 0.5 0.5 0.5\n";
    return text;
}

// Names as 3D tools export them: Material, Material.001, Material.002...
std::vector<std::string> exportedNames(int count)
{
    std::vector<std::string> names{"Material"};
    for (int i = 1; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Material.%03d", i);
        names.emplace_back(name);
    }
    return names;
}

const std::vector<std::string> grass_names = {"grass_light", "grass_dark", "stone_light", "stone_dark",
                                              "stone_rim",   "stone_side", "bush"};

std::vector<std::string> plus(std::vector<std::string> names, const std::vector<std::string>& more)
{
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

TEST(ObjCheck, HoldsEveryFileToWhatRaylibsReaderTakesSafely)
{
    struct Case {
        const char* what;
        std::string text;
        bool safe;
    };
    // 39,999 lines plus the empty one after the final line end make 40,000, the most taken. 6,666
    // pentagons of 3 triangles, a quad of 2 and a face of 2 corners make 19,998 + 2 = 20,000
    // triangles, while 6,667 pentagons make 20,001. 32 × 4 = 128 object, group and usemtl lines
    // are taken; 64 × 2 + 1 = 129 are not.
    const Case cases[] = {
        {"triangles", triangle_head + "f 1/1/1 2/1/1 3/1/1\n", true},
        {"relative indices counting back from the lines read so far",
         triangle_head + "f -3/-1/-1 -2/-1/-1 -1/-1/-1\nv 0 0 1\nf -4 -3 -1\n", true},
        {"a quad and a pentagon (the reader's fan still fits)", triangle_head + "v 1 1 0\nv 2 2 0\nf 1 2 4 3\nf 1 2 5 4 3\n",
         true},
        {"CRLF line ends, the longest line the reader takes",
         "# " + repeated('x', 4092) + "\r\nv 0 0 0\r\nf 1 1 1\r\n", true},
        {"last line without a line end", triangle_head + "f 1 2 3", true},
        {"faces of fewer than three corners make no triangle", triangle_head + "f 1 99\nf\n", true},
        {"an index the reader's int holds, in a face too small to be used", triangle_head + "f 2147483647 -2147483647\n",
         true},
        {"numbers of 32 digits, exponents up to 99 (leading zeros cost nothing)",
         "v 1234567890123456.1234567890123456 1e99 -1E-99\nvn +1.5e+99 0 1.000000e+000000000000000000001\n", true},
        {"numbers past those the reader reads on the line", "v 0 0 0 1e2000000000\nvt 0 0 0." + repeated('7', 4080) + "\n",
         true},
        {"39,999 lines and the empty one after the last line end", repeated("v 0 0 0\n", 39'999), true},
        {"128 object, group and usemtl lines", repeated("o a\ng b\nusemtl c\nusemtl d\n", 32) + "v 0 0 0\n", true},
        {"20,000 triangles (a pentagon makes 3, a face of 2 corners none)",
         triangle_head + repeated("f 1 2 3 1 2\n", 6666) + "f 1 2 3 1\nf 1 2\n", true},

        {"vertex index past the end", triangle_head + "f 1 2 99999999\n", false},
        {"vertex index 0 with no vertex", "f 0 0 0\n", false},
        {"index too large for the reader's integer", triangle_head + "f 1 2 4294967298\n", false},
        {"relative index before the first vertex", triangle_head + "f -4 -2 -1\n", false},
        {"relative index to a vertex declared only later", "v 0 0 0\nf -1 -1 -2\nv 1 0 0\n", false},
        {"texture index past the end", triangle_head + "f 1/1/1 2/2/1 3/1/1\n", false},
        {"relative texture index before the first", triangle_head + "f 1/-2 2/1 3/1\n", false},
        {"normal index past the end", triangle_head + "f 1//1 2//1 3//2\n", false},
        {"empty normal index (read as 0) with no normals", "v 0 0 0\nf 1// 1// 1//\n", false},
        {"8-corner face", triangle_head + "f 1 2 3 1 2 3 1 2\n", false},
        {"6-corner face", triangle_head + "f 1 2 3 1 2 3\n", false},
        {"comment of 4095 bytes", "# " + repeated('x', 4093) + "\nv 0 0 0\n", false},
        {"line of 4096 bytes", triangle_head + "f 1 2 3" + repeated(' ', 4089) + "\n", false},
        {"a line that ends the file without a line end, 4095 bytes after one", "v 0 0 0\n" + repeated('#', 4095), false},
        {"NUL byte first", std::string("\0v 0 0 0\n", 9), false},
        {"NUL byte in a line", triangle_head + std::string("f 1 2\0 99999\n", 13), false},
        {"carriage returns around an empty line (the reader's length wraps)", "v 0 0 0\r\r\rv 1 0 0\n", false},
        {"end-of-text byte, where Windows stops reading", "v 0 0 0\n\x1a\nf 1 1 1\n", false},
        {"mtllib without a name", "mtllib \nv 0 0 0\n", false},
        {"group without a name", "v 0 0 0\ng \n", false},
        {"a number of 33 digits", "v 1234567890123456.12345678901234567 0 0\n", false},
        {"a fraction of 4080 digits (the reader's loop over them is quadratic)", "v 0." + repeated('7', 4080) + " 0 0\n",
         false},
        {"fraction digits the reader loops over before a bare exponent fails",
         "v 0." + repeated('7', 40) + "e 0 0\n", false},
        {"an exponent of 100", "v 1e100 0 0\n", false},
        {"an exponent of 2e9 (the reader loops once per unit)", "v 0 0 1e2000000000\n", false},
        {"an exponent past the reader's int", "v 1e99999999999 0 0\n", false},
        {"a normal's exponent", "vn 0 1e-100 0\n", false},
        {"a texture coordinate's exponent", "vt 0 1e-100\n", false},
        {"a vertex index past the reader's int, in a face of two corners", triangle_head + "f 99999999999 1\n", false},
        {"a vertex index one past the reader's int", triangle_head + "f 2147483648 1\n", false},
        {"a negative vertex index past the reader's int", triangle_head + "f -2147483648 1\n", false},
        {"a texture index past the reader's int", triangle_head + "f 1/99999999999 1\n", false},
        {"a normal index past the reader's int", triangle_head + "f 1//99999999999 1\n", false},
        {"40,001 lines, the last one empty", repeated("v 0 0 0\n", 40'000), false},
        {"20,001 triangles", triangle_head + repeated("f 1 2 3 1 2\n", 6667), false},
        {"129 object and group lines (a mesh each)", repeated("o a\ng b\n", 64) + "o c\nv 0 0 0\n", false},
        {"129 usemtl lines (a mesh for each change)", repeated("usemtl c\nusemtl d\n", 64) + "usemtl c\n", false},
    };
    for (const Case& c : cases) {
        const ObjReport report = checkObj(c.text);
        // A case is safe exactly when no problem is reported; the problem text is printed on a
        // mismatch.
        EXPECT_EQ(report.problem.empty(), c.safe) << c.what << ": " << report.problem;
    }
}

TEST(ObjCheck, ReportsTheMaterialLibraryAndTheLargestFaceAsTheReaderSeesThem)
{
    // Two mtllib lines, the second with two spaces before a name that holds a space; a quad and a
    // triangle.
    const ObjReport report = checkObj("mtllib first.mtl\nmtllib  second lib.mtl\nv 0 0 0\nf 1 1 1 1\nf 1 1 1\n");
    EXPECT_EQ(report.problem, "");
    EXPECT_EQ(report.material_library, "second lib.mtl");  // the last one, to the end of its line
    EXPECT_EQ(report.most_corners, 4);
}

TEST(ObjCheck, HoldsEveryMaterialFileToWhatRaylibsReaderTakesSafely)
{
    struct Case {
        const char* what;
        std::string text;
        bool safe;
    };
    // 128 newmtl lines are taken and 129 refused. grass_names holds 7 names, and with ice and wood
    // added it holds 9.
    const Case cases[] = {
        {"a material as the game's are written", "newmtl pad\nKa 0 0 0\nKd 0.98 0.62 0.14\nKs 0.5 0.5 0.5\nNs 250\nd 1\nillum 2\n",
         true},
        {"colours at their ends, the largest illum the reader's int holds",
         "newmtl a\nKd 1 1 1\nKs 0 0 0\nKe -0 1.0 0.0\nillum 2147483647\n", true},
        {"the game's ground materials", materialFile(grass_names), true},
        {"128 materials of one name (the reader only renames it)", repeated("newmtl a\n", 128), true},
        {"a name after a tab, ended by a space", "newmtl\ta b\nKd 1 0 0\n", true},
        {"keywords the reader does not know", "newmtl a\nmapping x.png\nbumpy 1\nPr 1e2000000000\n", true},

        {"a diffuse texture map", "newmtl a\nmap_Kd pad.png\n", false},
        {"a specular map after blanks", "newmtl a\n \t map_Ks s.dds\n", false},
        {"a bump map", "newmtl a\nbump n.png\n", false},
        {"a bump map by its other keyword", "newmtl a\nmap_bump n.png\n", false},
        {"a displacement map", "newmtl a\ndisp h.png\n", false},
        {"an alpha map", "newmtl a\nmap_d a.png\n", false},
        {"a reflection map", "newmtl a\nrefl -type sphere r.png\n", false},
        {"newmtl without a name (the reader keeps whatever its buffer held)", "newmtl a\nnewmtl \t\r\n", false},
        {"illum past the reader's int", "newmtl a\nillum 99999999999\n", false},
        {"illum one past the reader's int, negative", "newmtl a\nillum -2147483648\n", false},
        {"shininess with an exponent of 2e9", "newmtl a\nNs 1e2000000000\n", false},
        {"a dissolve exponent past the reader's int", "newmtl a\nd 1e99999999999\n", false},
        {"an index of refraction of 4080 fraction digits", "newmtl a\nNi 1." + repeated('0', 4080) + "\n", false},
        {"transparency with an exponent of 100", "newmtl a\nTr 1e100\n", false},
        {"an ambient colour with an exponent of 100 (read, though unused)", "newmtl a\nKa 0 0 1e100\n", false},
        {"a diffuse colour above 1 (no byte holds it)", "newmtl a\nKd 1.5 0 0\n", false},
        {"a specular colour below 0", "newmtl a\nKs 0 -1 0\n", false},
        {"an emission colour above 1", "newmtl a\nKe 0 0 2\n", false},
        {"two more materials for the ground (the reader's name table loops)",
         materialFile(plus(grass_names, {"ice", "wood"})), false},
        {"19 materials named as 3D tools export them", materialFile(exportedNames(19)), false},
        {"129 materials", repeated("newmtl a\n", 129), false},
        {"a line of 4095 bytes", "newmtl " + repeated('a', 4088) + "\n", false},
        {"NUL byte", std::string("newmtl a\n\0", 10), false},
        {"end-of-text byte, where Windows stops reading", "newmtl ab\x1a\nKd 1 0 0\n", false},
    };
    for (const Case& c : cases) {
        const std::string problem = checkMtl(c.text);
        EXPECT_EQ(problem.empty(), c.safe) << c.what << ": " << problem;
    }
}

#if !defined(_WIN32)
}  // namespace
}  // namespace tarvok::asset_check

// raylib's bundled OBJ reader, as linked into the game (the types of its
// records do not matter here: only pointers are passed).
extern "C" int tinyobj_parse_obj(void* attrib, void** shapes, unsigned int* num_shapes, void** materials,
                                 unsigned int* num_materials, const char* buf, unsigned int len, unsigned int flags);

namespace tarvok::asset_check {
namespace {

// CPU time a child gets to read a material file of a few dozen names, which
// takes well under a millisecond: running out means the reader loops.
constexpr long reader_cpu_limit_us = 250'000;

// Starts a child process in which raylib's reader reads `library` for a model
// that names it; the child is stopped by its CPU timer if the reader loops.
pid_t readInChild(const std::string& library)
{
    // fork returns 0 in the child and the child's id in the parent. The parent returns at once, so
    // each child runs while the parent forks the rest.
    const pid_t child = fork();
    if (child != 0) return child;
    // A one-shot timer (no interval) on the child's user CPU time. Once 250000 µs are used up,
    // SIGVTALRM ends the child through the signal's default action.
    const itimerval limit{{0, 0}, {0, reader_cpu_limit_us}};
    setitimer(ITIMER_VIRTUAL, &limit, nullptr);
    // A one-vertex model that names the library; the test has written the library under this
    // relative name in its working directory.
    const std::string model = "mtllib " + library + "\nv 0 0 0\nf 1 1 1\n";
    // Zeroed, 8-byte aligned room for the reader's attribute record.
    alignas(8) unsigned char attrib[256] = {};
    void* shapes = nullptr;
    void* materials = nullptr;
    unsigned int shape_count = 0;
    unsigned int material_count = 0;
    tinyobj_parse_obj(attrib, &shapes, &shape_count, &materials, &material_count, model.c_str(),
                      static_cast<unsigned int>(model.size()), 1);
    // _exit ends the child without running the test process's exit handlers or flushing its
    // inherited buffers, so only the parent reports.
    _exit(0);
}

// The table model against the reader itself, over the material sets of the
// issue and random ones (a reader of 64-bit unsigned long: this is Linux).
TEST(ObjCheck, MaterialTableAgreesWithTheReader)
{
    // 3 ground sets, 24 sets of exported names and the 40 random sets below: 67 sets in all.
    std::vector<std::vector<std::string>> sets = {grass_names, plus(grass_names, {"ice"}),
                                                  plus(grass_names, {"ice", "wood"})};
    for (int count = 1; count <= 24; ++count) sets.push_back(exportedNames(count));
    std::mt19937 prng(15);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz_.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int set = 0; set < 40; ++set) {
        // Each random set holds 4 to 30 names of 1 to 14 characters drawn from the alphabet.
        std::vector<std::string> names(4 + prng() % 27);
        for (std::string& name : names) {
            name.resize(1 + prng() % 14);
            for (char& c : name) c = alphabet[prng() % alphabet.size()];
        }
        sets.push_back(names);
    }

    test::ScopedWorkDir dir;
    std::vector<pid_t> children;
    // Every child is started before any is waited for, so their CPU limits run side by side.
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const std::string library = "set" + std::to_string(i) + ".mtl";
        std::ofstream(library) << materialFile(sets[i]);
        children.push_back(readInChild(library));
    }
    int loops = 0;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        int status = 0;
        ASSERT_EQ(waitpid(children[i], &status, 0), children[i]);
        // Only an end by SIGVTALRM counts as a loop; any other signal or a non-zero exit fails the
        // test.
        const bool looped = WIFSIGNALED(status) && WTERMSIG(status) == SIGVTALRM;
        ASSERT_TRUE(looped || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "set " << i << ": status " << status;
        loops += looped;
        // 64 is the width of unsigned long here. The table model must refuse exactly the sets the
        // reader looped on.
        EXPECT_EQ(materialTableTakes(sets[i], 64), !looped) << "set " << i << " of " << sets[i].size() << " names";
    }
    // Both verdicts must have been put to the test.
    EXPECT_GT(loops, 0);
    EXPECT_LT(loops, static_cast<int>(sets.size()));
}
#endif

// Names whose table verdicts differ between the two widths of unsigned long,
// each verdict seen on the reader itself (Linux here, Windows under wine).
TEST(ObjCheck, MaterialTableOfEachPlatform)
{
    const std::vector<std::string> more_ground = plus(grass_names, {"ice", "wood"});
    // The 64-bit table refuses these nine ground names and the 32-bit one takes them; the ten
    // names below go the other way.
    EXPECT_FALSE(materialTableTakes(more_ground, 64));
    EXPECT_TRUE(materialTableTakes(more_ground, 32));

    const std::vector<std::string> windows_loop = {"mat0", "mat1", "mat2", "mat3", "mat4",
                                                   "mat5", "mat6", "mat7", "mat8", "w27"};
    EXPECT_TRUE(materialTableTakes(windows_loop, 64));
    EXPECT_FALSE(materialTableTakes(windows_loop, 32));
    // checkMtl refuses this set although the 64-bit table takes it, so the file check does not go
    // by the 64-bit verdict alone.
    EXPECT_NE(checkMtl(materialFile(windows_loop)), "");
}

TEST(ObjCheck, MaterialFilesAndWhatIsNotARegularFile)
{

    test::ScopedWorkDir dir;
    std::ofstream("ok.obj") << triangle_head << "f 1 2 3\n";
    std::ofstream("m.mtl") << "newmtl a\nKd 1 0 0\n";
    // ok.obj names m.mtl through triangle_head, and that file lies next to it.
    EXPECT_EQ(checkObjFile("ok.obj").problem, "");

    // The material library is read from the model's folder too.
    fs::create_directory("sub");
    std::ofstream("sub/ok.obj") << triangle_head << "f 1 2 3\n";
    // A single name line of more than 5000 bytes.
    std::ofstream("sub/m.mtl") << "newmtl " << repeated('a', 5000) << "\n";
    EXPECT_NE(checkObjFile("sub/ok.obj").problem, "");
    fs::remove("sub/m.mtl");
    EXPECT_EQ(checkObjFile("sub/ok.obj").problem, "");  // no library only costs the materials

    // A FIFO would block the reader for good; a directory is no model either.
    ASSERT_EQ(mkfifo("sub/m.mtl", 0600), 0);
    EXPECT_NE(checkObjFile("sub/ok.obj").problem, "");
    ASSERT_EQ(mkfifo("fifo.obj", 0600), 0);
    EXPECT_NE(checkObjFile("fifo.obj").problem, "");
    fs::create_directory("dir.obj");
    EXPECT_NE(checkObjFile("dir.obj").problem, "");
    EXPECT_NE(checkObjFile("missing.obj").problem, "");

    // The reader reads a material file to its end, whatever size it shows:
    // one that shows none (as those under /proc do) is refused.
    std::ofstream("m.mtl", std::ios::trunc).flush();
    EXPECT_NE(checkObjFile("ok.obj").problem, "");

    // The size caps: 1 MiB of model, 64 KiB of materials.
    const std::string comment_line = "#" + repeated('x', 1022) + "\n";
    std::ofstream("m.mtl", std::ios::trunc) << repeated(comment_line, 64);
    EXPECT_EQ(checkObjFile("ok.obj").problem, "");
    std::ofstream("m.mtl", std::ios::app) << "\n";
    EXPECT_NE(checkObjFile("ok.obj").problem, "");
    fs::remove("m.mtl");
    std::ofstream("big.obj") << repeated(comment_line, 1024);
    EXPECT_EQ(checkObjFile("big.obj").problem, "");
    std::ofstream("big.obj", std::ios::app) << "\n";
    EXPECT_NE(checkObjFile("big.obj").problem, "");
}

TEST(ObjCheck, ShippedModelsAreTrianglesTheReaderTakesSafely)
{
    std::set<std::string> checked;
    // Every .obj file under assets/models; other files are skipped.
    for (const fs::directory_entry& entry : fs::directory_iterator(test::sourceAssetsDir() / "models")) {
        if (entry.path().extension() != ".obj") continue;
        const ObjReport report = checkObjFile(entry.path());
        EXPECT_EQ(report.problem, "") << entry.path();
        // Triangles only: none is left to the reader's own triangulation.
        EXPECT_EQ(report.most_corners, 3) << entry.path();
        // The library name is taken relative to the model's folder.
        EXPECT_TRUE(fs::is_regular_file(entry.path().parent_path() / report.material_library)) << entry.path();
        checked.insert(entry.path().filename().string());
    }
    // The set must match exactly, so adding a model to the folder or removing one fails here until
    // this list is changed.
    EXPECT_EQ(checked, (std::set<std::string>{"button.obj", "grass.obj", "tomato.obj"}));
}

}  // namespace
}  // namespace tarvok::asset_check
