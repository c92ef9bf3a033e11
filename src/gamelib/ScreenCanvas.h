// The one canvas of the system: turns key and pointer notifications into
// input state polled once per frame (a key queue handled one event per tick,
// a byte per game action, an any-key flag, the last raw key code, a pointer
// record), keeps the screen size and graphics, recognises the hidden level
// choice, and draws text with the current bitmap font.
#pragma once

#include <cstdint>

#include "ZGameCanvas.h"
#include "ZString.h"
#include "ZintArray.h"
#include "ImageFont.h"
#include "WrappedText.h"

namespace gamelib {

class ScreenCanvas;
using ScreenCanvasPtr = zdr::lang::ZPtr<ScreenCanvas>;

class ScreenCanvas : public zdr::microedition::lcdui::game::ZGameCanvas {
public:
    static const int KEY_QUEUE_SIZE = 1024;

    struct KeyEvent {
        int keyCode;
        int pressed;
    };
    // readIndex = writeIndex = -1: empty
    struct KeyQueue {
        int readIndex;
        int writeIndex;
        KeyEvent entries[KEY_QUEUE_SIZE];
    };
    // each 0 or 1
    struct KeyStates {
        zdr::lang::jbyte up, down, left, right, fire;
        zdr::lang::jbyte gameA, gameB, gameC, gameD;
        zdr::lang::jbyte softLeft, softRight, pause, extraUp, extraDown;
        zdr::lang::jbyte anyKey;
    };
    struct Pointer {
        zdr::lang::jbyte pressed;
        zdr::lang::jbyte dragged;
        int x;
        std::int64_t pressTime;
        int y;
        int prevX;
        int prevY;
    };

    ScreenCanvas();
    ~ScreenCanvas() override;

    void sizeChanged(int w, int h) override;
    void showNotify() override;
    void pointerPressed(int x, int y) override;
    void pointerReleased(int x, int y) override;
    void hideNotify() override {}
    void keyPressed(int keyCode) override;
    void keyReleased(int keyCode) override;
    void pointerDragged(int x, int y) override;

    static void processKey();
    static void keyState(int keyCode, bool pressed);
    static void resetKeys();
    static void clearKeyQueue();
    static void flushGraphics();

    // text on the current bitmap font
    static void setFont(int index);
    static int getFontHeight();
    static int stringWidth(zdr::lang::ZStringPtr s);
    static void drawString(zdr::microedition::lcdui::ZGraphicsPtr g, zdr::lang::ZStringPtr s, int x, int y,
                           int anchor, int alpha);
    // word-wrapped into the rectangle (x, y, w, h); the lines are kept
    // while the text, w and the current font stay the same
    static void drawStringInRect(zdr::microedition::lcdui::ZGraphicsPtr g, zdr::lang::ZStringPtr s, int x, int y,
                                 int w, int h, int anchor, int alpha);
    // the six fonts in index order from prefix + "/menu", "/game", ...
    static void initFonts(zdr::lang::ZStringPtr prefix);
    static const char* const fontNames[6];

    static ScreenCanvasPtr instance;
    static int width;
    static int height;
    static zdr::microedition::lcdui::ZGraphicsPtr graphics;
    static KeyQueue keyQueue;
    static KeyStates keyStates;
    static int lastKeyCode;
    // 1 when the event of lastKeyCode was a press, 0 for a release
    static zdr::lang::jbyte lastKeyPressed;
    static Pointer pointer;
    static zdr::lang::ZintArrayPtr cheatSequence;
    static int cheatPosition;
    static int cheatLevel;
    static zdr::lang::jbyte cheatEntered;
    static ImageFontArrayPtr fonts;
    static int currentFont;
    // the last text drawStringInRect wrapped
    static WrappedTextPtr wrapped;

    // the level numbers the hidden choice acts on
    static const int CHEAT_FIRST_LEVEL = 1;
    static const int CHEAT_LAST_LEVEL = 21;

private:
    static void appendKey(int keyCode, int pressed);
    static bool handleCheatKey(int keyCode);
    static void setActionState(int action, zdr::lang::jbyte value);
    static ImageFont* font();
};

}  // namespace gamelib
