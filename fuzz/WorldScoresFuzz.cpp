// The world-hiscore reply: the input is the reply as the score exchange
// keeps it (one character a byte, at most MAX_REPLY_CHARS). Its lines
// become the world table's screen, which is shown, scrolled and painted
// on the small menu data set of the view tests.
#include "FuzzTargets.h"

#include <memory>

#include "FuzzSupport.h"
#include "Game.h"
#include "HiscoreTable.h"
#include "MenusFixture.h"
#include "ZStringBuffer.h"

namespace fuzz {
namespace worldscores {

namespace {

using zdr::lang::jchar;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;

// The view on the menu data set, made once and kept to the end.
class WorldView : public menutest::MenuView {
public:
    WorldView() { enter(); }
    // the engine shut down as the game does at its end, which frees the
    // screens (their widgets point at each other)
    ~WorldView() { close(); }

    // The view's program folder and archive again, after another target.
    void enter()
    {
        if (!holdsArchive(this) || folder == nullptr) {
            close();
            openFixture("fuzzworld", 240, 320);
            takeArchive(this);
        }
        platform::fs::setApplicationFolder(folder->dir);
    }
};

ZStringPtr characters(const std::uint8_t* data, std::size_t size)
{
    std::vector<jchar> units(data, data + size);
    return new ZString(units.data(), static_cast<int>(units.size()));
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size)
{
    static std::unique_ptr<WorldView> view(new WorldView());
    view->enter();
    std::size_t kept = std::min<std::size_t>(size, quorvia::Game::MAX_REPLY_CHARS);
    quorvia::HiscoreTablePtr table = new quorvia::HiscoreTable();
    table->reply = new zdr::lang::ZStringBuffer();
    table->reply->append(characters(data, kept));
    survives([&] {
        view->show(view->view->buildWorldHiscoreScreen(table));
        view->press(&gamelib::ScreenCanvas::KeyStates::down);
        view->press(&gamelib::ScreenCanvas::KeyStates::down);
        view->press(&gamelib::ScreenCanvas::KeyStates::up);
        view->paint();
    });
    return 0;
}

}  // namespace worldscores
}  // namespace fuzz
