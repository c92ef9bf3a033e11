// The built data set ("game.dat" in the program's folder), loaded the way
// the game loads it: string tables, game data, fonts, image sets, pictures
// and sounds of every screen profile. Skipped when the data set is absent.
#include <gtest/gtest.h>

#include "../gamelib/AppFixture.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "GUIAnimation.h"
#include "GUIEngine.h"
#include "GUIFont.h"
#include "GUIText.h"
#include "GameLib.h"
#include "GameLogic.h"
#include "ImageFont.h"
#include "ImageManager.h"
#include "PlatformArchive.h"
#include "PlatformDisplay.h"
#include "PlatformFs.h"
#include "ScreenCanvas.h"
#include "SoundManager.h"
#include "StringManager.h"
#include "Z7zipInputStream.h"
#include "ZExceptionBase.h"
#include "ZHashtable.h"
#include "ZImage.h"
#include "ZInteger.h"
#include "ZMIDlet.h"
#include "ZManager.h"
#include "ZString.h"
#include "ZStringArray.h"
#include "ZintArray.h"

using gamelib::GameLib;
using gamelib::ImageFont;
using gamelib::ImageFontPtr;
using gamelib::ImageManager;
using gamelib::ImageManagerPtr;
using gamelib::ScreenCanvas;
using gamelib::SoundManager;
using gamelib::SoundManagerPtr;
using gamelib::StringManager;
using gamelib::StringManagerPtr;
using quorvia::GameLogic;
using quorvia::GameLogicPtr;
using zdr::io::Z7zipInputStream;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZInteger;
using zdr::lang::ZString;
using zdr::lang::ZStringArray;
using zdr::lang::ZStringArrayPtr;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZImagePtr;

namespace {

// Comes from the build as a macro. The archive is looked for directly in this folder, and the
// lists of places and cells in the data-work folder beside it.
const std::string kGameDir = QUORVIA_GAME_DIR;

struct Profile {
    int width;
    int height;
};
// The order matters: the tests that examine land pixels take index 1, the larger screen, and the
// others run through both entries.
const Profile kProfiles[] = {{240, 320}, {480, 640}};

ZStringPtr z(const std::string& text) { return ZString::fromUtf8(text); }
// A null string becomes an empty one, so a text that comes back null ends in a failed comparison
// and not in an access through null.
std::string u8(ZStringPtr s) { return s.isNull() ? std::string() : s->toUtf8(); }

// Fixed keys that each language table must hold. "OK" and " OK " with blanks are two separate
// keys. The language test adds the numbered questions, the further games and the keys derived from
// the levels.
const char* const kTextKeys[] = {
    "OK", " OK ", "EXIT", "DOWN", "BACK", "YES", "NO", "CANCEL", "START", "SITE", "NEW_GAME",
    "REFRESH_HISCORE", "CONTINUE", "GAME", "SETTINGS", "HIGHSCORES", "WORLD_HIGHSCORES", "IQ", "HELP",
    "MORE_GAMES", "ABOUT", "GAME_CUSTOM", "GAME_HARDCORE", "CONTROLS", "SOUND_ON", "SOUND_OFF",
    "SOUND_VOL", "MUSIC_VOL", "ENABLE_SOUND", "ASK_NEW_CONTINUE", "TERMINATE_GAME",
    "ASK_REFRESH_GLOBAL_HISCORE", "LOADING_MSG", "OPEN_URL_MESSAGE", "OPEN_URL_FAILED", "EXIT_GAME", "START_MSG", "HELP_STR",
    "ABOUT_INFO", "LEVEL_MSG", "GAME_OVER", "GAME_COMPLETE", "LEVEL", "NAME_X", "POINTS", "BONUS", "TOTAL",
    "PROGRESS_DIAGRAM", "RATING", "IQ_MIDDLE", "IQ_ADVANCED", "IQ_EXPERT", "IQ_PLAYER", "CTRL_ACTIONS",
    "CTRL_DEFAULT"};

// The positions are used as indexes by the mark-up test: 0 is its default font, 5 the base font of
// a text, and fontIndex picks the named ones. Reordering the list would silently register other
// fonts there.
const char* const kFonts[] = {"/menu", "/game", "/game_white", "/score", "/menu_red", "/menu_white"};

// The number is a minimum: the image set may hold more animations, but those with an index below
// it must exist and have a size above 0.
struct SetNeed {
    const char* name;
    int animations;
};
const SetNeed kImageSets[] = {{"img/Menu", 36},    {"img/Tours", 31},       {"img/Game", 36},
                              {"img/Flajek", 1},   {"img/Flajek_2", 1},     {"img/Borders", 2},
                              {"img/SignOver", 1}, {"img/SignComplete", 1}, {"img/znachki", 3}};

const char* const kPictures[] = {"img/morvane", "img/splesh",   "img/back_menu", "img/back",
                                 "img/shelves", "img/splesh_2", "panel",         "logo"};

// The sound test hands these names over in this order and then reads the sound entries by the same
// index, so a failure is reported under the right name.
const char* const kSounds[] = {"snd/menu_move", "snd/menu_select", "snd/choosesegment", "snd/right",
                               "snd/almost",    "snd/wrong2",      "snd/question",      "snd/time",
                               "snd/enlargemap2", "snd/menu",      "snd/block",         "snd/game1",
                               "snd/game2",     "snd/game3",       "snd/victory",       "snd/over"};

// Opens the real archive for a test and puts the shared state back afterwards: the open archive,
// the application folder, the resource folders and the current MIDlet are global. A test starts
// with the archive root as its one resource folder and calls useProfile when it needs the files of
// a screen size.
class DataSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves app null and the archive unopened. GoogleTest still runs TearDown
        // after it, so TearDown has to cope with both.
        if (::access((kGameDir + "/game.dat").c_str(), R_OK) != 0) {
            GTEST_SKIP() << "no data set: " << kGameDir << "/game.dat is absent "
                         << "(tools/build-data.sh <build dir> makes it)";
        }
        app = gamelib::createMIDlet();
        // Set before the archive is opened, because "game.dat" is given without a path and is
        // meant to be found in this folder.
        platform::fs::setApplicationFolder(kGameDir);
        Z7zipInputStream::openArchive(ZStringPtr(L"game.dat"), ZStringPtr(L""));
        useFolders({""});
    }

    void TearDown() override
    {
        Z7zipInputStream::closeArchive();
        GameLib::resourceDirs = nullptr;
        platform::fs::setApplicationFolder("");
        // Null when SetUp skipped the test; then there is no MIDlet to release.
        if (!app.isNull()) {
            zdr::microedition::midlet::ZMIDlet::releaseCurrentMIDlet();
            GameLib::instance = nullptr;
            app = nullptr;
        }
    }

    // Replaces the global folder list. The one entry "" that SetUp passes stands for the archive
    // root, where the tables lie.
    static void useFolders(const std::vector<std::string>& dirs)
    {
        GameLib::resourceDirs = new ZStringArray(int(dirs.size()));
        for (size_t i = 0; i < dirs.size(); i++) GameLib::resourceDirs->at(int(i)) = z(dirs[i]);
    }

    // The resource folders of a screen size, as the start-up takes them from
    // the profile's "PATH".
    static void useProfile(const Profile& p)
    {
        // ASSERT leaves only this helper. The calling test goes on with the folders it had before,
        // but it is already marked as failed.
        ASSERT_TRUE(GameLib::isResolutionSupported(p.width, p.height)) << p.width << "x" << p.height;
        StringManager profile;
        profile.load(GameLib::getResolutionFileName(p.width, p.height), false, true);
        ZStringArrayPtr dirs = StringManager::split(profile.get(ZStringPtr(L"PATH")), u';');
        std::vector<std::string> folders;
        for (int i = 0; i < dirs->length; i++) {
            std::string d = u8(dirs->get(i));
            // Folder names must end in a slash, as file names are appended to them. The empty
            // check comes first because back() on an empty string is undefined; an empty part of
            // PATH therefore becomes "/".
            folders.push_back(d.empty() || d.back() != '/' ? d + "/" : d);
        }
        useFolders(folders);
    }

    // Loads a string table and records a failure when it is absent. ASSERT cannot be used in a
    // function that returns a value, so the manager is handed back even then, with its inner table
    // null.
    static StringManagerPtr table(const std::string& name, bool utf)
    {
        StringManagerPtr t = new StringManager();
        t->load(z(name), utf, true);
        EXPECT_FALSE(t->table.isNull()) << name << " is missing";
        return t;
    }

    // The game's rules on the game's own tables, with this random seed.
    static GameLogicPtr gameLogic(int seed)
    {
        GameLogicPtr logic = new GameLogic();
        logic->init(table("tours_params.dat", true), table("levels.dat", true), new zdr::util::ZRandom(seed));
        return logic;
    }

    static bool has(StringManagerPtr t, const std::string& key) { return t->containsKey(z(key)); }
    static std::string get(StringManagerPtr t, const std::string& key) { return u8(t->get(z(key))); }

    // Splits the ID entry of lang.dat at the semicolons. An id such as "de" is the middle part of
    // "res_de.dat" and of the optional "url_de.dat".
    static std::vector<std::string> languageIds()
    {
        StringManagerPtr langs = table("lang.dat", true);
        ZStringArrayPtr ids = StringManager::split(langs->get(ZStringPtr(L"ID")), u';');
        std::vector<std::string> out;
        for (int i = 0; i < ids->length; i++) out.push_back(u8(ids->get(i)));
        return out;
    }

    // Every UTF-16 unit of every text in every language.
    static std::set<char16_t> usedCharacters()
    {
        std::set<char16_t> used;
        for (const std::string& id : languageIds()) {
            StringManagerPtr res = table("res_" + id + ".dat", true);
            zdr::util::ZEnumerationPtr values = res->table->elements();
            while (values->hasMoreElements()) {
                auto* text = dynamic_cast<ZString*>(values->nextElement());
                // The cast yields null for a value that is not a string, and the loop condition
                // then skips it. Units are collected singly, so a character outside the basic
                // plane would count as two.
                for (int i = 0; text != nullptr && i < text->length(); i++) used.insert(text->charAt(i));
            }
        }
        // The line feed is a layout sign and not a glyph, so the fonts are not asked for it. Other
        // control characters would stay in the set and be reported as missing.
        used.erase(u'\n');
        return used;
    }

    static int parse(const std::string& text) { return ZInteger::parseInt(z(text)); }

    // Keeps the MIDlet alive for the length of a test; null before SetUp has made it and after a
    // skip.
    zdr::microedition::midlet::ZMIDletPtr app;
};

// Gathers one list of keys from the fixed names, the question numbers and the level table, then
// asks each language table for the whole list. The number of entries and the address table are
// checked in the same pass.
TEST_F(DataSet, EveryLanguageHasEveryText)
{
    StringManagerPtr langs = table("lang.dat", true);
    ZStringArrayPtr names = StringManager::split(langs->get(ZStringPtr(L"LANG")), u';');
    std::vector<std::string> ids = languageIds();
    ASSERT_GE(ids.size(), 2u);
    // The two lists run in parallel: the n-th name belongs to the n-th id.
    EXPECT_EQ(names->length, int(ids.size()));

    StringManagerPtr levels = table("levels.dat", true);
    std::vector<std::string> keys(std::begin(kTextKeys), std::end(kTextKeys));
    for (int i = 0; i < 9; i++) {
        keys.push_back("MORE_GAME" + std::to_string(i));
        keys.push_back("MORE_GAME_URL" + std::to_string(i));
    }
    // Question texts are stored under their bare number, counted from 1.
    for (int n = 1; n <= GameLogic::QUESTION_COUNT; n++) keys.push_back(std::to_string(n));
    for (int n = 1; n <= GameLogic::LEVEL_COUNT; n++) {
        std::string b = "B" + std::to_string(n);
        std::string cat = get(levels, b + "_CAT");
        // The category and map of a level lead to further keys. If levels.dat held B1_CAT=X and
        // B1_MAP=5, the language tables would need B1_CAT, B1_MAP, X, X_THEME and MAP_5.
        keys.insert(keys.end(), {b + "_CAT", b + "_MAP", cat, cat + "_THEME", "MAP_" + get(levels, b + "_MAP")});
    }
    int sizeOfFirst = -1;
    for (const std::string& id : ids) {
        StringManagerPtr res = table("res_" + id + ".dat", true);
        for (const std::string& key : keys) EXPECT_TRUE(has(res, key)) << "res_" << id << " lacks " << key;
        // The help is the one text laid out with breakOnNewline, so without line feeds it would
        // lose its paragraphs.
        EXPECT_NE(get(res, "HELP_STR").find('\n'), std::string::npos) << "help text of " << id;
        if (sizeOfFirst < 0) sizeOfFirst = res->table->size();
        // Finds entries that one language has beyond the list above. Only the counts are compared,
        // with the first language as the measure, so two tables that each have a different extra
        // key would pass.
        EXPECT_EQ(res->table->size(), sizeOfFirst) << "res_" << id << " differs in its keys";

        // A language may bring an address table of its own; a negative size means the archive has
        // none, and the common url.dat is taken.
        std::string url = Z7zipInputStream::getMemberSize(z("/url_" + id + ".dat")) >= 0 ? "url_" + id + ".dat"
                                                                                         : "url.dat";
        EXPECT_TRUE(has(table(url, true), "VENDOR_URL")) << url;
    }
}

// Checks the loaded figures first and then plays the game through, answering with the first answer
// point of whatever question the rules have drawn. A level whose best result lay below its pass
// points would fail here.
TEST_F(DataSet, GameDataLoadsAndAPerfectPlayerPassesEveryLevel)
{
    GameLogicPtr logic = gameLogic(27);
    EXPECT_EQ(logic->mapWidth, 1440);
    // The map is cut into three columns, so 1440 / 3 = 480.
    EXPECT_EQ(GameLogic::segmentSize, 480);
    for (int q = 0; q < GameLogic::QUESTION_COUNT; q++) {
        ASSERT_NE(logic->questionAt(q), nullptr) << "question " << q + 1;
        EXPECT_GE(logic->questionAt(q)->answerCount, 1) << "question " << q + 1;
    }
    for (int t = 0; t < GameLogic::TOUR_COUNT; t++) {
        EXPECT_GT(logic->tourAt(t)->maxPoints, 0);
        EXPECT_GT(logic->tourAt(t)->thinkingTime, 0);
        // Much tighter than the hour the loader allows: the real tours give at most 30 seconds.
        EXPECT_LE(logic->tourAt(t)->thinkingTime, 30);
    }

    logic->newGame();
    for (int level = 0; level < GameLogic::LEVEL_COUNT; level++) {
        logic->startLevel(level);
        EXPECT_GE(logic->lastQuestion - logic->firstQuestion + 1, 7) << "level " << level + 1;
        for (int asked = 0; asked < GameLogic::QUESTIONS_PER_LEVEL; asked++) {
            // Read again on each turn, because choose moves the logic on to another question.
            quorvia::Answer* answer = logic->questionAt(logic->currentQuestion)->answerAt(0);
            logic->choose(answer->getSegment(false));
            // The second choice is made only when the rules ask for it, since a question can be
            // settled by the first one.
            if (logic->nextPlayState == GameLogic::PLAY_ZOOM) logic->choose(answer->getSegment(true));
        }
        EXPECT_GE(logic->levelPoints + logic->levelBonus, logic->getPassPoints()) << "level " << level + 1;
        // The last level must end in the completed game and the others in a finished level. A tour
        // change has no state of its own here.
        EXPECT_EQ(logic->nextPlayState,
                  level == GameLogic::LEVEL_COUNT - 1 ? GameLogic::PLAY_GAME_COMPLETED
                                                      : GameLogic::PLAY_LEVEL_FINISHED)
            << "level " << level + 1;
    }
}

// A place to tap on (a capital or a city) sits clear of the segment lines:
// the first choice has no almost band, so a point on a line is a coin toss.
TEST_F(DataSet, PlaceAnswersKeepClearOfTheSegmentLines)
{
    GameLogicPtr logic = gameLogic(3);
    StringManagerPtr res = table("res_en.dat", true);
    // A static member that loading the data sets, so it is read after gameLogic has run.
    const int s = GameLogic::segmentSize;
    int places = 0;
    for (int q = 0; q < GameLogic::QUESTION_COUNT; q++) {
        std::string text = get(res, std::to_string(q + 1));
        // rfind with position 0 compares the start of the text only, so this is a prefix test.
        // Countries and flags are passed over.
        if (text.rfind("Capital:", 0) != 0 && text.rfind("City:", 0) != 0) continue;
        places++;
        quorvia::Question* question = logic->questionAt(q);
        ASSERT_EQ(question->answerCount, 1) << text;
        int x = question->answerAt(0)->x, y = question->answerAt(0)->y;
        // Starts at the segment size, an upper bound that the distances below then lower.
        int clearance = s;
        // Takes the smallest distance to the two inner lines in both directions. With lines at 480
        // and 960, the point (500, 900) is 20 from the line x = 480 and 60 from y = 960, so its
        // clearance is 20 and it would fail the limit of 24.
        for (int line : {s, 2 * s}) clearance = std::min({clearance, std::abs(x - line), std::abs(y - line)});
        EXPECT_GE(clearance, 24) << "question " << q + 1 << " " << text;
    }
    // Guards the loop itself: if the wording of the questions changed, no text would match and the
    // test would pass without checking a place.
    EXPECT_GT(places, 300);
}

namespace {

// For a player who knows the segment and guesses the sub-segment: the chances
// of a right, almost and segment-only answer, from the game's own check.
std::array<double, 3> guessOutcomes(quorvia::Question* q)
{
    std::map<int, int> perSegment;
    for (int i = 0; i < q->answerCount; i++) perSegment[q->answerAt(i)->getSegment(false)]++;
    // Takes the segment that holds the most answers. A tie goes to the lower number, because only
    // a larger count replaces the choice. Reading perSegment[1] may insert an entry of 0, which
    // std::map permits while it is being walked.
    int zone = 1;
    for (auto [segment, count] : perSegment)
        if (count > perSegment[zone]) zone = segment;
    // A centre answer settles the question with the first choice, so knowing the segment is enough
    // and nothing is left to guess.
    if (q->getCentreAnswer(zone) != 0) return {1.0, 0.0, 0.0};
    std::array<double, 3> out{0.0, 0.0, 0.0};
    for (int guess = 1; guess <= 9; guess++) {
        // Puts the question in the state after a right first choice, so that check judges the
        // second choice alone. It is set anew for each guess because check changes the state.
        q->zone = zone;
        q->setState(quorvia::Question::STATE_SEGMENT_RIGHT);
        q->check(1, guess);
        int k = q->state == quorvia::Question::STATE_RIGHT ? 0 : q->state == quorvia::Question::STATE_ALMOST ? 1 : 2;
        // The nine guesses are equally likely. One right cell with three almost cells beside it
        // gives 1/9, 3/9 and 5/9.
        out[k] += 1.0 / 9.0;
    }
    // Leaves no guessed state behind in the shared question.
    q->reset();
    return out;
}

// 100 times the chance to fail the level, seven questions drawn independently.
double levelDifficulty(GameLogic* logic, int level)
{
    // Sets firstQuestion and lastQuestion, on which the averages below rest. The caller must have
    // begun a game first.
    logic->startLevel(level);
    std::array<double, 3> mix{0.0, 0.0, 0.0};
    int n = logic->lastQuestion - logic->firstQuestion + 1;
    for (int q = logic->firstQuestion; q <= logic->lastQuestion; q++) {
        std::array<double, 3> o = guessOutcomes(logic->questionAt(q));
        // Averages the chances over the level's questions, as if each were equally likely to be
        // drawn.
        for (int k = 0; k < 3; k++) mix[k] += o[k] / n;
    }
    quorvia::Tour* t = logic->tourAt(level / 7);
    // Points for a right, an almost and a segment-only answer. Half of points2 is cut to a whole
    // number before it is added: 10 and 5 points would give 15, 12 and 10.
    int value[3] = {t->points1 + t->points2, int(t->points2 * 0.5) + t->points1, t->points1};
    double pass = 0.0;
    const double fact[8] = {1, 1, 2, 6, 24, 120, 720, 5040};
    for (int right = 0; right <= 7; right++) {
        for (int almost = 0; almost + right <= 7; almost++) {
            // Two loops are enough, as the third count is what remains of seven.
            int plain = 7 - right - almost;
            // The small bonus needs all seven answers to be segment-only. Seven right answers earn
            // the largest bonus, and six earn the middle one whatever the seventh was.
            int bonus = plain == 7 ? t->bonus1 : 0;
            if (right == 7) bonus = t->bonus3;
            else if (right == 6) bonus = t->bonus2;
            int score = right * value[0] + almost * value[1] + plain * value[2] + bonus;
            if (score < t->passPoints) continue;
            // Multinomial chance of this mix in any order. Five right, one almost and one
            // segment-only can be arranged in 5040 / (120 * 1 * 1) = 42 ways, each weighted with
            // the product of its single chances.
            pass += fact[7] / (fact[right] * fact[almost] * fact[plain]) * std::pow(mix[0], right) *
                    std::pow(mix[1], almost) * std::pow(mix[2], plain);
        }
    }
    // pass sums the mixes that reach the pass points, so the rest is the chance to fail, as a
    // percentage.
    return 100.0 * (1.0 - pass);
}

}  // namespace

// The levels grow harder within each tour and each tour ends on its hardest.
TEST_F(DataSet, EachTourRisesToItsHardestFinal)
{
    // The figures are computed from averages over whole levels and not from drawn questions, so
    // the result does not hang on which questions the seed would pick.
    GameLogicPtr logic = gameLogic(5);
    logic->newGame();
    for (int tour = 0; tour < GameLogic::TOUR_COUNT; tour++) {
        std::vector<double> d;
        for (int l = 0; l < 7; l++) d.push_back(levelDifficulty(logic.get(), tour * 7 + l));
        // A level may be up to one percentage point easier than the one before it; a larger drop
        // fails.
        for (int l = 1; l < 7; l++)
            EXPECT_GE(d[l] + 1.0, d[l - 1]) << "level " << tour + 1 << "-" << l + 1 << " after " << l;
        // No slack here: the seventh level has to be strictly harder than each of the six before
        // it.
        for (int l = 0; l < 6; l++) EXPECT_LT(d[l], d[6]) << "tour " << tour + 1 << " level " << l + 1;
    }
}

namespace {

// A position outside the picture counts as no land, so callers may probe past an edge.
bool isLand(const platform::display::Surface* map, int x, int y)
{
    if (x < 0 || y < 0 || x >= map->width() || y >= map->height()) return false;
    // A picture without a colour key has no transparent pixels and is land throughout.
    return map->colorKey == platform::display::kNoColorKey || map->pixel(x, y) != map->colorKey;
}

}  // namespace

// Every map shows land (its opaque pixels) in at least seven of its nine
// segments, so that the grid is not spent on open sea.
TEST_F(DataSet, EveryMapHasLandInSevenSegments)
{
    StringManagerPtr levels = table("levels.dat", true);
    std::set<int> maps;
    // Several levels can share a map; the set opens and measures it once.
    for (int n = 1; n <= GameLogic::LEVEL_COUNT; n++) maps.insert(parse(get(levels, "B" + std::to_string(n) + "_MAP")));
    useProfile(kProfiles[1]);
    for (int m : maps) {
        ZImagePtr picture = GameLib::openImage(z(std::to_string(m)));
        ASSERT_FALSE(picture.isNull()) << "map " << m;
        const platform::display::Surface* map = picture->getSurface();
        // One side serves for width and height, which relies on square map pictures.
        int side = map->width() / 3, withLand = 0;
        for (int segment = 0; segment < 9; segment++) {
            int land = 0;
            // Segments run 0..8 here, row by row: segment 5 is column 5 % 3 = 2 and row 5 / 3 = 1.
            // The bool result is added as 0 or 1.
            for (int y = 0; y < side; y++)
                for (int x = 0; x < side; x++) land += isLand(map, segment % 3 * side + x, segment / 3 * side + y);
            // Land must fill 3 percent of the segment. Multiplying by 100 keeps the comparison in
            // whole numbers: a side of 160 gives 25600 pixels, so 768 of them are needed.
            if (land * 100 >= 3 * side * side) withLand++;
        }
        EXPECT_GE(withLand, 7) << "map " << m;
    }
}

// The marker of a country's answer sits on land, not in the sea beside it.
TEST_F(DataSet, CountryAnswerPointsLieOnLand)
{
    GameLogicPtr logic = gameLogic(9);
    StringManagerPtr res = table("res_en.dat", true);
    useProfile(kProfiles[1]);
    logic->newGame();
    const int s = GameLogic::segmentSize;
    int checked = 0;
    for (int level = 0; level < GameLogic::LEVEL_COUNT; level++) {
        // Also sets mapNumber, which names the pictures opened below, so the level has to be
        // started before its questions are examined.
        logic->startLevel(level);
        for (int q = logic->firstQuestion; q <= logic->lastQuestion; q++) {
            std::string text = get(res, std::to_string(q + 1));
            if (text.rfind("Find:", 0) != 0 && text.rfind("Flag:", 0) != 0) continue;
            quorvia::Question* question = logic->questionAt(q);
            for (int i = 0; i < question->answerCount; i++) {
                quorvia::Answer* a = question->answerAt(i);
                // The picture of one segment is stored under the map's number, a slash and the
                // segment's number, 1..9.
                std::string name = std::to_string(logic->mapNumber) + "/" + std::to_string(a->getSegment(false));
                ZImagePtr picture = GameLib::openImage(z(name));
                ASSERT_FALSE(picture.isNull()) << name;
                const platform::display::Surface* zoomed = picture->getSurface();
                // The remainder is the position inside the segment, then scaled to the picture.
                // With segments of 480 units and a picture 240 wide, x = 1000 gives 40 units and
                // so pixel 20. Multiplying before dividing keeps the precision.
                int px = a->x % s * zoomed->width() / s, py = a->y % s * zoomed->height() / s;
                // one pixel of slack: the picture has fewer pixels than the map has units
                bool land = false;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) land = land || isLand(zoomed, px + dx, py + dy);
                EXPECT_TRUE(land) << "question " << q + 1 << " " << text << " point " << a->x << "," << a->y;
                checked++;
            }
        }
    }
    // Fails when the prefixes match too few questions, which would otherwise leave the loop with
    // little to check.
    EXPECT_GT(checked, 1000);
}

namespace {

// The disputed places the data build writes beside its work: per map, each
// place as pixel runs and the English name of the country it is scored for.
struct Places {
    std::map<std::pair<int, int>, std::string> scored;                  // (map, place) -> country
    std::map<std::pair<int, int>, std::vector<std::array<int, 3>>> runs;  // (map, y) -> place, x0, x1

    // Reads two kinds of line: "P map place name" and "R map place y x0 x1". Other kinds are
    // passed over. An unreadable file gives no lines and so the result false, on which the caller
    // skips its test.
    bool load(const std::string& path)
    {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string kind;
            int m = 0, k = 0;
            fields >> kind >> m >> k;
            if (kind == "P") {
                std::string name;
                // Takes away the one separator after the number; getline then returns the name
                // with its inner blanks and without a leading one.
                fields.get();
                std::getline(fields, name);
                scored[{m, k}] = name;
            } else if (kind == "R") {
                int y = 0, x0 = 0, x1 = 0;
                fields >> y >> x0 >> x1;
                runs[{m, y}].push_back({k, x0, x1});
            }
        }
        return !scored.empty();
    }

    // The country the place under (x, y) of map m is scored for; "" outside every place.
    std::string at(int m, int x, int y) const
    {
        auto row = runs.find({m, y});
        if (row == runs.end()) return "";
        // A run covers x0 up to but not including x1. A place that has runs but no P line makes
        // at() throw instead of passing as no place.
        for (const auto& r : row->second)
            if (r[1] <= x && x < r[2]) return scored.at({m, r[0]});
        return "";
    }
};

// The country a "Find:" or "Flag:" question asks for; "" for the others.
std::string askedCountry(const std::string& text)
{
    // "Find: Chad" gives "Chad". The blank after the colon is part of the prefix, so the name can
    // be compared directly with the names in the data lists.
    for (const char* head : {"Find: ", "Flag: "})
        if (text.rfind(head, 0) == 0) return text.substr(std::string(head).size());
    return "";
}

// Calls visit(logic, country, answer) for every answer point of every
// "Find:"/"Flag:" question of the whole game, level by level.
template <class Visit>
void forEachCountryAnswer(GameLogic* logic, StringManager* res, Visit visit)
{
    // Begins a new game, so the caller must not count on the state of a running one.
    logic->newGame();
    for (int level = 0; level < GameLogic::LEVEL_COUNT; level++) {
        logic->startLevel(level);
        for (int q = logic->firstQuestion; q <= logic->lastQuestion; q++) {
            std::string country = askedCountry(u8(res->get(z(std::to_string(q + 1)))));
            if (country.empty()) continue;
            quorvia::Question* question = logic->questionAt(q);
            // visit gets the question's index, counted from 0. During the call the logic stands on
            // the level that asks the question, so the visitor may read logic->mapNumber for the
            // matching map.
            for (int i = 0; i < question->answerCount; i++) visit(q, country, question->answerAt(i));
        }
    }
}

}  // namespace

// No answer point of a country lies in a disputed place (Crimea, Western
// Sahara, Northern Cyprus, the Golan Heights, ...) scored for another.
TEST_F(DataSet, NoCountryIsScoredInAPlaceRecognisedAsAnother)
{
    Places places;
    // The list is a working file of the data build and may be absent although game.dat is there;
    // then there is nothing to compare with.
    if (!places.load(kGameDir + "/../data-work/places.tsv")) GTEST_SKIP() << "no place list beside the data build";
    GameLogicPtr logic = gameLogic(4);
    StringManagerPtr res = table("res_en.dat", true);
    int inPlaces = 0;
    forEachCountryAnswer(logic.get(), res.get(), [&](int q, const std::string& country, quorvia::Answer* a) {
        std::string scored = places.at(logic->mapNumber, a->x, a->y);
        // Most positions have no special ruling; an empty name means the point lies in no listed
        // place.
        if (scored.empty()) return;
        inPlaces++;
        EXPECT_EQ(scored, country) << "question " << q + 1 << " point " << a->x << "," << a->y;
    });
    // Without a hit the loop would prove nothing, for instance if map numbers or coordinates no
    // longer matched the list.
    EXPECT_GT(inPlaces, 0) << "no answer point of Ukraine, Syria, Cyprus, ... lies in its recognised land";
}

namespace {

// The land of every sub-segment as the data build's label rasters hold it:
// per map and (segment, sub-segment), the units of land and each country's
// units of it, by the country's English name.
struct Cells {
    using Cell = std::pair<int, int>;
    std::map<std::pair<int, Cell>, int> land;                       // (map, cell) -> units
    std::map<std::pair<int, std::string>, std::map<Cell, int>> of;  // (map, country) -> cell -> units

    // Reads "L map segment sub units" for the whole land of a cell and "U map segment sub units
    // name" for one country's part of it. Without any L line the list counts as absent.
    bool load(const std::string& path)
    {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string kind;
            int m = 0, segment = 0, sub = 0, units = 0;
            fields >> kind >> m >> segment >> sub >> units;
            if (kind == "L") {
                land[{m, {segment, sub}}] = units;
            } else if (kind == "U") {
                std::string name;
                fields.get();
                std::getline(fields, name);
                of[{m, name}][{segment, sub}] = units;
            }
        }
        return !land.empty();
    }

    // Uses find and not [], because the method is const and a cell the country does not reach has
    // to read as 0.
    int units(int m, const std::string& country, Cell cell) const
    {
        auto c = of.find({m, country});
        if (c == of.end()) return 0;
        auto u = c->second.find(cell);
        return u == c->second.end() ? 0 : u->second;
    }

    // A sub-segment counts for a country only where the country holds a fair
    // share of it: 200 units, a tenth of its land, or a quarter of the
    // country's land on the map (a small state keeps its cell).
    bool fair(int m, const std::string& country, Cell cell) const
    {
        // total becomes the country's land over the whole map, needed for the last of the three
        // rules.
        int mine = units(m, country, cell), total = 0;
        auto c = of.find({m, country});
        if (c != of.end())
            for (const auto& entry : c->second) total += entry.second;
        auto l = land.find({m, cell});
        int cellLand = l == land.end() ? 0 : l->second;
        // One rule is enough. With 150 units in a cell of 2000 land units a country misses the
        // first two, as 1500 is below 2000; if it has 500 units on the whole map, 150 * 4 = 600
        // passes the third. Products instead of quotients avoid rounding.
        return mine >= 200 || mine * 10 >= cellLand || mine * 4 >= total;
    }
};

}  // namespace

// A country's answer counts only in the sub-segments where it holds a fair
// share of the land: a sliver of it at a neighbour's coast scores nothing.
TEST_F(DataSet, EveryCountingCellHoldsAFairShareOfItsCountry)
{
    Cells cells;
    if (!cells.load(kGameDir + "/../data-work/cells.tsv")) GTEST_SKIP() << "no cell list beside the data build";
    GameLogicPtr logic = gameLogic(6);
    StringManagerPtr res = table("res_en.dat", true);
    int counted = 0;
    forEachCountryAnswer(logic.get(), res.get(), [&](int q, const std::string& country, quorvia::Answer* a) {
        // The pair is the answer's segment and its sub-segment, the same key that the cell list
        // uses.
        Cells::Cell cell{a->getSegment(false), a->getSegment(true)};
        counted++;
        EXPECT_TRUE(cells.fair(logic->mapNumber, country, cell))
            << "question " << q + 1 << " " << country << " map " << logic->mapNumber << " cell " << cell.first
            << "." << cell.second << ": " << cells.units(logic->mapNumber, country, cell) << " units";
    });
    EXPECT_GT(counted, 1000);
}

// Slivers that once scored against the border rules: Laayoune for Morocco,
// Cyprus for Turkey, southern Taiwan for China. The country has land in the
// cell, and a choice of it is not right.
TEST_F(DataSet, SliverCellsOfNeighboursScoreNothing)
{
    Cells cells;
    if (!cells.load(kGameDir + "/../data-work/cells.tsv")) GTEST_SKIP() << "no cell list beside the data build";
    // A cell that holds some land of the asked country but must not be counted as its answer:
    // question text, map, segment and sub-segment.
    struct Sliver {
        const char* text;
        int map, segment, sub;
    };
    const Sliver slivers[] = {{"Flag: Morocco", 5, 1, 4},
                              {"Find: Morocco", 15, 1, 5},
                              {"Find: Turkey", 1, 9, 5},
                              {"Flag: Turkey", 1, 9, 5},
                              {"Find: China", 2, 6, 5}};
    GameLogicPtr logic = gameLogic(8);
    StringManagerPtr res = table("res_en.dat", true);
    logic->newGame();
    for (const Sliver& s : slivers) {
        // Keeps the row meaningful: a cell without land of the country would be refused anyway and
        // would test nothing.
        EXPECT_GT(cells.units(s.map, askedCountry(s.text), {s.segment, s.sub}), 0) << s.text << ": no land there";
        int found = 0;
        for (int level = 0; level < GameLogic::LEVEL_COUNT; level++) {
            logic->startLevel(level);
            // The same country is asked on several maps, as Morocco is on maps 5 and 15, and the
            // cell belongs to one of them.
            if (logic->mapNumber != s.map) continue;
            for (int q = logic->firstQuestion; q <= logic->lastQuestion; q++) {
                if (get(res, std::to_string(q + 1)) != s.text) continue;
                found++;
                quorvia::Question* question = logic->questionAt(q);
                // Clears what an earlier check left in the question, as the check below has to
                // start from a fresh state.
                question->reset();
                // The second choice follows only if the first was accepted and left the question
                // waiting for it. In other cases the state after the first choice is the one
                // judged.
                if (question->check(0, s.segment) && question->state == quorvia::Question::STATE_SEGMENT_RIGHT)
                    question->check(1, s.sub);
                EXPECT_NE(question->state, quorvia::Question::STATE_RIGHT)
                    << s.text << " scores in cell " << s.segment << "." << s.sub << " of map " << s.map;
                question->reset();
            }
        }
        // Exactly one question must match, so a reworded or removed question is noticed, and so is
        // a duplicate.
        EXPECT_EQ(found, 1) << s.text << " on map " << s.map;
    }
}

namespace {

// What a question asks, whatever the level names with it: "Capital: Riga"
// for "Capital: Riga (Latvia)" as the last tour asks it by the name alone.
std::string askedPlace(const std::string& text)
{
    std::string::size_type open = text.rfind(" (");
    // The bracket goes only when it closes the text. The test for npos stands first and also keeps
    // back() away from an empty string.
    if (open != std::string::npos && text.back() == ')') return text.substr(0, open);
    return text;
}

}  // namespace

// No level asks most of an earlier level's questions again: a tour's later
// levels bring places of their own.
TEST_F(DataSet, NoLevelRepeatsMostOfAnEarlierOne)
{
    StringManagerPtr levels = table("levels.dat", true);
    StringManagerPtr res = table("res_en.dat", true);
    std::vector<std::set<std::string>> asked;
    for (int n = 1; n <= GameLogic::LEVEL_COUNT; n++) {
        std::string b = "B" + std::to_string(n);
        std::set<std::string> places;
        // The bounds B<n>_L and B<n>_R are question numbers counted from 1, and both belong to the
        // level. The set merges questions that ask for the same place.
        for (int q = parse(get(levels, b + "_L")); q <= parse(get(levels, b + "_R")); q++)
            places.insert(askedPlace(get(res, std::to_string(q))));
        for (size_t earlier = 0; earlier < asked.size(); earlier++) {
            int shared = 0;
            for (const std::string& place : places) shared += int(asked[earlier].count(place));
            // At most half may be shared: a level with 30 places may have 15 in common with an
            // earlier one, while 16 fail. It is compared with single earlier levels, not with all
            // of them together.
            EXPECT_LE(2 * shared, int(places.size()))
                << "level " << n << " asks " << shared << " of its " << places.size() << " questions again from level "
                << earlier + 1;
        }
        // Added after the comparison, since a level would otherwise be compared with itself.
        asked.push_back(places);
    }
}

// German words the texts once got wrong: the country is "Vereinigtes
// Königreich", the plural of Level is "Levels", a button says "Abbrechen",
// the world table is the "Weltrangliste" throughout.
TEST_F(DataSet, GermanTextsAvoidTheWrongForms)
{
    StringManagerPtr res = table("res_de.dat", true);
    // Searched as plain parts of a text. The blank or full stop after "Level" is needed so that
    // the correct form "Levels" is not hit.
    const char* const wrong[] = {"Großbritannien", "Leveln", "Abbruch", "nächsten Level ", "nächsten Level.",
                                 "sieben Level ", "Weltbestenliste"};
    zdr::util::ZEnumerationPtr keys = res->table->keys();
    int texts = 0;
    while (keys->hasMoreElements()) {
        auto* key = dynamic_cast<ZString*>(keys->nextElement());
        std::string text = get(res, key->toUtf8());
        texts++;
        for (const char* w : wrong) EXPECT_EQ(text.find(w), std::string::npos) << key->toUtf8() << ": " << w;
    }
    // The 708 question texts alone exceed this number, so a table cut short does not pass
    // unnoticed.
    EXPECT_GT(texts, 700);
    EXPECT_EQ(get(res, "CANCEL"), "Abbrechen");
    EXPECT_EQ(get(res, "NAME_X"), "Levels") << "the label of the levels played and of the diagram's axis";
    EXPECT_EQ(get(res, "WORLD_HIGHSCORES"), "Weltrangliste");
}

namespace {

// zoomed tells whether a second choice was made, which separates a right answer in a small square
// from one settled by the first choice.
struct Outcome {
    int result;
    int points;
    bool zoomed;
};

// One question of the current level answered by two choices, from a fresh
// start: the result the game shows and the points the question earned.
Outcome playQuestion(GameLogic* logic, int q, int segment, int subSegment)
{
    // Sets the logic's fields by hand in place of the normal draw, so that one chosen question can
    // be replayed many times. The points start at 0 and so equal what this question earned, and
    // the answer count is put back so that replays do not add up.
    logic->resetLevelQuestions();
    logic->currentQuestion = q;
    logic->phase = 0;
    logic->zoomSegment = 0;
    logic->levelPoints = 0;
    logic->answeredInLevel = 0;
    logic->choose(segment);
    // No zoom means that the first choice decided the question, so subSegment is not used.
    if (logic->resultState != GameLogic::RESULT_ZOOM) return {logic->resultState, logic->levelPoints, false};
    logic->choose(subSegment);
    return {logic->resultState, logic->levelPoints, true};
}

// The integers of a text, in order.
std::vector<int> numbersIn(const std::string& text)
{
    std::vector<int> numbers;
    for (size_t i = 0; i < text.size();) {
        // The cast is needed because the bytes of a UTF-8 letter can be negative as char, which
        // isdigit does not accept.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            i++;
            continue;
        }
        size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) end++;
        // Digits that touch form one number, and any other character ends it: "12.5" yields 12 and
        // 5, and a minus sign is dropped.
        numbers.push_back(std::stoi(text.substr(i, end - i)));
        i = end;
    }
    return numbers;
}

}  // namespace

// The help names, for the three tours in turn, the points of the right
// square, of the right small square, of a right answer and of a small
// square next to the answer; the last two are played out with the game's
// own rules on the tour's levels.
TEST_F(DataSet, HelpStatesWhatEachAnswerScores)
{
    GameLogicPtr logic = gameLogic(4);
    logic->newGame();
    std::vector<int> square, smallSquare, right, nearMiss;
    for (int tour = 0; tour < GameLogic::TOUR_COUNT; tour++) {
        square.push_back(logic->tourAt(tour)->points1);
        smallSquare.push_back(logic->tourAt(tour)->points2);
        // -1 means not found yet; 0 would be a possible score.
        int rightPoints = -1, almostPoints = -1;
        // Goes through the tour's levels until some question has shown a near miss.
        for (int l = 0; l < GameLogic::LEVELS_PER_TOUR && almostPoints < 0; l++) {
            logic->startLevel(tour * GameLogic::LEVELS_PER_TOUR + l);
            for (int q = logic->firstQuestion; q <= logic->lastQuestion && almostPoints < 0; q++) {
                // Tries all 81 pairs of choices for a question. The search stops between questions
                // and not within one, so a right answer that comes after the near miss is still
                // seen.
                for (int segment = 1; segment <= 9; segment++) {
                    for (int sub = 1; sub <= 9; sub++) {
                        Outcome o = playQuestion(logic.get(), q, segment, sub);
                        if (o.result == GameLogic::RESULT_ALMOST) almostPoints = o.points;
                        // Right answers settled by the first choice are left out; wanted are the
                        // points after both choices.
                        if (o.result == GameLogic::RESULT_RIGHT && o.zoomed) rightPoints = o.points;
                    }
                }
            }
        }
        ASSERT_GE(almostPoints, 0) << "no near miss found in tour " << tour + 1;
        ASSERT_GE(rightPoints, 0) << "no right answer found in tour " << tour + 1;
        right.push_back(rightPoints);
        nearMiss.push_back(almostPoints);
    }
    std::vector<int> stated;
    // Twelve numbers in fixed order: the three tours' values for the square, then for the small
    // square, for the right answer and for the near miss.
    for (const auto* list : {&square, &smallSquare, &right, &nearMiss}) stated.insert(stated.end(), list->begin(), list->end());
    for (const char* id : {"en", "de"}) {
        std::string help = get(table(std::string("res_") + id + ".dat", true), "HELP_STR");
        std::vector<int> numbers = numbersIn(help);
        // std::search wants the twelve numbers as one unbroken run. Further figures may stand
        // before or after them in the help, but none in between.
        bool found = std::search(numbers.begin(), numbers.end(), stated.begin(), stated.end()) != numbers.end();
        std::string want;
        for (int n : stated) want += std::to_string(n) + " ";
        EXPECT_TRUE(found) << id << ": the help should name, in this order: " << want << "\n" << help;
    }
}

TEST_F(DataSet, FontsHoldEveryCharacterOfEveryText)
{
    std::set<char16_t> used = usedCharacters();
    for (const Profile& p : kProfiles) {
        useProfile(p);
        for (const char* name : kFonts) {
            ImageFontPtr font = new ImageFont();
            font->load(z(name), false);
            ASSERT_GE(font->pageCount, 1) << name << " at " << p.width;
            EXPECT_GT(font->getHeight(), 0);
            EXPECT_GT(font->getBlankWidth(), 0) << name;
            // Collects the characters a font lacks, so that one failure lists them together.
            std::string missing;
            for (char16_t c : used) {
                int page = 0, index = 0;
                if (!font->findChar(c, page, index)) missing += ZString(&c, 1).toUtf8();
            }
            EXPECT_EQ(missing, "") << name << " at " << p.width << "x" << p.height;
        }
    }
}

TEST_F(DataSet, ImageSetsHaveTheAnimationsTheScreensUse)
{
    StringManagerPtr tours = table("tours_params.dat", true);
    for (const Profile& p : kProfiles) {
        useProfile(p);
        for (const SetNeed& need : kImageSets) {
            ImageManagerPtr set = new ImageManager();
            set->load(z(need.name));
            ASSERT_FALSE(set->atlas.isNull()) << need.name;
            ASSERT_GE(set->getAnimationCount(), need.animations) << need.name;
            // Looks at the required animations one by one, as one of them could be present but
            // empty.
            for (int a = 0; a < need.animations; a++) {
                EXPECT_GT(set->getAnimationWidth(a), 0) << need.name << " " << a << " at " << p.width;
                EXPECT_GT(set->getAnimationHeight(a), 0) << need.name << " " << a << " at " << p.width;
            }
            int x, y, w, h;
            std::string set_name = need.name;
            if (set_name == "img/Game") {
                // The game set has to supply rectangles for its boxes, not only pictures, so
                // findRect must succeed on the named animations.
                EXPECT_TRUE(set->getAnimation(0)->findRect(0, x, y, w, h)) << "score box";
                EXPECT_TRUE(set->getAnimation(35)->findRect(0, x, y, w, h)) << "question box";
                for (int t = 1; t <= 3; t++) {
                    int seconds = parse(get(tours, std::to_string(t) + "_THINKING_TIME"));
                    // The index grows by one for every two seconds, rounded up, and starts from 6:
                    // with 15 seconds, (15000 + 1999) / 2000 = 8, so animation 14 must exist. It
                    // ties the thinking times of the tours to the size of the image set.
                    EXPECT_LT(6 + (seconds * 1000 + 1999) / 2000, set->getAnimationCount()) << "timer digit";
                }
            }
            if (set_name == "img/Menu") {
                for (int a : {22, 23, 24}) EXPECT_TRUE(set->getAnimation(a)->findRect(0, x, y, w, h)) << a;
            }
            if (set_name == "img/Tours") {
                EXPECT_TRUE(set->getAnimation(0)->findRect(0, x, y, w, h));
            }
        }
    }
}

TEST_F(DataSet, EveryPictureOpensInEveryProfile)
{
    StringManagerPtr levels = table("levels.dat", true);
    std::set<int> maps;
    for (int n = 1; n <= GameLogic::LEVEL_COUNT; n++) maps.insert(parse(get(levels, "B" + std::to_string(n) + "_MAP")));
    std::vector<std::string> ids = languageIds();
    for (const Profile& p : kProfiles) {
        useProfile(p);
        std::vector<std::string> names(std::begin(kPictures), std::end(kPictures));
        for (const std::string& id : ids) names.push_back("lang_" + id);
        // The flag pictures carry the numbers 281 to 412, both included.
        for (int n = 281; n <= 412; n++) names.push_back("img/flags/" + std::to_string(n));
        for (const std::string& name : names) {
            ZImagePtr image = GameLib::openImage(z(name));
            EXPECT_FALSE(image.isNull()) << name << " at " << p.width;
        }
        ZImagePtr back = GameLib::openImage(ZStringPtr(L"img/splesh_2"));
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back->getWidth(), p.width);
        EXPECT_EQ(back->getHeight(), p.height);
        // The first map opened sets the side for this screen. The other maps and their segment
        // pictures must have the same size, and all of them must be square.
        int side = -1;
        for (int m : maps) {
            // 0 stands for the whole map, 1..9 for the enlarged segments.
            for (int s = 0; s <= 9; s++) {
                std::string name = s == 0 ? std::to_string(m) : std::to_string(m) + "/" + std::to_string(s);
                ZImagePtr map = GameLib::openImage(z(name));
                ASSERT_FALSE(map.isNull()) << "map " << name << " at " << p.width;
                if (side < 0) side = map->getWidth();
                EXPECT_EQ(map->getWidth(), side) << name;
                EXPECT_EQ(map->getHeight(), side) << name;
            }
        }
        // Three segments of three sub-segments make nine columns, which have to fall on whole
        // pixels.
        EXPECT_EQ(side % 9, 0);

        StringManager buttons;
        buttons.load(ZStringPtr(L"levels_menu.dat"), false, true);
        ZImagePtr shelves = GameLib::openImage(ZStringPtr(L"img/shelves"));
        ASSERT_FALSE(shelves.isNull());
        EXPECT_LE(shelves->getHeight(), p.height);
        for (int n = 1; n <= GameLogic::LEVEL_COUNT; n++) {
            // A button's position is stored as "<x>x<y>" and split at the letter x, so two parts
            // must come out.
            ZStringArrayPtr xy = StringManager::split(buttons.get(z("LEVEL_" + std::to_string(n))), u'x');
            ASSERT_EQ(xy->length, 2) << "LEVEL_" << n;
            EXPECT_LT(ZInteger::parseInt(xy->get(0)), shelves->getWidth());
            EXPECT_LT(ZInteger::parseInt(xy->get(1)), shelves->getHeight());
        }
    }
}

TEST_F(DataSet, DiagramCurvesHaveTwelvePointsEach)
{
    StringManagerPtr diagram = table("diagram.dat", true);
    for (const char* key : {"beginner", "advanced", "expert"}) {
        ZStringArrayPtr values = StringManager::split(diagram->get(z(key)), u';');
        ASSERT_EQ(values->length, 12) << key;
        for (int i = 0; i < values->length; i++) {
            int v = ZInteger::parseInt(values->get(i));
            EXPECT_GE(v, 20) << key;
            EXPECT_LE(v, 100) << key;
        }
    }
}

TEST_F(DataSet, SoundsFitTheBudgetAndOpen)
{
    // The sound system is started before the manager is built, and at the end the manager is
    // released before the system is shut down.
    zdr::microedition::media::ZManager::initSound();
    const int count = int(std::size(kSounds));
    zdr::lang::ZStringArrayPtr names = new ZStringArray(count);
    zdr::lang::ZintArrayPtr kinds = new zdr::lang::ZintArray(count);
    zdr::lang::ZintArrayPtr groups = new zdr::lang::ZintArray(count);
    for (int i = 0; i < count; i++) names->at(i) = z(kSounds[i]);
    SoundManagerPtr sounds = new SoundManager();
    sounds->init(names, kinds, groups, 4, true);
    int total = 0;
    for (int i = 0; i < count; i++) {
        // The entries stand in the order of the names given to init. A null file name is treated
        // as a sound that was not found.
        ZStringPtr file = sounds->infos->get(i)->fileName;
        ASSERT_FALSE(file.isNull()) << kSounds[i];
        total += sounds->infos->get(i)->size;
        EXPECT_FALSE(sounds->createPlayer(file).isNull()) << u8(file);
    }
    // The limit holds for the sum of the sizes, so a larger sound has to be paid for by smaller
    // ones.
    EXPECT_LE(total, 512000);
    sounds->release();
    zdr::microedition::media::ZManager::shutDown();
}

// Every text that the screens show as mark-up parses and lays out with the
// named resources the game registers, in every language and profile.
TEST_F(DataSet, EveryMarkupTextParsesAndLaysOut)
{
    using gamelib::GUIAnimation;
    using gamelib::GUIEngine;
    using gamelib::GUIFont;
    using gamelib::GUIText;
    using gamelib::GUITextPtr;
    // Rebuilds the named resources for each screen and language, collects the texts shown as
    // mark-up, and lays each one out at the width of the screen less a margin.
    StringManagerPtr levels = table("levels.dat", true);
    for (const Profile& p : kProfiles) {
        useProfile(p);
        std::vector<ImageFontPtr> fonts;
        for (const char* name : kFonts) {
            fonts.push_back(new ImageFont());
            fonts.back()->load(z(name), false);
        }
        ImageManagerPtr menu = new ImageManager();
        menu->load(ZStringPtr(L"img/Menu"));
        for (const std::string& id : languageIds()) {
            StringManagerPtr res = table("res_" + id + ".dat", true);
            // The same choice of address table as in the language test: the language's own file if
            // there is one, else the common one.
            std::string url = Z7zipInputStream::getMemberSize(z("/url_" + id + ".dat")) >= 0 ? "url_" + id + ".dat"
                                                                                             : "url.dat";
            // One shared instance. It is filled anew for each language and shut down at the end of
            // the round, so that no resource of one language is carried into the next.
            gamelib::GUIEnginePtr engine = GUIEngine::getInstance();
            engine->setStringManager(res);
            engine->setDefaultImageFont(fonts[0]);
            engine->setResource(ZStringPtr(L"%LOGO%"), GameLib::openImage(ZStringPtr(L"logo")));
            // The address is itself mark-up that switches to the red font and back, so the text
            // around it keeps its font.
            engine->setResource(ZStringPtr(L"%VENDOR_URL%"),
                                z("<FONT FACE=%FONT_MENU_RED%>" + get(table(url, true), "VENDOR_URL") +
                                  "<FONT FACE=DEFAULT>"));
            engine->setResource(ZStringPtr(L"%VERSION%"), GameLib::getVersion());
            const char* fontNames[] = {"%FONT_MENU%", "%FONT_MENU_RED%", "%FONT_SCORE%", "%FONT_MENU_WHITE%",
                                       "%FONT_GAME_WHITE%"};
            // Pairs the names above with positions in kFonts: "%FONT_MENU_RED%" gets fonts[4],
            // which is "/menu_red", and "%FONT_SCORE%" gets fonts[3].
            const int fontIndex[] = {0, 4, 3, 5, 2};
            for (int i = 0; i < 5; i++) engine->setResource(z(fontNames[i]), fonts[fontIndex[i]]);

            std::vector<std::pair<std::string, std::string>> texts;
            zdr::util::ZEnumerationPtr keys = res->table->keys();
            while (keys->hasMoreElements()) {
                std::string key = static_cast<ZString*>(keys->nextElement())->toUtf8();
                // Sorts out entries that are not mark-up: question texts, whose keys are digits
                // only, control names, addresses, and level entries such as "B21_CAT". The length
                // limit and the underscore keep keys like "BACK" and "BONUS" in the test.
                bool plain = key.find_first_not_of("0123456789") == std::string::npos ||
                             key.compare(0, 5, "CTRL_") == 0 || key.compare(0, 13, "MORE_GAME_URL") == 0 ||
                             (key[0] == 'B' && key.find('_') != std::string::npos && key.size() < 8);
                if (!plain) texts.push_back({key, get(res, key)});
            }
            for (int n = 1; n <= GameLogic::LEVEL_COUNT; n++) {
                std::string b = "B" + std::to_string(n);
                std::string cat = get(levels, b + "_CAT");
                // Theme and map name are joined by a break and laid out as one text.
                texts.push_back({b + " panel", get(res, cat + "_THEME") + "<BR>" + get(res, "MAP_" + get(levels, b + "_MAP"))});
            }
            for (const auto& entry : texts) {
                GUITextPtr text = new GUIText();
                text->setFont(new GUIFont(fonts[5]));
                text->breakOnNewline = entry.first == "HELP_STR";
                // The names between percent signs that a text may use get sample values, so that
                // they can be resolved. The values themselves are not checked.
                text->setResource(ZStringPtr(L"%URL%"), ZStringPtr(L"https://example.org"));
                text->setResource(ZStringPtr(L"%TOUR%"), ZStringPtr(L"1"));
                text->setResource(ZStringPtr(L"%LEVEL%"), ZStringPtr(L"2"));
                text->setResource(ZStringPtr(L"%LEVEL_NAME%"), z("<FONT FACE=%FONT_MENU_RED%>" + get(res, "LEVEL")));
                text->setResource(ZStringPtr(L"%LEVEL_MESSAGE%"),
                                  z("<FONT FACE=%FONT_MENU_WHITE%>" + get(res, get(levels, "B1_CAT"))));
                text->setResource(ZStringPtr(L"%ICON%"), new GUIAnimation(menu, 7, true));
                text->setText(z(entry.second));
                try {
                    // Asking for the height makes the text lay itself out. The width is the
                    // screen's less an eighth: 210 at 240 and 420 at 480.
                    int height = text->getHeight(p.width - p.width / 8);
                    EXPECT_GT(height, 0) << entry.first;
                } catch (ZExceptionBase* e) {
                    // Records the language and the key and goes on, so one broken text does not
                    // hide the others.
                    ADD_FAILURE() << "res_" << id << " " << entry.first << ": " << ZExceptionBase::getName(e->code);
                    delete e;
                }
            }
            engine->shutdown();
        }
    }
}

// Look-up compares hashes only: no two members may share one, and no name
// the program asks for in vain may hit a member.
TEST_F(DataSet, NoNameTheProgramAsksForFindsTheWrongMember)
{
    // Opens the archive a second time, directly, to get the true list of members, while the
    // look-ups under test go through Z7zipInputStream.
    platform::archive::SevenZipArchive zip;
    ASSERT_TRUE(zip.open(kGameDir + "/game.dat"));
    std::map<int32_t, std::string> byHash;
    std::set<std::string> names;
    for (const platform::archive::Member& m : zip.members()) {
        if (m.directory) continue;
        names.insert(m.name);
        auto it = byHash.find(Z7zipInputStream::hashName(m.name));
        EXPECT_TRUE(it == byHash.end()) << m.name << " and " << it->second << " share a hash";
        byHash[Z7zipInputStream::hashName(m.name)] = m.name;
        // The size found by name must be that of this member, which shows that the look-up ended
        // at the right one.
        EXPECT_EQ(Z7zipInputStream::getMemberSize(z(m.name)), int(m.size)) << m.name;
    }
    std::vector<std::string> absent = {"greedy_vendors"};
    for (const std::string& name : names) {
        size_t slash = name.find('/');
        // Names at the root and sounds have no candidates to derive here.
        if (slash == std::string::npos || name.compare(0, 4, "snd/") == 0) continue;
        // a profile's member: the root candidate comes first (pictures also as .jpg)
        std::string rest = name.substr(slash + 1);
        // For "dir/logo.png" the names asked in vain are "logo.png", "logo.jpg" and
        // "dir/logo.jpg".
        absent.push_back(rest);
        if (rest.size() > 4 && rest.compare(rest.size() - 4, 4, ".png") == 0) {
            absent.push_back(rest.substr(0, rest.size() - 4) + ".jpg");
            absent.push_back(name.substr(0, name.size() - 4) + ".jpg");
        }
    }
    for (const char* sound : kSounds) {
        std::string wav = std::string(sound) + ".wav";
        // Only sounds that the archive lacks as .wav are names asked for in vain.
        if (!names.count(wav)) absent.push_back(wav);
    }
    // Makes 144 names of profile files. The ones that do exist are filtered out in the final loop.
    for (int w : {176, 208, 240, 320, 360, 400, 480, 600, 640, 720, 800, 1024}) {
        for (int h : {176, 208, 240, 320, 360, 400, 480, 600, 640, 720, 800, 1024}) {
            absent.push_back(std::to_string(w) + "x" + std::to_string(h) + ".dat");
        }
    }
    for (const Profile& p : kProfiles) {
        useProfile(p);
        std::string dir = u8(GameLib::resourceDirs->get(0));
        for (const char* font : kFonts) {
            for (int n = 0; n <= 10; n++) {
                // font + 1 drops the leading slash, because the names in the archive's list have
                // none.
                std::string page = std::string(font + 1) + "_" + std::to_string(n);
                if (names.count(dir + page + ".png")) continue;
                for (const std::string& c : {page + ".png", page + ".jpg", dir + page + ".png", dir + page + ".jpg"})
                    absent.push_back(c);
            }
        }
    }
    int wrong = 0;
    for (const std::string& name : absent) {
        // Several of the derived names are real members; they must be found, so they are not
        // judged here.
        if (names.count(name)) continue;
        int size = Z7zipInputStream::getMemberSize(z(name));
        // -1 is the answer for an unknown name. Any other size means that the hash of this name
        // equals that of a member.
        EXPECT_EQ(size, -1) << name << " finds a member";
        wrong += size != -1;
    }
    EXPECT_EQ(wrong, 0);
}

// The application's own start-up on each supported screen: profile, resource
// folders, six fonts and the logo come from the data set; then every font
// draws a text of the data set over the menu background, written to
// dataset_fonts_<w>x<h>.png for a person to look at.
TEST(DataSetStartup, TheApplicationStartsOnEverySupportedScreen)
{
    // Checked here again because this test stands outside the DataSet fixture: the application
    // itself opens the archive and chooses the folders.
    if (::access((kGameDir + "/game.dat").c_str(), R_OK) != 0) {
        GTEST_SKIP() << "no data set: " << kGameDir << "/game.dat is absent";
    }
    // The colour packed into 16 bits with 5, 6 and 5 bits: 226 >> 3 = 28, 52 >> 2 = 13 and 40 >> 3
    // = 5, together 57765. Pixels are compared with it exactly.
    const std::uint16_t red = ((226 >> 3) << 11) | ((52 >> 2) << 5) | (40 >> 3);
    for (const Profile& p : kProfiles) {
        apptest::TestClock clock{100000, 50};
        // Emptied for each screen, so that inits == 1 counts this start alone.
        apptest::gameLog = apptest::GameLog();
        // The factory and the application folder are set before startApp, which needs both.
        GameLib::setGameFactory(&apptest::makeTestGame);
        platform::fs::setApplicationFolder(kGameDir);
        {
            apptest::HostStandIn host(p.width, p.height);
            host.app->startApp();
            EXPECT_EQ(host.app->running, 1) << p.width << "x" << p.height;
            EXPECT_TRUE(GameLib::frameTiming.resolutionSupported);
            EXPECT_EQ(apptest::gameLog.inits, 1);
            ASSERT_TRUE(GameLib::resourceDirs);
            ASSERT_EQ(GameLib::resourceDirs->length, 1);
            // "/" is what an empty PATH entry would turn into, so this shows that a real folder
            // was named.
            EXPECT_NE(u8(GameLib::resourceDirs->get(0)), "/");
            ASSERT_TRUE(ScreenCanvas::fonts);
            for (int f = 0; f < 6; f++) {
                EXPECT_GE(ScreenCanvas::fonts->get(f)->pageCount, 1) << ScreenCanvas::fontNames[f];
            }

            StringManager res;
            res.load(ZStringPtr(L"res_de.dat"), true, true);
            const char* samples[6] = {"GAME", "1", "HIGHSCORES", "TOTAL", "GAME_OVER", "ENABLE_SOUND"};
            zdr::microedition::lcdui::ZGraphicsPtr g = ScreenCanvas::graphics;
            g->drawImage(GameLib::openImage(ZStringPtr(L"img/back_menu")), 0, 0, 20);
            int y = 4;
            for (int f = 0; f < 6; f++) {
                ScreenCanvas::setFont(f);
                ScreenCanvas::drawString(g, res.get(z(samples[f])), p.width / 2, y, 1 | 16, 255);
                ScreenCanvas::drawString(g, ZString::fromUtf8("0123 ÄÖÜ äöü ß é"), p.width / 2,
                                         y + ScreenCanvas::getFontHeight(), 1 | 16, 255);
                // Two lines were drawn for this font, so the next one starts below both with a gap
                // of 4 pixels.
                y += 2 * ScreenCanvas::getFontHeight() + 4;
            }
            // Drawing has to be flushed before the back buffer is counted and written out.
            ScreenCanvas::flushGraphics();
            platform::display::Surface* back = host.backBuffer();
            int reds = 0;
            for (int py = 0; py < back->height(); py++) {
                for (int px = 0; px < back->width(); px++) reds += back->pixel(px, py) == red;
            }
            // Pixels at the edges of glyphs can have other shades, so a modest number of exact
            // matches is asked for.
            EXPECT_GT(reds, 20) << "the red title font drew nothing";
            apptest::writeSurfacePng("dataset_fonts_" + std::to_string(p.width) + "x" + std::to_string(p.height) +
                                         ".png",
                                     back);
            host.end();
        }
        // Both settings are global and are put back after the host has been destroyed at the end
        // of the inner block.
        GameLib::setGameFactory(nullptr);
        platform::fs::setApplicationFolder("");
    }
}

}  // namespace
