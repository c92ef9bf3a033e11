// The play screen, results panels and diagram on the built data set
// ("game.dat" beside the program) at both screen profiles, one PNG per
// state. Skipped when the data set is absent.
#include "PlayFixture.h"

#include <unistd.h>

#include "GUIText.h"
#include "Z7zipInputStream.h"
#include "ZStringArray.h"

using gamelib::GameLib;
using gamelib::ScreenCanvas;
using gamelib::StringManager;
using gamelib::StringManagerPtr;
using quorvia::GameLogic;
using quorvia::GameLogicPtr;
using quorvia::GameView;
using quorvia::GameViewPtr;
using zdr::io::Z7zipInputStream;
using zdr::lang::ZString;
using zdr::lang::ZStringArray;
using zdr::lang::ZStringArrayPtr;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

namespace {

// The directory comes from the build as a macro. It serves both as the place of the data set and
// as the application folder.
const std::string kGameDir = QUORVIA_GAME_DIR;

// A screen size in pixels. It selects the resource directories, sizes the canvas and names the
// test instance and its pictures.
struct Profile {
    int width;
    int height;
};

std::string nameOf(const Profile& p) { return std::to_string(p.width) + "x" + std::to_string(p.height); }

ZStringPtr z(const std::string& s) { return ZString::fromUtf8(s); }

// Sets up the game's logic and view without a running controller, so the tests take its steps by
// hand: choose a segment, paint the result, then call nextQuestion(). Painting goes to an
// off-screen image whose pixels are read back. Engine, fonts, archive and directories are global
// state, which TearDown() has to undo for the next test.
class RealData : public ::testing::TestWithParam<Profile> {
protected:
    void SetUp() override
    {
        // Checked before anything is created. A skip leaves SetUp() here, but TearDown() still
        // runs and must cope with members that were never set.
        if (::access((kGameDir + "/game.dat").c_str(), R_OK) != 0) {
            GTEST_SKIP() << "no data set: " << kGameDir << "/game.dat is absent "
                         << "(tools/build-data.sh <build dir> makes it)";
        }
        const Profile p = GetParam();
        app = gamelib::createMIDlet();
        // Comes before the archive is opened, because the archive is named without a directory.
        platform::fs::setApplicationFolder(kGameDir);
        Z7zipInputStream::openArchive(ZStringPtr(L"game.dat"), ZStringPtr(L""));
        // The resource directories are in place before the first font, table or image is loaded.
        useProfile(p);
        ScreenCanvas::width = p.width;
        ScreenCanvas::height = p.height;
        // Must come before the engine's fonts are set, since those are taken from slots 0 and 4 of
        // the list filled here.
        ScreenCanvas::initFonts(ZStringPtr(L""));
        gamelib::GUIEnginePtr engine = gamelib::GUIEngine::getInstance();
        engine->setDefaultImageFont(ScreenCanvas::fonts->get(0));
        engine->setResource(ZStringPtr(L"%FONT_MENU%"), new gamelib::GUIFont(ScreenCanvas::fonts->get(0)));
        engine->setResource(ZStringPtr(L"%FONT_MENU_RED%"), new gamelib::GUIFont(ScreenCanvas::fonts->get(4)));

        logic = new GameLogic();
        // The fixed seed makes the random draws repeat from run to run, so the saved pictures can
        // be compared.
        logic->init(table("tours_params.dat"), table("levels.dat"), new zdr::util::ZRandom(11));
        StringManagerPtr langs = table("lang.dat");
        // The ID entry is a list split at semicolons, and its first part names the string table:
        // "en;de" would load res_en.dat.
        ZStringArrayPtr ids = StringManager::split(langs->get(ZStringPtr(L"ID")), u';');
        strings = table("res_" + ids->get(0)->toUtf8() + ".dat");

        view = new GameView();
        view->setStringManager(strings);
        view->setGameLogic(logic);
        view->initImageSets();
        view->touchScreen = 0;
        // The tests paint through g and read the result from this image's surface, so no window is
        // needed.
        screen = ZImage::createImage(p.width, p.height);
        g = screen->getGraphics();
    }

    void TearDown() override
    {
        // View and logic are let go before the engine, the fonts and the archive they were set up
        // with.
        view = nullptr;
        logic = nullptr;
        gamelib::GUIEngine::getInstance()->shutdown();
        ScreenCanvas::fonts = nullptr;
        Z7zipInputStream::closeArchive();
        GameLib::resourceDirs = nullptr;
        platform::fs::setApplicationFolder("");
        // Null when SetUp() skipped the test before creating the application.
        if (!app.isNull()) {
            zdr::microedition::midlet::ZMIDlet::releaseCurrentMIDlet();
            GameLib::instance = nullptr;
            app = nullptr;
        }
    }

    static void useProfile(const Profile& p)
    {
        // A resolution file lists the resource directories for its screen size under PATH, split
        // at semicolons. The order of the list is kept.
        StringManager profile;
        profile.load(GameLib::getResolutionFileName(p.width, p.height), false, true);
        ZStringArrayPtr dirs = StringManager::split(profile.get(ZStringPtr(L"PATH")), u';');
        GameLib::resourceDirs = new ZStringArray(dirs->length);
        for (int i = 0; i < dirs->length; i++) {
            std::string d = dirs->get(i)->toUtf8();
            // Gives a directory its closing slash if it lacks one: "img" becomes "img/" while
            // "img/" stays. The test for an empty string comes first because back() must not be
            // called on one.
            GameLib::resourceDirs->set(i, z(d.empty() || d.back() != '/' ? d + "/" : d));
        }
    }

    static StringManagerPtr table(const std::string& name)
    {
        StringManagerPtr t = new StringManager();
        t->load(z(name), true, true);
        return t;
    }

    void save(const std::string& state)
    {
        // The profile is part of the name, as in play_question_240x320_data.png, so the two sizes
        // do not overwrite each other's pictures.
        apptest::writeSurfacePng("play_" + state + "_" + nameOf(GetParam()) + "_data.png", screen->getSurface());
    }

    Profile p() const { return GetParam(); }

    quorvia::Question* current() { return logic->questionAt(logic->currentQuestion); }
    // In phase 1, after the zoom, this is the sub-segment inside the enlarged segment; before that
    // it is a segment of the whole map. The number must therefore be asked for again after a zoom.
    int rightSegment() { return current()->answerAt(0)->getSegment(logic->phase == 1); }

    // the controller's next question: state 0 clears the result
    void nextQuestion()
    {
        // The result is cleared before the map image is prepared. After a first-stage hit this
        // leads on to the same question's second stage, not to a new question.
        logic->resultState = 0;
        view->prepareMapImage();
    }

    // A segment with none of the question's answer points (0, the time-out,
    // when they cover every segment).
    int wrongSegment()
    {
        quorvia::Question* q = current();
        // Segments are numbered from 1 to 9. A question may have several answer points, so a
        // segment counts as wrong only if none of them lies in it.
        for (int s = 1; s <= 9; s++) {
            bool holds = false;
            for (int i = 0; i < q->answers->length && !holds; i++) {
                holds = q->answerAt(i)->isInSegment(false, s);
            }
            if (!holds) {
                return s;
            }
        }
        return 0;
    }

    // Answers the current question in one or two choices, depending on whether the first one leads
    // to a zoom. The final result is left standing, so the caller must call nextQuestion() before
    // the next answer.
    void answerRight()
    {
        logic->choose(rightSegment());
        if (logic->nextPlayState == GameLogic::PLAY_ZOOM) {
            nextQuestion();
            logic->choose(rightSegment());
        }
    }

    // Answers every question of the level, all right or all wrong; the
    // controller's next question follows each but the last.
    void answerLevel(bool right)
    {
        for (int asked = 0; asked < GameLogic::QUESTIONS_PER_LEVEL; asked++) {
            if (right) {
                answerRight();
            } else {
                // A wrong choice ends the question at once, so no second stage is needed here.
                logic->choose(wrongSegment());
            }
            // After the last answer the outcome of the level is left in place, so that the caller
            // can check nextPlayState.
            if (asked < GameLogic::QUESTIONS_PER_LEVEL - 1) {
                nextQuestion();
            }
        }
    }

    // A sub-segment next to the right one whose almost-margin holds the
    // answer point; 0 when the point is not near an inner border.
    int almostNeighbour()
    {
        quorvia::Answer* a = current()->answerAt(0);
        int s = GameLogic::segmentSize;
        int c = s / 3;
        // The margin is 15 percent of a sub-segment, rounded down. With a segment of 150, c is 50
        // and e is 7. A point at x 347, y 20 has inX 47 in column 0, which is at least 43, so the
        // result is sub-segment 2.
        int e = int(c * 0.15);
        int col = (a->x % s) / c;
        int row = (a->y % s) / c;
        int inX = a->x % c;
        int inY = a->y % c;
        int right = row * 3 + col + 1;
        // The column tests guard the outer border, where the segment has no further neighbour.
        // Left and right are tried before up and down, so a point in a corner yields its
        // horizontal neighbour.
        if (inX >= c - e && col < 2) return right + 1;
        if (inX < e && col > 0) return right - 1;
        if (inY >= c - e && row < 2) return right + 3;
        if (inY < e && row > 0) return right - 3;
        return 0;
    }

    int count(std::uint32_t rgb) const
    {
        // The surface holds 16-bit pixels, so the wanted colour is reduced the same way first. The
        // match is exact, which leaves out blended edge pixels.
        std::uint16_t want = playtest::rgb565(rgb);
        const platform::display::Surface* s = screen->getSurface();
        int n = 0;
        for (int y = 0; y < s->height(); y++) {
            for (int x = 0; x < s->width(); x++) {
                n += s->pixel(x, y) == want ? 1 : 0;
            }
        }
        return n;
    }

    zdr::microedition::midlet::ZMIDletPtr app;
    GameLogicPtr logic;
    StringManagerPtr strings;
    GameViewPtr view;
    ZImagePtr screen;
    ZGraphicsPtr g;
};

TEST_P(RealData, QuestionZoomAndResultsPaint)
{
    const Profile p = GetParam();
    logic->newGame();
    logic->startLevel(0);
    nextQuestion();
    view->paintPlay(g, 0);
    save("question");
    // the map square lies between the top strip and the question bar
    EXPECT_GT(view->mapSide, 0);
    // The map splits into three segments a side and each of those into three sub-segments, so a
    // side divisible by 9 gives whole pixels at both stages.
    EXPECT_EQ(0, view->mapSide % 9);
    EXPECT_GE(view->mapX, 0);
    EXPECT_GE(view->mapY, view->gameImages->getAnimationHeight(24));
    EXPECT_LE(view->mapY + view->mapSide, p.height);

    // Segment 5 is the middle one: row 1, column 1 gives 1 * 3 + 1 + 1.
    logic->cursor = 5;
    view->paintPlay(g, 6);
    save("cursor");
    EXPECT_GT(count(GameView::COLOUR_CURSOR), 0);

    // first stage right: the zoom
    logic->cursor = rightSegment();
    logic->choose(logic->cursor);
    // Fatal because the steps below need a question that has a second stage.
    ASSERT_EQ(GameLogic::RESULT_ZOOM, logic->resultState);
    view->startZoom(200);
    // A single step, so that the picture catches the zoom under way.
    view->stepZoom();
    view->paintPlay(g, GameView::STATE_ZOOM);
    save("zoom_step");
    nextQuestion();
    view->paintPlay(g, 0);
    save("zoomed_question");

    // Asked for again after the zoom: the same answer point now has a sub-segment number.
    logic->cursor = rightSegment();
    logic->choose(logic->cursor);
    ASSERT_EQ(GameLogic::RESULT_RIGHT, logic->resultState);
    view->blink = 1;
    view->paintPlay(g, logic->nextPlayState);
    save("right");
    EXPECT_GT(count(GameView::COLOUR_RIGHT), 0);

    nextQuestion();
    logic->cursor = wrongSegment();
    logic->choose(logic->cursor);
    ASSERT_EQ(GameLogic::RESULT_WRONG, logic->resultState);
    view->paintPlay(g, logic->nextPlayState);
    save("wrong");
    EXPECT_GT(count(GameView::COLOUR_WRONG), 0);
}

TEST_P(RealData, AlmostHardcoreAndFlagQuestionsPaint)
{
    logic->newGame();
    // an almost-right answer: the first question whose point lies near an
    // inner border of its sub-segment
    bool almost = false;
    for (int level = 0; level < GameLogic::LEVEL_COUNT && !almost; level++) {
        logic->startLevel(level);
        nextQuestion();
        // Stops one question short of the level's end, so nextQuestion() is never called after the
        // level's last answer.
        for (int asked = 0; asked < GameLogic::QUESTIONS_PER_LEVEL - 1 && !almost; asked++) {
            logic->choose(rightSegment());
            // This question was finished by its first choice and has no sub-segments to miss by a
            // little.
            if (logic->nextPlayState != GameLogic::PLAY_ZOOM) {
                nextQuestion();
                continue;
            }
            nextQuestion();
            int neighbour = almostNeighbour();
            if (neighbour == 0) {
                // The point is too far from an inner border, so the open second stage is answered
                // right to get to a fresh question.
                logic->choose(rightSegment());
                nextQuestion();
                continue;
            }
            logic->cursor = neighbour;
            logic->choose(neighbour);
            // Taken from the result the logic gave, not from the neighbour found, so the search
            // ends on a real almost-right answer.
            almost = logic->resultState == GameLogic::RESULT_ALMOST;
        }
    }
    ASSERT_TRUE(almost) << "no question with a point near an inner border";
    view->blink = 1;
    view->paintPlay(g, logic->nextPlayState);
    save("almost");
    EXPECT_GT(count(GameView::COLOUR_ALMOST), 0);

    logic->newGame();
    // Set after newGame() and before startLevel(), so that the level starts with its thinking
    // time.
    logic->hardcore = true;
    logic->startLevel(0);
    nextQuestion();
    EXPECT_GT(logic->timeLeft, 0);
    view->paintPlay(g, 0);
    save("hardcore");
    // The time is rounded up to steps of 2000, and one step is animation 7. A timeLeft of 20000
    // gives 21999 / 2000 = 10 and so animation 16; a timeLeft of 1 gives animation 7.
    EXPECT_EQ(GameView::timerDigitAnimation(logic->timeLeft), 6 + int((logic->timeLeft + 1999) / 2000))
        << "the data's thinking time has its digits";
    logic->hardcore = false;

    // the first level holding flag questions, answered until one is open
    int flagLevel = -1;
    for (int level = 0; level < GameLogic::LEVEL_COUNT && flagLevel < 0; level++) {
        logic->startLevel(level);
        // Two ranges overlap when each starts no later than the other ends. The level's limits
        // count from 0, hence the + 1: 278 to 284 stands for questions 279 to 285, which reach
        // into the flags.
        if (logic->firstQuestion + 1 <= 411 && logic->lastQuestion + 1 >= 280) {
            flagLevel = level;
        }
    }
    ASSERT_GE(flagLevel, 0);
    // The search above has started several levels, so the chosen one is played in a new game.
    logic->newGame();
    logic->startLevel(flagLevel);
    nextQuestion();
    for (int asked = 0; asked < GameLogic::QUESTIONS_PER_LEVEL; asked++) {
        int number = logic->currentQuestion + 1;
        if (number >= 280 && number <= 411) {
            view->paintPlay(g, 0);
            save("flag");
            EXPECT_FALSE(view->flagImage.isNull()) << "flag picture of question " << number;
            break;
        }
        // A wrong answer moves past a question outside the flag range with one choice.
        logic->choose(wrongSegment());
        nextQuestion();
    }
}

TEST_P(RealData, PanelsAndDiagramPaint)
{
    logic->newGame();
    logic->startLevel(0);
    nextQuestion();
    answerLevel(true);
    ASSERT_EQ(GameLogic::PLAY_LEVEL_FINISHED, logic->nextPlayState);
    view->paintPlay(g, GameLogic::PLAY_LEVEL_FINISHED);
    // The panel state is painted after the finished state and onto the same image, so the saved
    // picture shows both.
    view->paintPlay(g, GameView::STATE_LEVEL_PASSED);
    save("level_passed");
    EXPECT_EQ(p().width, view->playImage->getWidth());
    EXPECT_GT(view->panelWidth, 0);

    logic->startLevel(1);
    nextQuestion();
    view->paintPlay(g, GameView::STATE_LEVEL_START);
    answerLevel(false);
    ASSERT_EQ(GameLogic::PLAY_LEVEL_FAILED, logic->nextPlayState);
    view->paintPlay(g, GameView::STATE_GAME_OVER);
    save("game_over");
    EXPECT_NE(std::string::npos, view->resultsText->source->toUtf8().find("<ALIGN ALIGN=RIGHT>2<BR>"));

    view->menuBackground = GameLib::openImage(ZStringPtr(L"img/back_menu"));
    view->paintPlay(g, GameView::STATE_DIAGRAM);
    save("diagram");
    // The bound grows with the screen, from 90 pixels at a width of 240 to 180 at 480, so that the
    // short legend line is not enough by itself.
    EXPECT_GT(count(0x0ED511), 3 * (p().width >> 3)) << "the player's curve beside its legend line";

    logic->newGame();
    // Passing the last level must end in PLAY_GAME_COMPLETED, where an earlier one gives
    // PLAY_LEVEL_FINISHED.
    logic->startLevel(GameLogic::LEVEL_COUNT - 1);
    nextQuestion();
    view->paintPlay(g, GameView::STATE_LEVEL_START);
    answerLevel(true);
    ASSERT_EQ(GameLogic::PLAY_GAME_COMPLETED, logic->nextPlayState);
    view->paintPlay(g, GameView::STATE_GAME_COMPLETED);
    save("game_complete");
}

// Runs of rows (first, last) in which some pixel of x0..x1 differs from the
// row's pixel at reference x.
std::vector<std::pair<int, int>> inkRows(const platform::display::Surface* s, int x0, int x1, int y0, int y1,
                                         int reference)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = y0; y < y1; y++) {
        bool ink = false;
        for (int x = x0; x < x1 && !ink; x++) {
            // Comparing within the same row lets the background change from top to bottom without
            // counting as ink. The reference column itself must be free of drawing.
            ink = s->pixel(x, y) != s->pixel(reference, y);
        }
        // A row joins the last run only if it follows it directly. Ink in rows 10, 11, 12 and 15
        // gives (10, 12) and (15, 15), both ends included.
        if (ink && (runs.empty() || runs.back().second != y - 1)) {
            runs.push_back({y, y});
        } else if (ink) {
            runs.back().second = y;
        }
    }
    return runs;
}

// Unpacks red, green and blue from 5, 6 and 5 bits and asks for about four fifths of the full
// value in all three, so a pure red or green does not pass.
bool bright(std::uint16_t p) { return (p >> 11) >= 25 && ((p >> 5) & 63) >= 50 && (p & 31) >= 25; }

// The results badges sit beside their counts; the diagram's numbers stand
// apart, clear of the screen's edge, and "Levels" clear of the chart.
TEST_P(RealData, BadgesAndDiagramScalesAreReadable)
{
    const Profile p = GetParam();
    const int w = p.width;
    const int h = p.height;
    logic->newGame();
    logic->startLevel(0);
    nextQuestion();
    answerLevel(true);
    view->paintPlay(g, GameLogic::PLAY_LEVEL_FINISHED);
    view->paintPlay(g, GameView::STATE_LEVEL_PASSED);
    save("level_passed_badges");
    const platform::display::Surface* s = screen->getSurface();
    int t = view->panelWidth / 3;
    int x = w >> 1;
    // getFontHeight() answers for the font set last, so the font is chosen before the height is
    // used.
    ScreenCanvas::setFont(4);
    int top = (h - 8 * ScreenCanvas::getFontHeight()) >> 1;
    int badgeWidth = view->badgeImages->getAnimationWidth(0);
    // the last three runs of each column: the counts and their badges
    int panelEnd = (h >> 1) + (h >> 2);  // above the panel's lower edge
    // Scans a strip as wide as a badge that ends at the counts' right edge. The reference column
    // lies two pixels beyond it; the badges below are scanned the mirrored way.
    std::vector<std::pair<int, int>> counts = inkRows(s, x + t - badgeWidth, x + t, top, panelEnd, x + t + 2);
    std::vector<std::pair<int, int>> badges = inkRows(s, x - t, x - t + badgeWidth, top, panelEnd, x - t - 2);
    // Fatal because the indices below subtract 3 from an unsigned size, which would wrap round for
    // a shorter list.
    ASSERT_GE(counts.size(), 3u);
    ASSERT_GE(badges.size(), 3u);
    for (int i = 0; i < 3; i++) {
        const std::pair<int, int>& c = counts[counts.size() - 3 + i];
        const std::pair<int, int>& b = badges[badges.size() - 3 + i];
        // Compares the middles of the two runs. Rows 100-109 and 102-113 have middles 104 and 107
        // and would just pass.
        EXPECT_NEAR((c.first + c.second) / 2, (b.first + b.second) / 2, 3)
            << "badge " << i << " beside its count: rows " << b.first << "-" << b.second << ", count " << c.first
            << "-" << c.second;
    }

    view->menuBackground = GameLib::openImage(ZStringPtr(L"img/back_menu"));
    view->paintPlay(g, GameView::STATE_DIAGRAM);
    save("diagram_scales");
    // The chart's frame, from fractions of the screen. At 240 x 320 it spans x 30 to 210 and y 64
    // to 214, and a twelfth of its width makes sx 15.
    int x0 = w >> 3;
    int x1 = w - (w >> 3);
    int y0 = h / 5;
    int y1 = h - h / 3;
    int sx = (x1 - x0) / 12;
    ScreenCanvas::setFont(2);
    int fh = ScreenCanvas::getFontHeight();
    // the level numbers: every drawn number a column run of its own, at
    // least a blank apart from the next, and no wider than "12"
    int blank = ScreenCanvas::stringWidth(ZStringPtr(L" "));
    std::vector<int> runs;
    int run = 0;
    int gap = 0;
    // Starts one level step left of the chart, so that a number reaching out past its left end is
    // measured whole.
    for (int cx = x0 - sx; cx <= x1; cx++) {
        bool ink = false;
        for (int y = y1 + 4; y < y1 + 4 + fh + (fh >> 1); y++) {
            ink = ink || bright(s->pixel(cx, y));
        }
        if (ink) {
            // A gap narrower than a blank lies inside one number and counts towards its width:
            // digits of 4 and 5 columns set 1 apart measure 10. A wider gap closes the run.
            if (run > 0 && gap < blank) {
                run += gap;
            } else if (run > 0) {
                runs.push_back(run);
                run = 0;
            }
            run += 1;
            gap = 0;
        } else {
            gap++;
        }
    }
    // A run is closed when the next one begins, so the last one is still open after the loop.
    if (run > 0) {
        runs.push_back(run);
    }
    int widest = ScreenCanvas::stringWidth(ZStringPtr(L"12"));
    // Numbers that run together would merge into fewer and wider runs, which this check and the
    // width check below both catch.
    EXPECT_GE(runs.size(), 6u);
    for (int r : runs) {
        EXPECT_LE(r, widest + 1) << "level numbers run together";
    }
    // "100" and the other scale numbers keep off the left edge
    for (int y = y0 - fh; y < y1; y++) {
        EXPECT_FALSE(bright(s->pixel(0, y)) || bright(s->pixel(1, y))) << "a number touches the edge at y " << y;
    }
    // nothing white is drawn on the chart's right end above the level axis
    for (int y = y1 - fh; y < y1; y++) {
        // Covers the last four level steps of the chart, columns 150 to 209 at a width of 240.
        for (int cx = x1 - 4 * sx; cx < x1; cx++) {
            EXPECT_FALSE(bright(s->pixel(cx, y))) << "a label over the chart at " << cx << "," << y;
            // Stops at the first hit, since a misplaced label would otherwise report a failure for
            // each of its pixels.
            if (bright(s->pixel(cx, y))) {
                return;
            }
        }
    }
}

// Runs the tests once for each screen size. The generator names the instances after it, such as
// 240x320.
INSTANTIATE_TEST_SUITE_P(Profiles, RealData, ::testing::Values(Profile{240, 320}, Profile{480, 640}),
                         [](const ::testing::TestParamInfo<Profile>& info) { return nameOf(info.param); });

}  // namespace
