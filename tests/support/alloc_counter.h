// Counts heap allocations made through operator new (the test executables
// replace it with a counting one), so a test can show that a stretch of code
// allocates nothing.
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

}  // namespace tarvok::test
