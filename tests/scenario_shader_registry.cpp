// The shader registry's binding rules against real compiled shaders: what is
// recorded, what is sent, and when it is sent again. Uniform values are read
// back from the GL program.
#include "player_manager.h"
#include "resource_manager.h"
#include "shader_manager.h"
#include "support/driver.h"

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace tarvok::shader_manager {
namespace {

namespace fs = std::filesystem;

// Uses both of its uniforms, so the compiler keeps them.
constexpr const char* two_uniforms_fs = R"(#version 330
in vec2 fragTexCoord;
uniform float alpha;
uniform float beta;
out vec4 finalColor;
void main() { finalColor = vec4(alpha, beta, fragTexCoord.x, 1.0); }
)";
constexpr const char* broken_fs = R"(#version 330
out vec4 finalColor;
void main() { finalColor = not_declared; }
)";

class ShaderRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver = std::make_unique<test::Driver>(test::plainWindowHooks([](double) {}));
        init();
        using GetUniformfv = void (*)(unsigned int, int, float*);
        get_uniform = reinterpret_cast<GetUniformfv>(glfwGetProcAddress("glGetUniformfv"));
        ASSERT_NE(get_uniform, nullptr);
    }

    void TearDown() override
    {
        deinit();
        driver.reset();
    }

    // Writes a shader source into the test's working directory.
    static std::string writeShader(const char* name, const char* source)
    {
        std::ofstream(name) << source;
        return (fs::current_path() / name).string();
    }

    ::Shader registeredShader()
    {
        const std::string path = writeShader("two.fs", two_uniforms_fs);
        const Expected<::Shader> shader = createShader(nullptr, path.c_str());
        EXPECT_TRUE(shader.has_value());
        return shader.has_value() ? *shader : ::Shader{};
    }

    float uniform(const ::Shader& shader, const char* name) const
    {
        float value = -1.0f;
        get_uniform(shader.id, GetShaderLocation(shader, name), &value);
        return value;
    }

    std::unique_ptr<test::Driver> driver;
    void (*get_uniform)(unsigned int, int, float*) = nullptr;
};

TEST_F(ShaderRegistry, CreatedShadersAreRegisteredInOrderAndFoundById)
{
    const ::Shader first = registeredShader();
    const ::Shader second = registeredShader();
    ASSERT_EQ(shaders.size(), 2u);
    EXPECT_EQ(shaders[0].rlShader.id, first.id);
    EXPECT_EQ(shaders[1].rlShader.id, second.id);
    EXPECT_TRUE(shaders[0].values.empty());

    const Expected<Shader*> found = findShaderById(second.id);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, &shaders[1]);
    EXPECT_EQ(findShaderById(second.id + 1000).error(), make_error_code(ShaderError::ShaderNotFound));

    // Two entries with one id: the first registered wins.
    shaders.push_back(Shader{second, {}});
    EXPECT_EQ(*findShaderById(second.id), &shaders[1]);
    shaders.pop_back();
}

TEST_F(ShaderRegistry, ShaderThatDoesNotCompileIsAnErrorAndNotRegistered)
{
    const std::string path = writeShader("broken.fs", broken_fs);
    const Expected<::Shader> shader = createShader(nullptr, path.c_str());
    ASSERT_FALSE(shader.has_value());
    EXPECT_EQ(shader.error(), make_error_code(ShaderError::LoadShaderError));
    EXPECT_EQ(shader.error().message(), "LoadShaderError");
    EXPECT_TRUE(shaders.empty());
}

TEST_F(ShaderRegistry, BoundValuesAreSentAtOnceAndPerFrameOnesEveryFrame)
{
    const ::Shader shader = registeredShader();
    float alpha = 0.25f;
    float beta = 0.5f;
    ASSERT_FALSE(setFloatValue(&shader, "alpha", &alpha, true));
    ASSERT_FALSE(setFloatValue(&shader, "beta", &beta, false));
    EXPECT_EQ(uniform(shader, "alpha"), 0.25f);  // sent at binding, whatever the flag
    EXPECT_EQ(uniform(shader, "beta"), 0.5f);

    ASSERT_EQ(shaders[0].values.size(), 2u);
    EXPECT_STREQ(shaders[0].values[0].name, "alpha");
    EXPECT_EQ(shaders[0].values[0].address, reinterpret_cast<std::uintptr_t>(&alpha));
    EXPECT_TRUE(shaders[0].values[0].updated_every_frame);
    EXPECT_FALSE(shaders[0].values[1].updated_every_frame);

    alpha = 0.75f;
    beta = 0.875f;
    EXPECT_EQ(uniform(shader, "alpha"), 0.25f);  // nothing until the frame's update
    frameUpdate();
    EXPECT_EQ(uniform(shader, "alpha"), 0.75f);
    EXPECT_EQ(uniform(shader, "beta"), 0.5f);  // never sent again
    beta = 0.125f;
    frameUpdate();
    EXPECT_EQ(uniform(shader, "beta"), 0.5f);
}

TEST_F(ShaderRegistry, MissingUniformIsNoErrorAndRecordsNothing)
{
    const ::Shader shader = registeredShader();
    float value = 3.0f;
    EXPECT_FALSE(setFloatValue(&shader, "gamma", &value, true));
    EXPECT_TRUE(shaders[0].values.empty());
}

TEST_F(ShaderRegistry, ShaderLoadedOutsideTheRegistryIsNotFound)
{
    const std::string path = writeShader("outside.fs", two_uniforms_fs);
    const ::Shader outside = LoadShader(nullptr, path.c_str());
    ASSERT_NE(outside.id, 0u);
    float value = 0.5f;

    // The uniform exists: the lookup fails, and nothing is recorded or sent.
    EXPECT_EQ(setFloatValue(&outside, "alpha", &value, true), make_error_code(ShaderError::ShaderNotFound));
    EXPECT_EQ(uniform(outside, "alpha"), 0.0f);
    // The uniform does not exist: that test comes first, so it is plain success.
    EXPECT_FALSE(setFloatValue(&outside, "gamma", &value, true));
    EXPECT_TRUE(shaders.empty());
    UnloadShader(outside);
}

TEST_F(ShaderRegistry, OverlaySetUpStopsOnAShaderThatDoesNotCompile)
{
    // A working directory whose overlay shader is broken.
    const fs::path dir = fs::current_path() / "broken_assets";
    fs::create_directories(dir / "assets/shaders/glsl330");
    std::ofstream(dir / "assets/shaders/glsl330/overlay.fs") << broken_fs;
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    const std::error_code error = resource_manager::tryInit();
    EXPECT_EQ(error, make_error_code(ShaderError::LoadShaderError));
    EXPECT_TRUE(shaders.empty());

    // The start-up form stops the program with a message naming the error
    // (run in a fresh process: the window and GL context do not survive a fork).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(resource_manager::init(), "LoadShaderError");
    fs::current_path(previous);
}

TEST_F(ShaderRegistry, OverlaySetUpBindsBothPlayersTimes)
{
    player_manager::player1.time_since_last_hit = 0.25f;
    player_manager::player2.time_since_last_hit = 99.0f;
    ASSERT_FALSE(resource_manager::tryInit());
    const ::Shader& overlay = resource_manager::hit_overlay_shader;
    EXPECT_EQ(uniform(overlay, "player1TimeSinceHit"), 0.25f);
    EXPECT_EQ(uniform(overlay, "player2TimeSinceHit"), 99.0f);

    player_manager::player2.time_since_last_hit = 0.0f;
    frameUpdate();
    EXPECT_EQ(uniform(overlay, "player2TimeSinceHit"), 0.0f);
    UnloadRenderTexture(resource_manager::hit_overlay_texture);
}

}  // namespace
}  // namespace tarvok::shader_manager
