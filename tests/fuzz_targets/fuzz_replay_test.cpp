// Every input that once crashed or hung a fuzz target, kept under
// tests/fixtures/fuzz/<target>/, goes through the target's entry again:
// the test passes when each comes back. A crash ends the program, and a
// hang is stopped by the watchdog.
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "TestWatchdog.h"

namespace fuzz {

// A target shows as its name in the test listing.
void PrintTo(const Target& target, std::ostream* out)
{
    *out << target.name;
}

}  // namespace fuzz

namespace {

std::string fixtureFolder(const std::string& target)
{
    return std::string(QUORVIA_SOURCE_DIR) + "/tests/fixtures/fuzz/" + target;
}

// The files of the folder, sorted; none when it is missing.
std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.') {
                names.push_back(entry->d_name);
            }
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzReplay : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzReplay, EveryKeptInputComesBack)
{
    const fuzz::Target& target = GetParam();
    std::string folder = fixtureFolder(target.name);
    for (const std::string& name : filesIn(folder)) {
        SCOPED_TRACE(folder + "/" + name);
        std::string bytes = bytesOf(folder + "/" + name);
        gametest::TestWatchdog watchdog;
        EXPECT_EQ(target.fuzzOne(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

// The entries take empty and tiny inputs too.
TEST_P(FuzzReplay, EmptyAndOneByteInputsComeBack)
{
    const fuzz::Target& target = GetParam();
    const std::uint8_t one[] = {0x0A};
    EXPECT_EQ(target.fuzzOne(one, 0), 0);
    EXPECT_EQ(target.fuzzOne(one, 1), 0);
}

// Each fixture folder is a target's, so that a renamed target does not
// leave its fixtures unplayed.
TEST(FuzzFixtures, EachFolderBelongsToATarget)
{
    std::string root = std::string(QUORVIA_SOURCE_DIR) + "/tests/fixtures/fuzz";
    for (const std::string& folder : filesIn(root)) {
        bool known = std::any_of(fuzz::targets().begin(), fuzz::targets().end(),
                                 [&](const fuzz::Target& t) { return folder == t.name; });
        EXPECT_TRUE(known) << root << "/" << folder << " is no target's";
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(fuzz::targets()),
                         [](const ::testing::TestParamInfo<fuzz::Target>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
