// The quiz rules over hostile data: the input is the tour table, the level
// table (both UTF-record string tables, as the game reads them), the
// answer points ("points.bin") and a script of choices. A game is loaded
// and played: each script byte answers (segment b % 10, 0 for time out),
// or, after a level ends, chooses the next level among the open ones.
#include "FuzzTargets.h"

#include <algorithm>

#include "FuzzSupport.h"
#include "GUIRect.h"
#include "GameLogic.h"
#include "StringManager.h"
#include "ZRandom.h"
#include "ZString.h"

namespace fuzz {
namespace game {

namespace {

using gamelib::StringManager;
using gamelib::StringManagerPtr;
using quorvia::GameLogic;
using quorvia::GameLogicPtr;
using zdr::lang::ZStringPtr;

// Script bytes past this many are not played.
const std::size_t kLongestScript = 400;

FuzzFolder& folder()
{
    static FuzzFolder own("game");
    return own;
}

StringManagerPtr loadTable(const wchar_t* name)
{
    StringManagerPtr table = new StringManager();
    table->load(ZStringPtr(name), true, true);
    return table;
}

// What the screens ask of the rules after each step.
void lookAround(GameLogic& logic)
{
    gamelib::GUIPoint point;
    logic.getAnswerPoint(point);
    logic.getRightSegment();
    logic.getDiagramString(true);
    logic.getDiagramString(false);
    logic.getMaxPoints();
    logic.getPassPoints();
    logic.getThinkingTimeMs();
    logic.getLevelLabel();
    logic.getMapImageName();
}

void play(GameLogic& logic, const std::string& script)
{
    logic.hardcore = !script.empty() && (script[0] & 0x80) != 0;
    logic.newGame();
    logic.startLevel(0);
    bool levelOver = false;
    for (std::size_t i = 0; i < script.size() && i < kLongestScript; i++) {
        int b = static_cast<unsigned char>(script[i]);
        if (levelOver) {
            int open = std::max(logic.openHigh, 0) + 1;
            logic.startLevel(std::min(b % open, GameLogic::LEVEL_COUNT - 1));
            levelOver = false;
        } else {
            if (logic.hardcore) {
                logic.timeLeft = logic.getThinkingTimeMs() * (b % 4) / 3;
            }
            logic.choose(b % 10);
            int state = logic.nextPlayState;
            levelOver = state == GameLogic::PLAY_LEVEL_FINISHED || state == GameLogic::PLAY_LEVEL_FAILED ||
                        state == GameLogic::PLAY_GAME_COMPLETED;
        }
        lookAround(logic);
    }
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> files = pieces(data, size, 4);
    folder().enter();
    folder().file("tours_params.dat", files[0]);
    folder().file("levels.dat", files[1]);
    folder().file("points.bin", files[2]);
    GameLogicPtr logic = new GameLogic();
    survives([&] {
        logic->init(loadTable(L"tours_params.dat"), loadTable(L"levels.dat"), new zdr::util::ZRandom(7));
        play(*logic, files[3]);
    });
    return 0;
}

}  // namespace game
}  // namespace fuzz
