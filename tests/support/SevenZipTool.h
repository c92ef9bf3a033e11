// Test helper: makes 7z archives at test time with the 7-Zip program found
// on PATH (7z, 7zz or 7za), started through an argument vector, and writes
// the files that go into them.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TestPrograms.h"

namespace sevenzip {

using testprograms::onPath;

// The 7-Zip program's name, or "" when none is installed.
inline std::string program() {
    for (const char* name : {"7z", "7zz", "7za"}) {
        if (onPath(name)) {
            return name;
        }
    }
    return "";
}

// Runs argv in folder dir with its output discarded; answers the exit code
// (-1 when it could not run or died).
inline int run(const std::vector<std::string>& argv, const std::string& dir,
               const std::string& outputFile = "/dev/null") {
    pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        if (!dir.empty() && ::chdir(dir.c_str()) != 0) {
            ::_exit(126);
        }
        int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = ::open("/dev/null", O_WRONLY);
        if (out >= 0) {
            ::dup2(out, 1);
        }
        if (null >= 0) {
            ::dup2(null, 2);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void makeDirs(const std::string& path) {
    for (std::string::size_type at = path.find('/', 1); at != std::string::npos;
         at = path.find('/', at + 1)) {
        ::mkdir(path.substr(0, at).c_str(), 0755);
    }
    ::mkdir(path.c_str(), 0755);
}

// Writes bytes to dir/name, making the folders of name.
inline void writeFile(const std::string& dir, const std::string& name, const std::string& bytes) {
    std::string path = dir + "/" + name;
    std::string::size_type slash = path.rfind('/');
    makeDirs(path.substr(0, slash));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Adds items (paths relative to dir) to the archive with the given switches,
// for example {"-ms=on", "-m0=LZMA2"}; true when 7-Zip succeeded.
inline bool makeArchive(const std::string& archive, const std::string& dir,
                        const std::vector<std::string>& items,
                        const std::vector<std::string>& switches) {
    ::unlink(archive.c_str());
    std::vector<std::string> argv{program(), "a", "-bd", "-y"};
    argv.insert(argv.end(), switches.begin(), switches.end());
    argv.push_back(archive);
    argv.push_back("--");
    argv.insert(argv.end(), items.begin(), items.end());
    return !argv[0].empty() && run(argv, dir) == 0;
}

// Adds item (a path relative to dir) to an existing archive, replacing a
// member of that name; true when 7-Zip succeeded.
inline bool updateArchive(const std::string& archive, const std::string& dir, const std::string& item,
                          const std::vector<std::string>& switches) {
    std::vector<std::string> argv{program(), "a", "-bd", "-y"};
    argv.insert(argv.end(), switches.begin(), switches.end());
    argv.push_back(archive);
    argv.push_back("--");
    argv.push_back(item);
    return !argv[0].empty() && run(argv, dir) == 0;
}

// Removes a folder tree made by a test.
inline void removeTree(const std::string& dir) {
    if (!dir.empty() && dir != "/") {
        run({"rm", "-rf", "--", dir}, "");
    }
}

// Deterministic filler text of n bytes.
inline std::string filler(int seed, int n) {
    std::string s;
    s.reserve(static_cast<size_t>(n));
    unsigned x = static_cast<unsigned>(seed) * 2654435761u + 1;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s += "abcdefghij klmno\n"[(x >> 16) % 17];
    }
    return s;
}

}  // namespace sevenzip
