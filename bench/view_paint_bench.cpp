// Paint of the play screen during a zoom step and of the main menu at
// 480 x 640 on the built data set, as time per frame and as a share of the
// 42 ms frame period. Runs headless; the data set's folder is the first
// argument (default: the build's game folder).
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "GUIEngine.h"
#include "GUIFont.h"
#include "GameLib.h"
#include "GameLogic.h"
#include "GameView.h"
#include "PlatformFs.h"
#include "ScreenCanvas.h"
#include "StringManager.h"
#include "Z7zipInputStream.h"
#include "ZExceptionBase.h"
#include "ZImage.h"
#include "ZMIDlet.h"
#include "ZRandom.h"
#include "ZStringArray.h"

using gamelib::GameLib;
using gamelib::ScreenCanvas;
using gamelib::StringManager;
using gamelib::StringManagerPtr;
using zdr::lang::ZString;
using zdr::lang::ZStringArray;
using zdr::lang::ZStringArrayPtr;
using zdr::lang::ZStringPtr;

namespace {

const int W = 480;
const int H = 640;
const int FRAMES = 300;

StringManagerPtr table(const char* name)
{
    StringManagerPtr t = new StringManager();
    t->load(ZString::fromUtf8(name), true, true);
    return t;
}

void useProfile()
{
    StringManager profile;
    profile.load(GameLib::getResolutionFileName(W, H), false, true);
    ZStringArrayPtr dirs = StringManager::split(profile.get(ZStringPtr(L"PATH")), u';');
    GameLib::resourceDirs = new ZStringArray(dirs->length);
    for (int i = 0; i < dirs->length; i++) {
        std::string d = dirs->get(i)->toUtf8();
        GameLib::resourceDirs->set(i, ZString::fromUtf8(d.empty() || d.back() != '/' ? d + "/" : d));
    }
}

template <class Paint>
double millisPerFrame(Paint paint)
{
    paint();  // warm-up: pictures decoded, layouts made
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < FRAMES; i++) {
        paint();
    }
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count() / FRAMES;
}

void report(const char* what, double ms)
{
    std::printf("%-28s %8.3f ms/frame  %6.2f %% of %d ms\n", what, ms, 100.0 * ms / GameLib::framePeriod,
                GameLib::framePeriod);
}

int run(const std::string& gameDir)
{
    zdr::microedition::midlet::ZMIDletPtr app = gamelib::createMIDlet();
    platform::fs::setApplicationFolder(gameDir);
    zdr::io::Z7zipInputStream::openArchive(ZStringPtr(L"game.dat"), ZStringPtr(L""));
    useProfile();
    ScreenCanvas::width = W;
    ScreenCanvas::height = H;
    ScreenCanvas::initFonts(ZStringPtr(L""));
    zdr::microedition::lcdui::ZImagePtr screen = zdr::microedition::lcdui::ZImage::createImage(W, H);
    ScreenCanvas::graphics = screen->getGraphics();

    gamelib::GUIEnginePtr engine = gamelib::GUIEngine::getInstance();
    StringManagerPtr langs = table("lang.dat");
    ZStringArrayPtr names = StringManager::split(langs->get(ZStringPtr(L"LANG")), u';');
    ZStringArrayPtr ids = StringManager::split(langs->get(ZStringPtr(L"ID")), u';');
    StringManagerPtr strings = table(("res_" + ids->get(0)->toUtf8() + ".dat").c_str());
    engine->setStringManager(strings);
    engine->setDefaultImageFont(ScreenCanvas::fonts->get(0));
    engine->setResource(ZStringPtr(L"%FONT_MENU%"), new gamelib::GUIFont(ScreenCanvas::fonts->get(0)));
    engine->setResource(ZStringPtr(L"%FONT_MENU_RED%"), new gamelib::GUIFont(ScreenCanvas::fonts->get(4)));

    quorvia::GameLogicPtr logic = new quorvia::GameLogic();
    logic->init(table("tours_params.dat"), table("levels.dat"), new zdr::util::ZRandom(5));
    quorvia::GameViewPtr view = new quorvia::GameView();
    view->setStringManager(strings);
    std::string urlTable = "url_" + ids->get(0)->toUtf8() + ".dat";
    if (zdr::io::Z7zipInputStream::getMemberSize(ZString::fromUtf8("/" + urlTable)) < 0) {
        urlTable = "url.dat";
    }
    view->setUrlStringManager(table(urlTable.c_str()));
    view->setGameLogic(logic);
    view->setLanguages(names, ids);
    view->initImageSets();

    // the play screen in state 11 with a zoom step per frame
    logic->newGame();
    logic->startLevel(0);
    logic->resultState = 0;
    view->prepareMapImage();
    int s = logic->questionAt(logic->currentQuestion)->answerAt(0)->getSegment(false);
    logic->cursor = s;
    logic->choose(s);
    zdr::microedition::lcdui::ZGraphicsPtr g = ScreenCanvas::graphics;
    int step = 0;
    double zoom = millisPerFrame([&] {
        if (step++ % 5 == 0) {
            view->startZoom(200);
        }
        view->stepZoom();
        view->paint(g, quorvia::GameView::VIEW_PLAY, quorvia::GameView::STATE_ZOOM);
    });
    report("play screen, zoom step", zoom);

    view->releasePlayImages();
    view->showMainMenu(false);
    double menu = millisPerFrame([&] {
        engine->update();
        view->paint(g, quorvia::GameView::VIEW_MENU, 0);
    });
    report("main menu", menu);

    engine->shutdown();
    view = nullptr;
    logic = nullptr;
    ScreenCanvas::graphics = nullptr;
    ScreenCanvas::fonts = nullptr;
    zdr::io::Z7zipInputStream::closeArchive();
    GameLib::resourceDirs = nullptr;
    zdr::microedition::midlet::ZMIDlet::releaseCurrentMIDlet();
    GameLib::instance = nullptr;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string gameDir = argc > 1 ? argv[1] : QUORVIA_GAME_DIR;
    if (::access((gameDir + "/game.dat").c_str(), R_OK) != 0) {
        std::printf("no data set in %s (tools/build-data.sh <build dir> makes it)\n", gameDir.c_str());
        return 0;
    }
    try {
        return run(gameDir);
    } catch (zdr::lang::ZExceptionBase* e) {
        std::printf("failed: %s\n", zdr::lang::ZExceptionBase::getName(e->code));
        delete e;
        return 1;
    }
}
