// Reads every member of an archive through the member streams, in shuffled
// order and in archive order, beside one run of the 7-Zip program that
// extracts every member of the same archive to its standard output. The
// runs are interleaved (7-Zip, shuffled, in order, 7-Zip, ...) and each
// figure is the median of its rounds, with its ratio to the 7-Zip figure.
// Archives: the data set's game.dat (when built), and a generated archive
// of many members, once solid and once with a block per member.
//
//     archive_bench [members] [rounds] [work folder]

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
    std::string bytes;  // empty when not known beforehand (game.dat)
    int size;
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
        members.push_back(Member{name, bytes, size});
    }
    return members;
}

// The files of the archive in archive order, as the reader lists them.
std::vector<Member> listFiles(const std::string& archive)
{
    std::vector<Member> files;
    platform::archive::SevenZipArchive listing;
    if (!listing.open(archive))
        return files;
    for (const platform::archive::Member& m : listing.members()) {
        if (!m.directory)
            files.push_back(Member{m.name, std::string(), static_cast<int>(m.size)});
    }
    return files;
}

// Opens the archive (a name in the application folder) and reads the
// members in the given order; answers the seconds taken, or -1 when a
// member did not read back as expected.
double readWithStreams(const std::string& archive, const std::vector<Member>& members,
                       const std::vector<size_t>& order)
{
    Clock::time_point start = Clock::now();
    bool same = true;
    try {
        Z7zipInputStream::openArchive(ZString::fromUtf8(archive), new ZString(L""));
        ZbyteArrayPtr buffer = new ZbyteArray(16384);
        for (size_t index : order) {
            const Member& m = members[index];
            Z7zipInputStreamPtr in = Z7zipInputStream::open(ZString::fromUtf8(m.name));
            std::string got;
            got.reserve(static_cast<size_t>(m.size));
            for (int n = in->read(buffer); n > 0; n = in->read(buffer))
                got.append(reinterpret_cast<const char*>(buffer->bytes()), static_cast<size_t>(n));
            same = same && static_cast<int>(got.size()) == m.size && (m.bytes.empty() || got == m.bytes);
        }
        Z7zipInputStream::closeArchive();
    } catch (ZExceptionBase* e) {
        std::fprintf(stderr, "archive_bench: %s\n", ZExceptionBase::getName(e->code));
        delete e;
        return -1;
    }
    double seconds = secondsSince(start);
    return same ? seconds : -1;
}

// One 7-Zip run that writes every member to its standard output.
double extractAllWithProgram(const std::string& folder, const std::string& archive)
{
    Clock::time_point start = Clock::now();
    int rc = sevenzip::run({sevenzip::program(), "x", "-so", "-bd", archive}, folder);
    return rc == 0 ? secondsSince(start) : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Times the archive: a warm-up of each, then rounds of 7-Zip, shuffled and
// in order, one after the other. False when a run failed.
bool measure(const char* title, const std::string& folder, const std::string& file,
             const std::vector<Member>& members, int rounds)
{
    std::string archive = folder + "/" + file;
    std::vector<Member> files = listFiles(archive);
    std::vector<size_t> inOrder;
    for (const Member& f : files) {
        for (size_t i = 0; i < members.size(); ++i) {
            if (members[i].name == f.name) {
                inOrder.push_back(i);
                break;
            }
        }
    }
    if (files.empty() || inOrder.size() != members.size()) {
        std::fprintf(stderr, "archive_bench: %s does not list the members it should\n", archive.c_str());
        return false;
    }
    std::vector<size_t> shuffled = inOrder;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));

    std::vector<double> program, random, ordered;
    for (int round = -1; round < rounds; ++round) {  // round -1 warms up
        double a = extractAllWithProgram(folder, archive);
        double b = readWithStreams(file, members, shuffled);
        double c = readWithStreams(file, members, inOrder);
        if (a < 0 || b < 0 || c < 0) {
            std::fprintf(stderr, "archive_bench: a run on %s failed or read wrong bytes\n", file.c_str());
            return false;
        }
        if (round >= 0) {
            program.push_back(a);
            random.push_back(b);
            ordered.push_back(c);
        }
    }
    double reference = median(program);
    std::printf("\n%s: %zu members, %d rounds\n", title, members.size(), rounds);
    std::printf("  %-36s %9.2f ms\n", "7zz x -so, every member", reference * 1e3);
    std::printf("  %-36s %9.2f ms   ratio %6.2f\n", "streams, every member shuffled", median(random) * 1e3,
                median(random) / reference);
    std::printf("  %-36s %9.2f ms   ratio %6.2f\n", "streams, every member in order", median(ordered) * 1e3,
                median(ordered) / reference);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::string folder = argc > 3 ? argv[3]
                                  : "/tmp/archive_bench_" + std::to_string(static_cast<long>(::getpid()));
    if (sevenzip::program().empty()) {
        std::fprintf(stderr, "archive_bench: the 7-Zip program (7z, 7zz or 7za) is not installed\n");
        return 1;
    }
    std::printf("reference: %s\n", sevenzip::program().c_str());
    int status = 0;

    std::string gameFolder = QUORVIA_GAME_DIR;
    std::vector<Member> game = listFiles(gameFolder + "/game.dat");
    if (game.empty()) {
        std::printf("\ngame.dat: not built (tools/build-data.sh build), left out\n");
    } else {
        platform::fs::setApplicationFolder(gameFolder);
        if (!measure("game.dat", gameFolder, "game.dat", game, rounds))
            status = 1;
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
    struct Kind {
        const char* title;
        const char* file;
        std::vector<std::string> switches;
    } kinds[] = {
        {"generated, non-solid (LZMA2, a block per member)", "nonsolid.dat", {"-ms=off", "-m0=LZMA2"}},
        {"generated, solid (LZMA2, one block)", "solid.dat", {"-ms=on", "-m0=LZMA2"}},
    };
    for (const Kind& kind : kinds) {
        std::string archive = folder + "/" + kind.file;
        if (!sevenzip::makeArchive(archive, folder + "/src", items, kind.switches)) {
            std::fprintf(stderr, "archive_bench: 7-Zip could not make %s\n", archive.c_str());
            return 1;
        }
        if (!measure(kind.title, folder, kind.file, members, rounds))
            status = 1;
    }
    std::printf("\n(ratio: the median time against the median of 7zz x -so on the same archive)\n");
    sevenzip::removeTree(folder);
    return status;
}
