// The view camera's glide between the menu and play views and its shake,
// with the exact end rules of both.
#include "camera_animator.h"

#include "random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tarvok::camera_animator {
namespace {

class CameraAnimator : public ::testing::Test {
protected:
    // The animator's state lives at namespace level and outlives each test, so every field is
    // reset before init(). The fixed seed makes the shake offsets repeat.
    void SetUp() override
    {
        random::prng.seed(0x5eed);
        current_position = main_menu_position;
        previous_position = target_position = math::v3::zero();
        animate = shaking = false;
        current_animation_time = current_shake_time = 0.0;
        init();
    }

    // Runs updates until the running glide has ended.
    void finishGlide()
    {
        // Capped at 100 sixtieths; a glide still running after that fails the test.
        for (int i = 0; i < 100 && animate; ++i) update(1.0 / 60.0);
        ASSERT_FALSE(animate);
    }

    // Checks the double position within the tolerance, while the camera record must hold the exact
    // float cast.
    static void expectPlaced(math::v3 expected, double tolerance = 1e-9)
    {
        EXPECT_NEAR(current_position.x, expected.x, tolerance);
        EXPECT_NEAR(current_position.y, expected.y, tolerance);
        EXPECT_NEAR(current_position.z, expected.z, tolerance);
        // The camera record always holds the single-precision copy.
        EXPECT_EQ(camera.transform.position.x, static_cast<float>(current_position.x));
        EXPECT_EQ(camera.transform.position.y, static_cast<float>(current_position.y));
        EXPECT_EQ(camera.transform.position.z, static_cast<float>(current_position.z));
    }
};

TEST_F(CameraAnimator, StartsAtTheMenuViewWithTheFixedLens)
{
    // Menu view (−6, 2.2, 1.4), perspective projection, a 60° field of view, 0.01–100 clip planes
    // and a 16:9 aspect.
    EXPECT_EQ(camera.transform.position.x, -6.0f);
    EXPECT_EQ(camera.transform.position.y, 2.2f);
    EXPECT_EQ(camera.transform.position.z, 1.4f);
    EXPECT_FALSE(camera.orthographic);
    EXPECT_EQ(camera.fov, 60.0f);
    EXPECT_EQ(camera.nearClip, 0.01f);
    EXPECT_EQ(camera.farClip, 100.0f);
    EXPECT_EQ(camera.aspect, 16.0 / 9.0);
}

// At 1/60 s per update the glide clock reaches t = i/9 after i updates, so a glide lasts 0.15 s,
// eased as 1 − (1 − t)². The update that reaches or passes t = 1 still leaves animate set; the
// next one snaps exactly onto the target and stops. At dt 0.1, t = 4/3 gives 1 − (1/3)² = 8/9
// again, because the curve bends back past its end.
TEST_F(CameraAnimator, GlideTableForTheFrameTimesThatMatter)
{
    struct Step {
        double eased;      // expected eased factor after this update; < 0: exactly on target, glide over
        bool still_animating;
    };
    struct Case {
        double dt;
        std::vector<Step> steps;
    };
    // 1 − (8/9)² = 1 − 64/81.
    const double first_sixtieth = 17.0 / 81.0;  // t = 1/9
    const Case cases[] = {
        {1.0 / 60.0,
         {{first_sixtieth, true}, {1 - std::pow(1 - 2.0 / 9, 2), true}, {1 - std::pow(1 - 3.0 / 9, 2), true},
          {1 - std::pow(1 - 4.0 / 9, 2), true}, {1 - std::pow(1 - 5.0 / 9, 2), true},
          {1 - std::pow(1 - 6.0 / 9, 2), true}, {1 - std::pow(1 - 7.0 / 9, 2), true},
          {1 - std::pow(1 - 8.0 / 9, 2), true}, {1.0, true}, {-1.0, false}}},
        {0.15, {{1.0, true}, {-1.0, false}}},
        {0.1, {{8.0 / 9.0, true}, {8.0 / 9.0, true}, {-1.0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        SetUp();
        switchToGameplay();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i + 1);
            update(c.dt);
            const Step& step = c.steps[i];
            EXPECT_EQ(animate, step.still_animating);
            // A negative eased value marks the snapping update, which is checked with zero
            // tolerance.
            if (step.eased < 0.0) {
                EXPECT_EQ(current_position, gameplay_position);
                expectPlaced(gameplay_position, 0.0);
            } else {
                expectPlaced(main_menu_position.lerp(gameplay_position, step.eased), 1e-9);
            }
        }
    }
}

TEST_F(CameraAnimator, FirstSixtiethOfAGlideLandsWhereExpected)
{
    switchToGameplay();
    update(1.0 / 60.0);
    // This is the menu-to-gameplay lerp at 17/81.
    expectPlaced({-4.740740740740741, 4.151851851851852, 3.519753086419753}, 1e-9);  // about (-4.741, 4.152, 3.520)
}

TEST_F(CameraAnimator, ShakeStaysWithinItsRadiusAndEndsExactlyOnTarget)
{
    switchToGameplay();
    finishGlide();
    shake();

    int updates = 0;
    bool moved = false;
    // The loop stops at the update that ends the shake, so the bounds are checked only on shaken
    // frames.
    while (shaking && updates < 100) {
        update(0.05);
        ++updates;
        if (!shaking) break;
        // The shake offsets x and y by at most shake_strength and leaves z alone.
        EXPECT_LE(std::abs(current_position.x - gameplay_position.x), shake_strength);
        EXPECT_LE(std::abs(current_position.y - gameplay_position.y), shake_strength);
        EXPECT_EQ(current_position.z, gameplay_position.z);
        moved = moved || !(current_position == gameplay_position);
    }
    EXPECT_TRUE(moved);
    // Five updates of 0.05 bring the clock to 0.25; the sixth ends the shake.
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(current_shake_time, 0.0);
    expectPlaced(gameplay_position, 0.0);
}

TEST_F(CameraAnimator, HitDuringAShakeRestartsItsClock)
{
    switchToGameplay();
    finishGlide();
    shake();
    update(0.2);
    shake();
    EXPECT_EQ(current_shake_time, 0.0);
    update(0.2);
    EXPECT_TRUE(shaking);  // 0.2 after the second hit, not 0.4 after the first
}

TEST_F(CameraAnimator, GlideEndingDuringAShakeShowsTheTargetForOneFrame)
{
    switchToGameplay();
    update(0.1);
    shake();
    update(0.1);  // glide t = 4/3, the shake then replaces the eased position
    EXPECT_TRUE(animate);
    EXPECT_EQ(current_position.z, gameplay_position.z);
    update(0.01);  // glide clock past its end: exact target, shake skipped
    EXPECT_FALSE(animate);
    EXPECT_EQ(current_position, gameplay_position);
    // The shake clock stays at 0.1, so the snapping update did not advance it.
    EXPECT_NEAR(current_shake_time, 0.1, 1e-12);
    update(0.01);  // shaken again
    EXPECT_NEAR(current_shake_time, 0.11, 1e-12);
    EXPECT_FALSE(current_position == gameplay_position);
}

TEST_F(CameraAnimator, SwitchWhileShakenStartsFromTheShakenPosition)
{
    switchToGameplay();
    finishGlide();
    shake();
    update(1.0 / 60.0);
    const math::v3 shaken = current_position;
    ASSERT_FALSE(shaken == gameplay_position);

    switchToMainMenu();
    // The new glide starts from the shaken position, not from the gameplay one.
    EXPECT_EQ(previous_position, shaken);
    EXPECT_EQ(target_position, main_menu_position);
    EXPECT_TRUE(shaking);  // the shake is left alone
}

TEST_F(CameraAnimator, EnteringTheMenuAtTheMenuViewLeavesTheCameraInPlace)
{
    switchToMainMenu();
    // Twelve sixtieths outlast the 0.15 s glide; the position stays exactly at the menu view on
    // every frame.
    for (int i = 0; i < 12; ++i) {
        update(1.0 / 60.0);
        expectPlaced(main_menu_position, 0.0);
    }
    EXPECT_FALSE(animate);
}

}  // namespace
}  // namespace tarvok::camera_animator
