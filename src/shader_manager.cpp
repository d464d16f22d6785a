// Placeholder: the module's behaviour lands with its own change.
#include "shader_manager.h"

namespace tarvok::shader_manager {

namespace {
class ShaderCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "shader"; }
    std::string message(int code) const override
    {
        return code == static_cast<int>(ShaderError::LoadShaderError) ? "LoadShaderError" : "ShaderNotFound";
    }
};
const ShaderCategory shader_category;
}  // namespace

std::vector<Shader> shaders;

std::error_code make_error_code(ShaderError error) { return {static_cast<int>(error), shader_category}; }
void init() {}
Expected<::Shader> createShader(const char*, const char*) { return make_error_code(ShaderError::LoadShaderError); }
Expected<Shader*> findShaderById(std::uint32_t) { return make_error_code(ShaderError::ShaderNotFound); }
std::error_code setValue(const ::Shader*, std::int32_t, const char*, std::uintptr_t, bool) { return {}; }
std::error_code setFloatValue(const ::Shader*, const char*, const float*, bool) { return {}; }
void frameUpdate() {}
void deinit() {}

}  // namespace tarvok::shader_manager
