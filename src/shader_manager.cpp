#include "shader_manager.h"

#include <new>
#include <string>

namespace tarvok::shader_manager {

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

Expected<::Shader> createShader(const char* vs, const char* fs)
{
    const ::Shader loaded = LoadShader(vs, fs);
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
