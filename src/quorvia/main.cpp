// The program: joins its arguments into one command line and runs the host.
#include <string>

#include "CGameEngine.h"
#include "Game.h"
#include "GameLib.h"
#include "WinMain.h"
#include "ZString.h"

int main(int argc, char** argv)
{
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
