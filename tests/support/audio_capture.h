// Hearing what the game plays, without a sound card: a private PulseAudio
// server with one stereo null sink, and recordings of that sink's monitor.
//
//   tarvok::test::PrivatePulse pulse;   // before InitAudioDevice()
//   InitAudioDevice();                  // raylib now plays into the null sink
//   tarvok::test::Recording rec;        // records until stop()
//   PlaySound(...); ...
//   tarvok::test::StereoClip clip = rec.stop();
//
// Each PrivatePulse has its own directory and socket, so tests can run in
// parallel. Recordings are capped in size (RLIMIT_FSIZE) so that a runaway
// stream can never fill the disk.
#pragma once

#include <filesystem>
#include <sys/types.h>
#include <vector>

namespace tarvok::test {

// Two channels of float samples in [-1, 1].
struct StereoClip {
    int sample_rate = 0;
    std::vector<float> left;
    std::vector<float> right;

    std::size_t frames() const { return left.size(); }
    // Root mean square of one channel over the whole clip.
    double rmsLeft() const;
    double rmsRight() const;
    // Sum of squared samples of both channels.
    double energy() const;
    // Largest absolute sample of both channels.
    float peak() const;
    // Amplitude of a sine of `frequency` Hz in the clip's channel sum (L + R),
    // read in blocks of 10 ms so that a gap in the recording cannot cancel it.
    double toneAmplitude(double frequency) const;
};

class PrivatePulse {
public:
    static constexpr int kSampleRate = 48000;

    // Starts the server and points this process's PulseAudio clients at it
    // (PULSE_SERVER, PULSE_SINK). Aborts the test program when it cannot start.
    PrivatePulse();
    ~PrivatePulse();

    PrivatePulse(const PrivatePulse&) = delete;
    PrivatePulse& operator=(const PrivatePulse&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
};

// Records the null sink's monitor into a WAV file from construction until
// stop(); the constructor returns once samples are flowing.
class Recording {
public:
    explicit Recording(const std::filesystem::path& wav_path = {});
    ~Recording();

    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Ends the recording and reads it back.
    StereoClip stop();

private:
    std::filesystem::path path_;
    pid_t pid_ = -1;
};

// Reads a 16-bit PCM stereo WAV file (a header left unfinished by an
// interrupted writer is tolerated: the data runs to the end of the file).
StereoClip readWav(const std::filesystem::path& path);

}  // namespace tarvok::test
