// String tables whose includes could redo work, each loaded beside the same
// table written out without includes, in the same run, interleaved
// (A B A B ...):
//  - value includes: t.dat holds 2 000 lines "Ki=#include t.dat" (40 KB),
//    so every value is the whole text of t.dat; the reference is the same
//    lines with "#exclude", which include nothing;
//  - include lines: a table that includes a 200-line file 200 times, beside
//    the 200 copies of that file written out in one table.
// The tables are members of an archive, as the game's are. Prints for each
// the median load time and the peak memory of one load (the process's peak
// resident size over its size before the load, the table still held), the
// reference's figures and the ratio.
//
//     string_table_bench [rounds] [work folder]

#include "BenchSupport.h"
#include "GameLib.h"
#include "PlatformFs.h"
#include "SevenZipTool.h"
#include "StringManager.h"
#include "Z7zipInputStream.h"
#include "ZStringArray.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

using gamelib::GameLib;
using gamelib::StringManager;
using gamelib::StringManagerPtr;
using zdr::lang::ZString;
using zdr::lang::ZStringArray;
using zdr::lang::ZStringPtr;

namespace {

using Clock = std::chrono::steady_clock;

const int VALUE_LINES = 2000;
const int INCLUDED_LINES = 200;
const int INCLUDES = 200;

std::string crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

std::vector<std::string> valueLines(const char* directive)
{
    std::vector<std::string> lines;
    for (int i = 0; i < VALUE_LINES; i++) {
        lines.push_back("K" + std::to_string(i) + "=" + directive + " t.dat");
    }
    return lines;
}

std::vector<std::string> includedFile()
{
    std::vector<std::string> lines;
    for (int i = 0; i < INCLUDED_LINES; i++) {
        std::string words = sevenzip::filler(i, 40);
        std::replace(words.begin(), words.end(), '\n', ' ');
        lines.push_back("TEXT_" + std::to_string(i) + "=" + words);
    }
    return lines;
}

struct Run {
    double ms = 0;
    long peakKib = -1;
};

Run loadOnce(const char* table)
{
    ::malloc_trim(0);
    bool peakKnown = bench::resetPeak();
    long before = bench::statusKib("VmRSS");
    Clock::time_point t0 = Clock::now();
    StringManagerPtr t = new StringManager();
    t->load(ZString::fromUtf8(table), false, true);
    Run run;
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (peakKnown && before >= 0) {
        run.peakKib = bench::statusKib("VmHWM") - before;
    }
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void compare(const char* what, const char* table, const char* reference, const char* referenceTable, int rounds)
{
    loadOnce(table);
    loadOnce(referenceTable);
    std::vector<double> ms, refMs, kib, refKib;
    for (int r = 0; r < rounds; r++) {
        Run a = loadOnce(table);
        Run b = loadOnce(referenceTable);
        ms.push_back(a.ms);
        refMs.push_back(b.ms);
        kib.push_back(double(a.peakKib));
        refKib.push_back(double(b.peakKib));
    }
    double m = median(ms), rm = median(refMs), k = median(kib), rk = median(refKib);
    std::printf("%-44s %10.2f ms %10.0f KiB peak\n", what, m, k);
    std::printf("%-44s %10.2f ms %10.0f KiB peak\n", reference, rm, rk);
    std::printf("%-44s %10.2f x  %10.2f x\n\n", "ratio", rm > 0 ? m / rm : 0, rk > 0 ? k / rk : 0);
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string work = argc > 2 ? argv[2] : "/tmp/quorvia-string-table-bench";
    if (sevenzip::program().empty()) {
        std::fprintf(stderr, "no 7-Zip program on PATH\n");
        return 1;
    }
    sevenzip::removeTree(work);
    std::string pack = work + "/pack";
    sevenzip::makeDirs(pack);

    std::vector<std::string> included = includedFile();
    std::vector<std::string> includes, written;
    for (int i = 0; i < INCLUDES; i++) {
        includes.push_back("#include inc.dat");
        written.insert(written.end(), included.begin(), included.end());
    }
    sevenzip::writeFile(pack, "t.dat", crlf(valueLines("#include")));
    sevenzip::writeFile(pack, "plain.dat", crlf(valueLines("#exclude")));
    sevenzip::writeFile(pack, "inc.dat", crlf(included));
    sevenzip::writeFile(pack, "includes.dat", crlf(includes));
    sevenzip::writeFile(pack, "written.dat", crlf(written));
    if (!sevenzip::makeArchive(work + "/game.dat", pack,
                               {"t.dat", "plain.dat", "inc.dat", "includes.dat", "written.dat"}, {"-t7z"})) {
        std::fprintf(stderr, "7-Zip failed\n");
        return 1;
    }
    platform::fs::setApplicationFolder(work);
    GameLib::resourceDirs = new ZStringArray(1);
    GameLib::resourceDirs->at(0) = ZStringPtr(L"");
    zdr::io::Z7zipInputStream::openArchive(ZStringPtr(L"game.dat"), ZStringPtr(L""));

    std::printf("string table loads, medians of %d rounds, interleaved with their references\n\n", rounds);
    compare("2 000 values \"#include t.dat\" (t.dat itself)", "t.dat", "the same lines, including nothing",
            "plain.dat", rounds);
    compare("200 includes of a 200-line file", "includes.dat", "the 200 copies written out", "written.dat",
            rounds);

    zdr::io::Z7zipInputStream::closeArchive();
    GameLib::resourceDirs = nullptr;
    platform::fs::setApplicationFolder("");
    sevenzip::removeTree(work);
    return 0;
}
