#include "shadow_mapper.h"

#include "entity_manager.h"
#include "shader_manager.h"
// <cmath> first: raymath.h asks for <math.h>, which the game's own math.h
// shadows on the include path; the C library's functions must already be declared.
#include <cmath>
#include "raymath.h"

#include <string>

namespace tarvok::shadow_mapper {

// ---- constants -------------------------------------------------------------

constexpr const char* lit_vs = "geom.vs";
constexpr const char* lit_fs = "geom.fs";
constexpr const char* depth_vs = "shadow.vs";
constexpr const char* depth_fs = "shadow.fs";
// A camera looks down its local -z axis; the light shines that way.
constexpr Vector3 light_forward{0.0f, 0.0f, -1.0f};

// ---- helpers ---------------------------------------------------------------

namespace {

Shader loadFromShadersDir(const char* vs, const char* fs)
{
    const std::string vs_path = std::string(shaders_dir) + vs;
    const std::string fs_path = std::string(shaders_dir) + fs;
    return shader_manager::loadShaderFiles(vs_path.c_str(), fs_path.c_str());
}

void setMaterialShaders(Model& model, Shader shader)
{
    for (int i = 0; i < model.materialCount; ++i) model.materials[i].shader = shader;
}

}  // namespace

// ---- public functions ------------------------------------------------------

ShadowMapper ShadowMapper::init(int shadow_map_size)
{
    ShadowMapper mapper;
    mapper.shadow_map = graphics::LoadShadowMap(shadow_map_size, shadow_map_size);
    mapper.default_shader = loadFromShadersDir(lit_vs, lit_fs);
    mapper.shadow_shader = loadFromShadersDir(depth_vs, depth_fs);

    // raylib's DrawMesh binds each material map to the texture unit of its
    // index and sets the sampler found at locs[MAP_DIFFUSE + index]: the
    // height-map slot therefore carries the shadow map to "shadowMap".
    mapper.default_shader.locs[SHADER_LOC_MAP_HEIGHT] = GetShaderLocation(mapper.default_shader, "shadowMap");
    mapper.default_shader.locs[SHADER_LOC_VECTOR_VIEW] = GetShaderLocation(mapper.default_shader, "viewPos");
    mapper.smloc_matLight = GetShaderLocation(mapper.default_shader, "matLight");
    mapper.smloc_lightPos = GetShaderLocation(mapper.default_shader, "lightPos");
    mapper.smloc_lightDir = GetShaderLocation(mapper.default_shader, "lightDir");
    mapper.smloc_shadow_map_size = GetShaderLocation(mapper.default_shader, "shadowMapSize");

    mapper.size = shadow_map_size;
    return mapper;
}

void ShadowMapper::update(const graphics::struct_CCamera* caster, const graphics::struct_CCamera* camera) const
{
    const Matrix mat_light = MatrixMultiply(caster->view, caster->projection);
    const Vector3 caster_dir = Vector3RotateByQuaternion(light_forward, caster->transform.rotation);

    SetShaderValue(default_shader, smloc_lightPos, &caster->transform.position, SHADER_UNIFORM_VEC3);
    SetShaderValue(default_shader, smloc_lightDir, &caster_dir, SHADER_UNIFORM_VEC3);
    SetShaderValueMatrix(default_shader, smloc_matLight, mat_light);
    SetShaderValue(default_shader, smloc_shadow_map_size, &size, SHADER_UNIFORM_INT);
    SetShaderValue(default_shader, default_shader.locs[SHADER_LOC_VECTOR_VIEW], &camera->transform.position,
                   SHADER_UNIFORM_VEC3);
}

void ShadowMapper::shadowMapEntities() const
{
    for (std::optional<entity::Entity>& slot : entity_manager::pool) {
        if (!slot || !slot->is_being_drawn || slot->custom_shader) continue;
        entity::Entity& entity = *slot;

        setMaterialShaders(entity.model, shadow_shader);
        if (entity.is_casting_shadows) entity.draw();

        // Re-assigned every frame rather than tracked: an entity shown this
        // frame is lit in this frame's 3D pass.
        for (int i = 0; i < entity.model.materialCount; ++i) {
            Material& material = entity.model.materials[i];
            if (entity.is_receiving_shadows) material.maps[MATERIAL_MAP_HEIGHT].texture = shadow_map.depth;
            material.shader = default_shader;
        }
    }
}

void ShadowMapper::deinit() const
{
    UnloadShader(default_shader);
    UnloadShader(shadow_shader);
    graphics::UnloadShadowMap(shadow_map);
}

}  // namespace tarvok::shadow_mapper
