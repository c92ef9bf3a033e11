// What the fuzz targets share: splitting one input into several files,
// running a step that may fail with the project's exception, and program
// folders of a target's own (files beside the program and an archive).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ZExceptionBase.h"

namespace fuzz {

// Separates the files of one input ("#~#" on a line of its own).
extern const char* const kPieceSeparator;

// The input cut at each separator into at most count pieces; the last piece
// keeps the rest. Missing pieces are empty.
std::vector<std::string> pieces(const std::uint8_t* data, std::size_t size, std::size_t count);

// Runs step; a ZExceptionBase it throws is the documented failure of bad
// data and is dropped. Anything else leaves the target (and fails the run).
template <class Step>
bool survives(Step step)
{
    try {
        step();
        return true;
    } catch (zdr::lang::ZExceptionBase* e) {
        delete e;
        return false;
    }
}

// A program folder of a target's own, made on first use and removed at the
// end of the process: files beside the program, and members packed into its
// "game.dat" with the 7-Zip program.
class FuzzFolder {
public:
    explicit FuzzFolder(const std::string& tag);
    ~FuzzFolder();
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    // A file beside the program (replaced when present).
    void file(const std::string& name, const std::string& bytes);
    // A member of "game.dat", packed by packArchive.
    void member(const std::string& name, const std::string& bytes);
    // Packs the members; throws std::runtime_error when 7-Zip fails.
    void packArchive();
    // Makes this the program folder, with its archive open (packed now,
    // with a placeholder, when there is none yet), and an application
    // object current (pictures are looked up through it).
    void enter();

    std::string dir;

private:
    std::vector<std::string> members_;
    bool hasArchive_ = false;
};

// The process has one open archive: a target that opens one notes itself
// as its holder, so that another's next FuzzFolder::enter (or its own check
// with holdsArchive) opens its own again. A null holder: an archive of no
// folder.
void takeArchive(const void* holder);
bool holdsArchive(const void* holder);

// A headless process with its record stores in a file of its own, unless
// the caller has already chosen (the test entry does).
void prepareProcess();

}  // namespace fuzz
