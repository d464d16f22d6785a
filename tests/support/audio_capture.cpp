#include "support/audio_capture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarvok::test {

namespace {

// ---------------------------------------------------------------- constants

constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kStopTimeout = std::chrono::seconds(5);
constexpr auto kPoll = std::chrono::milliseconds(10);
// A recording holds a few seconds; 16 MiB is over a minute of 48 kHz stereo audio.
constexpr rlim_t kRecordingSizeCap = 16u << 20;
// Bytes of samples a recording must hold before it counts as running (20 ms).
constexpr std::uintmax_t kRunningBytes = 44 + PrivatePulse::kSampleRate * 4 / 50;
constexpr const char* kSinkName = "capture";

// ---------------------------------------------------------------- helpers

[[noreturn]] void die(const std::string& message)
{
    std::fprintf(stderr, "tarvok audio capture: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

// fork + exec with the output in `log` and, when given, a cap on the size of
// files the child writes. Only async-signal-safe calls run in the child.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
            const std::string& log, rlim_t file_size_cap)
{
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    std::vector<std::string> env_storage;
    for (char** e = environ; *e != nullptr; ++e) env_storage.emplace_back(*e);
    for (const std::string& e : extra_env) env_storage.push_back(e);
    std::vector<char*> envp;
    for (std::string& e : env_storage) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) die("fork failed");
    if (pid == 0) {
        if (file_size_cap != RLIM_INFINITY) {
            const rlimit limit{file_size_cap, file_size_cap};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int in = open("/dev/null", O_RDONLY);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        if (in >= 0) dup2(in, STDIN_FILENO);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

bool exited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void stopProcess(pid_t pid, int signal)
{
    if (pid <= 0) return;
    kill(pid, signal);
    const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (exited(pid)) return;
        std::this_thread::sleep_for(kPoll);
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

std::uintmax_t fileSize(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

std::uint32_t le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

double rms(const std::vector<float>& samples)
{
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

std::atomic<int> recording_counter{0};

// Magnitude of the `frequency` component of L + R over frames [begin, end),
// by the Goertzel algorithm.
double goertzelMagnitude(const StereoClip& clip, std::size_t begin, std::size_t end, double frequency)
{
    const double w = 2.0 * M_PI * frequency / clip.sample_rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        const double s0 = static_cast<double>(clip.left[i]) + clip.right[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(std::max(s1 * s1 + s2 * s2 - coeff * s1 * s2, 0.0));
}

}  // namespace

// ---------------------------------------------------------------- StereoClip

double StereoClip::rmsLeft() const { return rms(left); }
double StereoClip::rmsRight() const { return rms(right); }

double StereoClip::energy() const
{
    double sum = 0.0;
    for (std::size_t i = 0; i < frames(); ++i)
        sum += static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i];
    return sum;
}

float StereoClip::peak() const
{
    float peak = 0.0f;
    for (std::size_t i = 0; i < frames(); ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    return peak;
}

// A gap in the stream (the mixer or the recorder falling behind on a busy
// machine) shifts the rest of a tone in time; over the whole clip the parts
// before and after it can cancel out. So the clip is measured in blocks of
// 10 ms and their magnitudes added: only the block that holds the gap loses
// anything. A tone at a multiple of 100 Hz fills a block with whole periods,
// so a steady tone reads the same as over the whole clip, and tones 100 Hz
// apart do not leak into each other but where they start and stop.
double StereoClip::toneAmplitude(double frequency) const
{
    constexpr int kBlocksPerSecond = 100;
    if (frames() == 0 || sample_rate <= 0) return 0.0;
    const std::size_t block = static_cast<std::size_t>(std::max(1, sample_rate / kBlocksPerSecond));
    double magnitudes = 0.0;
    for (std::size_t begin = 0; begin < frames(); begin += block)
        magnitudes += goertzelMagnitude(*this, begin, std::min(frames(), begin + block), frequency);
    return 2.0 * magnitudes / static_cast<double>(frames());
}

// ---------------------------------------------------------------- PrivatePulse

PrivatePulse::PrivatePulse()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvok-pulse-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) die("cannot make a temp dir");
    dir_ = pattern;
    const std::string socket = (dir_ / "native").string();

    // Clients map no shared memory: its pool is a file of tens of MiB that the
    // recorder's file-size cap would refuse. Nor may they start a server of their own.
    const std::filesystem::path client_conf = dir_ / "client.conf";
    std::ofstream(client_conf) << "enable-shm = no\nenable-memfd = no\nautospawn = no\n";
    setenv("PULSE_CLIENTCONFIG", client_conf.c_str(), 1);

    // The sink is loaded before the socket, so the socket's appearance means
    // the server is ready to play into the sink.
    pid_ = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                  "--use-pid-file=no", "--load=module-null-sink sink_name=" + std::string(kSinkName) +
                      " rate=" + std::to_string(kSampleRate) + " channels=2",
                  "--load=module-native-protocol-unix socket=" + socket + " auth-anonymous=1"},
                 {"HOME=" + dir_.string(), "XDG_RUNTIME_DIR=" + dir_.string(),
                  "XDG_CONFIG_HOME=" + (dir_ / "config").string()},
                 (dir_ / "pulse.log").string(), RLIM_INFINITY);

    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!std::filesystem::exists(socket)) {
        if (exited(pid_)) die("pulseaudio exited; see its log in " + dir_.string());
        if (std::chrono::steady_clock::now() > deadline) die("pulseaudio did not start in time");
        std::this_thread::sleep_for(kPoll);
    }
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    setenv("PULSE_SINK", kSinkName, 1);
}

PrivatePulse::~PrivatePulse()
{
    stopProcess(pid_, SIGTERM);
    unsetenv("PULSE_SERVER");
    unsetenv("PULSE_SINK");
    unsetenv("PULSE_CLIENTCONFIG");
    std::error_code ignored;
    if (std::getenv("TARVOK_KEEP_TEST_DIRS") == nullptr) std::filesystem::remove_all(dir_, ignored);
}

// ---------------------------------------------------------------- Recording

Recording::Recording(const std::filesystem::path& wav_path) : path_(wav_path)
{
    if (path_.empty())
        path_ = std::filesystem::temp_directory_path() /
                ("tarvok-rec-" + std::to_string(getpid()) + "-" + std::to_string(recording_counter++) + ".wav");
    std::filesystem::remove(path_);
    pid_ = spawn({"parecord", "-d", std::string(kSinkName) + ".monitor", "--file-format=wav", "--format=s16le",
                  "--rate=" + std::to_string(PrivatePulse::kSampleRate), "--channels=2", "--latency-msec=10",
                  path_.string()},
                 {}, "/dev/null", kRecordingSizeCap);

    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (fileSize(path_) < kRunningBytes) {
        if (exited(pid_)) die("parecord exited before recording");
        if (std::chrono::steady_clock::now() > deadline) die("parecord did not start recording in time");
        std::this_thread::sleep_for(kPoll);
    }
}

Recording::~Recording()
{
    if (pid_ > 0) stopProcess(pid_, SIGINT);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

StereoClip Recording::stop()
{
    stopProcess(pid_, SIGINT);
    pid_ = -1;
    return readWav(path_);
}

// ---------------------------------------------------------------- readWav

StereoClip readWav(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        die("not a WAV file: " + path.string());

    StereoClip clip;
    int channels = 0;
    int bits = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const std::uint32_t size = le32(chunk + 4);
        const std::size_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && body + 16 <= bytes.size()) {
            channels = le16(bytes.data() + body + 2);
            clip.sample_rate = static_cast<int>(le32(bytes.data() + body + 4));
            bits = le16(bytes.data() + body + 14);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (channels != 2 || bits != 16) die("expected 16-bit stereo in " + path.string());
            std::size_t end = bytes.size();
            if (size != 0 && size != 0xFFFFFFFFu && body + size < end) end = body + size;
            for (std::size_t p = body; p + 4 <= end; p += 4) {
                clip.left.push_back(static_cast<std::int16_t>(le16(bytes.data() + p)) / 32768.0f);
                clip.right.push_back(static_cast<std::int16_t>(le16(bytes.data() + p + 2)) / 32768.0f);
            }
            return clip;
        }
        at = body + size + (size & 1u);
    }
    die("no sample data in " + path.string());
}

}  // namespace tarvok::test
