// The PNG check that stands before raylib's image decoder: the shipped
// particle texture passes, and images too large, data that inflates past the
// header's pixels, and damaged files do not.
#include "asset_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/png_fixture.h"
#include "support/workdir.h"

namespace tarvok::test {
namespace {

namespace check = asset_check;

// The largest width or height the particle texture may have; each file below is checked against
// it.
constexpr std::uint32_t particle_max_side = 1024;

using namespace png;

Bytes zeros(std::uint64_t count)
{
    // Gives both the pixel rows and the long runs that fixed codes and the bomb squeeze down.
    return Bytes(static_cast<std::size_t>(count), 0);
}

Bytes randomBytes(std::size_t size, std::uint32_t seed)
{
    // A fixed seed makes each random file identical on every run; only the low byte of each 32-bit
    // output is kept.
    std::mt19937 prng(seed);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(prng());
    return bytes;
}

Bytes shippedParticle()
{
    const std::string path = (sourceAssetsDir() / "textures/particle.png").string();
    // Capped at 1 MiB; a failed read gives an empty buffer, which the ASSERT_FALSE in the first
    // test catches.
    return check::readRegularFile(path.c_str(), std::size_t{1} << 20).value_or(Bytes{});
}

// ---------------------------------------------------------------- tests

TEST(AssetCheckPng, ShippedParticleAndPlainImagesPass)
{
    const Bytes shipped = shippedParticle();
    ASSERT_FALSE(shipped.empty());
    EXPECT_TRUE(check::checkPng(shipped, particle_max_side));
    EXPECT_TRUE(check::checkPng(shipped, 32));   // its own size
    // The shipped texture is 32 by 32, so 32 is the tightest limit it passes.
    EXPECT_FALSE(check::checkPng(shipped, 31));  // one pixel over

    // Each of the 32 rows holds a filter byte and 32 * 4 pixel bytes: 32 * 129 = 4128.
    const Header rgba;  // 32 by 32, 8-bit RGBA: 4128 bytes of rows
    const Bytes split_stream = zlibStored(zeros(rowBytes(rgba, 4)));
    // The split falls after the stream's first byte, so the check must join IDAT chunks before
    // reading the zlib header.
    const Bytes split = fileOf({headerChunk(rgba), chunk("IDAT", Bytes(split_stream.begin(), split_stream.begin() + 1)),
                                chunk("IDAT", Bytes(split_stream.begin() + 1, split_stream.end())),
                                chunk("IEND", {})});
    // An ancillary chunk between the header and the data must be stepped over, not refused.
    const Bytes with_text = fileOf({headerChunk(rgba), chunk("tEXt", Bytes{'a', 0, 'b'}),
                                    chunk("IDAT", zlibStored(zeros(rowBytes(rgba, 4)))), chunk("IEND", {})});
    // Header fields are width, height, bit depth and colour type, then interlace, compression and
    // filter methods; channels follows the colour type.
    const struct {
        const char* name;
        Header header;
        int channels;
    } layouts[] = {
        {"gray 1-bit", {33, 7, 1, 0}, 1},        {"gray 16-bit", {32, 32, 16, 0}, 1},
        {"RGB 8-bit", {32, 32, 8, 2}, 3},        {"RGB 16-bit", {5, 3, 16, 2}, 3},
        {"palette 4-bit", {31, 2, 4, 3}, 1},     {"palette 8-bit", {32, 32, 8, 3}, 1},
        {"gray+alpha 8-bit", {32, 32, 8, 4}, 2}, {"RGBA 16-bit", {32, 32, 16, 6}, 4},
        {"1024 by 1024", {1024, 1024, 8, 6}, 4}, {"1024 by 1", {1024, 1, 8, 6}, 4},
    };
    for (const auto& l : layouts) {
        const Bytes rows = zeros(rowBytes(l.header, l.channels));
        EXPECT_TRUE(check::checkPng(file(l.header, zlibStored(rows)), particle_max_side)) << l.name << ", stored";
        // Each layout passes both as stored blocks and as fixed Huffman codes.
        EXPECT_TRUE(check::checkPng(file(l.header, zlibZeros(rows.size())), particle_max_side)) << l.name << ", fixed code";
    }
    EXPECT_TRUE(check::checkPng(split, particle_max_side)) << "data over two IDAT chunks";
    EXPECT_TRUE(check::checkPng(with_text, particle_max_side)) << "a text chunk on the way";

    // Random pixels barely compress, so the dynamic-code data stays close to its real size.
    const Bytes noise = randomBytes(rowBytes(rgba, 4), 15);
    EXPECT_TRUE(check::checkPng(file(rgba, zlibDeflated(noise)), particle_max_side)) << "random pixels, dynamic code";
    EXPECT_TRUE(check::checkPng(file(rgba, zlibDeflated(zeros(rowBytes(rgba, 4)))), particle_max_side))
        << "zeros, dynamic code";
}

TEST(AssetCheckPng, DataPastTwiceThePixelRowsFailsHoweverItIsCoded)
{
    const Header rgba;  // 4128 bytes of rows
    const std::uint64_t rows = rowBytes(rgba, 4);
    const Header interlaced{8, 8, 8, 0, 1};  // gray: 7 passes, 79 bytes of rows in all
    // Adam7 on 8 by 8 gray gives passes of 2, 2, 3, 6, 10, 20 and 36 bytes, filter bytes included:
    // 79.
    const std::uint64_t interlaced_rows = 79;
    const struct {
        const char* name;
        Bytes png;
        bool accepted;
    } cases[] = {
        {"short data (the decoder refuses it itself)", file(rgba, zlibStored(zeros(rows - 1))), true},
        {"twice the rows, stored", file(rgba, zlibStored(zeros(2 * rows))), true},
        {"twice the rows and a byte, stored", file(rgba, zlibStored(zeros(2 * rows + 1))), false},
        {"twice the rows and a byte, fixed code", file(rgba, zlibZeros(2 * rows + 1)), false},
        {"twice the rows, dynamic code", file(rgba, zlibDeflated(randomBytes(2 * rows, 16))), true},
        {"twice the rows and a byte, dynamic code", file(rgba, zlibDeflated(randomBytes(2 * rows + 1, 16))), false},
        {"interlaced, twice its rows", file(interlaced, zlibStored(zeros(2 * interlaced_rows))), true},
        {"interlaced, twice its rows and a byte", file(interlaced, zlibStored(zeros(2 * interlaced_rows + 1))), false},
        {"a megabyte of zeros, dynamic code", file(rgba, zlibDeflated(zeros(1 << 20))), false},
    };
    for (const auto& c : cases) EXPECT_EQ(check::checkPng(c.png, particle_max_side), c.accepted) << c.name;

    // 32 by 32 on the outside, a gigabyte inside (6.6 MB of fixed codes): the
    // count stops at the limit instead of inflating it all.
    const Bytes bomb = file(rgba, zlibZeros(std::uint64_t{1} << 30));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(check::checkPng(bomb, particle_max_side));
    // Under 100 ms is only possible if the inflating stops near the limit instead of running to
    // the end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST(AssetCheckPng, OversizedLayoutsAndDamagedFilesFail)
{
    const Header rgba;
    const Bytes rows = zeros(rowBytes(rgba, 4));
    const Bytes good = file(rgba, zlibStored(rows));
    // Same data under a changed header, so a failure can come only from the header.
    auto header = [&](Header h) { return file(h, zlibStored(rows)); };
    // Same header around a changed zlib stream, so a failure can come only from the stream.
    auto stream = [&](Bytes s) { return file(rgba, s); };
    // Fixed code: a copy of 3 bytes from 1 back before anything was written.
    const Bytes copy_before_start = [] {
        BitWriter bits;
        bits.put(1, 1);      // final
        bits.put(1, 2);      // fixed code
        bits.putCode(1, 7);  // length symbol 257: 3 bytes
        bits.putCode(0, 5);  // distance 1
        return withZlibWrapper(bits.bytes);
    }();
    // Removes the last `by` bytes; `by` must not be larger than the buffer.
    auto truncated = [](Bytes b, std::size_t by) { b.resize(b.size() - by); return b; };

    const struct {
        const char* name;
        Bytes png;
    } cases[] = {
        // The 8192 by 8192 image of zeros: 261 KB that raylib turned into 733 MB.
        {"8192 by 8192 of zeros", file({8192, 8192, 8, 6}, zlibZeros(rowBytes({8192, 8192, 8, 6}, 4)))},
        {"1025 wide", header({1025, 1, 8, 6})},
        {"1025 high", header({1, 1025, 8, 6})},
        {"4294967295 wide", header({0xFFFFFFFF, 1, 8, 6})},
        {"0 wide", header({0, 32, 8, 6})},
        {"0 high", header({32, 0, 8, 6})},
        {"RGB 4-bit", header({32, 32, 4, 2})},
        {"palette 16-bit", header({32, 32, 16, 3})},
        {"gray 3-bit", header({32, 32, 3, 0})},
        {"colour type 1", header({32, 32, 8, 1})},
        {"colour type 7", header({32, 32, 8, 7})},
        {"compression method 1", header({32, 32, 8, 6, 0, 1})},
        {"filter method 1", header({32, 32, 8, 6, 0, 0, 1})},
        {"interlace method 2", header({32, 32, 8, 6, 2})},
        {"header chunk of 12 bytes", [&] { Bytes b = good; b[11] = 12; return b; }()},
        {"a chunk before the header", fileOf({chunk("tEXt", {}), headerChunk(rgba), chunk("IDAT", zlibStored(rows)), chunk("IEND", {})})},
        {"two header chunks", fileOf({headerChunk(rgba), headerChunk(rgba), chunk("IDAT", zlibStored(rows)), chunk("IEND", {})})},
        {"Apple's CgBI", fileOf({headerChunk(rgba), chunk("CgBI", Bytes(4)), chunk("IDAT", zlibStored(rows)), chunk("IEND", {})})},
        {"no IDAT", fileOf({headerChunk(rgba), chunk("IEND", {})})},
        {"no IEND", fileOf({headerChunk(rgba), chunk("IDAT", zlibStored(rows))})},
        {"cut in the IEND chunk", truncated(good, 1)},
        {"cut in the data", truncated(good, 100)},
        {"chunk length past the end", [&] { Bytes b = good; b[33] = 0x7F; return b; }()},
        {"chunk length over 2^31", [&] { Bytes b = good; b[33] = 0x80; return b; }()},
        {"zlib header check off", [&] { Bytes s = zlibStored(rows); s[1] = 0x02; return stream(s); }()},
        {"zlib preset dictionary", [&] { Bytes s = zlibStored(rows); s[1] = 0x20; return stream(s); }()},
        {"zlib method 7", [&] { Bytes s = zlibStored(rows); s[0] = 0x77; s[1] = 0x09; return stream(s); }()},
        {"zlib stream of 1 byte", stream({0x78})},
        {"stored length without its complement", [&] { Bytes s = zlibStored(rows); s[5] ^= 1; return stream(s); }()},
        {"stored block past the data", stream(truncated(zlibStored(rows), 10))},
        {"block type 3", stream(withZlibWrapper({0x07}))},
        {"copy from before the start", stream(copy_before_start)},
        {"no end of block", stream(truncated(zlibZeros(rows.size()), 5))},
        {"not a PNG (JPEG)", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0}},
        {"signature only", fileOf({})},
        {"empty", Bytes{}},
        {"random bytes", randomBytes(628, 17)},
        {"random bytes after the header", [&] { Bytes b = fileOf({headerChunk(rgba)}); Bytes r = randomBytes(600, 18); b.insert(b.end(), r.begin(), r.end()); return b; }()},
    };
    // A known-good file passes first, so each failure below comes from its damage.
    ASSERT_TRUE(check::checkPng(good, particle_max_side));
    for (const auto& c : cases) EXPECT_FALSE(check::checkPng(c.png, particle_max_side)) << c.name;

    // The shipped file, damaged byte by byte: never a crash, a verdict every time.
    const Bytes shipped = shippedParticle();
    for (std::size_t at = 0; at < shipped.size(); ++at) {
        Bytes damaged = shipped;
        // Only needs to finish without crashing; the verdict is not checked.
        damaged[at] ^= 0xFF;
        (void)check::checkPng(damaged, particle_max_side);
    }
}

}  // namespace
}  // namespace tarvok::test
