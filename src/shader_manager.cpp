#include "shader_manager.h"

#include "asset_check.h"

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace tarvok::shader_manager {

// ---- constants -------------------------------------------------------------

// The game's shaders are a few kilobytes; the GLSL compiler is not handed
// more than this of anything.
constexpr std::size_t shader_file_max_bytes = std::size_t{256} << 10;

// ---- types -----------------------------------------------------------------

namespace {

class ErrorCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "shader_manager"; }
    std::string message(int value) const override
    {
        switch (static_cast<ShaderError>(value)) {
        case ShaderError::LoadShaderError: return "LoadShaderError";
        case ShaderError::ShaderNotFound: return "ShaderNotFound";
        case ShaderError::OutOfMemory: return "OutOfMemory";
        }
        return "unknown shader_manager error";
    }
};

const ErrorCategory error_category;

}  // namespace

// ---- helpers ---------------------------------------------------------------

namespace {

// One stage's source text, or nothing for raylib's default stage. As with
// raylib's own reading, an empty file counts as missing, and the text handed
// on ends at its first NUL.
std::optional<std::string> readStage(const char* path)
{
    if (path == nullptr) return std::nullopt;
    const std::optional<std::vector<std::uint8_t>> file = asset_check::readRegularFile(path, shader_file_max_bytes);
    if (!file || file->empty()) {
        TraceLog(LOG_WARNING, "SHADER: [%s] cannot be read: that stage is raylib's default", path);
        return std::nullopt;
    }
    return std::string(file->begin(), file->end());
}

}  // namespace

// ---- state -----------------------------------------------------------------

std::vector<Shader> shaders;

// ---- public functions ------------------------------------------------------

std::error_code make_error_code(ShaderError error)
{
    return {static_cast<int>(error), error_category};
}

void init()
{
    shaders.clear();
}

::Shader loadShaderFiles(const char* vs, const char* fs)
{
    const std::optional<std::string> vs_text = readStage(vs);
    const std::optional<std::string> fs_text = readStage(fs);
    return LoadShaderFromMemory(vs_text ? vs_text->c_str() : nullptr, fs_text ? fs_text->c_str() : nullptr);
}

Expected<::Shader> createShader(const char* vs, const char* fs)
{
    const ::Shader loaded = loadShaderFiles(vs, fs);
    if (loaded.id == 0) return make_error_code(ShaderError::LoadShaderError);
    try {
        shaders.push_back(Shader{loaded, {}});
    } catch (const std::bad_alloc&) {
        UnloadShader(loaded);
        return make_error_code(ShaderError::OutOfMemory);
    }
    return loaded;
}

Expected<Shader*> findShaderById(std::uint32_t id)
{
    for (Shader& entry : shaders) {
        if (entry.rlShader.id == id) return &entry;
    }
    return make_error_code(ShaderError::ShaderNotFound);
}

std::error_code setValue(const ::Shader* shader, std::int32_t uniformType, const char* name,
                         std::uintptr_t value_address, bool updated_every_frame)
{
    // A uniform the compiler dropped (or never had) is not worth an error,
    // whether or not the shader is registered.
    const int loc = GetShaderLocation(*shader, name);
    if (loc == -1) return {};

    const Expected<Shader*> entry = findShaderById(shader->id);
    if (!entry) return entry.error();

    try {
        (*entry)->values.push_back(ShaderValue{name, value_address, loc, uniformType, updated_every_frame});
    } catch (const std::bad_alloc&) {
        return make_error_code(ShaderError::OutOfMemory);
    }
    SetShaderValue(*shader, loc, reinterpret_cast<const void*>(value_address), uniformType);
    return {};
}

std::error_code setFloatValue(const ::Shader* shader, const char* name, const float* value_address,
                              bool updated_every_frame)
{
    return setValue(shader, SHADER_UNIFORM_FLOAT, name, reinterpret_cast<std::uintptr_t>(value_address),
                    updated_every_frame);
}

void frameUpdate()
{
    for (const Shader& entry : shaders) {
        for (const ShaderValue& value : entry.values) {
            if (!value.updated_every_frame) continue;
            SetShaderValue(entry.rlShader, value.loc, reinterpret_cast<const void*>(value.address), value.type);
        }
    }
}

void deinit()
{
    for (Shader& entry : shaders) UnloadShader(entry.rlShader);
    // Give the memory back, not just the elements.
    std::vector<Shader>().swap(shaders);
}

}  // namespace tarvok::shader_manager
