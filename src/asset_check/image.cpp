// What raylib's PNG decoder (stb_image) can be given safely. It trusts the
// header's size, so an 8192 by 8192 image of zeros, 261 KB on disk, decodes
// into hundreds of megabytes; and it inflates the image data into a buffer
// that grows for as long as the data goes on, so a few hundred kilobytes can
// become a gigabyte whatever the header says. The size is therefore checked
// before anything is decoded, and the data is inflated here once, only to
// count the bytes it would become.
#include "asset_check.h"

#include "asset_check/reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tarvok::asset_check {

// ---------------------------------------------------------------- constants

namespace {

// PNG
constexpr std::array<std::uint8_t, 8> png_signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint64_t chunk_start = png_signature.size();
constexpr std::uint64_t chunk_overhead = 12;  // length, type and CRC around a chunk's data
constexpr std::uint32_t header_length = 13;
constexpr std::uint32_t max_chunk_length = 0x7FFFFFFF;
// stb_image allows the image data to go on past the pixels (some encoders
// leave bytes there); this much of it is room enough.
constexpr std::uint64_t inflated_allowance = 2;  // times the pixel rows' own bytes

enum class ColorType : std::uint32_t { gray = 0, rgb = 2, palette = 3, gray_alpha = 4, rgba = 6 };

// Adam7: where each pass starts and how far apart its pixels are.
struct Pass {
    std::uint32_t x0, y0, dx, dy;
};
constexpr std::array<Pass, 7> adam7{{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};

// zlib (RFC 1950) and deflate (RFC 1951)
constexpr std::uint32_t zlib_method_deflate = 8;
constexpr std::uint32_t zlib_preset_dictionary = 0x20;
constexpr std::uint32_t zlib_header_check = 31;
constexpr int max_code_bits = 15;
constexpr int literal_length_codes = 288;  // of which 286 and 287 never occur
constexpr int distance_codes = 32;         // of which 30 and 31 never occur
constexpr int code_length_codes = 19;
constexpr int end_of_block = 256;
constexpr int first_length_symbol = 257;
constexpr int last_length_symbol = 285;
constexpr int last_distance_symbol = 29;
constexpr std::uint32_t max_stored_length = 0xFFFF;

constexpr std::array<std::uint16_t, 29> length_base{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> length_extra_bits{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> distance_base{1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                      33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> distance_extra_bits{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the lengths of the code-length code.
constexpr std::array<std::uint8_t, code_length_codes> code_length_order{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                        11, 4,  12, 3, 13, 2, 14, 1, 15};
constexpr int repeat_previous = 16;  // code-length symbols that repeat a length
constexpr int repeat_zero_short = 17;
constexpr int repeat_zero_long = 18;

// The fixed code of block type 1.
constexpr int fixed_8_bits_end = 144;
constexpr int fixed_9_bits_end = 256;
constexpr int fixed_7_bits_end = 280;
constexpr int fixed_distance_bits = 5;

// ---------------------------------------------------------------- types

// Deflate's bits, least significant first; reading past the end fails the
// stream and gives zeros.
struct BitReader {
    Bytes in;
    std::size_t next = 0;
    std::uint32_t buffer = 0;
    int buffered = 0;
    bool ok = true;

    std::uint32_t take(int count)  // at most 16
    {
        while (buffered < count) {
            if (next == in.size()) {
                ok = false;
                return 0;
            }
            buffer |= std::uint32_t{in[next++]} << buffered;
            buffered += 8;
        }
        const std::uint32_t value = buffer & ((1u << count) - 1);
        buffer >>= count;
        buffered -= count;
        return value;
    }

    void skipToByte()
    {
        buffer = 0;
        buffered = 0;
    }
};

// A canonical Huffman code: how many codes of each length, and the symbols
// in code order.
struct Huffman {
    std::array<std::uint16_t, max_code_bits + 1> count{};
    std::array<std::uint16_t, literal_length_codes> symbol{};
};

// ---------------------------------------------------------------- helpers

// The code for these lengths; false when they ask for more codes than there
// are. An incomplete code is kept, as the decoder keeps it: a pattern it
// leaves unused fails when met.
bool buildHuffman(Huffman& code, std::span<const std::uint8_t> lengths)
{
    code.count.fill(0);
    for (const std::uint8_t length : lengths) ++code.count[length];
    int left = 1;
    for (int length = 1; length <= max_code_bits; ++length) {
        left = left * 2 - code.count[length];
        if (left < 0) return false;
    }
    std::array<std::uint16_t, max_code_bits + 1> next{};
    for (int length = 1; length < max_code_bits; ++length) next[length + 1] = next[length] + code.count[length];
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        if (lengths[symbol] != 0) code.symbol[next[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
    }
    return true;
}

// One symbol, or -1 for a pattern the code does not have or the end of the
// data.
int decodeSymbol(BitReader& bits, const Huffman& code)
{
    int pattern = 0;
    int first = 0;  // first pattern of the current length
    int index = 0;  // of that pattern's symbol
    for (int length = 1; length <= max_code_bits; ++length) {
        pattern |= static_cast<int>(bits.take(1));
        if (!bits.ok) return -1;
        const int count = code.count[length];
        if (pattern - first < count) return code.symbol[index + pattern - first];
        index += count;
        first = (first + count) * 2;
        pattern *= 2;
    }
    return -1;
}

// Counts what a deflate stream inflates to, without keeping any of it, and
// gives up as soon as that passes `limit`.
class InflatedSize {
public:
    InflatedSize(Bytes stream, std::uint64_t limit) : bits_{stream}, limit_(limit) {}

    // Whether the stream is whole and inflates to at most the limit.
    bool fits()
    {
        bool last = false;
        while (!last) {
            last = bits_.take(1) == 1;
            const std::uint32_t type = bits_.take(2);
            if (!bits_.ok) return false;
            bool block_ok = false;
            if (type == 0) block_ok = storedBlock();
            else if (type == 1) block_ok = fixedBlock();
            else if (type == 2) block_ok = dynamicBlock();
            if (!block_ok) return false;
        }
        return true;
    }

private:
    BitReader bits_;
    std::uint64_t limit_;
    std::uint64_t size_ = 0;

    bool grow(std::uint64_t bytes)
    {
        size_ += bytes;
        return size_ <= limit_;
    }

    bool storedBlock()
    {
        bits_.skipToByte();
        const std::uint32_t length = bits_.take(16);
        const std::uint32_t complement = bits_.take(16);
        if (!bits_.ok || (length ^ max_stored_length) != complement) return false;
        if (bits_.in.size() - bits_.next < length) return false;
        bits_.next += length;
        return grow(length);
    }

    bool fixedBlock()
    {
        std::array<std::uint8_t, literal_length_codes> lengths{};
        for (int symbol = 0; symbol < literal_length_codes; ++symbol) {
            if (symbol < fixed_8_bits_end) lengths[symbol] = 8;
            else if (symbol < fixed_9_bits_end) lengths[symbol] = 9;
            else if (symbol < fixed_7_bits_end) lengths[symbol] = 7;
            else lengths[symbol] = 8;
        }
        std::array<std::uint8_t, distance_codes> distance_lengths{};
        distance_lengths.fill(fixed_distance_bits);
        Huffman literals;
        Huffman distances;
        buildHuffman(literals, lengths);
        buildHuffman(distances, distance_lengths);
        return codes(literals, distances);
    }

    bool dynamicBlock()
    {
        // The block header's counts, as the format stores them: HLIT, HDIST, HCLEN.
        const int literal_count = first_length_symbol + static_cast<int>(bits_.take(5));
        const int distance_count = 1 + static_cast<int>(bits_.take(5));
        const int code_length_count = 4 + static_cast<int>(bits_.take(4));
        if (!bits_.ok) return false;

        std::array<std::uint8_t, code_length_codes> code_length_lengths{};
        for (int i = 0; i < code_length_count; ++i)
            code_length_lengths[code_length_order[i]] = static_cast<std::uint8_t>(bits_.take(3));
        Huffman code_lengths;
        if (!bits_.ok || !buildHuffman(code_lengths, code_length_lengths)) return false;

        // Literal/length and distance lengths run on as one sequence.
        std::array<std::uint8_t, literal_length_codes + distance_codes> lengths{};
        const int total = literal_count + distance_count;
        int filled = 0;
        while (filled < total) {
            const int symbol = decodeSymbol(bits_, code_lengths);
            if (symbol < 0) return false;
            if (symbol < repeat_previous) {
                lengths[filled++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            // Runs, with their lengths as the format stores them.
            std::uint8_t repeated = 0;
            int times = 0;
            if (symbol == repeat_previous) {
                if (filled == 0) return false;
                repeated = lengths[filled - 1];
                times = 3 + static_cast<int>(bits_.take(2));
            } else if (symbol == repeat_zero_short) {
                times = 3 + static_cast<int>(bits_.take(3));
            } else if (symbol == repeat_zero_long) {
                times = 11 + static_cast<int>(bits_.take(7));
            }
            if (!bits_.ok || times > total - filled) return false;
            for (int i = 0; i < times; ++i) lengths[filled++] = repeated;
        }

        Huffman literals;
        Huffman distances;
        const std::span<const std::uint8_t> all(lengths.data(), static_cast<std::size_t>(total));
        if (!buildHuffman(literals, all.first(static_cast<std::size_t>(literal_count)))) return false;
        if (!buildHuffman(distances, all.subspan(static_cast<std::size_t>(literal_count)))) return false;
        return codes(literals, distances);
    }

    // The block's literals and copies, up to its end-of-block code.
    bool codes(const Huffman& literals, const Huffman& distances)
    {
        for (;;) {
            const int symbol = decodeSymbol(bits_, literals);
            if (symbol < 0 || symbol > last_length_symbol) return false;
            if (symbol == end_of_block) return true;
            if (symbol < end_of_block) {
                if (!grow(1)) return false;
                continue;
            }
            const int length_code = symbol - first_length_symbol;
            const std::uint32_t length = length_base[length_code] + bits_.take(length_extra_bits[length_code]);
            const int distance_code = decodeSymbol(bits_, distances);
            if (distance_code < 0 || distance_code > last_distance_symbol) return false;
            const std::uint32_t distance =
                distance_base[distance_code] + bits_.take(distance_extra_bits[distance_code]);
            // A copy from before the start: the decoder refuses it too.
            if (!bits_.ok || distance > size_) return false;
            if (!grow(length)) return false;
        }
    }
};

std::uint32_t channels(ColorType color)
{
    switch (color) {
    case ColorType::gray: return 1;
    case ColorType::rgb: return 3;
    case ColorType::palette: return 1;
    case ColorType::gray_alpha: return 2;
    case ColorType::rgba: return 4;
    }
    return 0;
}

// The bit depths PNG allows for each colour type.
bool validDepth(std::uint32_t color, std::uint32_t depth)
{
    const bool small = depth == 1 || depth == 2 || depth == 4;
    switch (color) {
    case static_cast<std::uint32_t>(ColorType::gray): return small || depth == 8 || depth == 16;
    case static_cast<std::uint32_t>(ColorType::palette): return small || depth == 8;
    case static_cast<std::uint32_t>(ColorType::rgb):
    case static_cast<std::uint32_t>(ColorType::gray_alpha):
    case static_cast<std::uint32_t>(ColorType::rgba): return depth == 8 || depth == 16;
    default: return false;
    }
}

// Bytes of `height` filtered rows of `width` pixels: each row starts with its
// filter byte.
std::uint64_t rowsBytes(std::uint64_t width, std::uint64_t height, std::uint64_t bits_per_pixel)
{
    if (width == 0 || height == 0) return 0;
    return height * (1 + (width * bits_per_pixel + 7) / 8);
}

// What the pixel rows of the image take before filtering is undone: one
// image, or the seven smaller ones of an interlaced PNG.
std::uint64_t pixelDataBytes(std::uint32_t width, std::uint32_t height, std::uint32_t bits_per_pixel, bool interlaced)
{
    if (!interlaced) return rowsBytes(width, height, bits_per_pixel);
    std::uint64_t total = 0;
    for (const Pass& pass : adam7) {
        const std::uint64_t pass_width = width > pass.x0 ? (width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        const std::uint64_t pass_height = height > pass.y0 ? (height - pass.y0 + pass.dy - 1) / pass.dy : 0;
        total += rowsBytes(pass_width, pass_height, bits_per_pixel);
    }
    return total;
}

// The zlib wrapper around the deflate data, as the decoder reads it.
bool zlibFits(Bytes stream, std::uint64_t limit)
{
    if (stream.size() < 2) return false;
    const std::uint32_t method_and_window = stream[0];
    const std::uint32_t flags = stream[1];
    if ((method_and_window * 256 + flags) % zlib_header_check != 0) return false;
    if ((method_and_window & 0x0F) != zlib_method_deflate || (flags & zlib_preset_dictionary) != 0) return false;
    return InflatedSize(stream.subspan(2), limit).fits();
}

}  // namespace

// ---------------------------------------------------------------- public

bool checkPng(Bytes png, std::uint32_t max_side)
{
    bool ok = true;
    const Reader file{png, &ok};
    if (!file.has(0, png_signature.size()) || !std::equal(png_signature.begin(), png_signature.end(), png.begin()))
        return false;

    // The header chunk comes first.
    if (file.be32(chunk_start) != header_length || !file.tagAt(chunk_start + 4, "IHDR")) return false;
    const Reader header = file.part(chunk_start + 8, header_length);
    const std::uint32_t width = header.be32(0);
    const std::uint32_t height = header.be32(4);
    const std::uint32_t depth = header.u8(8);
    const std::uint32_t color = header.u8(9);
    const std::uint32_t compression = header.u8(10);
    const std::uint32_t filter = header.u8(11);
    const std::uint32_t interlace = header.u8(12);
    if (!ok || width == 0 || height == 0 || width > max_side || height > max_side) return false;
    if (!validDepth(color, depth) || compression != 0 || filter != 0 || interlace > 1) return false;

    // Every chunk inside the file up to the end chunk; the image data is the
    // data of all IDAT chunks, in order.
    std::vector<std::uint8_t> data;
    bool ended = false;
    for (std::uint64_t at = chunk_start + chunk_overhead + header_length; !ended;) {
        const std::uint32_t length = file.be32(at);
        if (!ok || length > max_chunk_length || !file.has(at, chunk_overhead + length)) return false;
        if (file.tagAt(at + 4, "IHDR") || file.tagAt(at + 4, "CgBI")) return false;  // Apple's variant inflates otherwise
        if (file.tagAt(at + 4, "IDAT")) {
            const Bytes chunk = file.part(at + 8, length).bytes;
            data.insert(data.end(), chunk.begin(), chunk.end());
        }
        ended = file.tagAt(at + 4, "IEND");
        at += chunk_overhead + length;
    }
    if (!ok || data.empty()) return false;

    const std::uint32_t bits_per_pixel = channels(static_cast<ColorType>(color)) * depth;
    return zlibFits(data, inflated_allowance * pixelDataBytes(width, height, bits_per_pixel, interlace == 1));
}

}  // namespace tarvok::asset_check
