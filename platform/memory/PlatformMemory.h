// How the program's allocator hands memory back.
#pragma once

namespace platform {
namespace memory {

// Blocks of at least this many bytes get pages of their own, given back to
// the system as soon as they are freed.
constexpr int kOwnPagesBytes = 128 * 1024;

// Called once at start, before other threads run: with glibc, large blocks (pictures,
// screens, decoded pixels) get pages of their own at every size, where the
// allocator would otherwise raise that size after each free and keep later
// pictures in its heaps, each thread's heap holding what its pictures
// left; free pages at the top of a heap are given back past the same size.
void keepLargeBlocksApart();

}  // namespace memory
}  // namespace platform
