/*
 * Key notifications are queued, and processKey hands them on one per call to keyState, which turns
 * them into action bytes; pointer notifications write the pointer record at once. The text methods
 * all draw through the font that currentFont selects. The state is static, so instance must be set
 * before keyState or flushGraphics runs, and initFonts must have run before any text is measured
 * or drawn.
 */
#include "ScreenCanvas.h"

#include "GameLib.h"
#include "ZGraphics.h"
#include "ZStatics.h"
#include "ZSystem.h"

namespace gamelib {

using zdr::lang::jbyte;
using zdr::lang::jchar;
using zdr::lang::ZintArrayPtr;
using zdr::lang::ZStatics;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZGraphics;
using zdr::microedition::lcdui::ZGraphicsPtr;

ScreenCanvasPtr ScreenCanvas::instance;
static ZStatics::Entry instanceEntry(ScreenCanvas::instance, ZStatics::RELEASE_GAME_LIBRARY);
ZintArrayPtr ScreenCanvas::cheatSequence;
static ZStatics::Entry cheatEntry(ScreenCanvas::cheatSequence, ZStatics::RELEASE_GAME_LIBRARY);
ZGraphicsPtr ScreenCanvas::graphics;
static ZStatics::Entry graphicsEntry(ScreenCanvas::graphics, ZStatics::RELEASE_GAME_LIBRARY);
ImageFontArrayPtr ScreenCanvas::fonts;
static ZStatics::Entry fontsEntry(ScreenCanvas::fonts, ZStatics::RELEASE_GAME_LIBRARY);
WrappedTextPtr ScreenCanvas::wrapped;
static ZStatics::Entry wrappedEntry(ScreenCanvas::wrapped, ZStatics::RELEASE_GAME_LIBRARY);

int ScreenCanvas::width = 0;
int ScreenCanvas::height = 0;
ScreenCanvas::KeyQueue ScreenCanvas::keyQueue = {-1, -1, {}};
ScreenCanvas::KeyStates ScreenCanvas::keyStates = {};
int ScreenCanvas::lastKeyCode = 0;
jbyte ScreenCanvas::lastKeyPressed = 0;
ScreenCanvas::Pointer ScreenCanvas::pointer = {};
int ScreenCanvas::cheatPosition = 0;
int ScreenCanvas::cheatLevel = 0;
jbyte ScreenCanvas::cheatEntered = 0;
int ScreenCanvas::currentFont = 0;

const char* const ScreenCanvas::fontNames[6] = {"/menu", "/game", "/game_white", "/score", "/menu_red", "/menu_white"};

// The static width and height hide those of ZCanvas, so the base values have to be named in full.
// The constructor does not set instance.
ScreenCanvas::ScreenCanvas()
{
    width = ZCanvas::width;
    height = ZCanvas::height;
    graphics = getGraphics();
    clearKeyQueue();
}

ScreenCanvas::~ScreenCanvas() {}

// Both indexes go to -1 together, because processKey tests only readIndex for an empty queue and
// appendKey only writeIndex.
void ScreenCanvas::clearKeyQueue()
{
    keyQueue.readIndex = -1;
    keyQueue.writeIndex = -1;
}

// The store is linear: a full queue overwrites its last entry until it
// has been drained.
void ScreenCanvas::appendKey(int keyCode, int pressed)
{
    if (keyQueue.writeIndex < 0) {
        keyQueue.readIndex = 0;
    }
    // Reading frees no room until the queue is empty: after 1024 events with 10 of them read, the
    // next event still lands in entry 1023.
    if (keyQueue.writeIndex < KEY_QUEUE_SIZE - 1) {
        keyQueue.writeIndex += 1;
    }
    keyQueue.entries[keyQueue.writeIndex].keyCode = keyCode;
    keyQueue.entries[keyQueue.writeIndex].pressed = pressed;
}

void ScreenCanvas::keyPressed(int keyCode)
{
    // Set on arrival, so a poll sees the press while it is still queued. A release does not clear
    // it; resetKeys does.
    keyStates.anyKey = 1;
    appendKey(keyCode, 1);
}

void ScreenCanvas::keyReleased(int keyCode)
{
    appendKey(keyCode, 0);
}

// Taking one event per call keeps a quick press and release apart: the action byte stays 1 until
// the next call handles the release.
void ScreenCanvas::processKey()
{
    if (keyQueue.readIndex < 0) {
        return;
    }
    KeyEvent event = keyQueue.entries[keyQueue.readIndex];
    keyQueue.readIndex += 1;
    // With a single event readIndex goes from 0 to 1, passes writeIndex 0, and the queue starts
    // again from its first entry.
    if (keyQueue.readIndex > keyQueue.writeIndex) {
        clearKeyQueue();
    }
    keyState(event.keyCode, event.pressed != 0);
}

// The hidden level choice: the four keys of the sequence, then two digit
// keys giving a level number. Answers true when the key was taken as one
// of the two digits (it then sets no key state).
bool ScreenCanvas::handleCheatKey(int keyCode)
{
    // Positions 0 to 3 wait for the sequence keys, 4 and 5 for the digits. After a wrong key the
    // sequence starts over with the next key.
    if (cheatPosition < 4) {
        if (keyCode == cheatSequence->at(cheatPosition)) {
            cheatPosition += 1;
        } else {
            cheatPosition = 0;
        }
        return false;
    }
    if (keyCode < '0' || keyCode > '9') {
        cheatPosition = 0;
        return false;
    }
    // The digits go into elements 4 and 5 of the sequence array itself, so it needs at least six
    // elements.
    cheatSequence->at(cheatPosition) = keyCode - '0';
    cheatPosition += 1;
    if (cheatPosition == 6) {
        cheatPosition = 0;
        // Digits 0 and 7 give level 7, 2 and 1 give 21. A result such as 0 or 22 leaves the
        // earlier choice unchanged.
        int level = 10 * cheatSequence->at(4) + cheatSequence->at(5);
        if (level >= CHEAT_FIRST_LEVEL && level <= CHEAT_LAST_LEVEL) {
            cheatLevel = level;
            cheatEntered = 1;
        }
    }
    return true;
}

// Actions 14 and 15 write two bytes each, so code that polls only up or down follows them too.
// Unlisted actions change nothing.
void ScreenCanvas::setActionState(int action, jbyte value)
{
    switch (action) {
    case 0: keyStates.up = value; break;
    case 1: keyStates.down = value; break;
    case 2: keyStates.left = value; break;
    case 3: keyStates.right = value; break;
    case 4: keyStates.fire = value; break;
    case 5: keyStates.gameA = value; break;
    case 6: keyStates.gameB = value; break;
    case 7: keyStates.gameC = value; break;
    case 8: keyStates.gameD = value; break;
    case 9: keyStates.softLeft = value; break;
    case 10: keyStates.softRight = value; break;
    case 13: keyStates.pause = value; break;
    case 14:
        keyStates.extraUp = value;
        keyStates.up = value;
        break;
    case 15:
        keyStates.extraDown = value;
        keyStates.down = value;
        break;
    default: break;
    }
}

void ScreenCanvas::keyState(int keyCode, bool pressed)
{
    lastKeyCode = keyCode;
    lastKeyPressed = pressed ? 1 : 0;
    // A null cheatSequence turns the level choice off. The raw key was recorded above, so even a
    // digit taken here shows in lastKeyCode.
    if (pressed && cheatSequence && handleCheatKey(keyCode)) {
        return;
    }
    int action = instance->getGameAction(keyCode);
    setActionState(action, pressed ? 1 : 0);
    if (pressed) {
        keyStates.anyKey = 1;
    }
}

// Clears the action bytes, anyKey and the two pointer flags. The pointer position, pressTime and
// the queued events stay.
void ScreenCanvas::resetKeys()
{
    keyStates = KeyStates();
    pointer.pressed = 0;
    pointer.dragged = 0;
}

void ScreenCanvas::pointerPressed(int x, int y)
{
    // While one press is held, a further press is ignored and cannot move the recorded position.
    if (pointer.pressed || pointer.dragged) {
        return;
    }
    pointer.x = x;
    pointer.y = y;
    pointer.prevX = x;
    pointer.prevY = y;
    // resetKeys also clears pointer.pressed, so the flag must be set after this call.
    resetKeys();
    pointer.pressed = 1;
    pointer.pressTime = zdr::lang::ZSystem::currentTimeMillis();
}

void ScreenCanvas::pointerReleased(int x, int y)
{
    if (!pointer.pressed && !pointer.dragged) {
        return;
    }
    pointer.x = x;
    pointer.y = y;
    pointer.pressed = 0;
    pointer.dragged = 0;
    resetKeys();
}

void ScreenCanvas::pointerDragged(int x, int y)
{
    if (!pointer.pressed || x < 0 || x > width) {
        return;
    }
    // The old position is saved first, so x - prevX is the last step: a move from 40 to 55 gives
    // 15.
    pointer.prevX = pointer.x;
    pointer.prevY = pointer.y;
    pointer.x = x;
    pointer.y = y;
    resetKeys();
    // Both flags were just cleared by resetKeys. pressed must be 1 again, or the next drag would
    // be turned away above.
    pointer.dragged = 1;
    pointer.pressed = 1;
}

void ScreenCanvas::showNotify()
{
    GameLib::resetFrameTimer();
}

void ScreenCanvas::sizeChanged(int w, int h)
{
    // An unchanged size returns early, so held keys and queued events survive the notification.
    if (w == width && h == height) {
        return;
    }
    graphics = getGraphics();
    width = ZCanvas::width;
    height = ZCanvas::height;
    GameLib::frameTiming.resolutionSupported = GameLib::isResolutionSupported(width, height);
    resetKeys();
    clearKeyQueue();
}

void ScreenCanvas::flushGraphics()
{
    // The static flushGraphics hides the base method, so without the qualified name this would
    // call itself.
    instance->ZGameCanvas::flushGraphics();
}

// The pointer is borrowed: the fonts array holds the reference that keeps the font alive.
ImageFont* ScreenCanvas::font()
{
    return fonts->get(currentFont).operator->();
}

void ScreenCanvas::setFont(int index)
{
    currentFont = index;
}

int ScreenCanvas::getFontHeight()
{
    return font()->getHeight();
}

int ScreenCanvas::stringWidth(ZStringPtr s)
{
    return font()->stringWidth(s);
}

void ScreenCanvas::drawString(ZGraphicsPtr g, ZStringPtr s, int x, int y, int anchor, int alpha)
{
    font()->drawString(g, s, x, y, anchor, alpha);
}

// The text is wrapped again only when it, the width or the font changed
// since the last call; a text that fits stands centred in the rectangle,
// wrapped lines start at its top.
void ScreenCanvas::drawStringInRect(ZGraphicsPtr g, ZStringPtr s, int rx, int ry, int rw, int rh, int anchor,
                                    int alpha)
{
    ImageFont* current = font();
    if (wrapped.isNull() || !wrapped->isFor(current, s.get(), rw)) {
        wrapped = new WrappedText(ImageFontPtr(current), s, rw);
    }
    int fh = getFontHeight();
    // x is the middle of the rectangle, 60 for rx 10 and rw 100. For one line with ry 20, rh 40
    // and font height 10, y becomes 35. Wrapped lines step down by the font height, and rh plays
    // no part.
    int x = rx + rw / 2;
    if (wrapped->fitsOnOneLine) {
        drawString(g, s, x, ry + rh / 2 - fh / 2, anchor | ZGraphics::VCENTER, alpha);
        return;
    }
    int y = ry;
    for (const ZStringPtr& line : wrapped->lines) {
        drawString(g, line, x, y, anchor, alpha);
        y += fh;
    }
}

// The selection returns to font 0 whenever the set is replaced.
void ScreenCanvas::initFonts(ZStringPtr prefix)
{
    fonts = new ImageFontArray(6);
    for (int i = 0; i < 6; i++) {
        ImageFontPtr f = new ImageFont();
        f->load(prefix + fontNames[i], false);
        fonts->set(i, f);
    }
    currentFont = 0;
}

}  // namespace gamelib
