#include "PlatformMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A freed large block would make glibc's allocator raise its own threshold
// and take the next block of that size from its heap; after the start-up
// call each such block has pages of its own (and gives them back on free).
TEST(Memory, LargeBlocksKeepPagesOfTheirOwnAfterAFree)
{
    platform::memory::keepLargeBlocksApart();
#if defined(__GLIBC__)
    const size_t size = 4 << 20;
    void* volatile first = std::malloc(size);  // volatile: the pair is not optimised away
    const size_t mapped = mallinfo2().hblks;
    std::free(first);
    void* volatile second = std::malloc(size);
    const size_t mappedAgain = mallinfo2().hblks;
    std::free(second);
    if (mapped == 0) {
        GTEST_SKIP() << "the allocator in use is not glibc's (a sanitizer's, say)";
    }
    EXPECT_EQ(mapped, mappedAgain);
#else
    GTEST_SKIP() << "other C libraries keep their allocator's defaults";
#endif
}

}  // namespace
