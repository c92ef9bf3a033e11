/*
 * Brings the game up and takes it down again. Start-up first checks the data it cannot run
 * without, and GameLib::refuseStart is given a message naming the missing or damaged member. Then
 * the language is chosen, and its texts and links feed the later steps: sounds, controls, score
 * tables, GUI resources and game tables are built in turn and handed to the view. The order in
 * init() matters, since the later steps use objects the earlier ones leave in members and in
 * StringManager::global. The helpers at the top sort failures into missing, not unpacking and not
 * readable.
 */
#include "Game.h"

#include "GUIEngine.h"
#include "GameLib.h"
#include "ImageFont.h"
#include "ImageManager.h"
#include "ScreenCanvas.h"
#include "Z7zipInputStream.h"
#include "ZExceptionBase.h"
#include "ZImage.h"
#include "ZSystem.h"
#include "ZintArray.h"

using namespace zdr::lang;
using namespace gamelib;
using zdr::io::Z7zipInputStream;
using zdr::microedition::lcdui::ZImagePtr;

namespace quorvia {

const wchar_t* const Game::STORE_SETTINGS = L"qvcfg";
const wchar_t* const Game::STORE_SAVED_GAME = L"qvsv";
const wchar_t* const Game::STORE_SAVED_GAME_HARD = L"qvhsv";
const wchar_t* const Game::STORE_PROGRESS = L"qvac";
const wchar_t* const Game::STORE_PROGRESS_HARD = L"qvhac";
const wchar_t* const Game::LANGUAGE_FILE = L"/langid";

namespace {

// The sound slots: resource name, kind and group.
struct SoundSlot {
    const wchar_t* name;
    int kind;
    int group;
};

// The position in this table is the slot number given to the sound manager, so removing or moving
// an entry renumbers the ones after it. The first two have no name and only hold their places.
const SoundSlot SOUND_SLOTS[Game::SOUND_COUNT] = {
    {nullptr, 0, 0},
    {nullptr, 0, 3},
    {L"snd/menu_move", 0, 2},
    {L"snd/menu_select", 0, 2},
    {L"snd/choosesegment", 1, 3},
    {L"snd/right", 1, 3},
    {L"snd/almost", 1, 0},
    {L"snd/wrong2", 1, 3},
    {L"snd/question", 1, 3},
    {L"snd/time", 1, 3},
    {L"snd/enlargemap2", 1, 3},
    {L"snd/menu", 0, 0},
    {L"snd/block", 0, 0},
    {L"snd/game1", 0, 1},
    {L"snd/game2", 0, 1},
    {L"snd/game3", 0, 1},
    {L"snd/victory", 1, 3},
    {L"snd/over", 1, 3},
};

// Indexes into ScreenCanvas::fonts.
const int FONT_MENU = 0;
const int FONT_GAME_WHITE = 2;
const int FONT_SCORE = 3;
const int FONT_MENU_RED = 4;
const int FONT_MENU_WHITE = 5;

// The tables, image sets (a ".bin" and its picture) and pictures without
// which the menus or play cannot run; checked before anything is loaded.
const wchar_t* const CORE_TABLES[] = {L"levels.dat", L"tours_params.dat", L"points.bin"};
const wchar_t* const CORE_IMAGE_SETS[] = {L"img/Menu",        L"img/Tours",    L"img/Borders",
                                          L"img/Flajek",      L"img/Flajek_2", L"img/Game",
                                          L"img/SignOver",    L"img/SignComplete", L"img/znachki"};
const wchar_t* const CORE_PICTURES[] = {L"img/back", L"img/back_menu", L"img/splesh_2", L"panel"};

ZStringPtr exceptionName(int code)
{
    return ZString::fromUtf8(ZExceptionBase::getName(code));
}

// Why the archive member does not unpack, in words; null when it does.
ZStringPtr unpackFailure(ZStringPtr member)
{
    try {
        // Opening is the whole test; the stream is closed at once and nothing is read from it
        // here.
        Z7zipInputStream::open(member)->close();
        return ZStringPtr();
    } catch (ZExceptionBase* e) {
        // Only kinds under Exception count as a damaged member; others pass on to the caller.
        // Exceptions are thrown as pointers, so the handler that keeps one must delete it.
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        delete e;
        return Z7zipInputStream::lastFailure();
    }
}

// Refuses the start when the archive member that the lookup finds for
// name does not unpack.
void requireIntact(ZStringPtr name)
{
    ZStringPtr member = GameLib::findMember(name);
    // A name with no archive member passes, since absence is for the callers to report.
    ZStringPtr failure = member.isNull() ? ZStringPtr() : unpackFailure(member);
    if (!failure.isNull()) {
        GameLib::refuseStart(member + " is damaged: " + failure);
    }
}

// A table of the data set; one that cannot be read refuses the start.
StringManagerPtr loadTable(ZStringPtr path)
{
    // Done before loading so that a member that does not unpack is reported with its own reason
    // and not just an exception name.
    requireIntact(path);
    StringManagerPtr table = new StringManager();
    try {
        // The first true selects the UTF form, the second starts a fresh table with this path as
        // the folder for includes.
        table->load(path, true, true);
    } catch (ZExceptionBase* e) {
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        // The name is taken before the delete because the code lives in the exception.
        ZStringPtr name = exceptionName(e->code);
        delete e;
        GameLib::refuseStart(path + " is damaged: " + name);
    }
    return table;
}

// name is what gets looked up, shown is what the message calls it; the two differ for image sets.
// Presence is tested before soundness, as requireIntact() lets an absent member through.
void requireResource(ZStringPtr name, ZStringPtr shown)
{
    if (!GameLib::hasResource(name)) {
        GameLib::refuseStart(shown + " is missing from game.dat");
    }
    requireIntact(name);
}

// Takes a name without extension; either format will do.
bool hasPicture(ZStringPtr name)
{
    return GameLib::hasResource(name + ".png") || GameLib::hasResource(name + ".jpg");
}

// Why the picture member gives no picture: it does not unpack, or does
// not decode.
ZStringPtr pictureFailure(ZStringPtr member)
{
    // The unpacking reason wins, and only a member that unpacks is blamed on decoding.
    ZStringPtr failure = unpackFailure(member);
    return failure.isNull() ? ZStringPtr(L"it does not decode as a picture") : failure;
}

// A picture the game cannot run without: missing, or a member that gives
// no picture, refuses the start. Answers the picture.
ZImagePtr requirePicture(ZStringPtr name, ZStringPtr shown)
{
    if (!hasPicture(name)) {
        GameLib::refuseStart(shown + " is missing from game.dat");
    }
    ZStringPtr member = GameLib::findPictureMember(name);
    // A picture that hasPicture() finds but that has no member is not opened, and the answer is
    // then null.
    ZImagePtr picture = member.isNull() ? ZImagePtr() : GameLib::openImage(name);
    if (!member.isNull() && picture.isNull()) {
        GameLib::refuseStart(member + " is damaged: " + pictureFailure(member));
    }
    return picture;
}

// An image set the game cannot run without must be there and load: its
// description and its picture are both named when they do not.
void requireImageSet(ZStringPtr name)
{
    requireResource(name + ".bin", name + " (image set)");
    if (!hasPicture(name)) {
        GameLib::refuseStart(name + " (image set picture) is missing from game.dat");
    }
    int code = 0;
    try {
        // The set is loaded only as a trial and dropped on return; the view loads its own through
        // initImageSets().
        ImageManagerPtr set = new ImageManager();
        set->load(name);
        return;
    } catch (ZExceptionBase* e) {
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        code = e->code;
        delete e;
    }
    // The load error does not tell which half failed, so the picture is tried first; if it holds
    // up, the description is named as the damaged one.
    requirePicture(name, name + " (image set picture)");
    ZStringPtr member = GameLib::findMember(name + ".bin");
    GameLib::refuseStart((member.isNull() ? name + ".bin" : member) +
                         " is damaged: it does not read as an image set (" + exceptionName(code) + ")");
}

ImageFontPtr font(int index)
{
    return ImageFontPtr(ScreenCanvas::fonts->get(index));
}

}  // namespace

GameInterfacePtr Game::create()
{
    return GameInterfacePtr(new Game());
}

void Game::registerFactory()
{
    // Passes the function itself, so registering creates no Game.
    GameLib::setGameFactory(&Game::create);
}

Game::Game() : random(new zdr::util::ZRandom()), logic(new GameLogic()), view(new GameView()) {}

Game::~Game() {}

bool Game::init()
{
    resumeMusic = 0;
    gameId = GAME_ID;
    stateChangeTime = ZSystem::currentTimeMillis();

    // Comes before the splash and the loading bar, so broken data is reported before any of the
    // set-up starts.
    checkCoreMembers();
    // Must equal the number of stepLoadingBar() calls below, six now; change both together when a
    // step is added.
    view->loadSteps = 6;
    view->showSplash();
    // Sets the texts, the links and the language lists, which initGuiResources() and connectView()
    // read later.
    int index = chooseLanguage();

    view->stepLoadingBar();
    initSounds();
    view->stepLoadingBar();
    initControls();
    view->stepLoadingBar();
    initHiscoreTables();
    view->stepLoadingBar();
    // Needs soundManager from initSounds() and the texts and links from chooseLanguage().
    initGuiResources(index);
    view->stepLoadingBar();
    loadGameData();
    connectView();
    view->stepLoadingBar();
    view->showFirstScreen(askLanguage != 0);

    loadSettings();
    setMode(MODE_MENU);
    return true;
}

void Game::destroy()
{
    controls = nullptr;
    hiscores = nullptr;
    hardcoreHiscores = nullptr;
    keyboard = nullptr;
    // The engine was given the sound manager, so it is shut down before that is released.
    GUIEngine::getInstance()->shutdown();
    // The pointer is null when init() did not get as far as initSounds().
    if (soundManager) {
        soundManager->release();
    }
    languageNames = nullptr;
    soundManager = nullptr;
    random = nullptr;
    // This one is static and would otherwise outlive the Game object.
    StringManager::global = nullptr;
    urls = nullptr;
}

int Game::chooseLanguage()
{
    StringManagerPtr languages = loadTable(ZStringPtr(L"lang.dat"));
    // The two lists run in parallel: entry i of the names belongs to entry i of the ids, and index
    // picks from both.
    languageNames = StringManager::split(languages->get(ZStringPtr(L"LANG")), jchar(';'));
    languageIds = StringManager::split(languages->get(ZStringPtr(L"ID")), jchar(';'));

    int stored = readLanguageId();
    // A negative number means no stored choice. With three languages, -1 asks the player and
    // starts with index 0, while a stored 5 is out of range and falls back to 0 without asking.
    askLanguage = (stored < 0 && languageIds->length > 1) ? 1 : 0;
    int index = (stored < 0 || stored >= languageIds->length) ? 0 : stored;

    StringManager::global = loadTable(ZStringPtr(L"res_") + languageIds->get(index) + L".dat");
    urls = loadLinks(index);
    return index;
}

void Game::checkCoreMembers()
{
    // This table comes first because its ID list tells which text tables to look for.
    requireResource(ZStringPtr(L"lang.dat"), ZStringPtr(L"lang.dat"));
    StringManagerPtr languages = loadTable(ZStringPtr(L"lang.dat"));
    ZStringArrayPtr ids = StringManager::split(languages->get(ZStringPtr(L"ID")), jchar(';'));
    // Each listed language is checked, not just the chosen one, so a later change of language does
    // not meet a missing table.
    for (int i = 0; i < ids->length; i++) {
        ZStringPtr texts = ZStringPtr(L"res_") + ids->get(i) + L".dat";
        requireResource(texts, texts);
    }
    for (const wchar_t* table : CORE_TABLES) {
        requireResource(ZStringPtr(table), ZStringPtr(table));
    }
    // Without a font list the loop does not run and no font is checked.
    for (int i = 0; ScreenCanvas::fonts && i < ScreenCanvas::fonts->length; i++) {
        checkFont(i);
    }
    for (const wchar_t* set : CORE_IMAGE_SETS) {
        requireImageSet(ZStringPtr(set));
    }
    for (const wchar_t* picture : CORE_PICTURES) {
        requirePicture(ZStringPtr(picture), ZStringPtr(picture) + " (picture)");
    }
    // the level map's shelves: the view keeps the picture decoded here
    view->shelvesImage = requirePicture(ZStringPtr(L"img/shelves"), ZStringPtr(L"img/shelves (picture)"));
}

// A font whose first page is missing refuses the start as missing; one
// whose page picture is there but gives no picture, or whose metrics are
// there but do not read or are wider than the picture, as damaged.
void Game::checkFont(int index)
{
    ImageFontPtr f = font(index);
    ZStringPtr name = ZString::fromUtf8(ScreenCanvas::fontNames[index]);
    // Drops the leading character of the font name; the archive lookups use this form, while the
    // messages show the full name.
    ZStringPtr bare = name->substring(1);
    ZStringPtr missing = ZStringPtr(L"The font ") + name + " is missing from game.dat (";
    ZStringPtr damaged = ZStringPtr(L"The font ") + name + " is damaged: ";
    if (f.isNull() || f->pages.isNull()) {
        GameLib::refuseStart(missing + bare + "_0.png)");
    }
    for (int n = 0; n < ImageFont::MAX_PAGES; n++) {
        ZStringPtr page = bare + "_" + n;
        ZStringPtr picture = GameLib::findPictureMember(page);
        // A page that did not load is damaged if its picture is there. If it is not, only page 0
        // is required, and a higher page is simply passed over.
        if (f->pages->get(n).isNull()) {
            if (!picture.isNull()) {
                GameLib::refuseStart(damaged + picture + ": " + pictureFailure(picture));
            }
            if (n == 0) {
                GameLib::refuseStart(missing + page + ".png)");
            }
            continue;
        }
        // pageFailures may be shorter than the page list; a page beyond its end counts as having
        // no failure.
        int failure = static_cast<size_t>(n) < f->pageFailures.size() ? f->pageFailures[static_cast<size_t>(n)] : 0;
        if (failure != 0) {
            // The metrics member is the page name without extension, next to the picture of the
            // same name with one.
            ZStringPtr metrics = GameLib::findMember(page);
            if (metrics.isNull()) {
                GameLib::refuseStart(missing + page + ")");
            }
            ZStringPtr why = unpackFailure(metrics);
            GameLib::refuseStart(damaged + metrics + ": " +
                                 (why.isNull() ? ZStringPtr(L"its metrics do not read (") + exceptionName(failure) + ")"
                                               : why));
        }
        zdr::lang::ZintArrayPtr starts = f->offsets->get(n);
        // The last offset is the right edge of the last glyph: with a picture 128 wide, 128 passes
        // and 130 is refused.
        if (!starts.isNull() && starts->length > 0 &&
            starts->data[starts->length - 1] > f->pages->get(n)->getWidth()) {
            ZStringPtr metrics = GameLib::findMember(page);
            GameLib::refuseStart(damaged + "the glyphs of " + (metrics.isNull() ? page : metrics) +
                                 " are wider than its picture");
        }
    }
}

StringManagerPtr Game::loadLinks(int index)
{
    ZStringPtr path = urlFileName(index);
    // Links are optional, so their absence gives a null table and no refusal; link() copes with
    // that null.
    if (Z7zipInputStream::getMemberSize(path) < 0 && !GameLib::hasResource(path)) {
        return StringManagerPtr();
    }
    return loadTable(path);
}

ZStringPtr Game::link(const wchar_t* key)
{
    ZStringPtr k(key);
    // The key is tested first because get() answers the key itself when there is no entry, and
    // that would show up as if it were a link.
    return urls.isNull() || !urls->containsKey(k) ? ZStringPtr(L"") : urls->get(k);
}

ZStringPtr Game::urlFileName(int index)
{
    ZStringPtr path = ZStringPtr(L"/url_") + languageIds->get(index) + L".dat";
    // A language without its own link table shares the common one. The returned path may still not
    // exist, which loadLinks() checks. languageIds must be filled by now and index be valid for
    // it.
    if (Z7zipInputStream::getMemberSize(path) < 0) {
        path = ZStringPtr(L"/url.dat");
    }
    return path;
}

void Game::initSounds()
{
    ZStringArrayPtr names = new ZStringArray(SOUND_COUNT);
    ZintArrayPtr kinds = new ZintArray(SOUND_COUNT);
    ZintArrayPtr groups = new ZintArray(SOUND_COUNT);
    for (int i = 0; i < SOUND_COUNT; i++) {
        // Unnamed slots leave their entry in names unset but still get a kind and a group, so the
        // three arrays stay aligned.
        if (SOUND_SLOTS[i].name != nullptr) {
            names->set(i, ZStringPtr(SOUND_SLOTS[i].name));
        }
        kinds->data[i] = SOUND_SLOTS[i].kind;
        groups->data[i] = SOUND_SLOTS[i].group;
    }
    soundManager = new SoundManager();
    soundManager->init(names, kinds, groups, SOUND_GROUPS, true);
    soundManager->setSoundVolume(DEFAULT_SOUND_VOLUME);
    soundManager->setMusicVolume(DEFAULT_MUSIC_VOLUME);
    // Sound starts switched off whatever the volumes are.
    soundManager->enabled = false;
}

void Game::initControls()
{
    controls = new CustomControls(0x1FF);
    // Stays null when there is no GameLib instance, and init() is called with that null.
    ZStringPtr appName;
    if (GameLib::instance) {
        appName = GameLib::instance->getAppProperty(ZStringPtr(L"app.name"));
    }
    controls->init(appName);
    ZintArray2dPtr table = controls->load();
    if (ScreenCanvas::instance) {
        ScreenCanvas::instance->setKeyMap(1, table);
    }
}

void Game::initHiscoreTables()
{
    hiscores = new HiscoreTable();
    // Each table gets its own store name, which keeps normal and hardcore scores apart; init()
    // sets that name before load() is called.
    hiscores->init(ZStringPtr(L"qvhs"), 10, ZStringPtr(L"NONAME"), gameId, ZStringPtr(L"zennik_1"));
    hiscores->load();
    hardcoreHiscores = new HiscoreTable();
    hardcoreHiscores->init(ZStringPtr(L"qvhsHardcore"), 10, ZStringPtr(L"NONAME"), gameId, ZStringPtr(L"zennik_2"));
    hardcoreHiscores->load();
}

void Game::initGuiResources(int index)
{
    GUIEnginePtr engine = GUIEngine::getInstance();
    engine->setStringManager(StringManager::global);
    engine->setDefaultImageFont(font(FONT_MENU));
    engine->setSoundManager(soundManager);
    engine->languageIndex = index;

    engine->setResource(ZStringPtr(L"%LOGO%"), GameLib::openImage(ZStringPtr(L"logo")));
    // The value switches to the red menu font and back to the default one around the link, so text
    // after the placeholder keeps its look. The red font is registered under that name further
    // down. With no link the value holds just the two font switches.
    engine->setResource(ZStringPtr(L"%VENDOR_URL%"), ZStringPtr(L"<FONT FACE=%FONT_MENU_RED%>") +
                                                         link(L"VENDOR_URL") +
                                                         L"<FONT FACE=DEFAULT>");
    engine->setResource(ZStringPtr(L"%VERSION%"), GameLib::getVersion());
    engine->setResource(ZStringPtr(L"%FONT_MENU%"), font(FONT_MENU));
    engine->setResource(ZStringPtr(L"%FONT_MENU_RED%"), font(FONT_MENU_RED));
    engine->setResource(ZStringPtr(L"%FONT_SCORE%"), font(FONT_SCORE));
    engine->setResource(ZStringPtr(L"%FONT_MENU_WHITE%"), font(FONT_MENU_WHITE));
    engine->setResource(ZStringPtr(L"%FONT_GAME_WHITE%"), font(FONT_GAME_WHITE));
}

void Game::loadGameData()
{
    // Both tables passed checkCoreMembers() already; loadTable() still refuses the start if the
    // content does not read.
    StringManagerPtr tours = loadTable(ZStringPtr(L"tours_params.dat"));
    StringManagerPtr levels = loadTable(ZStringPtr(L"levels.dat"));
    logic->init(tours, levels);
}

void Game::connectView()
{
    // Multiplies before dividing, as whole numbers would otherwise lose everything: a period of 50
    // gives 12750 / 1200 = 10, while 50 / 1200 would be 0.
    fadeStep = GameLib::framePeriod * 255 / 1200;
    view->setGameLogic(logic);
    view->setSoundManager(soundManager);
    view->setLanguages(languageNames, languageIds);
    view->setStringManager(StringManager::global);
    view->setUrlStringManager(urls);
    view->setVirtualKeyboard(keyboard);
    // Comes last, once the view has been given its logic, sounds, languages and texts.
    view->initImageSets();
}

}  // namespace quorvia
