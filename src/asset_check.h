// Checks of asset files before raylib or raygui read them. Both trust their
// input: a damaged model, font, style file or sound can crash the game or make
// it hold gigabytes. Each check takes the file's bytes and says whether the
// loader can be given them safely; a file that fails is treated as unreadable.
// Each format's rules live in a file of their own under asset_check/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
// (32 to 126) at each of `sizes_px` without reading outside the file or its
// own buffers: the table directory and the tables stb_truetype uses lie
// inside the file, and the character map, metrics and outlines of those
// characters inside their tables; each outline lies inside its box, and every
// glyph's bitmap fits the atlas raylib packs at each size. The outlines'
// points and the atlas are bounded, so that loading takes a fraction of a
// second and a few tens of MB.
bool checkFont(Bytes font, std::span<const int> sizes_px);

// ---------------------------------------------------------------- GUI style

// A raygui 3.2 style file (text or binary form) whose every entry stays inside
// raygui's style table with a value raygui can draw with (any colour; lengths
// from 0 to 16384 px), and whose lines fit raygui's line buffer. A style that
// names a font file, or carries a compressed font atlas, is refused: raygui
// would hand that font to raylib unchecked.
bool checkStyle(Bytes style);

// ---------------------------------------------------------------- sounds

// Every play of a sound is converted whole to the device's rate as stereo
// floats: a 5 s sound makes 1.9 MB at 48 kHz (7.7 MB at 192 kHz) per play,
// with 32 plays at most. The game's longest effect lasts 0.6 s.
inline constexpr std::uint32_t max_sound_seconds = 5;

// A RIFF/WAVE sound of plain PCM (8, 16, 24 or 32 bits) or float samples
// (32 or 64 bits), 1 or 2 channels, 8 to 192 kHz, at most max_sound_seconds
// long, whose format and data chunks lie inside the file.
bool checkWave(Bytes wave);

// ---------------------------------------------------------------- images

// A PNG that raylib's decoder turns into at most `max_side` by `max_side`
// pixels without holding much more than those pixels take: the signature,
// the header chunk first with a colour type and bit depth PNG allows, every
// chunk inside the file up to the end chunk, and image data that is one whole
// zlib stream inflating to no more than twice the header's pixel rows.
// Apple's CgBI variant is refused.
bool checkPng(Bytes png, std::uint32_t max_side);

// ---------------------------------------------------------------- models: OBJ and MTL
// Held to what raylib 6.0's bundled OBJ reader handles safely: lines shorter
// than its 4095-byte line buffer, faces of at most 5 corners (it triangulates
// into a fixed array of 16 indices), every v/vt/vn index, relative ones
// resolved as it does, inside what the file declares, and no NUL or 0x1A byte
// (raylib reads the text only up to the one, and Windows only up to the other).
// Numbers it reads must fit its int and cost it little (few digits, small
// exponents), and sizes stay within caps that keep the load short and small.
// A material file names no texture (raylib would load it unchecked), and its
// material names must get into the reader's name table (some sets hang it).

struct ObjReport {
    std::string problem;           // why the reader cannot take the file safely; empty if it can
    std::string material_library;  // the file its last mtllib line names, exactly as the reader takes it
    int most_corners = 0;          // corners of the largest face (3 when it is all triangles)
    int triangles = 0;             // triangles the reader makes of the faces
};

ObjReport checkObj(std::string_view text);
// Why the reader cannot take this MTL text safely; empty if it can.
std::string checkMtl(std::string_view text);
// Whether the reader's table of material names takes these names, in this
// order, without hanging or losing one, when its `unsigned long` hashes are
// `long_bits` wide (64 on Linux, 32 on Windows). checkMtl asks it for both.
bool materialTableTakes(std::span<const std::string> names, int long_bits);
// The model at `path` the way LoadModel reads it: a regular file that passes
// checkObj, and the material library it names (beside it) absent or a regular
// file that passes checkMtl.
ObjReport checkObjFile(const std::filesystem::path& path);

}  // namespace tarvok::asset_check
