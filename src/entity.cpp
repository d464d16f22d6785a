#include "entity.h"

#include "asset_check.h"
#include "entity_manager.h"
#include "texture_utils.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

namespace tarvok::entity {

// ---- constants -------------------------------------------------------------

// Shininess as a model file gives it (MTL Ns) and the byte that carries it.
constexpr float max_shininess = 1000.0f;
constexpr float max_alpha = 255.0f;
// raylib's default texture, which stands for "no diffuse texture", is 1 wide.
constexpr int placeholder_texture_width = 1;
// A path naming no file: raylib answers it with the substitute it gives for a
// model file it cannot read (no meshes, one default material).
constexpr const char* no_model_file = "";

// ---- public functions ------------------------------------------------------

unsigned char shininessToAlpha(float shininess)
{
    // Same float operations as the packing always used, so 500 -> 127, 900 -> 229.
    const float scaled = shininess / max_shininess * max_alpha;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= max_alpha) return static_cast<unsigned char>(max_alpha);
    return static_cast<unsigned char>(scaled);
}

void Entity::setup_materials(Model* model)
{
    for (int i = 0; i < model->materialCount; ++i) {
        MaterialMap* maps = model->materials[i].maps;
        // raylib's OBJ loader keeps the material's shininess in the normal map's value.
        maps[MATERIAL_MAP_DIFFUSE].color.a = shininessToAlpha(maps[MATERIAL_MAP_NORMAL].value);
        if (maps[MATERIAL_MAP_DIFFUSE].texture.width == placeholder_texture_width) {
            maps[MATERIAL_MAP_DIFFUSE].texture = texture_utils::getTransparentTexture();
        }
    }
}

Model loadModelInPlace(const char* path)
{
    // The OBJ loader changes into the model's folder and, when it cannot parse
    // the file, stays there; every later relative path would miss.
    std::error_code error;
    const std::filesystem::path working_dir = std::filesystem::current_path(error);
    Model model = LoadModel(path);
    if (!error) std::filesystem::current_path(working_dir, error);
    return model;
}

Model loadModelFile(const char* path)
{
    // raylib's OBJ reader trusts its input: a file it cannot take safely is
    // treated as unreadable and gets raylib's substitute.
    if (IsFileExtension(path, ".obj")) {
        const asset_check::ObjReport report = asset_check::checkObjFile(path);
        if (!report.problem.empty()) {
            TraceLog(LOG_WARNING, "MODEL: [%s] cannot be read safely (%s): using raylib's substitute", path, report.problem.c_str());
            return loadModelInPlace(no_model_file);
        }
    }
    return loadModelInPlace(path);
}

Entity* Entity::init(const InitParameters& params)
{
    Entity entity;
    entity.model = params.model.type == ModelParameterType::path ? loadModelFile(params.model.path)
                                                                 : params.model.rl_model;
    entity.position = params.pos;
    entity.rotation_axis = math::v3::zero();
    entity.rotation_angle = 0.0f;
    entity.blend_mode = BLEND_ALPHA;
    entity.is_being_drawn = true;
    entity.is_casting_shadows = true;
    entity.is_receiving_shadows = true;
    entity.tint = WHITE;
    entity.custom_shader.reset();

    if (params.shader) {
        entity.custom_shader = params.shader;
        for (int i = 0; i < entity.model.materialCount; ++i) entity.model.materials[i].shader = *params.shader;
    } else {
        setup_materials(&entity.model);
    }

    entity.scale = math::v3::xyz(params.scale);
    entity.init_scale = params.scale;
    return entity_manager::addToPool(entity);
}

Entity* Entity::with_rotation_axis(math::v3 rotations_axis)
{
    rotation_axis = rotations_axis;
    return this;
}

Entity* Entity::with_tint(Color new_tint)
{
    tint = new_tint;
    return this;
}

Entity* Entity::being_drawn(bool is_it)
{
    is_being_drawn = is_it;
    return this;
}

Entity* Entity::casting_shadows(bool is_it)
{
    is_casting_shadows = is_it;
    return this;
}

Entity* Entity::receiving_shadows(bool is_it)
{
    is_receiving_shadows = is_it;
    return this;
}

void Entity::draw() const
{
    BeginBlendMode(blend_mode);
    DrawModelEx(model, position.toRaylib(), rotation_axis.toRaylib(), rotation_angle, scale.toRaylib(), tint);
    EndBlendMode();
}

void Entity::unload_model()
{
    UnloadModel(model);
}

}  // namespace tarvok::entity
