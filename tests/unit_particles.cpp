// Particle steps (gravity, floor, lifetime), fade, the fixed pool and the
// farthest-first ordering that every draw leaves behind.
#include "particle_system.h"

#include "camera_animator.h"
#include "graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include "raymath.h"

#include <cstring>
#include <limits>
#include <vector>

namespace tarvok::particle_system {
namespace {

// The colour's own alpha of 77 plays no part in the fade; the fade test still expects 255 at age
// 0.
constexpr Color dust{200, 180, 150, 77};

class Particles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pool is a global array, so each test starts from default records. The camera is set
        // because the draw-order helpers below measure from its position.
        particles.fill(Particle{});
        camera_animator::camera = graphics::InitCamera({0.0f, 11.5f, 11.5f}, {-45.0f, 0.0f, 0.0f}, 60.0f, 0.01f,
                                                       100.0f, 16.0 / 9.0, false);
    }

    // Counts records whose alive flag is set.
    static std::size_t aliveCount()
    {
        std::size_t n = 0;
        for (const Particle& p : particles) n += p.alive ? 1 : 0;
        return n;
    }

    static double distanceSqr(const Particle& p)
    {
        // Squared distance from the camera in single precision, used to check the order that
        // sortByDistance leaves.
        return Vector3DistanceSqr(camera_animator::camera.transform.position, p.position.toRaylib());
    }
};

TEST_F(Particles, StepAppliesGravityThenMovesWithTheNewVelocity)
{
    // The arguments are position, velocity, gravity, lifetime and colour. With dt 0.1, velocity y
    // becomes 0 + (-10)(0.1) = -1 first. Position y then moves by -1 × 0.1 to 1.9, which shows
    // that gravity is applied before the move.
    spawn({1.0, 2.0, 3.0}, {1.0, 0.0, -2.0}, -10.0f, 5.0, dust);
    update(0.1);
    const Particle& p = particles[0];
    EXPECT_DOUBLE_EQ(p.velocity.y, -1.0);
    EXPECT_DOUBLE_EQ(p.position.x, 1.1);
    EXPECT_DOUBLE_EQ(p.position.y, 2.0 - 0.1);
    EXPECT_DOUBLE_EQ(p.position.z, 3.0 - 0.2);
    EXPECT_DOUBLE_EQ(p.current_lifetime, 0.1);
}

TEST_F(Particles, FloorStopsTheFallButNotTheSlide)
{
    // Starting at 0.2 and falling at -3, the particle reaches the 0.05 floor within the 30 frames
    // but keeps its x velocity of 2.
    spawn({0.0, 0.2, 0.0}, {2.0, -3.0, 0.0}, -25.0f, 10.0, dust);
    double previous_x = 0.0;
    for (int i = 0; i < 30; ++i) {
        update(1.0 / 60.0);
        const Particle& p = particles[0];
        EXPECT_GE(p.position.y, 0.05);
        EXPECT_GT(p.position.x, previous_x);  // still sliding along x
        previous_x = p.position.x;
    }
    EXPECT_EQ(particles[0].position.y, 0.05);
    // The bound is the y velocity after 29 frames, -3 - 25 × 29/60 ≈ -15.08. After 30 frames the
    // velocity is lower still, so the floor clamps the position only and leaves the velocity
    // alone.
    EXPECT_LT(particles[0].velocity.y, -3.0 - 25.0 * 29.0 / 60.0);  // keeps growing downward
}

TEST_F(Particles, ParticleSpawnedBelowTheFloorIsLiftedByItsFirstStep)
{
    // Spawning does not clamp the height; only an update does.
    spawn({0.0, -0.3, 0.0}, {}, 0.0f, 1.0, dust);
    EXPECT_EQ(particles[0].position.y, -0.3);
    update(0.01);
    EXPECT_EQ(particles[0].position.y, 0.05);
}

TEST_F(Particles, LifetimeEndsOnlyWhenTheAgeExceedsIt)
{
    // Two steps of 0.25 sum to exactly 0.5 in binary, so the age equals the lifetime.
    spawn({}, {}, 0.0f, 0.5, dust);
    update(0.25);
    update(0.25);
    ASSERT_EQ(particles[0].current_lifetime, 0.5);
    EXPECT_TRUE(particles[0].alive);  // age == lifetime: still alive, drawn with alpha 0
    EXPECT_EQ(ColorAlpha(dust, fade(particles[0])).a, 0);
    // The particle dies only once its age is strictly greater than its lifetime; a step of 1e-9
    // tips it over.
    update(1e-9);
    EXPECT_FALSE(particles[0].alive);
}

TEST_F(Particles, FadeIsLinearAndIgnoresTheColoursOwnAlpha)
{
    struct Case {
        double age;
        double lifetime;
        unsigned char alpha;
    };
    // The alpha falls linearly from 255 to 0. At half life, 0.5 × 255 = 127.5, which raylib's
    // ColorAlpha truncates to 127. Ages past the lifetime, and a zero lifetime, both give 0.
    const Case cases[] = {
        {0.0, 0.5, 255}, {0.25, 0.5, 127}, {0.5, 0.5, 0}, {0.6, 0.5, 0}, {0.0, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        Particle p;
        p.current_lifetime = c.age;
        p.lifetime = c.lifetime;
        EXPECT_EQ(ColorAlpha(dust, fade(p)).a, c.alpha);
    }
}

TEST_F(Particles, FullPoolDropsSpawnsAndReusesTheFirstDeadRecordInCurrentOrder)
{
    // Fills every slot, each with a distinct x, so any overwrite would show.
    for (std::size_t i = 0; i < max_particles; ++i) {
        spawn({static_cast<double>(i) * 0.01, 1.0, 0.0}, {}, 0.0f, 10.0, dust);
    }
    ASSERT_EQ(aliveCount(), max_particles);
    const auto before = particles;
    // With no dead record the spawn is dropped: every record keeps its position and colour, and
    // none turns red.
    spawn({99.0, 99.0, 99.0}, {}, 0.0f, 10.0, RED);
    for (std::size_t i = 0; i < max_particles; ++i) {
        ASSERT_TRUE(particles[i].alive);
        ASSERT_EQ(particles[i].position, before[i].position);
        ASSERT_EQ(particles[i].color.r, before[i].color.r);
    }

    // Sort, then let one record die: the next spawn takes exactly that record.
    sortByDistance();
    // With lifetime 0, the next update's age of 0.01 exceeds it and kills this record only.
    particles[417].lifetime = 0.0;
    update(0.01);
    ASSERT_EQ(aliveCount(), max_particles - 1);
    ASSERT_FALSE(particles[417].alive);
    // The spawn takes the first dead record in array order, which after the sort is index 417.
    spawn({5.0, 5.0, 5.0}, {}, 0.0f, 1.0, RED);
    EXPECT_TRUE(particles[417].alive);
    EXPECT_EQ(particles[417].position, (math::v3{5.0, 5.0, 5.0}));
    // The reused record's age is reset as well as its position.
    EXPECT_EQ(particles[417].current_lifetime, 0.0);
}

TEST_F(Particles, SortPutsFartherRecordsFirstDeadOnesIncluded)
{
    spawn({0.0, 0.05, 5.0}, {}, 0.0f, 1.0, dust);
    spawn({0.0, 0.05, -5.0}, {}, 0.0f, 1.0, dust);
    // A spread of dead records at their last positions.
    for (std::size_t i = 2; i < max_particles; ++i) {
        // Dead records keep their last positions and are sorted along with the live ones.
        particles[i].position = {std::sin(i * 1.7) * 8.0, std::cos(i * 0.3) * 3.0, std::sin(i * 0.11) * 9.0};
    }
    sortByDistance();

    for (std::size_t i = 1; i < max_particles; ++i) {
        // The squared distance must not increase along the array, so the farthest record comes
        // first.
        ASSERT_GE(distanceSqr(particles[i - 1]), distanceSqr(particles[i])) << "at index " << i;
    }
    // Of the two live particles, the one behind (z = -5) comes first.
    std::vector<double> live_z;
    for (const Particle& p : particles) {
        if (p.alive) live_z.push_back(p.position.z);
    }
    ASSERT_EQ(live_z.size(), 2u);
    // The camera sits at z = 11.5, so the particle at z = -5 (16.5 away in z) is farther than the
    // one at z = 5 (6.5 away).
    EXPECT_EQ(live_z[0], -5.0);
    EXPECT_EQ(live_z[1], 5.0);
}

TEST_F(Particles, CompareZIsFalseForNaN)
{
    Particle near_one;
    Particle broken;
    broken.position = {std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0};
    // With a NaN position, both directions compare false, so the comparator ranks it equal to the
    // other record.
    EXPECT_FALSE(compare_z(broken, near_one));
    EXPECT_FALSE(compare_z(near_one, broken));
    Particle far_one;
    far_one.position = {0.0, 0.0, -50.0};
    // The result is true when the first argument is the farther one, which gives the
    // farthest-first order.
    EXPECT_TRUE(compare_z(far_one, near_one));
    EXPECT_FALSE(compare_z(near_one, far_one));
}

}  // namespace
}  // namespace tarvok::particle_system
