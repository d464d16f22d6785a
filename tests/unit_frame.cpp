/*
 * Tests three window-free helpers: the frame step from frame time and game speed, the window side
 * taken from settings, and the shadow map size for a display scale, including the scales that
 * abort.
 */
#include "game.h"
#include "window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(FrameStep, ScalesByGameSpeedThenCapsAtOneHundredFiftyMilliseconds)
{
    // The cases fit min(frame_time * game_speed, 0.15): 0.2 s at speed 1 and 0.1 s at speed 2 both
    // make 0.2 and are cut to 0.15, while speed 0 stops time.
    const struct { double frame_time, game_speed, dt; } cases[] = {
        {0.2, 1, 0.15}, {0.1, 2, 0.15}, {0.1, 1, 0.1}, {0.1, 0.5, 0.05}, {0.5, 0, 0}, {0.15, 1, 0.15}, {1.0, 0.15, 0.15},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(tarvok::window::frameStep(c.frame_time, c.game_speed), c.dt)
            << c.frame_time << " s at speed " << c.game_speed;
    // Only an upper bound: a NaN speed passes through.
    EXPECT_TRUE(std::isnan(tarvok::window::frameStep(0.016, std::numeric_limits<double>::quiet_NaN())));
}

TEST(WindowedSide, SettingsSideOnlyWhereTheWindowSystemCanTakeIt)
{
    constexpr int max_int = std::numeric_limits<int>::max();
    constexpr int min_int = std::numeric_limits<int>::min();
    // wanted, monitor, built-in -> side
    const struct { int wanted, monitor, built_in, side; } cases[] = {
        {1000, 1920, 1280, 1000},   {1, 1920, 1280, 1},          {1920, 1920, 1280, 1920},
        {0, 1920, 1280, 1280},      {-5, 1080, 720, 720},        {min_int, 1920, 1280, 1280},
        {1921, 1920, 1280, 1280},   {65531, 1920, 1280, 1280},   {max_int, 1080, 720, 720},
        // No monitor known: nothing from the file is trusted.
        {800, 0, 1280, 1280},
        // A monitor smaller than the built-in size: the size the window opened at.
        {1024, 800, 1280, 1280},
    };
    // A wanted side from 1 up to the monitor's side is kept; anything else, or any wish when the
    // monitor is unknown or smaller than the built-in side, gives the built-in side.
    for (const auto& c : cases)
        EXPECT_EQ(tarvok::window::windowedSide(c.wanted, c.monitor, c.built_in), c.side)
            << c.wanted << " on a monitor of " << c.monitor;
}

TEST(ShadowMapSize, GrowsWithTheWholeDpiScale)
{
    // 4096 per whole step of scale, at least one step: 2.5 truncates to 2 for 8192, while 0.75 and
    // 0 still give 4096.
    const struct { float scale; int size; } cases[] = {
        {1.0f, 4096}, {1.25f, 4096}, {1.5f, 4096}, {2.0f, 8192}, {2.5f, 8192}, {3.0f, 12288}, {0.75f, 4096}, {0.0f, 4096},
    };
    for (const auto& c : cases) EXPECT_EQ(tarvok::game::shadowMapSizeForScale(c.scale), c.size) << c.scale;
}

TEST(ShadowMapSizeDeathTest, AnUnusableScaleStopsTheProgram)
{
    EXPECT_DEATH(tarvok::game::shadowMapSizeForScale(std::numeric_limits<float>::quiet_NaN()), "not a number");
    EXPECT_DEATH(tarvok::game::shadowMapSizeForScale(1e9f), "too large");
}
