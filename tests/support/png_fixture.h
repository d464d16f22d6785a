// PNG files built in tests, with zlib streams made by hand (stored blocks,
// runs of zeros in the fixed code) or by raylib's own compressor (dynamic
// codes). CRCs and Adler-32 sums are left 0: neither the game's check nor
// raylib's decoder reads them.
#pragma once

#include <cstdint>
#include <vector>

namespace tarvok::test::png {

using Bytes = std::vector<std::uint8_t>;

// Deflate's bit order: values least significant bit first, Huffman codes
// most significant bit first.
struct BitWriter {
    Bytes bytes;
    int used = 8;  // bits used in the last byte

    void put(std::uint32_t value, int count);
    void putCode(std::uint32_t code, int length);
};

// Deflate data with the zlib header and checksum around it.
Bytes withZlibWrapper(const Bytes& deflate);
// `raw` in stored blocks.
Bytes zlibStored(const Bytes& raw);
// `count` zeros in one block of the fixed code: a literal 0, then copies of
// 258 bytes from 1 back: how a few kilobytes become megabytes.
Bytes zlibZeros(std::uint64_t count);
// `raw` compressed by raylib (dynamic codes and copies).
Bytes zlibDeflated(const Bytes& raw);

struct Header {
    std::uint32_t width = 32;
    std::uint32_t height = 32;
    std::uint8_t depth = 8;
    std::uint8_t color = 6;  // RGBA
    std::uint8_t interlace = 0;
    std::uint8_t compression = 0;
    std::uint8_t filter = 0;
};

Bytes chunk(const char* type, const Bytes& data);
Bytes headerChunk(const Header& header);
// The signature and these chunks.
Bytes fileOf(const std::vector<Bytes>& chunks);
// A header, one IDAT chunk with `stream`, the end chunk.
Bytes file(const Header& header, const Bytes& stream);
// Bytes of the filtered rows of a non-interlaced image: a filter byte, then the pixels.
std::uint64_t rowBytes(const Header& header, int channels);

}  // namespace tarvok::test::png
