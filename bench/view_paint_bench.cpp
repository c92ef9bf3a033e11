// Frames of the view at 480 x 640 on the built data set, each as a tick
// makes it (the view's update, paint, and present through the display
// kit): a zoom step, the frame that starts the next question (the map
// picture prepared, the busiest of play), and the main menu. Each frame is
// followed by one frame of the floor (upload and present of a 480 x 640
// texture), interleaved; printed per frame type with the ratio and the
// share of the 42 ms period. Runs headless (SDL's dummy drivers, set
// here); the data set's folder is the first argument (default: the
// build's game folder).
#include "FloorFrame.h"
#include "PlatformDisplay.h"

#include <chrono>
#include <memory>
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

// The present of a tick: the canvas into the kit's back buffer, then shown.
struct Presenter {
    std::unique_ptr<platform::display::Display> kit;
    zdr::microedition::lcdui::ZImagePtr screen;
    void present()
    {
        kit->blit(0, 0, screen->getSurface());
        kit->update();
    }
};

Presenter* presenter = nullptr;
bench::FloorFrame* floorFrame = nullptr;

// FRAMES frames of frame() + present, each followed by a floor frame, after
// a warm-up frame (pictures decoded, layouts made).
template <class Frame>
void measure(const char* what, Frame frame)
{
    frame();
    presenter->present();
    std::vector<double> view, floor;
    for (int i = 0; i < FRAMES; i++) {
        auto start = std::chrono::steady_clock::now();
        frame();
        presenter->present();
        view.push_back(bench::millisSince(start));
        floor.push_back(floorFrame->present());
    }
    bench::Figures v = bench::figuresOf(view);
    bench::Figures f = bench::figuresOf(floor);
    std::printf("%-32s %7.3f ms %7.3f ms   %7.3f ms %7.3f ms   %6.2fx %6.2fx  %5.1f %%\n", what, v.mean, v.worst,
                f.mean, f.worst, bench::ratio(v.mean, f.mean), bench::ratio(v.worst, f.worst),
                100.0 * v.mean / GameLib::framePeriod);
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
    platform::display::DisplayParams params;
    params.width = W;
    params.height = H;
    Presenter shown{std::unique_ptr<platform::display::Display>(platform::display::Display::create(nullptr, params)),
                    screen};
    bench::FloorFrame floor(W, H);
    if (!shown.kit || !floor.ok()) {
        std::printf("no SDL display: %s\n", SDL_GetError());
        return 1;
    }
    presenter = &shown;
    floorFrame = &floor;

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
    std::printf("%-32s %10s %10s   %10s %10s   %7s %7s  %s\n", "frame (view + present)", "mean", "worst",
                "floor mean", "worst", "mean", "worst", "of 42 ms");
    int step = 0;
    measure("play screen, zoom step", [&] {
        if (step++ % 5 == 0) {
            view->startZoom(200);
        }
        view->stepZoom();
        view->paint(g, quorvia::GameView::VIEW_PLAY, quorvia::GameView::STATE_ZOOM);
    });
    measure("next question (map prepared)", [&] {
        view->prepareMapImage();
        view->paint(g, quorvia::GameView::VIEW_PLAY, quorvia::GameView::STATE_ZOOM);
    });

    view->releasePlayImages();
    view->showMainMenu(false);
    measure("main menu", [&] {
        engine->update();
        view->paint(g, quorvia::GameView::VIEW_MENU, 0);
    });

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
    bench::useHeadlessDrivers();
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
