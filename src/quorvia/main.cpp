// The program: joins its arguments into one command line and runs the host.
#include <cstdlib>
#include <string>

#include "CGameEngine.h"
#include "Game.h"
#include "GameLib.h"
#include "PlatformFs.h"
#include "PlatformMemory.h"
#include "WinMain.h"
#include "ZString.h"

int main(int argc, char** argv)
{
    platform::memory::keepLargeBlocksApart();
    // The program reads game.dat from its folder and writes its language
    // file there. An installed copy may live in a folder the player cannot
    // write: its launcher names a folder of the player's own (holding links
    // to the installed data) in QUORVIA_FOLDER, which then is the program's.
    const char* folder = std::getenv("QUORVIA_FOLDER");
    if (folder != nullptr && folder[0] != '\0') {
        platform::fs::setApplicationFolder(folder);
    }
    std::string line;
    for (int i = 1; i < argc; i++) {
        if (i > 1) {
            line += ' ';
        }
        line += argv[i];
    }
    zdr::lang::ZStringPtr commandLine = zdr::lang::ZString::fromUtf8(line);
    CGameEngine::setMIDletFactory(&gamelib::createMIDlet);
    quorvia::Game::registerFactory();
    return WinMain(nullptr, nullptr, commandLine->units(), 1);
}
