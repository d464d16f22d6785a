// Checks of asset files before raylib or raygui read them. Both trust their
// input: a damaged font, style file or sound can crash the game or make it
// hold gigabytes. Each check takes the file's bytes and says whether the
// loader can be given them safely; a file that fails is treated as unreadable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tarvok::asset_check {

using Bytes = std::span<const std::uint8_t>;

// ---------------------------------------------------------------- files

// The whole file when `path` (after links) is a regular file of at most
// `max_bytes`; nothing otherwise. Never opens a FIFO or a device, so it never
// blocks.
std::optional<std::vector<std::uint8_t>> readRegularFile(const char* path, std::size_t max_bytes);

// ---------------------------------------------------------------- fonts

// A TrueType font raylib can turn into the printable ASCII characters
// (32 to 126) without reading outside the file: the table directory and the
// tables stb_truetype uses lie inside it, and the character map, metrics and
// outlines of those characters lie inside their tables.
bool checkFont(Bytes font);

// ---------------------------------------------------------------- GUI style

// A raygui 3.2 style file (text or binary form) whose every entry stays inside
// raygui's style table, and whose lines fit raygui's line buffer. A style that
// names a font file, or carries a compressed font atlas, is refused: raygui
// would hand that font to raylib unchecked.
bool checkStyle(Bytes style);

// ---------------------------------------------------------------- sounds

// A RIFF/WAVE sound of plain PCM (8, 16, 24 or 32 bits) or float samples
// (32 or 64 bits), 1 or 2 channels, 8 to 192 kHz, whose format and data
// chunks lie inside the file.
bool checkWave(Bytes wave);

}  // namespace tarvok::asset_check
