// Reads every member of an archive through the member streams, in shuffled
// order and in archive order, beside one run of the 7-Zip program that
// extracts every member of the same archive to its standard output. The
// runs are interleaved (7-Zip, shuffled, in order, 7-Zip, ...) and each
// figure is the median of its rounds, with its ratio to the 7-Zip figure.
// Archives: the data set's game.dat (when built), and a generated archive
// of many members, once solid and once with a block per member, and one
// solid block of 30 MB, larger than the reader's block cache (read in
// order, shuffled within runs that the cache holds, and shuffled through
// the whole block once). Beside each reading it prints how far the peak
// resident memory rose above what the process held before (VmHWM, reset
// before the run), beside the peak of the 7-Zip process.
//
//     archive_bench [members] [rounds] [work folder]

#include "BenchSupport.h"
#include "PlatformArchive.h"
#include "PlatformFs.h"
#include "SevenZipTool.h"
#include "Z7zipInputStream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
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

// Members of 200 to 8200 bytes (spread 8000 above the least), in 20 folders.
std::vector<Member> makeMembers(int count, int least = 200, int spread = 8000)
{
    std::vector<Member> members;
    std::mt19937 random(12345);
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "res%02d/item%04d.dat", i % 20, i);
        int size = least + static_cast<int>(random() % static_cast<unsigned>(spread));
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
    bench::resetPeak();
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

// One 7-Zip run that writes every member to its standard output (thrown
// away); its peak resident memory in bytes into peak.
double extractAllWithProgram(const std::string& folder, const std::string& archive, double* peak)
{
    Clock::time_point start = Clock::now();
    pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        std::FILE* null = std::fopen("/dev/null", "w");
        if (null != nullptr) {
            ::dup2(::fileno(null), 1);
            ::dup2(::fileno(null), 2);
        }
        std::string program = sevenzip::program();
        ::execlp(program.c_str(), program.c_str(), "x", "-so", "-bd", archive.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    while (::wait4(child, &status, 0, &usage) < 0) {
    }
    *peak = static_cast<double>(usage.ru_maxrss) * 1024;
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ok ? secondsSince(start) : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The members of inOrder, shuffled within runs of members that together
// hold at most span bytes.
std::vector<size_t> shuffledWithin(const std::vector<size_t>& inOrder, const std::vector<Member>& members,
                                   size_t span)
{
    std::vector<size_t> order;
    std::mt19937 random(11);
    size_t first = 0;
    size_t bytes = 0;
    for (size_t k = 0; k <= inOrder.size(); ++k) {
        bool end = k == inOrder.size();
        if (end || bytes + static_cast<size_t>(members[inOrder[k]].size) > span) {
            std::vector<size_t> run(inOrder.begin() + static_cast<std::ptrdiff_t>(first),
                                    inOrder.begin() + static_cast<std::ptrdiff_t>(k));
            std::shuffle(run.begin(), run.end(), random);
            order.insert(order.end(), run.begin(), run.end());
            first = k;
            bytes = 0;
        }
        if (!end)
            bytes += static_cast<size_t>(members[inOrder[k]].size);
    }
    return order;
}

// One way of reading every member: its order, how many rounds it is timed
// (after a warm-up unless it is timed once), its times and its peak growth
// of resident memory.
struct Reading {
    const char* label;
    std::vector<size_t> order;
    int rounds;
    std::vector<double> times;
    double peak = 0;
};

// Times the archive: a warm-up of each, then rounds of 7-Zip and each
// reading, one after the other. False when a run failed.
bool measure(const char* title, const std::string& folder, const std::string& file,
             const std::vector<Member>& members, int rounds, bool largeBlock = false)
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

    std::vector<Reading> readings;
    if (largeBlock) {
        // a block larger than the cache: shuffled within what the cache
        // holds, and shuffled through the whole block (slow: every member
        // behind the decoder that the cache lost starts the block again)
        readings.push_back({"streams, in order", inOrder, rounds, {}});
        readings.push_back({"streams, shuffled within 8 MiB runs",
                            shuffledWithin(inOrder, members, 8u << 20), rounds, {}});
        readings.push_back({"streams, shuffled, whole block (1 run)", shuffled, 1, {}});
    } else {
        readings.push_back({"streams, every member shuffled", shuffled, rounds, {}});
        readings.push_back({"streams, every member in order", inOrder, rounds, {}});
    }
    std::vector<double> program;
    double programPeak = 0;
    for (int round = -1; round < rounds; ++round) {  // round -1 warms up
        double peak = 0;
        double reference = extractAllWithProgram(folder, archive, &peak);
        if (reference < 0) {
            std::fprintf(stderr, "archive_bench: 7-Zip failed on %s\n", file.c_str());
            return false;
        }
        programPeak = std::max(programPeak, peak);
        if (round >= 0)
            program.push_back(reference);
        for (Reading& r : readings) {
            bool timed = r.rounds == 1 ? round == 0 : round >= 0;
            if (r.rounds == 1 && !timed)
                continue;
            double before = bench::statusKib("VmRSS") * 1024.0;
            double seconds = readWithStreams(file, members, r.order);
            if (seconds < 0) {
                std::fprintf(stderr, "archive_bench: a run on %s failed or read wrong bytes\n", file.c_str());
                return false;
            }
            r.peak = std::max(r.peak, bench::statusKib("VmHWM") * 1024.0 - before);
            if (timed)
                r.times.push_back(seconds);
        }
    }
    double reference = median(program);
    const double mib = 1024.0 * 1024.0;
    std::printf("\n%s: %zu members, %d rounds\n", title, members.size(), rounds);
    std::printf("  %-40s %10.2f ms                peak  %6.1f MiB\n", "7zz x -so, every member", reference * 1e3,
                programPeak / mib);
    for (const Reading& r : readings) {
        std::printf("  %-40s %10.2f ms  ratio %6.2f   peak +%6.1f MiB\n", r.label, median(r.times) * 1e3,
                    median(r.times) / reference, r.peak / mib);
    }
    return true;
}

struct Kind {
    const char* title;
    const char* file;
    std::vector<std::string> switches;
};

// Writes the members into the work folder and measures each kind of archive made of them.
bool measureGenerated(const std::string& folder, const std::vector<Member>& members, int rounds,
                      const std::vector<Kind>& kinds, bool largeBlock = false)
{
    sevenzip::removeTree(folder);
    sevenzip::makeDirs(folder + "/src");
    for (const Member& m : members)
        sevenzip::writeFile(folder + "/src", m.name, m.bytes);
    std::vector<std::string> items;
    for (size_t i = 0; i < 20 && i < members.size(); ++i) {
        char dir[16];
        std::snprintf(dir, sizeof dir, "res%02zu", i);
        items.push_back(dir);
    }
    platform::fs::setApplicationFolder(folder);
    bool ok = true;
    for (const Kind& kind : kinds) {
        std::string archive = folder + "/" + kind.file;
        if (!sevenzip::makeArchive(archive, folder + "/src", items, kind.switches)) {
            std::fprintf(stderr, "archive_bench: 7-Zip could not make %s\n", archive.c_str());
            return false;
        }
        ok = measure(kind.title, folder, kind.file, members, rounds, largeBlock) && ok;
    }
    return ok;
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

    // 1000 members of about 4 KB, solid and not; 1000 of about 30 KB in one block
    if (!measureGenerated(folder, makeMembers(count), rounds,
                          {{"generated, non-solid (LZMA2, a block per member)", "nonsolid.dat", {"-ms=off", "-m0=LZMA2"}},
                           {"generated, solid (LZMA2, one block)", "solid.dat", {"-ms=on", "-m0=LZMA2"}}}))
        status = 1;
    if (!measureGenerated(folder, makeMembers(count, 20000, 20000), rounds,
                          {{"generated, one solid block of 30 MB (LZMA2), beyond the 16 MiB block cache", "large.dat",
                            {"-ms=on", "-m0=LZMA2", "-mmt=1"}}},
                          true))
        status = 1;
    std::printf("\n(ratio: the median time against the median of 7zz x -so on the same archive)\n");
    sevenzip::removeTree(folder);
    return status;
}
