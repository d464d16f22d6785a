/*
 * Builds PNG files byte by byte for tests: zlib streams made from stored blocks, from a
 * fixed-Huffman run of zero bytes, or from raylib's CompressData, which are then wrapped into
 * IHDR, IDAT and IEND chunks behind the PNG signature. Chunk CRCs and the Adler-32 trailer are
 * written as zero bytes.
 */
#include "support/png_fixture.h"

#include "raylib.h"

#include <algorithm>
#include <iterator>

namespace tarvok::test::png {

namespace {

// 0x7801 is divisible by 31, as the zlib header check requires.
constexpr std::uint8_t zlib_header[] = {0x78, 0x01};  // deflate, 32 KB window, no dictionary
constexpr std::uint32_t max_stored_block = 0xFFFF;
constexpr std::uint32_t longest_copy = 258;

// Fixed code.
constexpr std::uint32_t literal_zero = 0x30;  // 8 bits
// Neither length 258 nor distance 1 takes extra bits, so each copy is just these two codes.
constexpr std::uint32_t copy_258 = 0xC5;      // length symbol 285, 8 bits
constexpr std::uint32_t distance_1 = 0;       // 5 bits
constexpr std::uint32_t end_of_block = 0;     // 7 bits

void appendBe32(Bytes& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

// Fills each byte from its least significant bit upward, as deflate packs its header fields.
void BitWriter::put(std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        if (used == 8) {
            bytes.push_back(0);
            used = 0;
        }
        bytes.back() |= static_cast<std::uint8_t>(((value >> i) & 1) << used++);
    }
}

// Huffman codes go into the stream most significant bit first, so the code is reversed one bit at
// a time.
void BitWriter::putCode(std::uint32_t code, int length)
{
    for (int i = length - 1; i >= 0; --i) put(code >> i, 1);
}

Bytes withZlibWrapper(const Bytes& deflate)
{
    Bytes stream(std::begin(zlib_header), std::end(zlib_header));
    stream.insert(stream.end(), deflate.begin(), deflate.end());
    stream.insert(stream.end(), 4, 0);
    return stream;
}

Bytes zlibStored(const Bytes& raw)
{
    Bytes deflate;
    std::size_t at = 0;
    // The do-while emits one final empty block when raw is empty. For example, 70000 bytes become
    // blocks of 65535 and 4465 bytes.
    do {
        const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(raw.size() - at, max_stored_block));
        const bool last = at + length == raw.size();
        // A stored block's three header bits are padded to a whole byte, so this byte plus LEN and
        // its complement NLEN (little-endian) form the header.
        deflate.push_back(last ? 1 : 0);  // final flag, block type 0
        for (const std::uint32_t half : {length, length ^ 0xFFFFu}) {
            deflate.push_back(static_cast<std::uint8_t>(half));
            deflate.push_back(static_cast<std::uint8_t>(half >> 8));
        }
        deflate.insert(deflate.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                       raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    return withZlibWrapper(deflate);
}

Bytes zlibZeros(std::uint64_t count)
{
    BitWriter bits;
    bits.put(1, 1);  // final
    bits.put(1, 2);  // fixed code
    bits.putCode(literal_zero, 8);
    // One literal zero, then copies at distance 1 repeat it. For example, count 600 gives the
    // literal, two copies (516) and 83 more literals.
    std::uint64_t left = count - 1;
    for (; left >= longest_copy; left -= longest_copy) {
        bits.putCode(copy_258, 8);
        bits.putCode(distance_1, 5);
    }
    for (; left > 0; --left) bits.putCode(literal_zero, 8);
    bits.putCode(end_of_block, 7);
    return withZlibWrapper(bits.bytes);
}

Bytes zlibDeflated(const Bytes& raw)
{
    int size = 0;
    unsigned char* deflate = CompressData(raw.data(), static_cast<int>(raw.size()), &size);
    const Bytes stream = withZlibWrapper(Bytes(deflate, deflate + size));
    MemFree(deflate);
    return stream;
}

Bytes chunk(const char* type, const Bytes& data)
{
    Bytes c;
    appendBe32(c, static_cast<std::uint32_t>(data.size()));
    c.insert(c.end(), type, type + 4);
    c.insert(c.end(), data.begin(), data.end());
    appendBe32(c, 0);
    return c;
}

Bytes headerChunk(const Header& h)
{
    Bytes data;
    appendBe32(data, h.width);
    appendBe32(data, h.height);
    data.insert(data.end(), {h.depth, h.color, h.compression, h.filter, h.interlace});
    return chunk("IHDR", data);
}

Bytes fileOf(const std::vector<Bytes>& chunks)
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Bytes& c : chunks) png.insert(png.end(), c.begin(), c.end());
    return png;
}

Bytes file(const Header& header, const Bytes& stream)
{
    return fileOf({headerChunk(header), chunk("IDAT", stream), chunk("IEND", {})});
}

std::uint64_t rowBytes(const Header& h, int channels)
{
    // Total over all rows, each with a filter byte plus the bits rounded up: width 3, depth 1, one
    // channel gives 2 bytes per row.
    return std::uint64_t{h.height} * (1 + (std::uint64_t{h.width} * static_cast<std::uint64_t>(channels) * h.depth + 7) / 8);
}

}  // namespace tarvok::test::png
