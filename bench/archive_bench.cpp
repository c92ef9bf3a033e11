// Opens and reads every member of a generated archive of many members,
// solid and non-solid, and prints the time per member beside the time the
// 7-Zip program takes to extract the same members to its standard output.
//
//     archive_bench [members] [work folder]

#include "PlatformArchive.h"
#include "PlatformFs.h"
#include "SevenZipTool.h"
#include "Z7zipInputStream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zdr::lang;
using namespace zdr::io;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Member {
    std::string name;
    std::string bytes;
};

std::vector<Member> makeMembers(int count)
{
    std::vector<Member> members;
    std::mt19937 random(12345);
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "res%02d/item%04d.dat", i % 20, i);
        int size = 200 + static_cast<int>(random() % 8000);
        std::string bytes = sevenzip::filler(i, size);
        for (int k = 0; k < size; k += 97)  // some less compressible bytes
            bytes[static_cast<size_t>(k)] = static_cast<char>(random());
        members.push_back(Member{name, bytes});
    }
    return members;
}

// Opens the archive and reads every member in the given order; answers
// the seconds taken, or -1 when a member did not read back as written.
double readWithStreams(const std::string& archive, const std::vector<Member>& members,
                       const std::vector<size_t>& order)
{
    Clock::time_point start = Clock::now();
    Z7zipInputStream::openArchive(ZString::fromUtf8(archive), new ZString(L""));
    ZbyteArrayPtr buffer = new ZbyteArray(16384);
    bool same = true;
    for (size_t index : order) {
        const Member& m = members[index];
        Z7zipInputStreamPtr in = Z7zipInputStream::open(ZString::fromUtf8(m.name));
        std::string got;
        for (int n = in->read(buffer); n > 0; n = in->read(buffer))
            got.append(reinterpret_cast<const char*>(buffer->bytes()), static_cast<size_t>(n));
        same = same && got == m.bytes;
    }
    Z7zipInputStream::closeArchive();
    double seconds = secondsSince(start);
    return same ? seconds : -1;
}

// One 7-Zip run that writes all members to its standard output.
double extractAllWithProgram(const std::string& folder, const std::string& archive)
{
    Clock::time_point start = Clock::now();
    int rc = sevenzip::run({sevenzip::program(), "x", "-so", "-bd", archive}, folder);
    return rc == 0 ? secondsSince(start) : -1;
}

// One 7-Zip run per member for the sampled members.
double extractEachWithProgram(const std::string& folder, const std::string& archive,
                              const std::vector<Member>& members, const std::vector<size_t>& sample)
{
    Clock::time_point start = Clock::now();
    for (size_t index : sample) {
        int rc = sevenzip::run({sevenzip::program(), "x", "-so", "-bd", archive, members[index].name},
                               folder);
        if (rc != 0)
            return -1;
    }
    return secondsSince(start);
}

void printRow(const char* what, double seconds, size_t members, double reference)
{
    double perMember = seconds * 1e6 / static_cast<double>(members);
    if (reference > 0)
        std::printf("  %-44s %10.1f us/member   ratio %6.3f\n", what, perMember, perMember / reference);
    else
        std::printf("  %-44s %10.1f us/member\n", what, perMember);
}

} // namespace

int main(int argc, char** argv)
{
    int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    std::string folder = argc > 2 ? argv[2]
                                  : "/tmp/archive_bench_" + std::to_string(static_cast<long>(::getpid()));
    if (sevenzip::program().empty()) {
        std::fprintf(stderr, "archive_bench: the 7-Zip program (7z, 7zz or 7za) is not installed\n");
        return 1;
    }
    sevenzip::removeTree(folder);
    sevenzip::makeDirs(folder + "/src");
    std::vector<Member> members = makeMembers(count);
    for (const Member& m : members)
        sevenzip::writeFile(folder + "/src", m.name, m.bytes);
    std::vector<std::string> items;
    for (int i = 0; i < 20 && i < count; ++i) {
        char dir[16];
        std::snprintf(dir, sizeof dir, "res%02d", i);
        items.push_back(dir);
    }
    platform::fs::setApplicationFolder(folder);

    std::vector<size_t> shuffled(members.size());
    for (size_t i = 0; i < shuffled.size(); ++i)
        shuffled[i] = i;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    // 50 members at random for the one-run-per-member timing
    std::vector<size_t> sample(shuffled.begin(), shuffled.begin() + std::min<size_t>(50, shuffled.size()));

    std::printf("%d members, %s\n", count, sevenzip::program().c_str());
    struct Kind {
        const char* title;
        const char* file;
        std::vector<std::string> switches;
    } kinds[] = {
        {"solid (LZMA2, one block)", "solid.dat", {"-ms=on", "-m0=LZMA2"}},
        {"non-solid (LZMA2, a block per member)", "nonsolid.dat", {"-ms=off", "-m0=LZMA2"}},
    };
    int status = 0;
    for (const Kind& kind : kinds) {
        std::string archive = folder + "/" + kind.file;
        if (!sevenzip::makeArchive(archive, folder + "/src", items, kind.switches)) {
            std::fprintf(stderr, "archive_bench: 7-Zip could not make %s\n", archive.c_str());
            return 1;
        }
        std::printf("\n%s\n", kind.title);
        std::vector<size_t> archiveOrder;
        {
            platform::archive::SevenZipArchive listing;
            listing.open(archive);
            for (const platform::archive::Member& m : listing.members()) {
                for (size_t i = 0; i < members.size() && !m.directory; ++i) {
                    if (members[i].name == m.name) {
                        archiveOrder.push_back(i);
                        break;
                    }
                }
            }
        }
        double programAll = extractAllWithProgram(folder, archive);
        double programEach = extractEachWithProgram(folder, archive, members, sample);
        double oursInOrder = 0;
        double oursShuffled = 0;
        try {
            oursInOrder = readWithStreams(kind.file, members, archiveOrder);
            oursShuffled = readWithStreams(kind.file, members, shuffled);
        } catch (ZExceptionBase* e) {
            std::fprintf(stderr, "archive_bench: %s\n", ZExceptionBase::getName(e->code));
            delete e;
            return 1;
        }
        if (archiveOrder.size() != members.size() || oursInOrder < 0 || oursShuffled < 0 || programAll < 0 || programEach < 0) {
            std::fprintf(stderr, "archive_bench: a run failed or read wrong bytes\n");
            status = 1;
            continue;
        }
        double reference = programAll * 1e6 / static_cast<double>(members.size());
        printRow("7z x -so, all members in one run", programAll, members.size(), 0);
        printRow("7z x -so <member>, one run per member", programEach, sample.size(), reference);
        printRow("streams, every member in archive order", oursInOrder, members.size(), reference);
        printRow("streams, every member in shuffled order", oursShuffled, members.size(), reference);
        double perMemberProgram = programEach / static_cast<double>(sample.size());
        double perMemberShuffled = oursShuffled / static_cast<double>(members.size());
        std::printf("  shuffled streams against one 7z run per member: ratio %.3f\n",
                    perMemberShuffled / perMemberProgram);
    }
    std::printf("\n(ratio: time per member against 7z x -so of all members in one run)\n");
    sevenzip::removeTree(folder);
    return status;
}
