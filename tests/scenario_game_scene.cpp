// The real game started under a window: the entity pool after start-up, the
// lit ground with each player's shadow, the landing dust, the overlay
// registry and the overlay's flash, and that frames allocate nothing.
#include "button_manager.h"
#include "camera_animator.h"
#include "entity_manager.h"
#include "game.h"
#include "input_manager.h"
#include "laser_manager.h"
#include "particle_system.h"
#include "player_manager.h"
#include "resource_manager.h"
#include "shader_manager.h"
#include "states/gameplay.h"
#include "states/main_menu.h"
#include "support/alloc_counter.h"
#include "support/driver.h"
#include "support/raylib_spy.h"
#include "support/world_pixel.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "raymath.h"

#include <cstring>
#include <memory>
#include <vector>

namespace tarvok {
namespace {

using test::Driver;

float luminance(Color c)
{
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// The game as window::init starts it, minus the settings' frame cap and full
// screen, driven frame by frame.
test::Hooks gameHooks(std::function<void()> extra_draw = {}, std::function<void()> after_update = {})
{
    test::Hooks hooks;
    hooks.open = [] {
        test::openPlainWindow();
        ui::init();
        game::init();
    };
    hooks.update = [after_update](double dt) {
        game::update(dt);
        if (after_update) after_update();
    };
    hooks.draw = [extra_draw] {
        game::draw();
        if (extra_draw) extra_draw();
    };
    hooks.close = [] {
        game::deinit();
        test::closePlainWindow();
    };
    return hooks;
}

// Pixel of the last captured frame where a world point shows through the view camera.
Color pixelAt(const Driver& driver, Vector3 world)
{
    const tarvok::test::PixelPosition p = tarvok::test::worldToPixel(camera_animator::camera, world, Driver::kWidth, Driver::kHeight);
    return driver.pixel(p.x, p.y);
}

TEST(GameScene, PoolHoldsGroundButtonsPlayersAndLasersInCreationOrder)
{
    Driver driver(gameHooks());
    driver.step();

    ASSERT_EQ(entity_manager::pool_size, 47u);
    const auto slot = [](std::size_t i) { return &*entity_manager::pool[i]; };
    EXPECT_EQ(entity_manager::pool[0]->position, (math::v3{0.0, -0.05, 0.0}));
    for (std::size_t i = 0; i < button_manager::buttons.size(); ++i) {
        const button::Button& button = button_manager::buttons[i];
        EXPECT_EQ(button.entity, slot(1 + i)) << "button " << i;
        // Only the player whose platform a button stands on can press it:
        // blue's on the left, red's on the right.
        EXPECT_EQ(button.team, button.entity->position.x < 0.0 ? team::Team::blue : team::Team::red)
            << "button " << i << " at x " << button.entity->position.x;
    }
    EXPECT_EQ(player_manager::player1.entity, slot(25));
    EXPECT_EQ(player_manager::player2.entity, slot(26));
    for (std::size_t i = 0; i < laser_manager::lasers.size(); ++i) {
        EXPECT_EQ(laser_manager::lasers[i].entity, slot(27 + i)) << "laser " << i;
    }
    for (std::size_t i = 47; i < entity_manager::pool_capacity; ++i) EXPECT_FALSE(entity_manager::pool[i]);

    // Every prepared material without a texture of its own shares one transparent texture.
    const unsigned int shared = entity_manager::pool[27]->model.materials[0].maps[MATERIAL_MAP_DIFFUSE].texture.id;
    EXPECT_NE(shared, 0u);
    for (std::size_t i = 27; i < 47; ++i) {
        EXPECT_EQ(entity_manager::pool[i]->model.materials[0].maps[MATERIAL_MAP_DIFFUSE].texture.id, shared);
    }
}

// Where the line from the player's centre along the light meets the floor
// (world y = 0) lies in the player's shadow; the open floor at the same
// distance on the other side of the player is lit.
void expectShadowOf(const Driver& driver, const player::Player& player)
{
    SCOPED_TRACE(player.index == 0 ? "player 1" : "player 2");
    const Vector3 feet = player.entity->position.toRaylib();
    const Vector3 light_dir = Vector3RotateByQuaternion({0.0f, 0.0f, -1.0f}, game::light_caster.transform.rotation);
    const Vector3 center{feet.x, feet.y + 0.3f, feet.z};
    const Vector3 shadow = Vector3Add(center, Vector3Scale(light_dir, center.y / -light_dir.y));
    const Vector3 open{2.0f * feet.x - shadow.x, 0.0f, shadow.z};

    const Color in_shadow = pixelAt(driver, shadow);
    const Color lit = pixelAt(driver, open);
    EXPECT_GT(luminance(lit), 120.0f);  // the platform is lit, not in darkness
    EXPECT_LT(luminance(in_shadow), 0.75f * luminance(lit));
    EXPECT_GT(luminance(in_shadow), 0.3f * luminance(lit));  // shadows keep their ambient light
}

// The light's view has to take in both platforms: each player casts its
// shadow, seen close up behind the menu and from the play view.
TEST(GameScene, EachPlayerCastsAShadowOnItsPlatform)
{
    Driver driver(gameHooks());
    driver.run(30);
    driver.stepAndCapture();
    driver.screenshot("menu.png");
    expectShadowOf(driver, player_manager::player1);

    states::main_menu::onLocalClick();
    driver.run(30);  // the glide into the play view
    driver.tapKey(KEY_SPACE);
    driver.tapKey(KEY_K);
    driver.run(60);  // both drop onto their platforms
    ASSERT_TRUE(input_manager::allPlayersJoined());
    ASSERT_TRUE(player_manager::player1.is_grounded && player_manager::player2.is_grounded);
    driver.stepAndCapture();
    driver.screenshot("play.png");
    expectShadowOf(driver, player_manager::player1);
    expectShadowOf(driver, player_manager::player2);
}

// The ground model's field is cut to what the view cameras can see: wherever
// the camera animator can put the camera, no pixel of the background shows.
TEST(GameScene, GroundFillsTheViewWhereverTheCameraGoes)
{
    constexpr Color background{36, 152, 201, 0};  // what the driver clears each frame to
    const math::v3 menu = camera_animator::main_menu_position;
    const math::v3 play = camera_animator::gameplay_position;
    const double shake = camera_animator::shake_strength;
    const math::v3 positions[] = {
        menu,
        menu.lerp(play, 0.5),
        play,
        play.addv({-shake, -shake, 0.0}),
        play.addv({shake, -shake, 0.0}),
        play.addv({-shake, shake, 0.0}),
        play.addv({shake, shake, 0.0}),
    };

    Driver driver(gameHooks());
    driver.run(30);  // the glide into the menu view is over
    for (const math::v3& position : positions) {
        SCOPED_TRACE(testing::Message() << position.x << ", " << position.y << ", " << position.z);
        camera_animator::current_position = position;
        camera_animator::camera.transform.position = position.toRaylib();
        driver.stepAndCapture();
        int background_pixels = 0;
        for (int y = 0; y < Driver::kHeight; ++y) {
            for (int x = 0; x < Driver::kWidth; ++x) {
                const Color c = driver.pixel(x, y);
                if (c.r == background.r && c.g == background.g && c.b == background.b) ++background_pixels;
            }
        }
        EXPECT_EQ(background_pixels, 0);
    }
}

TEST(GameScene, OverlayRegistryAndTextureAfterStartUp)
{
    Driver driver(gameHooks());
    driver.step();

    ASSERT_EQ(shader_manager::shaders.size(), 1u);
    const shader_manager::Shader& entry = shader_manager::shaders[0];
    EXPECT_EQ(entry.rlShader.id, resource_manager::hit_overlay_shader.id);
    ASSERT_EQ(entry.values.size(), 2u);
    EXPECT_STREQ(entry.values[0].name, "player1TimeSinceHit");
    EXPECT_STREQ(entry.values[1].name, "player2TimeSinceHit");
    EXPECT_EQ(entry.values[0].address, reinterpret_cast<std::uintptr_t>(&player_manager::player1.time_since_last_hit));
    EXPECT_EQ(entry.values[1].address, reinterpret_cast<std::uintptr_t>(&player_manager::player2.time_since_last_hit));
    for (const shader_manager::ShaderValue& value : entry.values) {
        EXPECT_EQ(value.type, SHADER_UNIFORM_FLOAT);
        EXPECT_TRUE(value.updated_every_frame);
    }
    // The monitor's size, not the 1280x720 window's.
    const int monitor = GetCurrentMonitor();
    EXPECT_EQ(resource_manager::hit_overlay_texture.texture.width, GetMonitorWidth(monitor));
    EXPECT_EQ(resource_manager::hit_overlay_texture.texture.height, GetMonitorHeight(monitor));
    EXPECT_NE(GetMonitorWidth(monitor), Driver::kWidth);
}

// The gameplay screen's layer of a round (both players joined: the lives
// lines, then the overlay) drawn over an opaque frame.
class Overlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver = std::make_unique<Driver>(gameHooks([] {
            DrawRectangle(0, 0, GetScreenWidth(), GetScreenHeight(), BLACK);
            states::gameplay::draw();
        }, [this] {
            if (write_during_update) write_during_update();
            write_during_update = nullptr;
        }));
        input_manager::players_joined = {true, true};
    }

    // Frames see the times as they stood before their update: the value
    // written now reaches the shader in the next frame.
    void show(float p1, float p2)
    {
        player_manager::player1.time_since_last_hit = p1;
        player_manager::player2.time_since_last_hit = p2;
        driver->stepAndCapture(0.0);
    }

    Color left() const { return driver->pixel(5, Driver::kHeight / 2); }
    Color right() const { return driver->pixel(Driver::kWidth - 5, Driver::kHeight / 2); }
    Color middle() const { return driver->pixel(Driver::kWidth / 2, Driver::kHeight / 2); }

    std::unique_ptr<Driver> driver;
    std::function<void()> write_during_update;
};

TEST_F(Overlay, FlashesRedOnTheHitPlayersSideOnly)
{
    struct Case {
        float p1;
        float p2;
        bool left_red;
        bool right_red;
    };
    const Case cases[] = {
        {99.0f, 99.0f, false, false}, {0.0f, 99.0f, true, false}, {99.0f, 0.0f, false, true},
        {0.1f, 0.2f, true, true},     {0.5f, 0.6f, false, false}, {-1.0f, 99.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p1 << " / " << c.p2);
        // A hit shows only in the frame after the value was written.
        show(c.p1, c.p2);
        show(c.p1, c.p2);
        EXPECT_EQ(left().r > 40, c.left_red) << int(left().r);
        EXPECT_EQ(right().r > 40, c.right_red) << int(right().r);
        EXPECT_LT(left().g, 20);  // red, not any other colour
        EXPECT_EQ(middle().r, 0);  // the middle of the screen stays clear
    }
}

TEST_F(Overlay, HitWrittenDuringAnUpdateShowsFromTheNextFrame)
{
    show(99.0f, 99.0f);
    // As a hit does: player code writes the field in the middle of an update.
    write_during_update = [] { player_manager::player1.time_since_last_hit = 0.0f; };
    driver->stepAndCapture(0.0);
    EXPECT_EQ(left().r, 0);  // this frame's uniforms were sent before the hit
    driver->stepAndCapture(0.0);
    EXPECT_GT(left().r, 40);
}

TEST_F(Overlay, IsTheRenderTextureFlippedUprightOverTheWholeWindow)
{
    test::spy::reset();
    test::spy::recordDraws(true);
    driver->step();
    test::spy::recordDraws(false);
    const Texture& texture = resource_manager::hit_overlay_texture.texture;
    std::vector<test::spy::TextureDraw> overlay;
    for (const test::spy::TextureDraw& call : test::spy::textureDraws())
        if (call.texture_id == texture.id) overlay.push_back(call);
    ASSERT_EQ(overlay.size(), 1u);
    const test::spy::TextureDraw& call = overlay[0];
    EXPECT_EQ(call.source.x, 0.0f);
    EXPECT_EQ(call.source.y, 0.0f);
    EXPECT_EQ(call.source.width, static_cast<float>(texture.width));
    EXPECT_EQ(call.source.height, -static_cast<float>(texture.height));
    EXPECT_EQ(call.destination.x, 0.0f);
    EXPECT_EQ(call.destination.y, 0.0f);
    EXPECT_EQ(call.destination.width, static_cast<float>(Driver::kWidth));
    EXPECT_EQ(call.destination.height, static_cast<float>(Driver::kHeight));
    EXPECT_EQ(call.origin.x, 0.0f);
    EXPECT_EQ(call.origin.y, 0.0f);
    EXPECT_EQ(call.rotation, 0.0f);
    EXPECT_TRUE(call.tint.r == 255 && call.tint.g == 255 && call.tint.b == 255 && call.tint.a == 255);
}

int liveParticles()
{
    int n = 0;
    for (const particle_system::Particle& p : particle_system::particles) n += p.alive ? 1 : 0;
    return n;
}

std::vector<Color> framePixels(const Driver& driver)
{
    std::vector<Color> pixels;
    pixels.reserve(static_cast<std::size_t>(Driver::kWidth) * Driver::kHeight);
    for (int y = 0; y < Driver::kHeight; ++y)
        for (int x = 0; x < Driver::kWidth; ++x) pixels.push_back(driver.pixel(x, y));
    return pixels;
}

// Behind the menu, player 1 drops from its spawn point onto the floor at
// start-up. The game's own frames have to spawn its dust, carry it up off
// the floor, draw it through the view camera around the player's feet and
// let it die when its 0.3 s are over.
TEST(GameScene, LandingDustShowsAtTheFeetAndFadesAway)
{
    // The same state drawn twice, with and without the dust, tells the dust's
    // pixels apart from everything else the frame shows.
    test::Hooks hooks = gameHooks();
    bool redraw_only = false;
    hooks.update = [&redraw_only, update = hooks.update](double dt) {
        if (!redraw_only) update(dt);
    };
    Driver driver(hooks);
    int frames = 0;
    while (liveParticles() == 0 && frames < 120) {
        driver.step();
        ++frames;
    }
    ASSERT_GT(liveParticles(), 0) << "no dust after " << frames << " frames";
    const int dust = liveParticles();

    // Half way through its life (spawned under the floor, hidden by the
    // player at first), the burst has spread out around the player.
    constexpr int half_life_frames = 9;
    driver.run(half_life_frames - 1);
    driver.stepAndCapture();
    int aged = 0;
    int off_the_floor = 0;
    for (const particle_system::Particle& p : particle_system::particles) {
        if (!p.alive) continue;
        aged += std::fabs(p.current_lifetime - half_life_frames * Driver::kFrameSeconds) < 1e-9 ? 1 : 0;
        off_the_floor += p.position.y >= 0.05 ? 1 : 0;
    }
    EXPECT_EQ(liveParticles(), dust);
    EXPECT_EQ(aged, dust) << "every particle ages with the frames";
    EXPECT_EQ(off_the_floor, dust) << "every particle is lifted out of the floor";
    const std::vector<Color> with_dust = framePixels(driver);
    const auto dust_particles = particle_system::particles;
    for (particle_system::Particle& p : particle_system::particles) p.alive = false;
    redraw_only = true;
    driver.stepAndCapture();
    redraw_only = false;
    particle_system::particles = dust_particles;

    // Only the dust differs between the two frames.
    constexpr int reach = 200;  // pixels around the feet, as seen from the menu view
    const test::PixelPosition feet = test::worldToPixel(
        camera_animator::camera, player_manager::player1.entity->position.toRaylib(), Driver::kWidth, Driver::kHeight);
    int dust_pixels = 0;
    for (int y = std::max(0, feet.y - reach); y < std::min(Driver::kHeight, feet.y + reach); ++y) {
        for (int x = std::max(0, feet.x - reach); x < std::min(Driver::kWidth, feet.x + reach); ++x) {
            const Color a = with_dust[static_cast<std::size_t>(y) * Driver::kWidth + static_cast<std::size_t>(x)];
            const Color b = driver.pixel(x, y);
            dust_pixels += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60 ? 1 : 0;
        }
    }
    EXPECT_GT(dust_pixels, 1000) << "the dust hardly shows at the player's feet";

    // A third of a second after the landing all of it is gone.
    driver.run(20 - half_life_frames - 1);
    EXPECT_EQ(liveParticles(), 0);
}

TEST(GameScene, FramesAllocateNothing)
{
    Driver driver(gameHooks());
    // Particles alive and moving, the camera gliding and shaking: every path
    // runs. The first frames warm up the software GL driver, which allocates
    // (through operator new) while it compiles the pipelines it meets.
    const auto busy_frames = [&driver](int frames) {
        for (int i = 0; i < 200; ++i) {
            particle_system::spawn({-6.0, 0.5, 0.0}, {0.01 * i, 2.0, -0.005 * i}, -9.0f, 0.5, WHITE);
        }
        camera_animator::switchToGameplay();
        camera_animator::shake();
        driver.run(frames);
    };
    busy_frames(40);

    const test::AllocationCount count;
    busy_frames(20);
    EXPECT_EQ(count.allocations(), 0u);
}

}  // namespace
}  // namespace tarvok
