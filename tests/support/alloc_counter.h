// Counts heap allocations made through operator new (the test executables
// replace it with a counting one), so a test can show that a stretch of code
// allocates nothing, and can make one of them fail as if memory ran out.
#pragma once

#include <cstddef>

namespace tarvok::test {

// operator new calls made on the calling thread so far.
std::size_t allocationsSoFar();

// Allocations made on this thread since this object was created.
class AllocationCount {
public:
    AllocationCount() : start_(allocationsSoFar()) {}
    std::size_t allocations() const { return allocationsSoFar() - start_; }

private:
    std::size_t start_;
};

// While it lives, the allocation that is `nth` from its creation (0 = the very
// next one) on this thread throws std::bad_alloc; the others succeed.
class FailingAllocation {
public:
    explicit FailingAllocation(std::size_t nth);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
};

}  // namespace tarvok::test
