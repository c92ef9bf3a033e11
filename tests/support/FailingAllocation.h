// Replaces the test program's operator new so that a test can make one
// allocation fail, the n-th from now. Include it in one source file of a
// test program only (the replacement functions are defined here).
#pragma once

#include <cstdlib>
#include <new>

namespace failingalloc {

// Allocations before the one that fails; -1: none fails.
inline thread_local long allocationsBeforeFailure = -1;

// Runs op with the n-th allocation from now failing (std::bad_alloc); true
// when op reached that allocation.
template <typename Op>
bool withFailure(long n, Op op) {
    allocationsBeforeFailure = n;
    op();
    bool reached = allocationsBeforeFailure == -1;
    allocationsBeforeFailure = -1;
    return reached;
}

}  // namespace failingalloc

void* operator new(std::size_t size) {
    long& left = failingalloc::allocationsBeforeFailure;
    if (left == 0) {
        left = -1;
        throw std::bad_alloc();
    }
    if (left > 0) {
        --left;
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    ::operator delete(p);
}
