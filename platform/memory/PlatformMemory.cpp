#include "PlatformMemory.h"

#include <malloc.h>

namespace platform {
namespace memory {

void keepLargeBlocksApart()
{
    // both sizes are within the allocator's limits: neither call fails
    mallopt(M_MMAP_THRESHOLD, kOwnPagesBytes);
    mallopt(M_TRIM_THRESHOLD, kOwnPagesBytes);
}

}  // namespace memory
}  // namespace platform
