// The one process-wide random generator (xoshiro256++), seeded once at
// start-up from the operating system, and the draws the game makes from it.
#pragma once

#include "check.h"
#include "math.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <system_error>
#include <type_traits>

namespace tarvok::random {

struct Xoshiro256pp {
    std::uint64_t s[4] = {0, 0, 0, 0};

    std::uint64_t next();
    void seed(std::uint64_t seed_value);  // fills the state with SplitMix64

    // Uniform integer in [lo, hi], both ends possible, without bias.
    template <std::integral T>
    T intRangeAtMost(T lo, T hi);
    // Uniform integer in [lo, bound), the bound never drawn.
    template <std::integral T>
    T intRangeLessThan(T lo, T bound);
    // Uniform double in [0, 1).
    double float64();

    friend bool operator==(const Xoshiro256pp&, const Xoshiro256pp&) = default;

private:
    std::uint64_t below(std::uint64_t n);  // uniform in [0, n), n > 0
};

extern Xoshiro256pp prng;

// Seeds prng from the operating system's random source. On failure returns
// the error and leaves prng as it was.
std::error_code initRandom();

// A point uniformly distributed over the open unit disc (two doubles drawn,
// the radius first).
math::v2 insideUnitCircle();

template <std::integral T>
T Xoshiro256pp::intRangeAtMost(T lo, T hi)
{
    TARVOK_ASSERT(lo <= hi, "random: empty closed range");
    using U = std::make_unsigned_t<T>;
    const U span = static_cast<U>(static_cast<U>(hi) - static_cast<U>(lo));
    std::uint64_t offset;
    if (static_cast<std::uint64_t>(span) == std::numeric_limits<std::uint64_t>::max())
        offset = next();  // the range is the whole 64-bit output
    else
        offset = below(static_cast<std::uint64_t>(span) + 1);
    return static_cast<T>(static_cast<U>(static_cast<U>(lo) + static_cast<U>(offset)));
}

template <std::integral T>
T Xoshiro256pp::intRangeLessThan(T lo, T bound)
{
    TARVOK_ASSERT(lo < bound, "random: bound not above the lower end");
    return intRangeAtMost<T>(lo, static_cast<T>(bound - 1));
}

}  // namespace tarvok::random
