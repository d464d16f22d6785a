// The particle texture and the shaders are read through the asset reader and
// handed to raylib as bytes: the shipped files load as raylib's own loaders
// load them, and a file the reader refuses gives what a missing file gives.
#include "particle_system.h"
#include "rlgl.h"
#include "shader_manager.h"
#include "shadow_mapper.h"
#include "support/driver.h"
#include "support/png_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace tarvok::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* particle_path = "assets/textures/particle.png";

// Written with raylib's default vertex stage in mind, like the overlay.
constexpr const char* one_uniform_fs = R"(#version 330
in vec2 fragTexCoord;
uniform float alpha;
out vec4 finalColor;
void main() { finalColor = vec4(alpha, fragTexCoord, 1.0); }
)";

// Ways a file can be unreadable, each made at `path` (which does not exist yet).
struct Unreadable {
    const char* name;
    std::function<void(const fs::path&)> make;
};

void writeBytes(const fs::path& path, const png::Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

const Unreadable unreadable_files[] = {
    {"missing", [](const fs::path&) {}},
    {"a folder", [](const fs::path& path) { fs::create_directory(path); }},
    {"empty", [](const fs::path& path) { std::ofstream{path}; }},
    // Sparse: a gigabyte of NULs on no disk space.
    {"a gigabyte", [](const fs::path& path) { std::ofstream{path}; fs::resize_file(path, std::uintmax_t{1} << 30); }},
#if !defined(_WIN32)
    {"a FIFO", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
#endif
};

class AssetLoaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver = std::make_unique<Driver>(plainWindowHooks([](double) {}));
        // A folder of its own in place of the link to the repository's
        // assets, so that files can be damaged.
        fs::remove("assets");
        fs::create_directories("assets/textures");
        fs::copy(sourceAssetsDir() / "textures/particle.png", particle_path);
        fs::copy(sourceAssetsDir() / "shaders", "assets/shaders", fs::copy_options::recursive);
        missing_shader_id = LoadShader(nullptr, "no such file.fs").id;
    }

    void TearDown() override { driver.reset(); }

    std::unique_ptr<Driver> driver;
    unsigned int missing_shader_id = 0;
};

bool sameTexture(const Texture& a, const Texture& b)
{
    if (a.width != b.width || a.height != b.height || a.mipmaps != b.mipmaps || a.format != b.format) return false;
    Image image_a = LoadImageFromTexture(a);
    Image image_b = LoadImageFromTexture(b);
    const bool same = std::memcmp(image_a.data, image_b.data, GetPixelDataSize(a.width, a.height, a.format)) == 0;
    UnloadImage(image_a);
    UnloadImage(image_b);
    return same;
}

TEST_F(AssetLoaders, ShippedParticleTextureIsTheOneRaylibLoads)
{
    particle_system::init();
    const Texture raylibs = LoadTexture(particle_path);
    ASSERT_NE(raylibs.id, 0u);
    EXPECT_NE(particle_system::particle_texture.id, 0u);
    EXPECT_TRUE(sameTexture(particle_system::particle_texture, raylibs));
    UnloadTexture(raylibs);
    UnloadTexture(particle_system::particle_texture);
}

TEST_F(AssetLoaders, UnreadableParticleTextureIsNoTextureAsAMissingOne)
{
    const png::Header rgba;
    const png::Header huge{8192, 8192};
    const Unreadable damaged[] = {
        {"8192 by 8192 of zeros",
         [&](const fs::path& path) { writeBytes(path, png::file(huge, png::zlibZeros(png::rowBytes(huge, 4)))); }},
        {"32 by 32 inflating to a gigabyte",
         [&](const fs::path& path) { writeBytes(path, png::file(rgba, png::zlibZeros(std::uint64_t{1} << 30))); }},
        {"a JPEG", [](const fs::path& path) { writeBytes(path, {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0}); }},
    };
    auto check = [](const Unreadable& file) {
        SCOPED_TRACE(file.name);
        fs::remove(particle_path);
        file.make(particle_path);
        particle_system::particle_texture = Texture{1, 2, 3, 4, 5};
        particle_system::init();
        const Texture& texture = particle_system::particle_texture;
        EXPECT_EQ(texture.id, 0u);
        EXPECT_EQ(texture.width, 0);
        EXPECT_EQ(texture.height, 0);
        EXPECT_EQ(texture.mipmaps, 0);
        EXPECT_EQ(texture.format, 0);
        fs::remove_all(particle_path);
    };
    for (const Unreadable& file : unreadable_files) check(file);
    for (const Unreadable& file : damaged) check(file);
}

TEST_F(AssetLoaders, ShippedShadersLoadAsRaylibLoadsThem)
{
    const std::string dir = shadow_mapper::shaders_dir;
    const struct {
        std::string vs, fs;
    } pairs[] = {
        {dir + "geom.vs", dir + "geom.fs"},
        {dir + "shadow.vs", dir + "shadow.fs"},
        {"", dir + "overlay.fs"},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.fs);
        const char* vs = pair.vs.empty() ? nullptr : pair.vs.c_str();
        const ::Shader ours = shader_manager::loadShaderFiles(vs, pair.fs.c_str());
        const ::Shader raylibs = LoadShader(vs, pair.fs.c_str());
        ASSERT_NE(raylibs.id, 0u);
        ASSERT_NE(raylibs.id, rlGetShaderIdDefault());
        EXPECT_NE(ours.id, 0u);
        EXPECT_NE(ours.id, rlGetShaderIdDefault());
        for (int i = 0; i < RL_MAX_SHADER_LOCATIONS; ++i) EXPECT_EQ(ours.locs[i], raylibs.locs[i]) << "location " << i;
        for (const char* uniform : {"matLight", "lightPos", "lightDir", "shadowMapSize", "viewPos", "shadowMap",
                                    "player1TimeSinceHit", "player2TimeSinceHit"})
            EXPECT_EQ(GetShaderLocation(ours, uniform), GetShaderLocation(raylibs, uniform)) << uniform;
        UnloadShader(ours);
        UnloadShader(raylibs);
    }
}

TEST_F(AssetLoaders, UnreadableShaderStageIsRaylibsDefaultAsAMissingOne)
{
    ASSERT_EQ(missing_shader_id, rlGetShaderIdDefault());
    std::ofstream("own.fs") << one_uniform_fs;
    for (const Unreadable& file : unreadable_files) {
        SCOPED_TRACE(file.name);
        file.make("damaged");
        // The fragment stage alone, as the overlay is loaded: raylib's
        // default shader, as for a missing file.
        EXPECT_EQ(shader_manager::loadShaderFiles(nullptr, "damaged").id, missing_shader_id);
        // A vertex stage beside a readable fragment stage: that fragment
        // stage over raylib's default vertex stage.
        const ::Shader shader = shader_manager::loadShaderFiles("damaged", "own.fs");
        EXPECT_NE(shader.id, 0u);
        EXPECT_NE(shader.id, missing_shader_id);
        EXPECT_NE(GetShaderLocation(shader, "alpha"), -1);
        UnloadShader(shader);
        fs::remove_all("damaged");
    }
}

}  // namespace
}  // namespace tarvok::test
