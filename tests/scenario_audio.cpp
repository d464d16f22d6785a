// The sound effects as heard: raylib plays into a private PulseAudio null sink
// whose output is recorded and measured. The effects here are test tones of
// our own (each step a sine of its own pitch, the click a burst of noise), so
// what was played can be told from the recording.
#include "audio_manager.h"
#include "game.h"
#include "random.h"
#include "state_manager.h"
#include "raylib.h"
#include "support/audio_capture.h"
#include "support/workdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace audio = tarvok::audio_manager;
using tarvok::test::PrivatePulse;
using tarvok::test::Recording;
using tarvok::test::StereoClip;

// ---------------------------------------------------------------- constants

constexpr int kRate = 48000;
constexpr double kToneSeconds = 0.3;
constexpr double kClickSeconds = 0.4;
constexpr float kAmplitude = 0.5f;
// Step n (1..8) is a sine of 400 + 100 n Hz; the echo click and the pause sound have their own pitches.
constexpr double stepFrequency(std::size_t step_index) { return 500.0 + 100.0 * static_cast<double>(step_index); }
constexpr double kEchoFrequency = 2000.0;
constexpr double kPauseFrequency = 3000.0;
// Time for a sound to pass through the mixer and the sink into the recording.
constexpr auto kSettle = std::chrono::milliseconds(900);

// raylib's pan law (a sine approximation) for a weight w of one side.
double panGain(double w) { return 0.5 * w * (3.0 - w * w); }

// ---------------------------------------------------------------- wave files

std::vector<std::int16_t> toPcm(const std::vector<float>& samples)
{
    std::vector<std::int16_t> pcm;
    for (float s : samples) pcm.push_back(static_cast<std::int16_t>(std::lround(s * 32767.0f)));
    return pcm;
}

void writeWave(const std::filesystem::path& path, const std::vector<float>& samples)
{
    std::vector<std::int16_t> pcm = toPcm(samples);
    Wave wave{};
    wave.frameCount = static_cast<unsigned int>(pcm.size());
    wave.sampleRate = kRate;
    wave.sampleSize = 16;
    wave.channels = 1;
    wave.data = pcm.data();
    ASSERT_TRUE(ExportWave(wave, path.c_str())) << path;
}

std::vector<float> sine(double frequency, double seconds)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = kAmplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / kRate));
    return samples;
}

// White noise: two overlapping copies are uncorrelated, so their energies add.
std::vector<float> noise(double seconds)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    std::uint32_t state = 12345;
    for (float& s : samples) {
        state = state * 1664525u + 1013904223u;
        s = kAmplitude * (static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f);
    }
    return samples;
}

// ---------------------------------------------------------------- fixture

class Audio : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvok-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        previous_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        SetTraceLogLevel(LOG_ERROR);
        std::filesystem::create_directories("assets/audio");
        for (std::size_t i = 0; i < 8; ++i)
            writeWave("assets/audio/step-" + std::to_string(i + 1) + ".wav", sine(stepFrequency(i), kToneSeconds));
        writeWave("assets/audio/click.wav", noise(kClickSeconds));
        writeWave("assets/audio/click_echo.wav", sine(kEchoFrequency, kToneSeconds));
        writeWave("assets/audio/pause.wav", sine(kPauseFrequency, kToneSeconds));

        tarvok::game::settings = {};
        tarvok::random::prng.seed(20261214);
    }

    // Opens the device on the private server and loads the effects from the
    // working directory (after a test has changed the files, if it wants to).
    void start()
    {
        pulse_ = std::make_unique<PrivatePulse>();
        InitAudioDevice();
        ASSERT_TRUE(IsAudioDeviceReady());
        audio::init();
    }

    void TearDown() override
    {
        if (pulse_) {
            audio::deinit();
            CloseAudioDevice();
            pulse_.reset();
        }
        std::filesystem::current_path(previous_dir_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    template <class Play>
    StereoClip record(Play play)
    {
        Recording recording;
        play();
        std::this_thread::sleep_for(kSettle);
        StereoClip clip = recording.stop();
        std::printf("recorded %.2f s\n", static_cast<double>(clip.frames()) / clip.sample_rate);
        return clip;
    }

    std::filesystem::path dir_;
    std::filesystem::path previous_dir_;
    std::unique_ptr<PrivatePulse> pulse_;
};

// ---------------------------------------------------------------- tests

TEST_F(Audio, EachTeamsStepsComeFromItsOwnSideAtTheOldStrength)
{
    start();
    // Team blue (false) is on the left of the screen, team red (true) on the right.
    for (const bool left_player : {false, true}) {
        tarvok::random::Xoshiro256pp expected = tarvok::random::prng;
        const std::size_t step = expected.intRangeLessThan<std::size_t>(0, 8);

        const StereoClip clip = record([&] { audio::playStepSound(left_player); });

        // Exactly one draw, and the wave it chose is the one heard. A second
        // wave, or the wrong one, would read as loud as the chosen one; a stall
        // in the stream on a busy machine spreads a few percent of a tone into
        // its neighbours' pitches.
        EXPECT_EQ(tarvok::random::prng, expected) << "left_player " << left_player;
        const double heard = clip.toneAmplitude(stepFrequency(step));
        for (std::size_t other = 0; other < 8; ++other)
            if (other != step) {
                EXPECT_LT(clip.toneAmplitude(stepFrequency(other)), heard / 5) << other;
            }

        // raylib 4.5 weighted the left speaker with pan 0.8 for blue: the same gains now.
        const double loud = panGain(0.8), soft = panGain(0.2);
        const double near_side = left_player ? clip.rmsRight() : clip.rmsLeft();
        const double far_side = left_player ? clip.rmsLeft() : clip.rmsRight();
        std::printf("left_player=%d step=%zu rms left %.5f right %.5f\n", left_player, step + 1, clip.rmsLeft(),
                    clip.rmsRight());
        EXPECT_GT(far_side, 0.0);
        EXPECT_NEAR(near_side / far_side, loud / soft, 0.1 * loud / soft);
        // At volume 0.6: the whole tone, spread over the recording, at the near side's gain.
        const double tone_share = kToneSeconds * kRate / static_cast<double>(clip.frames());
        const double expected_near = kAmplitude * 0.6 * loud / std::sqrt(2.0) * std::sqrt(tone_share);
        EXPECT_NEAR(near_side, expected_near, 0.1 * expected_near);
    }
}

TEST_F(Audio, TwoClicksInQuickSuccessionOverlapInFull)
{
    start();
    const StereoClip one = record([] { audio::playClickSound(false); });
    // The second click starts while the first is still sounding.
    const StereoClip two = record([] {
        audio::playClickSound(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        audio::playClickSound(false);
    });
    std::printf("energy of one click %.2f, of two %.2f\n", one.energy(), two.energy());
    ASSERT_GT(one.energy(), 0.0);
    // Cut short by the second, the first click would leave 1.25 times one click's energy.
    EXPECT_NEAR(two.energy() / one.energy(), 2.0, 0.25);
}

TEST_F(Audio, WithSoundEffectsOffNothingIsHeardAndNothingDrawn)
{
    start();
    tarvok::game::settings.enable_sound_effects = false;
    const tarvok::random::Xoshiro256pp before = tarvok::random::prng;
    const StereoClip clip = record([] {
        audio::playStepSound(false);
        audio::playStepSound(true);
        audio::playClickSound(false);
        audio::playClickSound(true);
        audio::playPauseSound();
    });
    EXPECT_GT(clip.frames(), 0u);
    EXPECT_EQ(clip.peak(), 0.0f);
    EXPECT_EQ(tarvok::random::prng, before);
    EXPECT_EQ(audio::liveSoundCount(), 0u);
}


TEST_F(Audio, ClicksAndThePauseSoundPlayCentredAtFullVolume)
{
    start();
    const StereoClip clip = record([] {
        audio::playClickSound(true);
        audio::playPauseSound();
    });
    const double centre = panGain(0.5);
    const double tone_share = kToneSeconds * kRate / static_cast<double>(clip.frames());
    // Two tones of equal length: each adds half of the recording's power.
    const double expected_rms = kAmplitude * centre / std::sqrt(2.0) * std::sqrt(2.0 * tone_share);
    EXPECT_NEAR(clip.rmsLeft(), expected_rms, 0.1 * expected_rms);
    EXPECT_NEAR(clip.rmsRight(), clip.rmsLeft(), 0.01 * clip.rmsLeft());
    EXPECT_GT(clip.toneAmplitude(kPauseFrequency), 0.5 * clip.toneAmplitude(kEchoFrequency));
}

TEST_F(Audio, AMissingPauseSoundLeavesOnlyThePauseSilent)
{
    std::filesystem::remove("assets/audio/pause.wav");
    start();
    const std::size_t step = tarvok::random::Xoshiro256pp(tarvok::random::prng).intRangeLessThan<std::size_t>(0, 8);
    const StereoClip clip = record([] {
        audio::playStepSound(false);
        audio::playClickSound(true);
        audio::playPauseSound();
    });
    const StereoClip click = record([] { audio::playClickSound(false); });
    const double step_level = clip.toneAmplitude(stepFrequency(step));
    const double echo_level = clip.toneAmplitude(kEchoFrequency);
    const double pause_level = clip.toneAmplitude(kPauseFrequency);
    std::printf("step %.5f echo %.5f pause %.5f click energy %.2f\n", step_level, echo_level, pause_level,
                click.energy());
    EXPECT_GT(step_level, 0.001);
    EXPECT_GT(echo_level, 0.001);
    EXPECT_LT(pause_level, echo_level / 100);
    EXPECT_GT(click.energy(), 1.0);
}

TEST_F(Audio, PausingPlaysThePauseSoundAndResumingExactlyOneEchoClick)
{
    namespace state = tarvok::state_manager;
    start();
    state::current_state = state::GameState::gameplay;
    const StereoClip clip = record([] {
        state::switchState(state::GameState::pause);
        EXPECT_EQ(audio::liveSoundCount(), 1u);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        state::switchState(state::GameState::gameplay);
        EXPECT_EQ(audio::liveSoundCount(), 2u);
    });
    EXPECT_GT(clip.toneAmplitude(kPauseFrequency), 0.01);
    EXPECT_GT(clip.toneAmplitude(kEchoFrequency), 0.01);
    // Nothing but those two: together they hold all of the recording's power.
    const double tone_share = kToneSeconds * kRate / static_cast<double>(clip.frames());
    const double expected_rms = kAmplitude * panGain(0.5) / std::sqrt(2.0) * std::sqrt(2.0 * tone_share);
    EXPECT_NEAR(clip.rmsLeft(), expected_rms, 0.1 * expected_rms);
}

// On a busy machine the stream can stall for a moment, leaving a short gap in
// the middle of a tone. Half a period of silence turns the rest of the tone
// upside down; the tone must still read at nearly full strength.
TEST(ToneAmplitude, AGapInTheRecordingDoesNotCancelTheTone)
{
    constexpr double kFrequency = 2000.0;
    constexpr std::size_t kStart = kRate / 10;
    const std::vector<float> tone = sine(kFrequency, kToneSeconds);
    const std::size_t half_period = static_cast<std::size_t>(kRate / kFrequency / 2);

    StereoClip clip;
    clip.sample_rate = kRate;
    clip.left.assign(kRate, 0.0f);
    const std::size_t middle = tone.size() / 2;
    std::copy(tone.begin(), tone.begin() + static_cast<std::ptrdiff_t>(middle), clip.left.begin() + kStart);
    std::copy(tone.begin() + static_cast<std::ptrdiff_t>(middle), tone.end(),
              clip.left.begin() + static_cast<std::ptrdiff_t>(kStart + middle + half_period));
    clip.right = clip.left;

    // Both channels, over a third of the clip.
    const double whole = 2.0 * kAmplitude * kToneSeconds;
    EXPECT_NEAR(clip.toneAmplitude(kFrequency), whole, 0.05 * whole);
}

// Resident memory of this process, in bytes.
long residentBytes()
{
    long pages_total = 0, pages_resident = 0;
    std::ifstream("/proc/self/statm") >> pages_total >> pages_resident;
    return pages_resident * sysconf(_SC_PAGESIZE);
}

TEST_F(Audio, TenThousandFootstepsKeepTheLiveSoundsBoundedAndMemoryFlat)
{
    constexpr int kWarmUp = 1000;
    constexpr int kSteps = 10000;
    start();
    std::size_t most_live = 0;
    for (int i = 0; i < kWarmUp; ++i) audio::playStepSound(i % 2 == 0);
    const long before = residentBytes();
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) {
        audio::playStepSound(i % 2 == 0);
        most_live = std::max(most_live, audio::liveSoundCount());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long after = residentBytes();
    std::printf("%d footsteps in %.3f s (%.1f us each): at most %zu live sounds (cap %zu), "
                "resident memory %.2f MiB before, %.2f MiB after (%+.3f MiB)\n",
                kSteps, seconds, seconds * 1e6 / kSteps, most_live, audio::max_live_sounds, before / 1048576.0,
                after / 1048576.0, (after - before) / 1048576.0);
    EXPECT_LE(most_live, audio::max_live_sounds);
    // One leaked sound per hundred steps would already add about 10 MiB.
    EXPECT_LT(after - before, 2L << 20);

    // Once the steps have ended, their sounds are released by the next plays.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    std::size_t live = audio::liveSoundCount();
    while (live > 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        audio::playStepSound(false);
        live = audio::liveSoundCount();
    }
    std::printf("live sounds after the steps ended: %zu\n", live);
    EXPECT_LE(live, 3u);
}

// The game's own sound files: every one of the eleven loads and makes a sound.
TEST(AudioAssets, EveryEffectOfTheGameLoadsAndPlays)
{
    tarvok::test::ScopedWorkDir workdir;  // holds the repository's assets
    PrivatePulse pulse;
    SetTraceLogLevel(LOG_WARNING);
    InitAudioDevice();
    ASSERT_TRUE(IsAudioDeviceReady());
    tarvok::game::settings = {};
    tarvok::random::prng.seed(7);
    audio::init();

    // A play of an empty wave (a file that did not load) leaves no sound behind.
    const auto plays = [](auto play) {
        const std::size_t before = audio::liveSoundCount();
        play();
        return audio::liveSoundCount() == std::min(before + 1, audio::max_live_sounds);
    };
    std::array<bool, 8> step_heard{};
    for (int i = 0; i < 200 && !std::all_of(step_heard.begin(), step_heard.end(), [](bool b) { return b; }); ++i) {
        const std::size_t step = tarvok::random::Xoshiro256pp(tarvok::random::prng).intRangeLessThan<std::size_t>(0, 8);
        EXPECT_TRUE(plays([] { audio::playStepSound(false); })) << "step-" << step + 1 << ".wav";
        step_heard[step] = true;
    }
    EXPECT_TRUE(plays([] { audio::playClickSound(false); })) << "click.wav";
    EXPECT_TRUE(plays([] { audio::playClickSound(true); })) << "click_echo.wav";
    EXPECT_TRUE(plays([] { audio::playPauseSound(); })) << "pause.wav";

    audio::deinit();
    EXPECT_EQ(audio::liveSoundCount(), 0u);
    CloseAudioDevice();
}

}  // namespace
