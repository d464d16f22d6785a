// Checks of asset files before they reach raylib, whose loaders trust their
// input: a file that fails is treated as unreadable, so a damaged asset costs
// its look and never the game. The checks work on the bytes, so they can be
// tested without files; the *File variants read what the loader would read.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarvok::asset_check {

// ---- models: OBJ and MTL files ----------------------------------------------
// Held to what raylib 6.0's bundled OBJ reader handles safely: lines shorter
// than its 4095-byte line buffer, faces of at most 5 corners (it triangulates
// into a fixed array of 16 indices), every v/vt/vn index, relative ones
// resolved as it does, inside what the file declares, and no NUL or 0x1A byte
// (raylib reads the text only up to the one, and Windows only up to the other).

struct ObjReport {
    std::string problem;           // why the reader cannot take the file safely; empty if it can
    std::string material_library;  // the file its last mtllib line names, exactly as the reader takes it
    int most_corners = 0;          // corners of the largest face (3 when it is all triangles)
};

ObjReport checkObj(std::string_view text);
// Why the reader cannot take this MTL text safely; empty if it can.
std::string checkMtl(std::string_view text);
// The model at `path` the way LoadModel reads it: a regular file that passes
// checkObj, and the material library it names (beside it) absent or a regular
// file that passes checkMtl.
ObjReport checkObjFile(const std::filesystem::path& path);

}  // namespace tarvok::asset_check
