/*
 * Gives fuzz targets their input pieces, temporary program folders and process settings. A target
 * fills its FuzzFolder with files and members, then calls enter, which makes that folder current
 * and opens its archive. Only one archive is open in the process, so archiveHolder records whose
 * it is and lets enter skip a needless reopening. prepareProcess sets environment variables and so
 * belongs before the code that reads them.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

#include "GameLib.h"
#include "PlatformFs.h"
#include "PlatformRegistry.h"
#include "SevenZipTool.h"
#include "Z7zipInputStream.h"
#include "ZMIDlet.h"
#include "ZString.h"

namespace fuzz {

const char* const kPieceSeparator = "\n#~#\n";

namespace {

// Whose archive is open now, or null.
const void* archiveHolder = nullptr;

std::string ownRegistry;

// $TMPDIR, else /tmp: a fuzz run gives each target a folder of its own.
std::string temporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] != 0 ? folder : "/tmp";
}

void removeOwnRegistry()
{
    // SQLite may leave these side files next to the database; removing one that is absent does no
    // harm.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::remove((ownRegistry + suffix).c_str());
    }
}

}  // namespace

std::vector<std::string> pieces(const std::uint8_t* data, std::size_t size, std::size_t count)
{
    std::string rest(reinterpret_cast<const char*>(data), size);
    std::string separator(kPieceSeparator);
    std::vector<std::string> out;
    // Cuts at most count - 1 times, so later separators stay in the last piece: with count 2,
    // three parts give the first part and the other two still joined. Adding to the size, not
    // subtracting from count, keeps a count of 0 from wrapping round.
    while (out.size() + 1 < count) {
        std::string::size_type at = rest.find(separator);
        if (at == std::string::npos) {
            break;
        }
        out.push_back(rest.substr(0, at));
        rest.erase(0, at + separator.size());
    }
    out.push_back(rest);
    out.resize(count);
    return out;
}

FuzzFolder::FuzzFolder(const std::string& tag)
{
    std::string pattern = temporaryFolder() + "/quorvia-fuzz-" + tag + "-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer ending
    // in a zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (::mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder for " + pattern);
    }
    dir = name.data();
}

FuzzFolder::~FuzzFolder()
{
    // The archive lies in this folder, so it is closed before the tree is removed. Another
    // holder's archive is left open.
    if (holdsArchive(this)) {
        zdr::io::Z7zipInputStream::closeArchive();
        takeArchive(nullptr);
    }
    sevenzip::removeTree(dir);
}

void FuzzFolder::file(const std::string& name, const std::string& bytes)
{
    sevenzip::writeFile(dir, name, bytes);
}

void FuzzFolder::member(const std::string& name, const std::string& bytes)
{
    sevenzip::writeFile(dir + "/.pack", name, bytes);
    members_.push_back(name);
}

void FuzzFolder::packArchive()
{
    if (!sevenzip::makeArchive(dir + "/game.dat", dir + "/.pack", members_, {"-t7z"})) {
        throw std::runtime_error("7-Zip could not pack " + dir + "/game.dat");
    }
    sevenzip::removeTree(dir + "/.pack");
    hasArchive_ = true;
    // The file on disk is new, so the holder is cleared and the next enter opens it again.
    if (holdsArchive(this)) {
        takeArchive(nullptr);
    }
}

void FuzzFolder::enter()
{
    // the application object of the process, made when another target has
    // not made one
    static zdr::microedition::midlet::ZMIDletPtr application;
    if (zdr::microedition::midlet::ZMIDlet::getCurrentMIDlet().isNull()) {
        application = gamelib::createMIDlet();
    }
    // Set even when the archive is already held, because another target may have changed the
    // folder since.
    platform::fs::setApplicationFolder(dir);
    // resources are looked up in the archive first, so one must be open
    if (!hasArchive_) {
        member("placeholder.txt", "x");
        packArchive();
    }
    if (holdsArchive(this)) {
        return;
    }
    zdr::io::Z7zipInputStream::openArchive(zdr::lang::ZStringPtr(L"game.dat"), zdr::lang::ZStringPtr(L""));
    // Noted only once the open has returned; if it throws, this folder's next enter tries again.
    takeArchive(this);
}

void takeArchive(const void* holder)
{
    archiveHolder = holder;
}

bool holdsArchive(const void* holder)
{
    return holder != nullptr && archiveHolder == holder;
}

void prepareProcess()
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A registry file chosen by the caller is kept, and it is not deleted at exit, since the
    // handler is registered only in this branch.
    if (std::getenv("QUORVIA_REGISTRY") == nullptr) {
        ownRegistry = temporaryFolder() + "/quorvia-fuzz-registry-" + std::to_string(::getpid()) + ".sqlite";
        ::setenv("QUORVIA_REGISTRY", ownRegistry.c_str(), 1);
        std::atexit(removeOwnRegistry);
    }
}

}  // namespace fuzz
