/*
 * Seeds one global generator from the operating system's random source through splitmix64, then
 * draws bounded integers, uniform doubles and points in the unit disc from it. initRandom must run
 * before drawing; on failure it returns the error and leaves prng unseeded. Windows reads
 * RtlGenRandom, and other systems use getrandom with /dev/urandom as a fallback.
 */
#include "random.h"

#include <cerrno>
#include <cmath>
#include <numbers>

#if defined(_WIN32)
// Only the base API: the GDI and user parts of <windows.h> declare Rectangle,
// CloseWindow and ShowCursor, which clash with raylib's (raylib.h comes in
// through math.h).
#define WIN32_LEAN_AND_MEAN
#define NOGDI
#define NOUSER
#include <windows.h>
// RtlGenRandom, exported by ADVAPI32 under this name.
extern "C" BOOLEAN NTAPI SystemFunction036(PVOID buffer, ULONG length);
#else
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>
#endif

namespace tarvok::random {

namespace {

constexpr std::uint64_t rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

// Advances state in place on each call, so the seed loop gets four different words from one seed
// value.
std::uint64_t splitmix64(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

#if defined(_WIN32)
std::error_code readSystemRandom(void* buffer, std::size_t length)
{
    if (!SystemFunction036(buffer, static_cast<ULONG>(length)))
        return {static_cast<int>(GetLastError()), std::system_category()};
    return {};
}
#else
std::error_code readDevUrandom(unsigned char* buffer, std::size_t length)
{
    int fd;
    do fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return {errno, std::generic_category()};
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::read(fd, buffer + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 bytes means no more data, so it is reported as EIO and the loop cannot spin
        // on it.
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            return {error, std::generic_category()};
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return {};
}

std::error_code readSystemRandom(void* buffer, std::size_t length)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::getrandom(bytes + done, length - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Only the bytes still missing are read from /dev/urandom, and the bytes already
            // filled are kept.
            if (errno == ENOSYS) return readDevUrandom(bytes + done, length - done);
            return {errno, std::generic_category()};
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}
#endif

}  // namespace

Xoshiro256pp prng;

std::uint64_t Xoshiro256pp::next()
{
    // The output is taken before the state is mixed, so it depends on the current four words.
    const std::uint64_t result = rotl(s[0] + s[3], 23) + s[0];
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

void Xoshiro256pp::seed(std::uint64_t seed_value)
{
    std::uint64_t state = seed_value;
    for (std::uint64_t& word : s) word = splitmix64(state);
}

std::uint64_t Xoshiro256pp::below(std::uint64_t n)
{
    // Reject the outputs below 2^64 mod n so that every residue is equally likely.
    const std::uint64_t threshold = (0 - n) % n;
    std::uint64_t r;
    do r = next();
    while (r < threshold);
    return r % n;
}

double Xoshiro256pp::float64()
{
    constexpr double two_to_minus_53 = 0x1.0p-53;
    // The top 53 bits times 2^-53 give a value in [0, 1), at most 1 - 2^-53.
    return static_cast<double>(next() >> 11) * two_to_minus_53;
}

std::error_code initRandom()
{
    std::uint64_t seed_value = 0;
    if (const std::error_code error = readSystemRandom(&seed_value, sizeof seed_value)) return error;
    prng.seed(seed_value);
    return {};
}

math::v2 insideUnitCircle()
{
    // Taking the square root of a uniform value spreads the points evenly by area, where a plain
    // uniform radius would bunch them at the centre.
    const double r = std::sqrt(prng.float64());
    const double u = prng.float64();
    const double theta = (u + u) * std::numbers::pi;
    return {r * std::cos(theta), r * std::sin(theta)};
}

}  // namespace tarvok::random
