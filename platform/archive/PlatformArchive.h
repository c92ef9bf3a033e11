// The 7z reader: lists the members of a 7z archive and unpacks one member
// into memory. libarchive does the decoding; it reads the archive file
// through read and seek callbacks over a file handle that this class keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace archive {

struct Member {
    std::string name;    // as stored, UTF-8, '/' separators
    std::int64_t size;   // unpacked size in bytes
    bool directory;
};

class SevenZipArchive {
public:
    SevenZipArchive();
    ~SevenZipArchive();
    SevenZipArchive(const SevenZipArchive&) = delete;
    SevenZipArchive& operator=(const SevenZipArchive&) = delete;

    // Opens the file and reads the member list; false (and closed) when the
    // file is missing, is not a 7z archive or its list cannot be read.
    bool open(const std::string& path);

    // Releases the file and the list; harmless when closed.
    void close();

    bool isOpen() const;

    // The members in archive order; a member's position is its index here.
    const std::vector<Member>& members() const;

    // Unpacks the member at position into out; false when it cannot be
    // unpacked (damaged data, a directory, a position out of range).
    bool extract(int position, std::vector<std::uint8_t>* out);

private:
    struct Reader;

    bool openReader(std::unique_ptr<Reader>* reader);
    bool moveTo(Reader& reader, int position);

    int file_;
    std::vector<Member> members_;
    std::vector<std::int64_t> offsets_;  // unpacked bytes before each member
    // the reader left after the last member unpacked, so that members taken
    // in archive order do not make a reader start over each time
    std::unique_ptr<Reader> cursor_;
};

}  // namespace archive
}  // namespace platform
