// Menu-screen fixtures: a GameView wired as the game wires it, on either a
// small data set written at test time (image sets with sizes of their own,
// pictures, fonts, the level layout) or the built data set, with the GUI
// engine's defaults and named resources, a settable clock, helpers that
// press keys and drain the action queue, and a PNG of the painted screen.
#pragma once

#include "PlayFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "GUIAction.h"
#include "GUIAnimation.h"
#include "GUIEngine.h"
#include "GUIFont.h"
#include "GUIText.h"
#include "GUIWidget.h"
#include "GameLib.h"
#include "GameLogic.h"
#include "GameView.h"
#include "HiscoreTable.h"
#include "PlatformClock.h"
#include "PlatformFs.h"
#include "ScreenCanvas.h"
#include "SoundManager.h"
#include "StringManager.h"
#include "Z7zipInputStream.h"
#include "ZImage.h"
#include "ZStringArray.h"
#include "ZintArray.h"

namespace menutest {

using gamelib::GUIAction;
using gamelib::GUIActionPtr;
using gamelib::GUIEngine;
using gamelib::GUIEnginePtr;
using gamelib::GUIWidget;
using gamelib::GUIWidgetPtr;
using gamelib::ScreenCanvas;
using quorvia::GameAction;
using quorvia::GameView;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;

inline ZStringPtr z(const std::string& s) { return ZString::fromUtf8(s); }
// A null string reads as "<null>", so a comparison in a test reports it as text instead of
// dereferencing it.
inline std::string u8(ZStringPtr s) { return s.isNull() ? std::string("<null>") : s->toUtf8(); }

// ---- the small data set ----

// Sizes of the fixture "img/Menu" and "img/Tours".
const int TOP_BAR_H = 32;      // h31
// The values marked h4, h6, h22, h28 or h31 belong to the image of that index in "img/Menu";
// writeMenuSet builds the images from these constants, so a changed size reaches the data set and
// the tests together.
const int BOTTOM_BAR_H = 24;   // h4
const int SOFT_KEY_W = 60;
const int SOFT_KEY_H = 20;     // h6
const int BUTTON_W = 160;
const int BUTTON_H = 30;       // h22
const int TRACK_W = 12;        // w28
const int LEVEL_BUTTON = 30;
const int SHELVES_W = 400;
const int SHELVES_H = 240;
// Entry i is the height of image 7 + i in "img/Menu"; all nine icons are 24 wide. The heights
// differ on purpose of layout checks: entry 4 (40) is taller than a button (30), entry 2 (20) is
// lower.
const int ICON_H[9] = {24, 28, 20, 24, 40, 24, 24, 24, 24};

namespace colour {
// Written as 24-bit values, while MenuView::pixel answers 16 bits, so a painted pixel cannot be
// compared with these constants directly.
const std::uint32_t BACK_MENU = 0x204060;
const std::uint32_t TOP_BAR = 0x602000;
const std::uint32_t BOTTOM_BAR = 0x006020;
const std::uint32_t BUTTON = 0x303090;
const std::uint32_t BUTTON_FOCUSED = 0x9090F8;
const std::uint32_t BUTTON_DISABLED = 0x505050;
const std::uint32_t SHELVES = 0x806040;
const std::uint32_t LEVEL = 0x00A000;
const std::uint32_t PANEL = 0xE0E0C0;
const std::uint32_t BORDER = 0x101010;
}  // namespace colour

// An image's index is its place in the sequence of block calls, so inserting or removing a call
// shifts every later index. The number at the end of each line is that index.
inline void writeMenuSet(const std::string& root)
{
    playtest::ImageSet s;
    // Adds one region of a single colour and one still that shows it at offset 0, 0, so that each
    // call makes exactly one index. The rects go with the still; without them it has none.
    auto block = [&s](int w, int h, std::uint32_t rgb, std::vector<playtest::ImageSet::Rect> rects = {}) {
        s.still(s.region(w, h, rgb), 0, 0, rects);
    };
    // The text box leaves a margin of 10 at the sides and 5 above and below: 140 x 20 inside the
    // 160 x 30 button. The three button states share it, so text keeps its place when the state
    // changes.
    std::vector<playtest::ImageSet::Rect> textBox{{0, 10, 5, BUTTON_W - 20, BUTTON_H - 10}};
    block(16, 8, 0xC0C000);                              // 0 down arrow
    block(8, 12, 0xC00000);                              // 1 language left
    block(8, 12, 0xC00000);                              // 2 language right
    block(16, 8, 0xC0C000);                              // 3 up arrow
    block(20, BOTTOM_BAR_H, colour::BOTTOM_BAR);         // 4 bottom bar
    block(SOFT_KEY_W, SOFT_KEY_H, 0x804000);             // 5 left soft key
    block(SOFT_KEY_W, SOFT_KEY_H, 0x804000);             // 6 right soft key
    for (int i = 0; i < 9; i++) {
        // The green part falls by one for each icon, from 0xC0 for the first to 0xB8 for the
        // ninth.
        block(24, ICON_H[i], 0x00C0C0 - std::uint32_t(i) * 0x100);  // 7 .. 15 icons
    }
    // These five images hold the places 16 to 20. Without them the top-left corner would land on
    // 16 instead of 21, and everything after it would move as well.
    for (int i = 16; i <= 20; i++) {
        block(4, 4, 0x404040);                           // 16 .. 20 unused
    }
    block(12, 12, 0xA0A000);                             // 21 top-left corner
    block(BUTTON_W, BUTTON_H, colour::BUTTON, textBox);  // 22 button
    block(BUTTON_W, BUTTON_H, colour::BUTTON_DISABLED, textBox);  // 23 disabled
    block(BUTTON_W, BUTTON_H, colour::BUTTON_FOCUSED, textBox);   // 24 focused
    block(12, 12, 0xA0A000);                             // 25 top-right corner
    block(10, 20, 0xF0F0F0);                             // 26 help thumb
    block(12, 12, 0xC0C000);                             // 27 help down arrow
    block(TRACK_W, 40, 0x202020);                        // 28 help track
    block(12, 12, 0xC0C000);                             // 29 help up arrow
    block(6, 6, 0xF00000);                               // 30 thumb decoration
    block(20, TOP_BAR_H, colour::TOP_BAR);               // 31 top bar
    block(4, 4, 0x404040);                               // 32 unused
    block(8, 16, 0xF0F000);                              // 33 thumb focused
    block(8, 16, 0x808080);                              // 34 thumb disabled
    block(8, 16, 0xF0F0F0);                              // 35 thumb enabled
    s.write(root, "img/Menu");
}

// Writes two sets, "img/Tours" and "img/Borders". As in writeMenuSet, the order of the calls fixes
// the indexes.
inline void writeToursSet(const std::string& root)
{
    playtest::ImageSet s;
    s.still(s.region(200, 60, colour::PANEL), 0, 0, {{0, 10, 10, 180, 40}});  // 0 panel
    for (int i = 1; i <= 5; i++) {
        s.block(10, 10, 0xF00000 + std::uint32_t(i) * 0x20);                  // 1 .. 5 marks
    }
    for (int i = 0; i < 21; i++) {
        // The 21 buttons get colours 4 apart in blue, from 0x00A000 at index 6 to 0x00A050 at
        // index 26.
        s.block(LEVEL_BUTTON, LEVEL_BUTTON, colour::LEVEL + std::uint32_t(i) * 4);  // 6 .. 26 buttons
    }
    s.block(12, 24, 0xF0F000);   // 27 right arrow
    s.block(12, 24, 0xF0F000);   // 28 left arrow
    s.block(24, 24, 0xF08000);   // 29 back
    s.block(36, 36, 0xF0F0F0);   // 30 focus frame
    s.write(root, "img/Tours");

    // A separate set, so its two equal border images count from 0 again.
    playtest::ImageSet borders;
    borders.block(20, 10, colour::BORDER);
    borders.block(20, 10, colour::BORDER);
    borders.write(root, "img/Borders");
}

// Builds one "LEVEL_n=XxY" line for each of the 21 levels, in three rows of seven, after a leading
// comment line; lines end in CR LF. The formula is repeated in levelPosition, and the two must
// change together or tests will look for buttons in the wrong place.
inline std::string levelLayout()
{
    std::string text = "// level buttons\r\n";
    for (int n = 1; n <= 21; n++) {
        // Counting from n - 1 keeps level 7 in the first row: it gives x = 20 + 6 * 50 = 320, y =
        // 20. Level 8 starts the next row at 20, 90, and level 21 ends the grid at 320, 160. With
        // 30-pixel buttons the grid reaches 350 x 190, inside the 400 x 240 shelves picture.
        int x = 20 + ((n - 1) % 7) * 50;
        int y = 20 + ((n - 1) / 7) * 70;
        text += "LEVEL_" + std::to_string(n) + "=" + std::to_string(x) + "x" + std::to_string(y) + "\r\n";
    }
    return text;
}

// position of level button n (1 to 21) in the shelves picture
inline std::pair<int, int> levelPosition(int n) { return {20 + ((n - 1) % 7) * 50, 20 + ((n - 1) / 7) * 70}; }

// What a test may vary in the small data set; a default-made value gives the standard shelves and
// the grid of levelLayout.
struct FixtureOptions {
    // Changes the height of the shelves picture alone; its width stays SHELVES_W and the button
    // positions do not follow.
    int shelvesHeight = SHELVES_H;
    // The full text of levels_menu.dat, so a test can pass a layout of its own. levelPosition
    // knows nothing of it and keeps answering for the default grid.
    std::string layout = levelLayout();
};

inline void writeMenuData(const std::string& root, const FixtureOptions& options)
{
    // The general play data set comes first, and the menu's own image sets, pictures and layout
    // are then added under the same root.
    playtest::writeDataSet(root, playtest::Options());
    writeMenuSet(root);
    writeToursSet(root);
    playtest::writePicture(root, "img/back_menu", 240, 320, colour::BACK_MENU);
    playtest::writePicture(root, "img/shelves", SHELVES_W, options.shelvesHeight, colour::SHELVES);
    playtest::writePicture(root, "lang_en", 16, 12, 0xF00000);
    playtest::writePicture(root, "lang_de", 16, 12, 0xF0F000);
    playtest::writePicture(root, "logo", 40, 20, 0xF08000);
    fixture::writeText(root + "/levels_menu.dat", options.layout);
}

// The texts of the small data set: each key shows as a word the fonts have.
inline std::map<std::string, std::string> menuTexts()
{
    std::map<std::string, std::string> t;
    const char* keys[] = {"OK", "EXIT", "DOWN", "BACK", "YES", "NO", "CANCEL", "START", "SITE", "NEW_GAME",
                          "REFRESH_HISCORE", "CONTINUE", "GAME", "SETTINGS", "HIGHSCORES", "WORLD_HIGHSCORES",
                          "IQ", "HELP", "MORE_GAMES", "ABOUT", "GAME_CUSTOM", "GAME_HARDCORE", "CONTROLS",
                          "SOUND_ON", "SOUND_OFF", "SOUND_VOL", "MUSIC_VOL", "ENABLE_SOUND", "ASK_NEW_CONTINUE",
                          "TERMINATE_GAME", "ASK_REFRESH_GLOBAL_HISCORE", "LOADING_MSG", "EXIT_GAME", "LEVEL"};
    // The text is the key with hyphens for underscores, so NEW_GAME shows as "NEW-GAME" and a
    // painted or inspected text can be traced back to its key.
    for (const char* k : keys) {
        std::string word = k;
        for (char& c : word) {
            if (c == '_') c = '-';
        }
        t[k] = word;
    }
    // The key with a space on each side is an entry apart from "OK"; both show the same word.
    t[" OK "] = "OK";
    // The token marks are left in the text as they are; the value is put in when the text is used,
    // not when this table is built.
    t["OPEN_URL_MESSAGE"] = "Open <token token=%URL%> now";
    t["OPEN_URL_FAILED"] = "Cannot open <token token=%URL%> here";
    t["START_MSG"] = "Find the places on the maps. Each level asks seven questions.";
    t["HELP_STR"] = "Help line one.\nHelp line two.\nHelp line three.";
    t["ABOUT_INFO"] = "About <token token=%VERSION%>";
    t["LEVEL_MSG"] = "<token token=%LEVEL_NAME%> <token token=%TOUR%>-<token token=%LEVEL%><br>"
                     "<token token=%LEVEL_MESSAGE%>";
    for (int i = 0; i < 9; i++) {
        t["MORE_GAME" + std::to_string(i)] = "<anim src=%ICON% align=left>Game " + std::to_string(i);
        t["MORE_GAME_URL" + std::to_string(i)] = "http://games.example/" + std::to_string(i);
    }
    // Each level's texts are reached in two steps: B1_CAT holds the key CAT1, whose text is
    // "Category 1", and B1_MAP holds the number 101, which names the key MAP_101 with the text
    // "Map 101". A new level needs all five entries.
    for (int n = 1; n <= 21; n++) {
        std::string b = "B" + std::to_string(n);
        t[b + "_CAT"] = "CAT" + std::to_string(n);
        t[b + "_MAP"] = std::to_string(100 + n);
        t["CAT" + std::to_string(n)] = "Category " + std::to_string(n);
        t["CAT" + std::to_string(n) + "_THEME"] = "Theme " + std::to_string(n);
        t["MAP_" + std::to_string(100 + n)] = "Map " + std::to_string(100 + n);
    }
    return t;
}

// ---- the clock ----

inline std::int64_t& clockNow()
{
    // One value shared by every test in the program, since the function is inline and the variable
    // static. It moves when a helper or a test adds to it, so time stands still between steps;
    // wire sets it afresh for each view.
    static std::int64_t now = 0;
    return now;
}
// A plain function, because the platform clock is given a function pointer and clockNow answers a
// reference.
inline std::int64_t readClock() { return clockNow(); }

// ---- sounds the actions ask for ----

inline std::vector<int>& playedSounds()
{
    // Shared by the whole program like the clock; wire empties it, so a test sees the slots asked
    // for since its own view was opened.
    static std::vector<int> slots;
    return slots;
}
// Stands in for GUIAction::playWithManager and has its signature. It keeps the slot in the order
// of the calls, drops the other arguments and plays nothing.
inline void recordSound(gamelib::SoundManager&, int slot, bool, int) { playedSounds().push_back(slot); }

// ---- the view on a data set ----

class MenuView {
public:
    // The small data set at w x h.
    void openFixture(const std::string& name, int w, int h, const FixtureOptions& options = FixtureOptions())
    {
        folder.reset(new apptest::AppFolder(name));
        writeMenuData(folder->res(), options);
        folder->open();
        strings = quiztest::QuizData::table(menuTexts());
        urls = quiztest::QuizData::table({{"VENDOR_URL", "www. example. org"}});
        // names and ids run in parallel: the language at an index has its display name in one and
        // its short id in the other, so both need the same length and order.
        names = new zdr::lang::ZStringArray(2);
        names->at(0) = ZStringPtr(L"English");
        names->at(1) = ZStringPtr(L"Deutsch");
        ids = new zdr::lang::ZStringArray(2);
        ids->at(0) = ZStringPtr(L"en");
        ids->at(1) = ZStringPtr(L"de");
        // The logic is filled by hand here: init and newGame are not called, unlike in
        // openRealData. A test that needs more of the game's state than the scores and the
        // category must set it itself.
        logic = new quorvia::GameLogic();
        logic->gameScores = new zdr::lang::ZintArray(21);
        // Every level starts at -1, which keeps it distinct from a level with a score of 0.
        for (int i = 0; i < 21; i++) logic->gameScores->data[i] = -1;
        // CAT1 is a key that menuTexts defines, so the category has a name and a theme to show.
        logic->category = ZStringPtr(L"CAT1");
        wire(w, h);
    }

    // The built data set at w x h; false when it is absent.
    bool openRealData(int w, int h)
    {
        std::string dir = QUORVIA_GAME_DIR;
        // The check comes before any shared state is touched. On false nothing has been opened and
        // wire has not run, so the caller must leave without using the view; close may still be
        // called.
        if (::access((dir + "/game.dat").c_str(), R_OK) != 0) {
            return false;
        }
        // The archive is named without a folder, so the application folder has to be set before it
        // is opened.
        platform::fs::setApplicationFolder(dir);
        zdr::io::Z7zipInputStream::openArchive(ZStringPtr(L"game.dat"), ZStringPtr(L""));
        // Set as soon as the archive is open, because close uses this flag to decide whether to
        // close the archive and reset the application folder.
        realData = true;
        gamelib::StringManager profile;
        // The profile is chosen by the screen size, and its PATH entry lists the resource folders
        // for that size, separated by semicolons. It must be read before wire, which opens images.
        profile.load(gamelib::GameLib::getResolutionFileName(w, h), false, true);
        zdr::lang::ZStringArrayPtr dirs = gamelib::StringManager::split(profile.get(ZStringPtr(L"PATH")), u';');
        gamelib::GameLib::resourceDirs = new zdr::lang::ZStringArray(dirs->length);
        for (int i = 0; i < dirs->length; i++) {
            ZStringPtr d = dirs->get(i);
            // Makes each folder end in a slash so that a file name can be appended to it: "a"
            // becomes "a/", "b/" stays as it is, and an empty entry becomes "/".
            if (d->length() == 0 || !d->endsWith(ZStringPtr(L"/"))) d = d + L"/";
            gamelib::GameLib::resourceDirs->at(i) = d;
        }
        gamelib::StringManagerPtr langs = table("lang.dat");
        names = gamelib::StringManager::split(langs->get(ZStringPtr(L"LANG")), u';');
        ids = gamelib::StringManager::split(langs->get(ZStringPtr(L"ID")), u';');
        // The first language listed is the one used, which agrees with the languageIndex of 0 that
        // wire sets. For the id "en" the texts come from "res_en.dat".
        strings = table("res_" + u8(ids->get(0)) + ".dat");
        std::string url = "url_" + u8(ids->get(0)) + ".dat";
        // A negative member size means that the archive has no address table for this language;
        // the common "url.dat" then takes its place.
        urls = table(zdr::io::Z7zipInputStream::getMemberSize(z("/" + url)) >= 0 ? url : "url.dat");
        logic = new quorvia::GameLogic();
        // The generator is made from the constant 11, so the game draws the same choices on every
        // run and the painted screens can be compared.
        logic->init(table("tours_params.dat"), table("levels.dat"), new zdr::util::ZRandom(11));
        logic->newGame();
        wire(w, h);
        return true;
    }

    // Undoes what the open methods and wire changed in static state, which would otherwise reach
    // the next test. The view and the logic are let go before the engine shuts down, and the fonts
    // and graphics after it. The clock and the sound player go back to their normal sources at the
    // end.
    void close()
    {
        view = nullptr;
        logic = nullptr;
        GUIEngine::getInstance()->shutdown();
        ScreenCanvas::fonts = nullptr;
        ScreenCanvas::graphics = nullptr;
        gamelib::GameLib::resourceDirs = nullptr;
        if (realData) {
            zdr::io::Z7zipInputStream::closeArchive();
            platform::fs::setApplicationFolder("");
            realData = false;
        }
        folder.reset();
        platform::clock::setMillisSource(nullptr);
        GUIAction::soundPlayer = &GUIAction::playWithManager;
    }

    // Loads a table by name from whichever data set is open, so the archive and the application
    // folder must be in place first.
    static gamelib::StringManagerPtr table(const std::string& name)
    {
        gamelib::StringManagerPtr t = new gamelib::StringManager();
        t->load(z(name), true, true);
        return t;
    }

    // ---- painting

    // Paints the engine's screens into the off-screen picture.
    void paint() { GUIEngine::getInstance()->paint(false); }

    // Pushes the screen alone, lets it settle and paints it.
    void show(GUIWidgetPtr screen)
    {
        // Removing the other screens first means that the updates, the drained actions and the
        // painting concern this screen alone.
        GUIEnginePtr engine = GUIEngine::getInstance();
        engine->popAllScreens();
        engine->pushScreen(screen);
        // Three frames 42 ms apart. The clock moves after each update, so each frame sees a later
        // time than the one before.
        for (int i = 0; i < 3; i++) {
            engine->update();
            clockNow() += 42;
        }
        // Handles whatever showing the screen has queued, so that the answer of the next press or
        // tap holds no leftovers. The actions may themselves change the screen, which is why
        // painting comes last.
        drain();
        paint();
    }

    // Reads the picture as last painted; a change to a widget shows here after the next paint.
    std::uint16_t pixel(int x, int y) const { return image->getSurface()->pixel(x, y); }

    // Looks at every second pixel in both directions, 19200 samples at 240 x 320. The result is
    // therefore a lower bound: a colour found solely on odd columns or rows is not counted.
    int distinctColours() const
    {
        std::set<std::uint16_t> seen;
        const platform::display::Surface* s = image->getSurface();
        for (int y = 0; y < s->height(); y += 2) {
            for (int x = 0; x < s->width(); x += 2) seen.insert(s->pixel(x, y));
        }
        return int(seen.size());
    }

    // Writes the picture as screens/<name>_<w>x<h>_<source>.png below the
    // test's working folder; answers the path.
    std::string savePng(const std::string& name) const
    {
        // For the name "main" at 240 x 320 the path is "screens/main_240x320_fixture.png", or one
        // ending in "_data.png" with the built data set, so the two sources do not overwrite each
        // other.
        fixture::makeDirs("screens");
        std::string path = "screens/" + name + "_" + std::to_string(ScreenCanvas::width) + "x" +
                           std::to_string(ScreenCanvas::height) + (realData ? "_data" : "_fixture") + ".png";
        apptest::writeSurfacePng(path, image->getSurface());
        return path;
    }

    // ---- input and actions

    // Every queued action handled as the game's update would; answers them.
    std::vector<GUIActionPtr> drain()
    {
        GUIEnginePtr engine = GUIEngine::getInstance();
        std::vector<GUIActionPtr> handled;
        // Actions are polled one at a time, so those that processAction adds to the queue are
        // handled in the same call and appear in the answer. An action that kept queueing another
        // would keep this loop running.
        for (GUIActionPtr a = engine->pollAction(); !a.isNull(); a = engine->pollAction()) {
            handled.push_back(a);
            engine->processAction(a);
        }
        return handled;
    }

    // The types of the actions handled.
    static std::vector<int> types(const std::vector<GUIActionPtr>& actions)
    {
        std::vector<int> out;
        for (const GUIActionPtr& a : actions) out.push_back(a->type);
        return out;
    }

    // One key held for one frame on the top screen, then every action
    // handled.
    std::vector<GUIActionPtr> press(zdr::lang::jbyte ScreenCanvas::KeyStates::*key)
    {
        // Puts a full second of engine time between one press and the next.
        clockNow() += 1000;
        ScreenCanvas::resetKeys();
        // The key is given as a pointer to a member of KeyStates, so one helper serves them all.
        // The reset before it ensures that no other key is down.
        ScreenCanvas::keyStates.*key = 1;
        GUIEngine::getInstance()->update();
        // The key is released before the actions are handled, so nothing they do can see it as
        // still held.
        ScreenCanvas::resetKeys();
        return drain();
    }

    // A tap on the widget: press and release over its middle on two frames.
    std::vector<GUIActionPtr> tap(GUIWidgetPtr widget)
    {
        // The widget's own rectangle, starting at 0, 0, is turned into screen coordinates, so
        // nesting is accounted for. A 160 x 30 button shown at 40, 100 is tapped at 120, 115.
        gamelib::GUIRect r = widget->rectToScreen(gamelib::GUIRect(0, 0, widget->bounds.w, widget->bounds.h));
        return tapAt(r.x + r.w / 2, r.y + r.h / 2);
    }

    std::vector<GUIActionPtr> tapAt(int x, int y)
    {
        GUIEnginePtr engine = GUIEngine::getInstance();
        ScreenCanvas::Pointer& p = ScreenCanvas::pointer;
        // The previous position is set to the new one, so the jump from an earlier tap does not
        // count as movement.
        p.x = p.prevX = x;
        p.y = p.prevY = y;
        p.pressed = 1;
        p.dragged = 0;
        clockNow() += 42;
        engine->update();
        // Actions caused by the press are handled before the release, as between two frames of the
        // game. If they change the screen, the release goes to the new one.
        std::vector<GUIActionPtr> all = drain();
        p.pressed = 0;
        clockNow() += 42;
        engine->update();
        // Actions of the release follow those of the press, so the answer keeps the order in which
        // they were handled.
        for (const GUIActionPtr& a : drain()) all.push_back(a);
        return all;
    }

    GUIWidgetPtr top() { return GUIEngine::getInstance()->getTopScreen(); }

    // Declared first, so it is made before the other members and destroyed after them.
    apptest::AppObject app;
    // Holds the written data set; empty while the built data set is in use.
    std::unique_ptr<apptest::AppFolder> folder;
    bool realData = false;
    gamelib::StringManagerPtr strings;
    gamelib::StringManagerPtr urls;
    zdr::lang::ZStringArrayPtr names;
    zdr::lang::ZStringArrayPtr ids;
    quorvia::GameLogicPtr logic;
    gamelib::SoundManagerPtr sound;
    quorvia::GameViewPtr view;
    // The off-screen picture that ScreenCanvas::graphics draws into; pixel, distinctColours and
    // savePng read it back.
    zdr::microedition::lcdui::ZImagePtr image;

private:
    // The part common to both data sets. The texts, addresses, languages and logic must be set and
    // the resources reachable before the call, since it loads fonts and the logo and looks up
    // VENDOR_URL.
    void wire(int w, int h)
    {
        // The clock gets its value before the engine and the view are set up, so nothing made
        // below reads a time from an earlier test.
        clockNow() = 1000000;
        platform::clock::setMillisSource(&readClock);
        ScreenCanvas::width = w;
        ScreenCanvas::height = h;
        ScreenCanvas::resetKeys();
        ScreenCanvas::pointer = ScreenCanvas::Pointer();
        image = zdr::microedition::lcdui::ZImage::createImage(w, h);
        ScreenCanvas::graphics = image->getGraphics();
        // The fonts have to be loaded before the engine is given its default font and the named
        // font resources, which are taken from this list.
        ScreenCanvas::initFonts(ZStringPtr(L""));

        sound = new gamelib::SoundManager();
        sound->enabled = true;
        // The two volumes differ, so a test can tell which one a control shows or changes.
        sound->setSoundVolume(40);
        sound->setMusicVolume(20);
        playedSounds().clear();
        GUIAction::soundPlayer = &recordSound;

        GUIEnginePtr engine = GUIEngine::getInstance();
        engine->setStringManager(strings);
        engine->setSoundManager(sound);
        engine->setDefaultImageFont(ScreenCanvas::fonts->get(0));
        engine->languageIndex = 0;
        engine->setResource(ZStringPtr(L"%LOGO%"), gamelib::GameLib::openImage(ZStringPtr(L"logo")));
        // The address is wrapped in mark-up that switches to the red menu font and back to the
        // default one. The font is referred to by name, and that name is registered in the loop
        // further down.
        engine->setResource(ZStringPtr(L"%VENDOR_URL%"), ZStringPtr(L"<FONT FACE=%FONT_MENU_RED%>") +
                                                             urls->get(ZStringPtr(L"VENDOR_URL")) +
                                                             L"<FONT FACE=DEFAULT>");
        engine->setResource(ZStringPtr(L"%VERSION%"), ZStringPtr(L"v1.0"));
        const wchar_t* fontNames[] = {L"%FONT_MENU%", L"%FONT_MENU_RED%", L"%FONT_SCORE%", L"%FONT_MENU_WHITE%",
                                      L"%FONT_GAME_WHITE%"};
        // Pairs with fontNames by position: %FONT_MENU_RED% is font 4 and %FONT_GAME_WHITE% is
        // font 2. The list of fonts must reach at least index 5, and an added name needs an index
        // here and a higher loop limit.
        const int fontIndex[] = {0, 4, 3, 5, 2};
        for (int i = 0; i < 5; i++) {
            engine->setResource(ZStringPtr(fontNames[i]), ScreenCanvas::fonts->get(fontIndex[i]));
        }

        // The view is made last, when the engine already has its texts, sound, fonts and
        // resources, and receives its own tables before initImageSets is called.
        view = new quorvia::GameView();
        view->setStringManager(strings);
        view->setUrlStringManager(urls);
        view->setGameLogic(logic);
        view->setLanguages(names, ids);
        view->setSoundManager(sound);
        view->initImageSets();
        view->touchScreen = 1;
    }
};

// A test on the small data set at 240 x 320.
class MenuTest : public ::testing::Test, public MenuView {
protected:
    // A derived fixture passes its own folder name or options here; they are kept until SetUp,
    // which does the actual opening.
    explicit MenuTest(const std::string& name = "menus", FixtureOptions opts = FixtureOptions())
        : fixtureName(name), options(opts)
    {
    }
    void SetUp() override { openFixture(fixtureName, 240, 320, options); }
    void TearDown() override { close(); }

    // the content children of a widget, in order
    static std::vector<GUIWidgetPtr> content(GUIWidgetPtr w, int layer = GUIWidget::LAYER_CONTENT)
    {
        // Answers a copy of the list, so a test can go on using it while the widget's children
        // change.
        std::vector<GUIWidgetPtr> out;
        zdr::util::ZVectorPtr list = w->getChildren(layer);
        for (int i = 0; i < list->size(); i++) out.push_back(GUIWidgetPtr(static_cast<GUIWidget*>(list->elementAt(i))));
        return out;
    }

    // the text key of a widget's text, or "" without one
    static std::string keyOf(GUIWidgetPtr w)
    {
        // A widget without a text and a text without a key give the same empty answer.
        return w->getText().isNull() || w->getText()->key.isNull() ? std::string() : u8(w->getText()->key);
    }

    // the mark-up source of a widget's text
    static std::string sourceOf(GUIWidgetPtr w)
    {
        return w->getText().isNull() || w->getText()->source.isNull() ? std::string() : u8(w->getText()->source);
    }

    // the types of the chain bound to an event, in order
    static std::vector<int> chainOf(GUIWidgetPtr w, int event)
    {
        // Follows the next links from the first action bound to the event; an event with no action
        // gives an empty list.
        std::vector<int> out;
        for (GUIActionPtr a = w->getAction(event); !a.isNull(); a = a->next) out.push_back(a->type);
        return out;
    }

    // chooses the skin for the widget's state, as showing it does
    static void settle(GUIWidgetPtr w)
    {
        // A widget on its way to another state is left alone, so its current animations are not
        // replaced in the middle of a change.
        if (w->state == w->targetState) w->selectPartAnimations(false);
    }

    // the size of a widget with its skin chosen
    static gamelib::GUIRect sizeOf(GUIWidgetPtr w)
    {
        // The skin is chosen before the bounds are read, so the answer reflects the skin of the
        // present state.
        settle(w);
        return w->getBounds();
    }

    // the animation index of a widget's icon part as now chosen
    static int iconOf(GUIWidgetPtr w)
    {
        // The icon can depend on the state, so the skin is chosen first. The answer is -1 without
        // an icon part, which keeps it apart from animation 0.
        settle(w);
        gamelib::GUIAnimationPtr a = w->getPart(GUIWidget::PART_ICON);
        return a.isNull() ? -1 : a->animationIndex;
    }

    std::string fixtureName;
    FixtureOptions options;
};

}  // namespace menutest
