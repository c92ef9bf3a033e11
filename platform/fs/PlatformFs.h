// Files beside the program: the stand-in for the handheld's file calls and
// its module file name. Paths are plain POSIX paths; handles are file
// descriptors, kNoFile when there is none.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
namespace fs {

constexpr int kNoFile = -1;

// The platform's separator between folder and file names.
constexpr char kSeparator = '/';

// The full path of the running executable (from /proc/self/exe).
std::string executablePath();

// The folder of the running executable, without a trailing separator,
// unless setApplicationFolder chose another one.
std::string applicationFolder();

// Makes applicationFolder answer folder (tests); an empty text puts the
// executable's folder back. A trailing separator is dropped.
void setApplicationFolder(const std::string& folder);

// Opens an existing file for reading; kNoFile on failure and for a folder.
int openForReading(const std::string& path);

// Creates the file, or truncates it when it exists, for writing; kNoFile on failure.
int openForWriting(const std::string& path);

// Reads up to n bytes; answers the number read, 0 at the end, -1 on failure.
long readBytes(int file, void* buffer, long n);

// Writes all n bytes; false on failure.
bool writeBytes(int file, const void* buffer, long n);

// Moves to offset counted from whence (SEEK_SET, SEEK_CUR, SEEK_END);
// answers the new position from the start, or -1 on failure.
std::int64_t seek(int file, std::int64_t offset, int whence);

// Pushes the file's buffers to the device; false on failure.
bool flush(int file);

// Closes an open handle; kNoFile is ignored.
void closeFile(int file);

// True when path names an existing file that can be opened for reading.
bool canRead(const std::string& path);

}  // namespace fs
}  // namespace platform
