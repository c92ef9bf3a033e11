/*
 * Checks how key codes turn into game actions, first with the default table and then with maps set
 * by the caller. A map holds one row of key codes per action and is stored under an id. Lookups
 * use the map whose id is selected, and an action without a row of its own keeps its default keys.
 */
#include "CanvasTestSupport.h"

#include "ZTestSupport.h"
#include "ZintArray2d.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zdr::lang;
using namespace zdr::microedition::lcdui;
using canvastest::Screen;

namespace {

// A null array gives an empty vector, so the tests that expect null ask isNull instead.
std::vector<int> toVector(ZintArrayPtr a)
{
    std::vector<int> out;
    if (a) {
        for (int i = 0; i < a->length; i++) {
            out.push_back(a->data[i]);
        }
    }
    return out;
}

// Fills one row of a 16-row map, so the action must be 0 to 15. The other rows are not set.
ZintArray2dPtr mapWith(int action, std::vector<int> keys)
{
    ZintArray2dPtr map = new ZintArray2d(16);
    ZintArrayPtr row = new ZintArray(int(keys.size()));
    for (size_t i = 0; i < keys.size(); i++) {
        row->data[i] = keys[i];
    }
    map->set(action, row);
    return map;
}

}  // namespace

// Several keys may share an action, as 53, 13 and 10 do for action 4. A code that no row lists
// gives -1.
TEST(CanvasKeys, DefaultTableMapsKeyCodesToActions)
{
    Screen screen(240, 320);
    ASSERT_TRUE(screen.display);
    ZCanvasPtr canvas = new ZCanvas();
    struct {
        int key;
        int action;
    } cases[] = {{53, 4}, {10000, 9}, {48, -1}, {50, 0}, {56, 1}, {55, 7}, {10003, 12}, {10004, 11}, {-4, 13},
                 {13, 4}, {10, 4}, {-2, 14}, {-3, 15}, {37, 2}, {40, 1}, {0, -1}, {99999, -1}};
    for (auto& c : cases) {
        EXPECT_EQ(c.action, canvas->getGameAction(c.key)) << c.key;
    }
    EXPECT_EQ(0, canvas->getCurrentKeyMap());
}

TEST(CanvasKeys, DefaultKeysOfAnAction)
{
    EXPECT_EQ((std::vector<int>{53, 10002, 13, 10}), toVector(ZCanvas::getDefaultKeys(4, -1)));
    // The second argument is the length wanted. Action 0 has two keys, so a length of 3 is padded
    // with -1, a length of 1 cuts the row short, and -1 returns the row as it is.
    EXPECT_EQ((std::vector<int>{50, 38, -1}), toVector(ZCanvas::getDefaultKeys(0, 3)));
    EXPECT_EQ((std::vector<int>{53}), toVector(ZCanvas::getDefaultKeys(4, 1)));
    EXPECT_TRUE(ZCanvas::getDefaultKeys(16, -1).isNull());
    EXPECT_TRUE(ZCanvas::getDefaultKeys(-1, 2).isNull());
    EXPECT_TRUE(ZCanvas::getDefaultKeys(4, 0).isNull());
    // no default row has action 11 besides 10004
    EXPECT_EQ((std::vector<int>{10004, -1}), toVector(ZCanvas::getDefaultKeys(11, 2)));
}

TEST(CanvasKeys, CustomMapReplacesOnlyTheActionsItLists)
{
    Screen screen(240, 320);
    ZCanvasPtr canvas = new ZCanvas();
    // Id 0 is the selected one, so the map works at once. Row 4 is replaced as a whole: 53 and 13
    // lose their action, while 50 keeps its default.
    canvas->setKeyMap(0, mapWith(4, {35}));
    EXPECT_EQ(4, canvas->getGameAction(35));
    EXPECT_EQ(-1, canvas->getGameAction(53));
    EXPECT_EQ(-1, canvas->getGameAction(13));
    EXPECT_EQ(0, canvas->getGameAction(50));

    // A null map brings the default keys back.
    canvas->setKeyMap(0, ZintArray2dPtr());
    EXPECT_EQ(-1, canvas->getGameAction(35));
    EXPECT_EQ(4, canvas->getGameAction(53));
}

TEST(CanvasKeys, MapOfAnotherIdWaitsUntilSelected)
{
    Screen screen(240, 320);
    ZCanvasPtr canvas = new ZCanvas();
    // action 0 takes the key of action 4: the later action wins the code
    canvas->setKeyMap(1, mapWith(0, {53, 36}));
    EXPECT_EQ(4, canvas->getGameAction(53));
    canvas->selectKeyMap(1);
    EXPECT_EQ(1, canvas->getCurrentKeyMap());
    // Key 53 is in the new row 0 and in the default row of action 4, and here it gives 0. Key
    // 10002 still gives 4.
    EXPECT_EQ(0, canvas->getGameAction(53));
    EXPECT_EQ(0, canvas->getGameAction(36));
    EXPECT_EQ(-1, canvas->getGameAction(50));
    EXPECT_EQ(4, canvas->getGameAction(10002));
    canvas->selectKeyMap(0);
    EXPECT_EQ(4, canvas->getGameAction(53));
}

TEST(CanvasKeys, CanvasWithoutApplicationFails)
{
    ZDisplayHost::set(nullptr);
    EXPECT_ZTHROW(new ZCanvas(), ZExceptionBase::NullPointerException);
}
