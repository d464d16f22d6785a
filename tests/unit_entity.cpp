// Entity creation, material preparation for the lit shader and the fixed
// pool, on models built in memory (no graphics context needed).
#include "entity.h"

#include "entity_manager.h"
#include "texture_utils.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "support/workdir.h"

namespace tarvok::entity {
namespace {

// Stands in for the shared transparent texture so no GPU is needed.
constexpr Texture fake_transparent{4242, 1, 1, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};

// A model with n materials held in test-owned storage.
struct FakeModel {
    // materials and maps live inside the object and model points into them. A FakeModel must
    // therefore not be copied or moved while its model is in use, since a copy's model would still
    // point at the original's arrays.
    static constexpr int max_materials = 4;
    std::array<Material, max_materials> materials{};
    static constexpr int map_slots = 12;  // raylib's MAX_MATERIAL_MAPS
    std::array<std::array<MaterialMap, map_slots>, max_materials> maps{};
    Model model{};

    // count must be at most max_materials. Each diffuse map starts with colour (10, 20, 30, 255)
    // and a 64 × 64 texture of id 7, so any change made by setup shows.
    explicit FakeModel(int count)
    {
        model.materialCount = count;
        model.materials = materials.data();
        for (int i = 0; i < count; ++i) {
            materials[i].maps = maps[i].data();
            maps[i][MATERIAL_MAP_DIFFUSE].color = {10, 20, 30, 255};
            maps[i][MATERIAL_MAP_DIFFUSE].texture = {7, 64, 64, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
        }
    }
    MaterialMap& diffuse(int i) { return maps[i][MATERIAL_MAP_DIFFUSE]; }
    // Shininess is carried in the normal map's value, which is where setup_materials reads it, as
    // the alpha checks below show.
    void setShininess(int i, float value) { maps[i][MATERIAL_MAP_NORMAL].value = value; }
};

class Entities : public ::testing::Test {
protected:
    // Empties the pool, sets its size to 0, and installs fake_transparent as the texture that
    // 1-pixel-wide diffuse textures are swapped for.
    void SetUp() override
    {
        entity_manager::pool.fill(std::nullopt);
        entity_manager::pool_size = 0;
        texture_utils::transparent_texture_optional = fake_transparent;
    }
};

// Alpha is shininess × 255 / 1000 rounded down: 100 gives 25.5 → 25, and 900 gives 229.5 → 229.
// Values outside 0–1000 are clamped, NaN gives 0 and infinity gives 255.
TEST(Material, ShininessPacksIntoTheDiffuseAlpha)
{
    struct Case {
        float shininess;
        unsigned char alpha;
    };
    const Case cases[] = {
        {0.0f, 0},   {100.0f, 25},  {250.0f, 63},   {500.0f, 127}, {900.0f, 229}, {1000.0f, 255},
        // Outside what the byte can carry: clamped.
        {-20.0f, 0}, {1000.5f, 255}, {5000.0f, 255}, {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shininess);
        EXPECT_EQ(shininessToAlpha(c.shininess), c.alpha);
    }
}

// Only textures of width 1 are replaced, so the 1×1 and 1×64 textures become the transparent one
// while the 64×1 texture keeps id 9. Material 3, never given a shininess, gets alpha 0 and keeps
// its 64×64 texture.
TEST_F(Entities, SetupMaterialsSetsAlphaAndReplacesOnlyOnePixelWideTextures)
{
    FakeModel fake(4);
    fake.setShininess(0, 500.0f);
    fake.setShininess(1, 900.0f);
    fake.setShininess(2, 1000.0f);
    fake.diffuse(0).texture = {1, 1, 1, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};   // raylib's default texture
    fake.diffuse(1).texture = {8, 1, 64, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};  // 1 wide, 64 high
    fake.diffuse(2).texture = {9, 64, 1, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};  // 64 wide, 1 high

    Entity::setup_materials(&fake.model);

    const unsigned char alphas[] = {127, 229, 255, 0};
    const unsigned int texture_ids[] = {fake_transparent.id, fake_transparent.id, 9, 7};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fake.diffuse(i).color.a, alphas[i]);
        EXPECT_EQ(fake.diffuse(i).color.r, 10);  // colour channels untouched
        EXPECT_EQ(fake.diffuse(i).color.g, 20);
        EXPECT_EQ(fake.diffuse(i).color.b, 30);
        EXPECT_EQ(fake.diffuse(i).texture.id, texture_ids[i]);
    }
}

// Two inits take pool slots 0 and 1 in call order. The checks cover the second entity's defaults:
// the scalar scale is copied to all three axes and kept as init_scale, there is no rotation,
// blending is alpha, the drawn and shadow flags are on, and there is no own shader.
TEST_F(Entities, InitPreparesMaterialsAndFillsThePoolInOrder)
{
    FakeModel ground(1);
    FakeModel cube(1);
    cube.diffuse(0).texture = {1, 1, 1, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};

    InitParameters params;
    params.pos = {0.0, -0.05, 0.0};
    params.model = ModelParameter::fromModel(ground.model);
    params.scale = 1.0;
    Entity* first = Entity::init(params);

    params.pos = {1.0, 2.0, 3.0};
    params.model = ModelParameter::fromModel(cube.model);
    params.scale = 0.5;
    Entity* second = Entity::init(params);

    ASSERT_EQ(entity_manager::pool_size, 2u);
    EXPECT_EQ(first, &*entity_manager::pool[0]);
    EXPECT_EQ(second, &*entity_manager::pool[1]);
    for (std::size_t i = 2; i < entity_manager::pool_capacity; ++i) EXPECT_FALSE(entity_manager::pool[i]);

    EXPECT_EQ(second->position, (math::v3{1.0, 2.0, 3.0}));
    EXPECT_EQ(second->scale, math::v3::xyz(0.5));
    EXPECT_EQ(second->init_scale, 0.5);
    EXPECT_EQ(second->rotation_axis, math::v3::zero());
    EXPECT_EQ(second->rotation_angle, 0.0f);
    EXPECT_EQ(second->blend_mode, BLEND_ALPHA);
    EXPECT_TRUE(second->is_being_drawn && second->is_casting_shadows && second->is_receiving_shadows);
    EXPECT_FALSE(second->custom_shader);
    // A generated mesh's default material: shininess 0 and the transparent texture.
    EXPECT_EQ(cube.diffuse(0).color.a, 0);
    EXPECT_EQ(cube.diffuse(0).texture.id, fake_transparent.id);
}

TEST_F(Entities, OwnShaderGoesOnEveryMaterialAndSkipsPreparation)
{
    FakeModel fake(3);
    fake.setShininess(0, 500.0f);
    fake.diffuse(1).texture = {1, 1, 1, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    // The Shader keeps a pointer to this locations array, so the array must outlive it.
    int locs[32] = {};
    const Shader own{99, locs};

    InitParameters params;
    params.shader = own;
    params.model = ModelParameter::fromModel(fake.model);
    Entity* entity = Entity::init(params);

    ASSERT_TRUE(entity->custom_shader);
    EXPECT_EQ(entity->custom_shader->id, 99u);
    // Material 0's shininess of 500 would have made alpha 127, and material 1's 1×1 texture would
    // have been swapped, so the unchanged values show that preparation was skipped.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fake.materials[i].shader.id, 99u);
        EXPECT_EQ(fake.diffuse(i).color.a, 255);  // untouched
    }
    EXPECT_EQ(fake.diffuse(1).texture.id, 1u);
}

TEST_F(Entities, SettersChainOnTheSamePointer)
{
    FakeModel fake(1);
    InitParameters params;
    params.model = ModelParameter::fromModel(fake.model);
    Entity* entity = Entity::init(params);

    // Each setter returns the entity it was called on, so the calls chain.
    Entity* chained = entity->with_rotation_axis({0.0, 1.0, 0.0})
                          ->with_tint(RED)
                          ->being_drawn(false)
                          ->casting_shadows(false)
                          ->receiving_shadows(false);
    EXPECT_EQ(chained, entity);
    EXPECT_EQ(entity->rotation_axis, (math::v3{0.0, 1.0, 0.0}));
    const Color red = RED;
    EXPECT_EQ(entity->tint.r, red.r);
    EXPECT_EQ(entity->tint.g, red.g);
    EXPECT_FALSE(entity->is_being_drawn || entity->is_casting_shadows || entity->is_receiving_shadows);
}

// init_scale gets the slot index as a marker, showing that each returned pointer is its own pool
// slot holding its own copy of the record.
TEST_F(Entities, PoolAddressesNeverMoveAndAFullPoolStops)
{
    FakeModel fake(1);
    Entity record;
    record.model = fake.model;
    std::array<Entity*, entity_manager::pool_capacity> addresses{};
    for (std::size_t i = 0; i < entity_manager::pool_capacity; ++i) {
        record.init_scale = static_cast<double>(i);
        addresses[i] = entity_manager::addToPool(record);
    }
    for (std::size_t i = 0; i < entity_manager::pool_capacity; ++i) {
        EXPECT_EQ(addresses[i], &*entity_manager::pool[i]);
        EXPECT_EQ(addresses[i]->init_scale, static_cast<double>(i));
    }
    // One more add beyond pool_capacity aborts with a message containing "pool is full".
    EXPECT_DEATH(entity_manager::addToPool(record), "pool is full");
}

// ---- model files (no graphics context: none of these gets as far as a mesh)

namespace fs = std::filesystem;

// Built with an explicit length of 9 so the leading '\0' stays in the string; a plain literal
// would end at it.
const std::string nul_first_obj("\0v 0 0 0\n", 9);

// Four damaged inputs: a face index far past the two vertices, an eight-corner face, a file
// starting with a NUL byte, and a directory named like a model. Each must come back with the same
// mesh count, material count and first-material shader as raylib's model for a missing file, and
// with the working directory unchanged.
TEST(ModelFile, DamagedFilesGetRaylibsSubstituteForAnUnreadableFile)
{
    test::ScopedWorkDir dir;
    fs::create_directory("models");
    std::ofstream("models/index.obj") << "v 0 0 0\nv 1 0 0\nf 1 2 99999999\n";
    std::ofstream("models/polygon.obj") << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4 1 2 3 4\n";
    std::ofstream("models/nul.obj", std::ios::binary) << nul_first_obj;
    fs::create_directory("models/folder.obj");

    // What raylib itself gives for a model file it cannot read.
    Model missing = LoadModel("models/missing.obj");
    for (const char* path : {"models/index.obj", "models/polygon.obj", "models/nul.obj", "models/folder.obj"}) {
        Model model = loadModelFile(path);
        EXPECT_EQ(model.meshCount, missing.meshCount) << path;
        ASSERT_EQ(model.materialCount, missing.materialCount) << path;
        EXPECT_EQ(model.materials[0].shader.id, missing.materials[0].shader.id) << path;
        // ScopedWorkDir made dir.path() current, so any directory change left by the loader shows
        // here.
        EXPECT_EQ(fs::current_path(), dir.path()) << path;
        UnloadModel(model);
    }
    UnloadModel(missing);
}

TEST(ModelFile, WorkingDirectoryStaysWhereItWasWhenTheLoaderFails)
{
    // raylib's OBJ loader changes into the model's folder before it parses, and
    // stays there when the text ends at once.
    test::ScopedWorkDir dir;
    fs::create_directory("models");
    std::ofstream("models/nul.obj", std::ios::binary) << nul_first_obj;
    Model model = loadModelInPlace("models/nul.obj");
    // The test expects loadModelInPlace to end back in the test's own directory even though the
    // loader changed away from it.
    EXPECT_EQ(fs::current_path(), dir.path());
    UnloadModel(model);
}

}  // namespace
}  // namespace tarvok::entity
