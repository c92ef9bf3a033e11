// Play-screen fixtures: a small data set written at test time (image sets
// with solid coloured regions, pictures, fonts, texts, the diagram table
// and the quiz data) and a GameView on a GameLogic loaded from it, painted
// into an off-screen image of the screen's size.
#pragma once

#include "../gamelib/AppFixture.h"
#include "../quorvia_rules/QuizData.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GUIEngine.h"
#include "GUIFont.h"
#include "GameLib.h"
#include "GameLogic.h"
#include "GameView.h"
#include "ScreenCanvas.h"
#include "StringManager.h"
#include "ZImage.h"
#include "ZRandom.h"

namespace playtest {

using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

// 0xRRGGBB as the decoder stores it.
inline std::uint16_t rgb565(std::uint32_t rgb)
{
    // Keeps the top 5, 6 and 5 bits of red, green and blue. For 0xF8F800 that gives 31, 62 and 0,
    // packed as 0xFFC0. The low bits are lost, so two colours that differ only there compare
    // equal.
    return std::uint16_t((((rgb >> 16) & 0xFF) >> 3) << 11 | (((rgb >> 8) & 0xFF) >> 2) << 5 | ((rgb & 0xFF) >> 3));
}

// Colours of the fixture art (each exact in RGB565).
namespace colour {
const std::uint32_t TOP_BAR = 0x800080;
const std::uint32_t LEFT_STRIP = 0x404040;
const std::uint32_t RIGHT_STRIP = 0x606060;
const std::uint32_t PAUSE_CORNER = 0x00F8F8;
const std::uint32_t NORMAL_CORNER = 0xF8F800;
const std::uint32_t HARDCORE_CORNER = 0xF80080;
const std::uint32_t TOP_LEFT = 0x282828;
const std::uint32_t TOP_STRIP = 0x505050;
const std::uint32_t BOTTOM_STRIP = 0x707070;
// The two bar colours differ by 8 in blue, which is one step in RGB565 (8 against 9), so a pixel
// can still tell the frames apart. A smaller difference would vanish.
const std::uint32_t BAR = 0xC08040;
const std::uint32_t BAR_2 = 0xC08048;
const std::uint32_t MARKER = 0xF80000;
const std::uint32_t MARKER_2 = 0x00F800;
const std::uint32_t BACK_MENU = 0x204060;
const std::uint32_t SEA = 0x0000F8;
const std::uint32_t LAND = 0x40C040;
const std::uint32_t RESULTS_BACK = 0xC0C0C0;
const std::uint32_t PANEL = 0xE0E0C0;
// Indexed by font number, in step with the loop in writeFonts. Entry 4 is the red that SetUp
// registers as %FONT_MENU_RED%.
const std::uint32_t FONT[6] = {0xF0F0F0, 0x101010, 0xE8E8E8, 0xF8F8F8, 0xB00000, 0xD8D8D8};
// Red carries the index: digit(3) is 0x308000. Sixteen values fit, since 16 * 15 is 0xF0; a larger
// n would overflow the red channel.
inline std::uint32_t digit(int n) { return std::uint32_t(16 * n) << 16 | 0x8000; }
// Green rises by 8 per index, from 0x102010 for 0 to 0x106010 for 8, so neighbouring indexes stay
// distinct after the RGB565 conversion.
inline std::uint32_t number(int k) { return 0x100000 | std::uint32_t(0x20 + 8 * k) << 8 | 0x10; }
inline std::uint32_t zoomLand(int s) { return std::uint32_t(0x10 * s) << 16 | 0xA000; }
inline std::uint32_t sign(int frame) { return 0x0080F8 | std::uint32_t(0x40 * frame) << 16; }
// flag picture n: its number in the red and green channels
inline std::uint32_t flag(int n)
{
    // Green takes 64 steps of 4, the finest RGB565 keeps, and red counts the full rounds. For n =
    // 412 the offset is 131, so red is 2 * 8 and green 3 * 4, giving 0x100CF8. An n below 281
    // would make the offset negative.
    return std::uint32_t(8 * ((n - 281) / 64)) << 16 | std::uint32_t(4 * ((n - 281) % 64)) << 8 | 0xF8;
}
// Red drops by 0x20 per index: 0x8080F8, 0x6080F8, 0x4080F8.
inline std::uint32_t badge(int i) { return 0x8080F8 - std::uint32_t(0x200000 * i); }
}  // namespace colour

// Pictures take 0xRRGGBBAA, so the colour moves up a byte and alpha becomes 0xFF: 0xC08040 turns
// into 0xC08040FF. A plain 0x00000000 is used where a pixel must be transparent.
inline std::uint32_t opaque(std::uint32_t rgb) { return rgb << 8 | 0xFF; }

// An image set of solid regions in one atlas row.
class ImageSet {
public:
    // One region drawn at an offset from the animation's origin. The region field is the index
    // that ImageSet::region returned.
    struct Piece {
        int dx;
        int dy;
        int region;
    };
    struct Rect {
        int key;
        int x;
        int y;
        int w;
        int h;
    };
    struct Frame {
        std::vector<Piece> pieces;
        std::vector<Rect> rects;
    };

    // Returns the index that pieces refer to. Indexes follow the order of calls, and the same
    // order places the regions in the atlas.
    int region(int w, int h, std::uint32_t rgb)
    {
        regions.push_back({w, h, rgb});
        return int(regions.size()) - 1;
    }
    // one frame of one piece at (dx, dy)
    void still(int region, int dx = 0, int dy = 0, std::vector<Rect> rects = {})
    {
        anims.push_back({Frame{{{dx, dy, region}}, rects}});
    }
    // Animations have no names: their number is the count of still, anim and block calls made
    // before. Inserting one shifts the number of all that follow.
    void anim(const std::vector<Frame>& frames) { anims.push_back(frames); }
    // a region and its still animation
    void block(int w, int h, std::uint32_t rgb, int dx = 0, int dy = 0) { still(region(w, h, rgb), dx, dy); }

    // Produces a pair of files, name.png with the atlas and name.bin with the region table
    // followed by the animations. The set itself is left unchanged.
    void write(const std::string& root, const std::string& name) const
    {
        int width = 0;
        int height = 1;
        for (const Region& r : regions) {
            width += r.w;
            height = r.h > height ? r.h : height;
        }
        // The atlas is as wide as all regions together and as high as the tallest. A set without
        // regions still gets a 1 x 1 picture rather than one of zero width.
        fixture::Picture atlas(width > 0 ? width : 1, height, 0x00000000);
        fixture::Bytes b;
        b.i16(int(regions.size()));
        int x = 0;
        for (const Region& r : regions) {
            // Fill and table entry use the same running x, so the picture and the .bin file agree
            // on where each region lies. Widths of 6 and 4, for instance, give x positions 0 and
            // 6.
            atlas.fill(x, 0, r.w, r.h, opaque(r.rgb));
            b.i16(x).i16(0).i16(r.w).i16(r.h);
            x += r.w;
        }
        b.i16(int(anims.size()));
        for (const std::vector<Frame>& frames : anims) {
            b.i16(int(frames.size()));
            // The rectangle flag is stored once per animation, not per frame. As soon as one frame
            // has rectangles, every frame of that animation must write a count, even if it is 0.
            bool withRects = false;
            for (const Frame& f : frames) {
                b.i16(int(f.pieces.size()));
                for (const Piece& p : f.pieces) {
                    b.i16(p.dx).i16(p.dy).i16(p.region).u8(0);
                }
                withRects = withRects || !f.rects.empty();
            }
            b.u8(withRects ? 1 : 0);
            if (withRects) {
                for (const Frame& f : frames) {
                    b.i16(int(f.rects.size()));
                    for (const Rect& r : f.rects) {
                        b.i16(r.key).i16(r.x).i16(r.y).i16(r.w).i16(r.h);
                    }
                }
            }
        }
        fixture::writePng(root + "/" + name + ".png", atlas);
        fixture::writeFile(root + "/" + name + ".bin", b.data);
    }

private:
    struct Region {
        int w;
        int h;
        std::uint32_t rgb;
    };
    std::vector<Region> regions;
    std::vector<std::vector<Frame>> anims;
};

// What the fixture data set leaves out or spoils.
struct Options {
    bool flags = true;           // "img/flags/N" for every flag question
    bool emptyBorderStrip = false;  // animation 1 of "img/Game" with no pieces
    // There are 21 levels, so the default makes 147 questions.
    int perLevel = 7;            // questions per level
    bool splash = true;             // "img/splesh"
    bool resultsBackground = true;  // "img/splesh_2"
    bool nearEdge = false;       // answer points 5 units left of a sub-segment's right edge
    std::map<std::string, std::string> levels;  // level-table entries replaced
};

// The default options with one switch turned.
inline Options optionsWith(bool Options::*option, bool value)
{
    // Works for the bool members only, as in optionsWith(&Options::flags, false). The other
    // members have to be set on an Options object directly.
    Options o;
    o.*option = value;
    return o;
}

// Sizes of the fixture "img/Game" at 240 x 320.
const int TOP_STRIP_HEIGHT = 16;
const int BAR_WIDTH = 240;
const int BAR_HEIGHT = 60;
const int STRIP_WIDTH = 8;
// A multiple of three, so the nine segments are exactly 75 pixels on a side.
const int MAP_SIDE = 225;

// The order of the calls below fixes the animation numbers noted at the line ends, so an entry can
// be replaced but not removed or moved alone.
inline void writeGameSet(const std::string& root, const Options& options)
{
    ImageSet s;
    int topBar = s.region(120, 16, colour::TOP_BAR);
    s.still(topBar, 0, 0, {{0, 0, 0, 120, 16}});                    // 0
    if (options.emptyBorderStrip) {
        // One frame with no pieces, rather than no animation at all, so that the later animations
        // keep their numbers.
        s.anim({ImageSet::Frame{}});                                 // 1
    } else {
        s.block(STRIP_WIDTH, 20, colour::LEFT_STRIP);                // 1
    }
    s.block(STRIP_WIDTH, 20, colour::RIGHT_STRIP);                   // 2
    s.block(12, 12, colour::PAUSE_CORNER);                           // 3
    s.block(16, 12, colour::NORMAL_CORNER);                          // 4
    s.block(20, 12, 0x808000);                                       // 5
    for (int n = 0; n < 16; n++) {
        s.block(10, 12, colour::digit(n));                           // 6 .. 21
    }
    s.block(16, 16, colour::HARDCORE_CORNER);                        // 22
    s.block(8, 8, colour::TOP_LEFT);                                 // 23
    s.block(16, TOP_STRIP_HEIGHT, colour::TOP_STRIP);                // 24
    // The offset of -4 equals the strip's height, so the strip lies just above the point it is
    // drawn at.
    s.block(16, 4, colour::BOTTOM_STRIP, 0, -4);                     // 25
    for (int k = 0; k < 9; k++) {
        s.block(6, 6, colour::number(k));                            // 26 .. 34
    }
    int bar1 = s.region(BAR_WIDTH, BAR_HEIGHT, colour::BAR);
    int bar2 = s.region(BAR_WIDTH, BAR_HEIGHT, colour::BAR_2);
    // A rectangle inside the bar, 10 pixels in from each side: x runs from 10 to 230 and y from
    // -50 to -10, while the bar itself spans y from -60 to 0. Both frames share it.
    std::vector<ImageSet::Rect> box{{0, 10, -50, 220, 40}};
    s.anim({ImageSet::Frame{{{0, -BAR_HEIGHT, bar1}}, box}, ImageSet::Frame{{{0, -BAR_HEIGHT, bar2}}, box}});  // 35
    s.write(root, "img/Game");
}

inline void writeSmallSets(const std::string& root)
{
    ImageSet menu;
    for (int i = 0; i < 36; i++) {
        menu.block(20, 10, 0x303030);
    }
    menu.write(root, "img/Menu");
    ImageSet tours;
    for (int i = 0; i < 31; i++) {
        tours.block(20, 10, 0x383838);
    }
    tours.write(root, "img/Tours");

    const std::uint32_t markers[2] = {colour::MARKER, colour::MARKER_2};
    const char* names[2] = {"img/Flajek", "img/Flajek_2"};
    for (int m = 0; m < 2; m++) {
        ImageSet marker;
        int a = marker.region(6, 6, markers[m]);
        int b = marker.region(4, 4, markers[m]);
        // Both frames are centred on the origin, the 6 x 6 block at -3 and the 4 x 4 block at -2,
        // so the marker shrinks without moving off its point.
        marker.anim({ImageSet::Frame{{{-3, -3, a}}, {}}, ImageSet::Frame{{{-2, -2, b}}, {}}});
        marker.write(root, names[m]);
    }
    for (const char* name : {"img/SignOver", "img/SignComplete"}) {
        ImageSet sign;
        std::vector<ImageSet::Frame> frames;
        for (int f = 0; f < 3; f++) {
            // Each pass adds a region and uses its index at once, so frame f shows region f in its
            // own colour.
            frames.push_back(ImageSet::Frame{{{0, 0, sign.region(10, 10, colour::sign(f))}}, {}});
        }
        sign.anim(frames);
        sign.write(root, name);
    }
    ImageSet badges;
    for (int i = 0; i < 3; i++) {
        badges.block(8, 8, colour::badge(i));
    }
    badges.write(root, "img/znachki");
}

inline void writePicture(const std::string& root, const std::string& name, int w, int h, std::uint32_t rgb)
{
    fixture::writePng(root + "/" + name + ".png", fixture::Picture(w, h, opaque(rgb)));
}

// Fonts whose glyphs are solid boxes, 8 pixels high, one colour per font.
inline void writeFonts(const std::string& root)
{
    for (int f = 0; f < 6; f++) {
        // The space is fully transparent and 3 wide. The other glyphs are opaque, digits 4 wide
        // and the rest 5. Texts in this data set must keep to the characters listed here to have
        // glyphs.
        std::vector<fixture::Glyph> glyphs{{" ", 3, 0x00000000}};
        std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-.:";
        for (char c : chars) {
            glyphs.push_back({std::string(1, c), c >= '0' && c <= '9' ? 4 : 5, opaque(colour::FONT[f])});
        }
        // The first character of the font name is dropped to form the page's name.
        fixture::writeFontPage(root, std::string(gamelib::ScreenCanvas::fontNames[f]).substr(1), 0, 8, 1, glyphs);
    }
}

// Entries come out in key order, because std::map iterates sorted, and not in the order the caller
// wrote them. Each is one "key=value" string.
inline std::string utfTable(const std::map<std::string, std::string>& pairs)
{
    quiztest::Bytes b;
    for (const auto& p : pairs) {
        b.utf(p.first + "=" + p.second);
    }
    return b.text;
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    fixture::writeText(path, bytes);
}

// Called once for the points file and once in SetUp for the logic's tables. Both calls must get
// the same options, or the stored points and the levels would not belong together.
inline quiztest::QuizData quizData(const Options& options)
{
    quiztest::QuizData data(options.perLevel);
    data.mapWidth = 1440;
    data.mapHeight = 1440;
    data.questions.clear();
    for (int k = 0; k < 21 * options.perLevel; k++) {
        quiztest::Point p = data.answerOf(k);
        if (options.nearEdge) {
            // the sub-segment's column kept at 0 or 1, so a right neighbour exists
            int c = 160;
            // A segment is 480 units wide (1440 / 3) and holds three columns of 160. For x = 900
            // the rest is 420, so the column is 2 and is moved to 1; base becomes 640 and the new
            // x 795, 5 short of the edge at 800. The segment stays the same.
            int col = (p.first % 480) / c;
            int base = p.first - p.first % 480 + (col == 2 ? 1 : col) * c;
            p.first = base + c - 5;
        }
        data.questions.push_back({p});
    }
    // All 21 levels use map 1, the one map that writeDataSet creates.
    for (int lvl = 1; lvl <= 21; lvl++) {
        data.levels["B" + std::to_string(lvl) + "_MAP"] = "1";
    }
    // Applied last, so a test's entries win over the defaults set above.
    for (const auto& entry : options.levels) {
        data.levels[entry.first] = entry.second;
    }
    return data;
}

inline std::map<std::string, std::string> texts(int questionCount)
{
    std::map<std::string, std::string> t{
        {"GAME_OVER", "GAME OVER"}, {"GAME_COMPLETE", "COMPLETE"}, {"LEVEL", "LEVEL"},
        {"NAME_X", "LEVELS"},       {"POINTS", "POINTS"},          {"BONUS", "BONUS"},
        {"TOTAL", "TOTAL"},         {"PROGRESS_DIAGRAM", "PROGRESS"}, {"RATING", "RATING"},
        {"IQ_MIDDLE", "MIDDLE"},    {"IQ_ADVANCED", "ADVANCED"},   {"IQ_EXPERT", "EXPERT"},
        {"IQ_PLAYER", "YOU"}};
    // Question texts are keyed from "1", while the questions themselves are indexed from 0.
    for (int n = 1; n <= questionCount; n++) {
        t[std::to_string(n)] = "Question " + std::to_string(n);
    }
    return t;
}

// The whole fixture data set under root.
inline void writeDataSet(const std::string& root, const Options& options)
{
    writeGameSet(root, options);
    writeSmallSets(root);
    writeFonts(root);
    writePicture(root, "img/back_menu", 240, 320, colour::BACK_MENU);
    writePicture(root, "img/back", 240, 320, colour::SEA);
    if (options.resultsBackground) {
        writePicture(root, "img/splesh_2", 240, 320, colour::RESULTS_BACK);
    }
    if (options.splash) {
        writePicture(root, "img/splesh", 100, 50, 0x00C0C0);
    }
    writePicture(root, "panel", 150, 200, colour::PANEL);
    writePicture(root, "img/shelves", 720, 320, 0x806040);
    fixture::Picture map(MAP_SIDE, MAP_SIDE, opaque(colour::LAND));
    // The lake covers pixels 100 to 119 both ways, which is inside the middle segment (75 to 149).
    map.fill(100, 100, 20, 20, 0x00000000);  // a lake: the sea shows through
    fixture::writePng(root + "/1.png", map);
    // Each segment's enlarged picture has its own colour, so a single pixel tells which of the
    // nine was drawn.
    for (int s = 1; s <= 9; s++) {
        writePicture(root, "1/" + std::to_string(s), MAP_SIDE, MAP_SIDE, colour::zoomLand(s));
    }
    if (options.flags) {
        for (int n = 281; n <= 412; n++) {
            writePicture(root, "img/flags/" + std::to_string(n), 40, 30, colour::flag(n));
        }
    }
    // The rows differ in length on purpose of coverage: twelve values, two and one.
    writeBytes(root + "/diagram.dat", utfTable({{"beginner", "30;40;50;60;70;80;90;100;20;10;55;65"},
                                                {"advanced", "40;50"},
                                                {"expert", "100"}}));
    writeBytes(root + "/points.bin", quizData(options).pointsBin());
}

// The fixture data set packed and opened as the program's archive, the
// fonts loaded, a GameLogic on its quiz data and a GameView wired to it,
// painting into `screen` (240 x 320).
class PlayTest : public ::testing::Test {
protected:
    explicit PlayTest(const std::string& name, Options opts = Options())
        : folder(name), options(opts)
    {
    }

    // The order matters: the files must exist before the folder is opened, and the fonts must be
    // loaded before get(0) and get(4) are used. A derived fixture that overrides this has to call
    // it first.
    void SetUp() override
    {
        writeDataSet(folder.res(), options);
        folder.open();
        gamelib::ScreenCanvas::width = 240;
        gamelib::ScreenCanvas::height = 320;
        gamelib::ScreenCanvas::initFonts(ZStringPtr(L""));
        gamelib::GUIEnginePtr engine = gamelib::GUIEngine::getInstance();
        engine->setDefaultImageFont(gamelib::ScreenCanvas::fonts->get(0));
        engine->setResource(ZStringPtr(L"%FONT_MENU%"), new gamelib::GUIFont(gamelib::ScreenCanvas::fonts->get(0)));
        engine->setResource(ZStringPtr(L"%FONT_MENU_RED%"),
                            new gamelib::GUIFont(gamelib::ScreenCanvas::fonts->get(4)));

        quiztest::QuizData data = quizData(options);
        logic = new quorvia::GameLogic();
        // The fixed seed makes the random sequence the same in every run.
        logic->init(quiztest::QuizData::table(data.tours), quiztest::QuizData::table(data.levels),
                    new zdr::util::ZRandom(7));
        strings = quiztest::QuizData::table(texts(int(data.questions.size())));

        view = new quorvia::GameView();
        view->setStringManager(strings);
        view->setGameLogic(logic);
        view->initImageSets();
        view->touchScreen = 0;
        screen = ZImage::createImage(240, 320);
        g = screen->getGraphics();
    }

    // Drops the view and logic before the engine is shut down, then clears the static font and
    // resource pointers, which would otherwise carry over into the next test. ScreenCanvas's width
    // and height keep their values.
    void TearDown() override
    {
        view = nullptr;
        logic = nullptr;
        gamelib::GUIEngine::getInstance()->shutdown();
        gamelib::ScreenCanvas::fonts = nullptr;
        gamelib::GameLib::resourceDirs = nullptr;
    }

    // Gives the raw RGB565 value, so compare it with rgb565(colour) and not with a 0xRRGGBB
    // constant.
    std::uint16_t pixel(int x, int y) const { return screen->getSurface()->pixel(x, y); }

    // Scans the whole surface for exact matches after conversion to RGB565. Colours that blend or
    // lose their low bits alike are therefore not told apart by name.
    int count(std::uint32_t rgb) const
    {
        std::uint16_t want = rgb565(rgb);
        int n = 0;
        const platform::display::Surface* s = screen->getSurface();
        for (int y = 0; y < s->height(); y++) {
            for (int x = 0; x < s->width(); x++) {
                n += s->pixel(x, y) == want ? 1 : 0;
            }
        }
        return n;
    }

    void savePng(const std::string& name) const { apptest::writeSurfacePng(name + ".png", screen->getSurface()); }

    // The segment (1 to 9) of the current question's first answer in the
    // current stage.
    int rightSegment() const
    {
        return logic->questionAt(logic->currentQuestion)->answerAt(0)->getSegment(logic->phase == 1);
    }

    // The next segment, with 9 wrapping round to 1: 4 gives 5 and 9 gives 1. It never equals the
    // right one, and the fixture's questions have a single answer each.
    int wrongSegment() const { return rightSegment() % 9 + 1; }

    // True when segment s (1 to 9) has the three-pixel frame in rgb, seen
    // on the frame's inner line at the middle of its left and top sides
    // (the grid lines may cover the outer ones).
    bool framed(int s, std::uint32_t rgb) const
    {
        // With a map side of 225 a cell is 75. Segment 6 then starts at mapX + 150, mapY + 75, and
        // the two pixels read are (1, 37) and (37, 1) from that corner.
        int c = view->mapSide / 3;
        int x = view->mapX + ((s - 1) % 3) * c;
        int y = view->mapY + ((s - 1) / 3) * c;
        std::uint16_t want = rgb565(rgb);
        return pixel(x + 1, y + c / 2) == want && pixel(x + c / 2, y + 1) == want;
    }

    // Starts a game at level n and paints its first question.
    void startLevel(int n)
    {
        // The new game comes first and the chosen level replaces its start. The map image is
        // prepared last, once the level and resultState are set.
        logic->newGame();
        logic->startLevel(n);
        logic->resultState = 0;
        view->prepareMapImage();
    }

    // Members are destroyed in reverse order, so app goes before the folder declared ahead of it.
    apptest::AppFolder folder;
    apptest::AppObject app;
    Options options;
    quorvia::GameLogicPtr logic;
    gamelib::StringManagerPtr strings;
    quorvia::GameViewPtr view;
    ZImagePtr screen;
    ZGraphicsPtr g;
};

}  // namespace playtest
