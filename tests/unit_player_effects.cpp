// What the player hands to the particle system, the camera and the sound
// effects: the three bursts particle by particle (draws replayed on a copy of
// the generator), a full particle array, the camera shake of a hit, and the
// footsteps with their team's side.
#include "camera_animator.h"
#include "entity.h"
#include "game.h"
#include "input_manager.h"
#include "math.h"
#include "particle_system.h"
#include "player.h"
#include "random.h"
#include "support/raylib_spy.h"
#include "team.h"

#include "raylib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace tarvok {
namespace {

// Checks the particle bursts, camera shake and footsteps that Player produces by replaying its
// random draws. Each burst test copies the shared generator random::prng and repeats the burst's
// draws on the copy in the same order to build the expected particles. It then compares the array
// slot by slot and requires the real generator to end exactly where the copy did. The fixture
// seeds the generator, clears the particle array and the shake, and places the body and velocity
// that every expected value starts from. The update-driven tests advance by kDt (1/64 s), and the
// footstep test reads each step as one extra draw.
constexpr double kDt = 1.0 / 64.0;
// Turns the whole degrees drawn by the generator into radians, in double so the expected angles
// below are computed in double precision.
const double kDegToRad = static_cast<double>(DEG2RAD);

// One particle as the test predicts it; lifetime, colour and gravity are shared by a whole burst,
// so expectSpawned takes them separately.
struct Expected {
    math::v3 position;
    math::v3 velocity;
};

// Compares all four channels, since raylib's Color is a plain C struct with no equality operator.
bool sameColor(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class PlayerEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With sound effects off, footsteps make no draw on the generator, so the burst tests see
        // only the particle draws.
        game::settings.enable_sound_effects = false;
        input_manager::players_joined = {true, true};
        // Every record starts dead, so a burst fills slots from index 0 onward, which is the order
        // expectSpawned checks.
        particle_system::particles.fill(particle_system::Particle{});
        // A fixed seed gives the same draws on every run; the tests only need the copy to match
        // the real generator, not any particular values.
        random::prng.seed(0xfeed);
        camera_animator::shaking = false;
        // A nonzero start lets the hit test see hit() reset the shake time to 0.0.
        camera_animator::current_shake_time = 0.1;
        // The burst formulas below start from these values: position (-6, 0, 1) and velocity (4,
        // -7.5, -2); disable_input keeps any controller from being read.
        body.position = math::v3::init(-6.0, 0.0, 1.0);
        player.entity = &body;
        player.disable_input = true;
        player.velocity = math::v3::init(4.0, -7.5, -2.0);
    }

    // The first `count` records hold exactly these particles, and no other record is alive.
    void expectSpawned(const std::vector<Expected>& expected, double lifetime, Color color)
    {
        // Counting alive records over the whole array catches stray particles beyond the expected
        // prefix as well as missing ones.
        std::size_t alive = 0;
        for (const particle_system::Particle& p : particle_system::particles) alive += p.alive ? 1 : 0;
        EXPECT_EQ(alive, expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const particle_system::Particle& p = particle_system::particles[i];
            // ASSERT leaves expectSpawned at the first dead record, since the remaining fields of
            // that record would mean nothing.
            ASSERT_TRUE(p.alive);
            EXPECT_DOUBLE_EQ(p.position.x, expected[i].position.x);
            EXPECT_DOUBLE_EQ(p.position.y, expected[i].position.y);
            EXPECT_DOUBLE_EQ(p.position.z, expected[i].position.z);
            EXPECT_DOUBLE_EQ(p.velocity.x, expected[i].velocity.x);
            EXPECT_DOUBLE_EQ(p.velocity.y, expected[i].velocity.y);
            EXPECT_DOUBLE_EQ(p.velocity.z, expected[i].velocity.z);
            // All three bursts share this gravity.
            EXPECT_EQ(p.gravity, -25.0f);
            EXPECT_EQ(p.lifetime, lifetime);
            EXPECT_EQ(p.current_lifetime, 0.0);
            EXPECT_TRUE(sameColor(p.color, color));
        }
    }

    entity::Entity body;
    player::Player player;
};

TEST_F(PlayerEffectsTest, LandingBurst)
{
    // Three draws per particle: angle, vertical factor k and spread fraction u. With k from 40 to
    // 60, the upward speed is 0.40 to 0.60 times 7.5, that is 3.0 to 4.5. The outward spread h is
    // at most 7.5 / 3 = 2.5, added to the player's (4, -2). Positions sit on a ring of radius 0.2,
    // 0.3 below the body.
    random::Xoshiro256pp g = random::prng;
    const double x = -6.0, y = 0.0, z = 1.0, vx = 4.0, vy = -7.5, vz = -2.0;
    std::vector<Expected> expected;
    for (int i = 0; i < 250; ++i) {
        const double a = g.intRangeAtMost<int>(0, 360) * kDegToRad;
        const int k = g.intRangeAtMost<int>(40, 60);
        const double u = g.float64();
        const double h = u * std::abs(vy) / 3.0;
        expected.push_back({{x + 0.2 * std::cos(a), y - 0.3, z + 0.2 * std::sin(a)},
                            {std::cos(a) * h + vx, k / 100.0 * std::abs(vy), std::sin(a) * h + vz}});
    }
    player.spawnLandParticles();
    expectSpawned(expected, 0.3, RED);
    // Equal generators prove the burst makes exactly these draws and no more.
    EXPECT_EQ(random::prng, g);
}

TEST_F(PlayerEffectsTest, RunningDust)
{
    // Six draws per dust particle. The direction a1 lies within 0 to 90 degrees, and the player's
    // motion is subtracted at a fifth: x gets -0.8 and z gets +0.4. Upward speed k / 10 runs from
    // 0 to 1.0. Positions are scattered up to 0.35 from the body in x and z separately.
    random::Xoshiro256pp g = random::prng;
    const double x = -6.0, y = 0.0, z = 1.0, vx = 4.0, vz = -2.0;
    std::vector<Expected> expected;
    for (int i = 0; i < 50; ++i) {
        const double a1 = g.intRangeAtMost<int>(0, 90) * kDegToRad;
        const double a2 = g.intRangeAtMost<int>(0, 360) * kDegToRad;
        const int k = g.intRangeAtMost<int>(0, 10);
        const double h = g.float64();
        const double ux = g.float64();
        const double uz = g.float64();
        expected.push_back({{x + std::cos(a2) * ux * 0.35, y - 0.3, z + std::sin(a2) * uz * 0.35},
                            {std::cos(a1) * h - vx / 5.0, k / 10.0, std::sin(a1) * h - vz / 5.0}});
    }
    player.spawnRunParticles();
    expectSpawned(expected, 0.25, GREEN);
    EXPECT_EQ(random::prng, g);
}

TEST_F(PlayerEffectsTest, HitBurst)
{
    // Unlike the landing burst, the hit burst ignores the fall speed. The vertical speed k / 10
    // spans -10 to 10, and the outward spread is at most 5.
    random::Xoshiro256pp g = random::prng;
    const double x = -6.0, y = 0.0, z = 1.0, vx = 4.0, vz = -2.0;
    std::vector<Expected> expected;
    for (int i = 0; i < 250; ++i) {
        const double a = g.intRangeAtMost<int>(0, 360) * kDegToRad;
        const int k = g.intRangeAtMost<int>(-100, 100);
        const double u = g.float64();
        const double h = u * 5.0;
        expected.push_back({{x + 0.2 * std::cos(a), y - 0.3, z + 0.2 * std::sin(a)},
                            {std::cos(a) * h + vx, k / 10.0, std::sin(a) * h + vz}});
    }
    player.spawnHitParticles();
    expectSpawned(expected, 0.5, RED);
    EXPECT_EQ(random::prng, g);
}

TEST_F(PlayerEffectsTest, AFullParticleArrayThinsTheBurstButTheDrawsAreStillMade)
{
    struct Case {
        std::size_t free_slots;
        std::size_t spawned;
    };
    // With no free slot nothing spawns; with 100 free, only 100 of the 250 spawn; with 1000 free,
    // more than a burst needs, all 250 spawn. free_slots must not exceed max_particles, or the
    // size_t subtraction below wraps.
    const Case cases[] = {{0, 0}, {100, 100}, {1000, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free_slots);
        particle_system::particles.fill(particle_system::Particle{});
        for (std::size_t i = 0; i < particle_system::max_particles - c.free_slots; ++i)
            particle_system::particles[i].alive = true;
        // The replay always covers 250 particles: draws are made even for particles that find no
        // slot, so the generator stays in step however full the array is.
        random::Xoshiro256pp g = random::prng;
        for (int i = 0; i < 250; ++i) {
            g.intRangeAtMost<int>(0, 360);
            g.intRangeAtMost<int>(-100, 100);
            g.float64();
        }
        // Three lives and no current contact make hit(true) a fresh hit that costs a life and
        // throws the hit burst.
        player.lives = 3;
        player.hit_state = false;
        player.hit(true);
        std::size_t alive = 0;
        for (const particle_system::Particle& p : particle_system::particles) alive += p.alive ? 1 : 0;
        EXPECT_EQ(alive, particle_system::max_particles - c.free_slots + c.spawned);
        EXPECT_EQ(random::prng, g);
        EXPECT_EQ(player.lives, 2) << "a thin burst changes nothing else";
    }
}

TEST_F(PlayerEffectsTest, ALifeLostShakesTheCameraAndAStayingBeamDoesNot)
{
    // The first contact starts the shake and rewinds its timer from the fixture's 0.1.
    player.hit(true);
    EXPECT_TRUE(camera_animator::shaking);
    EXPECT_EQ(camera_animator::current_shake_time, 0.0);

    // Clearing the flag makes any new shake from the next call visible.
    camera_animator::shaking = false;
    // hit(true) again without hit(false) in between counts as the same contact, so no life is lost
    // and nothing shakes.
    player.hit(true);  // same contact
    EXPECT_FALSE(camera_animator::shaking);

    player.lives = 0;
    // hit(false) ends the contact; with no lives left, the new contact that follows still does not
    // shake.
    player.hit(false);
    player.hit(true);  // dead
    EXPECT_FALSE(camera_animator::shaking);
}

TEST_F(PlayerEffectsTest, LandingThrowsItsBurstWithTheImpactSpeed)
{
    // Starting at 0.05 and falling at 8 lands in one update of 1/64 s.
    body.position.y = 0.05;
    player.is_grounded = false;
    player.velocity = math::v3::init(0.0, -8.0, 0.0);
    player.update(kDt);
    ASSERT_TRUE(player.is_grounded);
    // Gravity adds 25 / 64 = 0.390625 before the landing, giving an impact of 8.390625. Upward
    // speeds therefore lie in 3.35625 to 5.034375, and the horizontal spread is at most 2.796875.
    // The 1e-12 margins absorb rounding.
    const double impact = 8.0 + 25.0 * kDt;
    std::size_t landing = 0;
    for (const particle_system::Particle& p : particle_system::particles) {
        if (!p.alive) continue;
        ++landing;
        EXPECT_TRUE(sameColor(p.color, RED));
        EXPECT_EQ(p.lifetime, 0.3);
        EXPECT_EQ(p.position.y, -0.3);  // from the floor, where the landing put the entity
        EXPECT_GE(p.velocity.y, 0.4 * impact - 1e-12);
        EXPECT_LE(p.velocity.y, 0.6 * impact + 1e-12);
        EXPECT_LE(std::hypot(p.velocity.x, p.velocity.z), impact / 3.0 + 1e-12);
    }
    EXPECT_EQ(landing, 250u);
}

TEST_F(PlayerEffectsTest, RunningThrowsDustOnItsFirstFrame)
{
    // A grounded player moving along z starts running, and that first running frame throws one
    // dust burst of 50.
    player.velocity = math::v3::init(0.0, 0.0, 1.0);
    player.update(kDt);
    ASSERT_TRUE(player.running);
    std::size_t dust = 0;
    for (const particle_system::Particle& p : particle_system::particles) {
        if (!p.alive) continue;
        ++dust;
        EXPECT_TRUE(sameColor(p.color, GREEN));
        EXPECT_EQ(p.lifetime, 0.25);
    }
    EXPECT_EQ(dust, 50u);
}

TEST_F(PlayerEffectsTest, StepsSoundAtTakeOffLandingAndOnTheRunningCadenceFromTheTeamsSide)
{
    // With the effects on, every footstep draws its wave (one of eight) from the
    // generator; no sound device is open here, so nothing is heard.
    game::settings.enable_sound_effects = true;
    // A footstep is one draw among eight waves; its value is discarded because only the
    // generator's advance is compared.
    auto step = [](random::Xoshiro256pp& g) { g.intRangeLessThan<std::size_t>(0, 8); };
    // Replays the landing burst's draws so the landing frame's expected state can be reached
    // before its step.
    auto landingBurst = [](random::Xoshiro256pp& g) {
        for (int i = 0; i < 250; ++i) {
            g.intRangeAtMost<int>(0, 360);
            g.intRangeAtMost<int>(40, 60);
            g.float64();
        }
    };

    for (const team::Team team : {team::Team::blue, team::Team::red}) {
        SCOPED_TRACE(team == team::Team::red ? "red" : "blue");
        particle_system::particles.fill(particle_system::Particle{});
        // Resetting the whole record gives each team a fresh player; the entity and input lock
        // must be set again afterwards.
        player = {};
        player.team = team;
        player.entity = &body;
        player.disable_input = true;
        body.position = math::v3::init(team == team::Team::red ? 6.0 : -6.0, 0.0, 1.0);
        // Clears the step sound flags recorded for the previous team.
        test::spy::reset();

        random::Xoshiro256pp g = random::prng;
        // forceJump and one update take off, which must make exactly one step draw.
        player.forceJump();
        player.update(kDt);
        step(g);
        EXPECT_EQ(random::prng, g) << "take-off";

        // Each flight frame must leave the generator untouched. The landing frame breaks out
        // before that check, because it draws the burst first and then the step.
        while (true) {
            g = random::prng;
            player.update(kDt);
            if (player.is_grounded) break;
            EXPECT_EQ(random::prng, g) << "silent in flight";
        }
        landingBurst(g);
        step(g);
        EXPECT_EQ(random::prng, g) << "landing";

        // Running with the step timer at 0: a step now, then one each time the
        // timer has passed 0.25 s (16 frames of 1/64 s).
        player.velocity = math::v3::init(0.0, 0.0, -1.0);
        int steps = 0;
        // 33 frames cover steps at frames 0, 16 and 32. Dust is predicted from the run timer
        // before the update and its draws are replayed first; any draw left over must be exactly
        // one step.
        for (int frame = 0; frame < 33; ++frame) {
            g = random::prng;
            const bool dust = player.time_since_run_particles <= 0.01;
            player.update(kDt);
            if (dust) {
                for (int i = 0; i < 50; ++i) {
                    g.intRangeAtMost<int>(0, 90);
                    g.intRangeAtMost<int>(0, 360);
                    g.intRangeAtMost<int>(0, 10);
                    for (int k = 0; k < 3; ++k) g.float64();
                }
            }
            if (!(random::prng == g)) {
                step(g);
                EXPECT_EQ(random::prng, g) << frame;
                EXPECT_TRUE(frame == 0 || frame == 16 || frame == 32) << frame;
                ++steps;
            }
        }
        // Three running steps, no more, in the 33 frames.
        EXPECT_EQ(steps, 3);

        // Take-off, landing and three running steps, all from the team's side:
        // red's flag is true (right speaker), blue's false (left).
        EXPECT_EQ(test::spy::stepSoundFlags(), std::vector<bool>(5, team == team::Team::red));
    }
}

}  // namespace
}  // namespace tarvok
