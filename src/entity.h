// One drawable scene object: a model with its placement, tint, blend mode and
// draw flags. Entities live in the fixed pool of entity_manager and are
// referred to by pointer everywhere else.
#pragma once

#include "math.h"
#include "raylib.h"

#include <cstdint>
#include <optional>

namespace tarvok::entity {

enum class ModelParameterType : std::uint8_t { rl_model = 0, path = 1 };

struct ModelParameter {
    ModelParameterType type = ModelParameterType::path;
    Model rl_model{};  // ownership passes to the new entity
    const char* path = nullptr;

    static ModelParameter fromModel(Model model) { return {ModelParameterType::rl_model, model, nullptr}; }
    static ModelParameter fromPath(const char* path) { return {ModelParameterType::path, Model{}, path}; }
};

struct InitParameters {
    math::v3 pos{};
    std::optional<Shader> shader{};
    ModelParameter model{};
    double scale = 1.0;
};

struct Entity {
    math::v3 position{};
    double init_scale = 1.0;
    math::v3 scale{1.0, 1.0, 1.0};
    math::v3 rotation_axis{};
    Model model{};
    std::optional<Shader> custom_shader{};
    float rotation_angle = 0.0f;  // degrees about rotation_axis
    std::int32_t blend_mode = BLEND_ALPHA;
    bool is_being_drawn = true;
    bool is_casting_shadows = true;
    bool is_receiving_shadows = true;
    Color tint = WHITE;

    // Creates an entity into the pool and returns its lasting address.
    static Entity* init(const InitParameters& params);
    // Prepares a model's materials for the lit shader.
    static void setup_materials(Model* model);

    Entity* with_rotation_axis(math::v3 rotations_axis);
    Entity* with_tint(Color tint);
    Entity* being_drawn(bool is_it);
    Entity* casting_shadows(bool is_it);
    Entity* receiving_shadows(bool is_it);

    void draw() const;
    void unload_model();
};

// LoadModel, with the working directory the same afterwards whatever the
// loader did.
Model loadModelInPlace(const char* path);
// loadModelInPlace of a model file, except that an OBJ file raylib's reader
// cannot take safely gets raylib's substitute for an unreadable file (no
// meshes, one default material).
Model loadModelFile(const char* path);

// The diffuse alpha byte that carries a material shininess of 0..1000 (the
// same single-precision steps as the packing: 500 -> 127, 900 -> 229). A
// shininess outside that range is clamped to 0 or 255; NaN gives 0.
unsigned char shininessToAlpha(float shininess);

}  // namespace tarvok::entity
