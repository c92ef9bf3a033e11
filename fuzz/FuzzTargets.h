// The fuzz targets: one per reader of outside data. Each takes any bytes
// and must come back (a refusal through the project's exception is fine);
// a crash, a hang, a leak, a sanitizer report or another exception is a
// fault. The libFuzzer programs and the replay test call the same entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name;
    Entry fuzzOne;
};

// Every target, by name.
const std::vector<Target>& targets();

namespace archive {
int fuzzOne(const std::uint8_t* data, std::size_t size);
// The input with both checksums of its header made to match what it holds.
std::string withHeaderChecksums(const std::uint8_t* data, std::size_t size);
}  // namespace archive
namespace image { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace strings { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace imageset { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace font { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace game { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace markup { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace http { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace worldscores { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace records { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace readutf { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace sound { int fuzzOne(const std::uint8_t* data, std::size_t size); }

}  // namespace fuzz
