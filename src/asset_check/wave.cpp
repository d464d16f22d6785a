// WAVE sounds, checked before raylib decodes them.
#include "asset_check.h"
#include "asset_check/reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace tarvok::asset_check {

namespace {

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

// What the length of a sound depends on.
struct WaveFormat {
    std::uint64_t rate_hz = 0;
    std::uint64_t frame_bytes = 0;
};

// The sample layout of a "fmt " chunk, when it is one a game sound uses.
std::optional<WaveFormat> checkWaveFormat(const Reader& fmt)
{
    if (fmt.size() < fmt_plain_bytes) return std::nullopt;
    std::uint32_t format = fmt.le16(0);
    const std::uint32_t channels = fmt.le16(2);
    const std::uint32_t rate = fmt.le32(4);
    const std::uint32_t block_bytes = fmt.le16(12);
    const std::uint32_t bits = fmt.le16(14);

    if (fmt.size() > fmt_plain_bytes) {
        const std::uint32_t extra_bytes = fmt.le16(16);
        if (fmt.size() < fmt_extended_bytes + extra_bytes) return std::nullopt;
        if (format == wave_format_extensible) {
            if (extra_bytes != extensible_extra_bytes) return std::nullopt;
            format = fmt.le16(24);  // the sub-format's first two bytes
        }
    } else if (format == wave_format_extensible) {
        return std::nullopt;
    }

    const auto allowed = [bits](const auto& sizes) { return std::ranges::find(sizes, bits) != sizes.end(); };
    const bool bits_hold = (format == wave_format_pcm && allowed(pcm_sample_bits)) ||
        (format == wave_format_float && allowed(float_sample_bits));
    const bool holds = bits_hold && channels >= 1 && channels <= max_channels && rate >= min_sample_rate_hz &&
        rate <= max_sample_rate_hz && block_bytes == channels * bits / 8;
    if (!holds) return std::nullopt;
    return WaveFormat{rate, block_bytes};
}

// dr_wav decodes every whole frame of the data chunk.
bool lengthHolds(const WaveFormat& format, std::uint64_t data_bytes)
{
    return data_bytes / format.frame_bytes <= std::uint64_t{max_sound_seconds} * format.rate_hz;
}

}  // namespace

bool checkWave(Bytes bytes)
{
    bool ok = true;
    const Reader wave{bytes, &ok};
    if (!wave.tagAt(0, "RIFF") || !wave.tagAt(8, "WAVE")) return false;

    // dr_wav wants the format before the samples and stops at the samples.
    std::optional<WaveFormat> format;
    std::uint64_t at = riff_header_bytes;
    while (ok && wave.has(at, chunk_header_bytes)) {
        const std::uint64_t length = wave.le32(at + 4);
        const Reader body = wave.part(at + chunk_header_bytes, length);
        if (!ok) return false;
        if (wave.tagAt(at, "fmt ")) format = checkWaveFormat(body);
        if (wave.tagAt(at, "data")) return format && lengthHolds(*format, length);
        at += chunk_header_bytes + length + (length & 1);
    }
    return false;
}

}  // namespace tarvok::asset_check
