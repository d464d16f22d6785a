// libFuzzer harness for the models as the game loads them: the input is an
// OBJ model and, after a separator line, the material file it can name
// ("mtllib m.mtl"). The game loads the model (its check first, then raylib's
// reader for a file the check passes), prepares its materials, draws it once
// and releases it. A file the check passes must get through without a
// sanitizer report, inside the per-input time and memory limits.
#include "entity.h"
#include "loader_support.h"

#include "raylib.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Everything after the first such line is the material file.
constexpr std::string_view material_separator = "\n=== m.mtl ===\n";
constexpr const char* model_name = "model.obj";
constexpr const char* material_name = "m.mtl";


void drawOnce(const Model& model)
{
    const Camera3D camera{{3.0f, 3.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 45.0f, CAMERA_PERSPECTIVE};
    BeginDrawing();
    ClearBackground(BLACK);
    BeginMode3D(camera);
    DrawModel(model, {0.0f, 0.0f, 0.0f}, 1.0f, WHITE);
    EndMode3D();
    EndDrawing();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tarvok::fuzz::openHiddenWindow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find(material_separator);
    const std::string_view model = input.substr(0, split);
    tarvok::fuzz::scratchDir().write(model_name, data, model.size());
    if (split == std::string_view::npos) {
        tarvok::fuzz::scratchDir().remove(material_name);
    } else {
        const std::size_t materials = split + material_separator.size();
        tarvok::fuzz::scratchDir().write(material_name, data + materials, size - materials);
    }

    const tarvok::fuzz::WorkingDir inside = tarvok::fuzz::scratchDir().enter();
    Model loaded = tarvok::entity::loadModelFile(model_name);
    tarvok::entity::Entity::setup_materials(&loaded);
    drawOnce(loaded);
    UnloadModel(loaded);
    return 0;
}
