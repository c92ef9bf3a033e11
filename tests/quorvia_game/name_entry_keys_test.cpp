// The key that leaves the progress diagram for the name entry, as a real
// keyboard delivers it (presses, releases and the repeats of a held key,
// one queued event handed over per frame tick), types nothing into the
// fresh entry; the keys pressed after it are typed once each.
#include "FlowFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace flowtest;
using quorvia::Game;

namespace {

class NameEntryKeys : public MainMenuTest {
protected:
    NameEntryKeys() : MainMenuTest("name_entry_keys") {}

    // A finished game with a score for the table, on its diagram.
    void toDiagram()
    {
        run.game->setMode(Game::MODE_MENU);
        run.game->logic->total = 500;
        run.game->mode = Game::MODE_PLAY;
        run.game->setPlayState(Game::PLAY_GAME_OVER);
        run.ticks(2);
        run.key(KEY_SELECT);
        ASSERT_EQ(Game::PLAY_DIAGRAM, run.game->playState);
        run.ticks(8);  // past the diagram's first 200 ms
    }

    void press(int code) { ScreenCanvas::instance->keyPressed(code); }
    void release(int code) { ScreenCanvas::instance->keyReleased(code); }
    void repeat(int code) { ScreenCanvas::instance->keyRepeated(code); }
};

TEST_F(NameEntryKeys, TheKeyThatLeavesTheDiagramTypesNothing)
{
    const int keypadFive = '5';
    struct Case {
        const char* name;
        std::function<void()> keys;
        const char* typed;
    };
    const Case cases[] = {
        {"Return (and the keypad's Enter) tapped", [this] { run.key(KEY_SELECT); }, ""},
        {"Return pressed and released within one tick",
         [this] {
             press(KEY_SELECT);
             release(KEY_SELECT);
             run.ticks(2);
         },
         ""},
        {"Return held down with its repeats",
         [this] {
             press(KEY_SELECT);
             run.ticks(12);
             repeat(KEY_SELECT);
             run.ticks(2);
             repeat(KEY_SELECT);
             run.ticks(2);
             release(KEY_SELECT);
         },
         ""},
        {"F1", [this] { run.key(KEY_SOFT_LEFT); }, ""},
        {"F2", [this] { run.key(KEY_SOFT_RIGHT); }, ""},
        {"a digit", [this, keypadFive] { run.key(keypadFive); }, ""},
        {"a letter", [this] { run.key('h'); }, ""},
        {"a letter, the next key pressed as it is released",
         [this] {
             press('h');
             run.tick();
             release('h');
             press('o');
             run.tick();
             release('o');
         },
         "O"},
        {"Return, then Return again at once: a press in the entry",
         [this] {
             press(KEY_SELECT);
             run.tick();
             release(KEY_SELECT);
             press(KEY_SELECT);
             run.tick();
             release(KEY_SELECT);
         },
         "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toDiagram();
        c.keys();
        run.ticks(10);
        ASSERT_EQ(Game::MODE_NAME_ENTRY, run.game->mode);
        EXPECT_EQ(c.typed, run.game->keyboard->text->toUtf8());
        run.game->keyboard->text = ZStringPtr(L"");
    }
}

}  // namespace
