// The registry of shaders loaded through it, with uniforms bound to program
// variables by address and re-sent every frame.
#pragma once

#include "expected.h"
#include "raylib.h"

#include <cstdint>
#include <system_error>
#include <vector>

namespace tarvok::shader_manager {

struct ShaderValue {
    const char* name = nullptr;  // not copied: must outlive the registry
    std::uintptr_t address = 0;  // the bound program variable
    std::int32_t loc = -1;
    std::int32_t type = SHADER_UNIFORM_FLOAT;
    bool updated_every_frame = false;
};

struct Shader {
    ::Shader rlShader{};
    std::vector<ShaderValue> values;
};

enum class ShaderError {
    LoadShaderError = 1,  // raylib gave a shader id of 0
    ShaderNotFound,       // no registered shader has that id
    OutOfMemory,          // growing a list failed
};
std::error_code make_error_code(ShaderError error);

extern std::vector<Shader> shaders;

void init();
// A shader from the source files `vs` and `fs` (either may be null), loaded as
// raylib's LoadShader loads it but read through the asset reader, so a FIFO
// or a huge file in a shader's place cannot hold start-up. A stage whose file
// is missing, empty, not a regular file or larger than any shader of the game
// takes raylib's default stage, as a missing file does with LoadShader. Not
// registered: the lit and depth shaders are loaded with it too.
::Shader loadShaderFiles(const char* vs, const char* fs);
Expected<::Shader> createShader(const char* vs, const char* fs);
Expected<Shader*> findShaderById(std::uint32_t id);
std::error_code setValue(const ::Shader* shader, std::int32_t uniformType, const char* name, std::uintptr_t value_address, bool updated_every_frame);
std::error_code setFloatValue(const ::Shader* shader, const char* name, const float* value_address, bool updated_every_frame);
void frameUpdate();
void deinit();

}  // namespace tarvok::shader_manager

template <>
struct std::is_error_code_enum<tarvok::shader_manager::ShaderError> : std::true_type {};
