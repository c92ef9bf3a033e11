#include "PlatformMemory.h"

#include <cstdlib>  // any C library header says which library this is

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {
namespace memory {

void keepLargeBlocksApart()
{
#if defined(__GLIBC__)
    // both sizes are within the allocator's limits: neither call fails
    mallopt(M_MMAP_THRESHOLD, kOwnPagesBytes);
    mallopt(M_TRIM_THRESHOLD, kOwnPagesBytes);
#endif
    // other C libraries keep their own allocator's defaults
}

}  // namespace memory
}  // namespace platform
