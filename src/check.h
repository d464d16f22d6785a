// Invariant checks that stay on in every build: a broken invariant stops the
// program with a message instead of running on into undefined behaviour.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace tarvok {

[[noreturn]] inline void fail(const char* file, int line, const char* message)
{
    std::fprintf(stderr, "tarvok: fatal: %s (%s:%d)\n", message, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace tarvok

#define TARVOK_ASSERT(cond, message) \
    ((cond) ? (void)0 : ::tarvok::fail(__FILE__, __LINE__, (message)))
