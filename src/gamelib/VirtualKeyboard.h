// The on-screen keyboard for typing a name: a grid of letter cells, an
// "OK" and a "<-" cell, the typed text with a blinking caret and a frame
// around the selected cell; worked with the pointer, cursor keys or typing.
#pragma once

#include <cstdint>

#include "ZObject.h"
#include "ZString.h"

namespace zdr {
namespace microedition {
namespace lcdui {
class ZGraphics;
class ZImage;
}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr

namespace gamelib {

class VirtualKeyboard : public zdr::lang::ZObject {
public:
    VirtualKeyboard();

    // text (when not null) becomes the starting text; sets the layout
    void init(zdr::lang::ZStringPtr text);
    // one tick of input
    void update();
    // a tap taken as fire on the tapped cell
    void pickCell();
    // background may be null
    void paint(zdr::lang::ZPtr<zdr::microedition::lcdui::ZGraphics> g,
               zdr::lang::ZPtr<zdr::microedition::lcdui::ZImage> background);

    int gridX;
    int gridY;
    int textX;
    int textY;
    int columns;
    int rows;
    int frameColour;
    int cellWidth;
    int cellHeight;
    int selected;
    int col;
    int row;
    int lastRowCells;
    int gridWidth;
    int gridHeight;
    int maxLength;
    int fontIndex;
    bool finished;
    bool caretOn;
    std::int64_t caretTime;
    std::int64_t lastTap;
    int topY;
    zdr::lang::ZStringPtr characters;
    zdr::lang::ZStringPtr text;

private:
    int cellCount();
    int rowLength(int r);
    int pressedKeyCode();
    bool typeCharacter();
    void moveSelection();
    void handleCommand();
    void appendCharacter(zdr::lang::jchar c);
    void deleteLast();
    zdr::lang::ZStringPtr cellLabel(int cell);
    void drawLabel(zdr::lang::ZPtr<zdr::microedition::lcdui::ZGraphics> g, zdr::lang::ZStringPtr label, int x,
                   int y, int fh);
};

using VirtualKeyboardPtr = zdr::lang::ZPtr<VirtualKeyboard>;

}  // namespace gamelib
