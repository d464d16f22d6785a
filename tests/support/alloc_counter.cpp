#include "support/alloc_counter.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace {

// Per thread: the driver's software GL and the audio mixer allocate on threads
// of their own, which the code under test does not.
thread_local std::size_t allocation_count = 0;

constexpr std::size_t never = std::numeric_limits<std::size_t>::max();
thread_local std::size_t failing_allocation = never;  // the count at which operator new throws

}  // namespace

// The replaceable global allocation functions: count, then allocate as the
// standard library's own versions do (array and nothrow forms end up here).
void* operator new(std::size_t size)
{
    if (allocation_count++ == failing_allocation) throw std::bad_alloc();
    if (size == 0) size = 1;
    for (;;) {
        if (void* block = std::malloc(size)) return block;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace tarvok::test {

std::size_t allocationsSoFar()
{
    return allocation_count;
}

FailingAllocation::FailingAllocation(std::size_t nth)
{
    failing_allocation = allocation_count + nth;
}

FailingAllocation::~FailingAllocation()
{
    failing_allocation = never;
}

}  // namespace tarvok::test
