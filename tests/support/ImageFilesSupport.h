// Test images made at test time: a PAM source written here, turned into
// PNG and JPEG variants by ImageMagick's convert (run without a shell).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestPrograms.h"

namespace imagefiles {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Runs argv (searched on PATH) and answers whether it exited with 0.
inline bool run(const std::vector<std::string>& args) {
    return testprograms::runProgram(args);
}

// A folder of this test process's own below the working directory.
inline std::string folder(const std::string& name) {
    std::string path = name + "_" + std::to_string(getpid());
    mkdir(path.c_str(), 0755);
    return path;
}

inline void writePam(const std::string& path, int w, int h, const std::vector<Rgba>& pixels) {
    std::ofstream out(path, std::ios::binary);
    out << "P7\nWIDTH " << w << "\nHEIGHT " << h << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (const Rgba& p : pixels) {
        out.put(static_cast<char>(p.r)).put(static_cast<char>(p.g)).put(static_cast<char>(p.b)).put(static_cast<char>(p.a));
    }
}

// convert source [options...] target; answers whether it worked.
inline bool convert(const std::string& source, const std::vector<std::string>& options, const std::string& target) {
    std::vector<std::string> args{"convert", source};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(target);
    return run(args);
}

using testprograms::readBytes;

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::uint16_t rgb565(const Rgba& p) {
    return static_cast<std::uint16_t>(((p.r & 0xF8) << 8) | ((p.g & 0xFC) << 3) | (p.b >> 3));
}

}  // namespace imagefiles
