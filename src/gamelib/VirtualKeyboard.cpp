/*
 * Lets the player enter a short text from a grid of cells, by pointer, cursor keys or typed keys.
 * paint() both draws the grid and measures it: rows, lastRowCells, gridWidth and gridHeight come
 * from there, and the hit test and cursor moves depend on them. update() turns a tap into the same
 * flags a fire key sets, so both end in handleCommand(), and it clears the flags once used. init()
 * has to run before the first paint() or update(), because it sets characters. The owner watches
 * finished and then reads text.
 */
#include "VirtualKeyboard.h"

#include "ImageFont.h"
#include "ScreenCanvas.h"
#include "ZGraphics.h"
#include "ZImage.h"
#include "ZSystem.h"

namespace gamelib {

using zdr::lang::jchar;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImagePtr;

namespace {
const int TAP_INTERVAL = 200;
const int CARET_PHASE = 500;

std::int64_t now()
{
    return zdr::lang::ZSystem::currentTimeMillis();
}
}  // namespace

VirtualKeyboard::VirtualKeyboard()
    : gridX(0), gridY(0), textX(0), textY(0), columns(6), rows(0), frameColour(0x555555), cellWidth(21),
      cellHeight(19), selected(0), col(0), row(0), lastRowCells(0), gridWidth(0), gridHeight(0), maxLength(9),
      fontIndex(1), finished(false), caretOn(false), caretTime(0), lastTap(0), topY(0), text(L"")
{
}

void VirtualKeyboard::init(ZStringPtr startText)
{
    // A null startText keeps the text from before, so an entry can be reopened with its old
    // content.
    if (startText) {
        text = startText;
    }
    finished = false;
    characters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ- ";
    cellWidth = 21;
    cellHeight = 19;
    int h = ScreenCanvas::height;
    // Leaves three sixteenths of the height out and halves the rest: for a height of 320 that is
    // (320 - (20 + 40)) / 2 = 130.
    topY = (h - ((h >> 4) + (h >> 3))) >> 1;
    columns = 6;
    // Centres six cells of 21: on a screen 240 wide, (240 - 126) / 2 = 57, and the text starts at
    // 62.
    gridX = (ScreenCanvas::width - cellWidth * 6) / 2;
    textX = gridX + 5;
    caretTime = now();
    // Counting init as a tap makes pickCell() ignore the pointer for the next 200 ms.
    lastTap = caretTime;
    fontIndex = 1;
}

int VirtualKeyboard::cellCount()
{
    // The two extra cells are OK and the delete cell; they follow the characters, so 28 characters
    // give cells 0 to 29.
    return characters->length() + 2;
}

int VirtualKeyboard::rowLength(int r)
{
    return r == rows - 1 ? lastRowCells : columns;
}

void VirtualKeyboard::pickCell()
{
    ScreenCanvas::Pointer& p = ScreenCanvas::pointer;
    std::int64_t t = now();
    if (t - lastTap <= TAP_INTERVAL) {
        return;
    }
    // Until the first paint gridWidth and gridHeight are 0, so this test turns away every
    // position.
    if (p.x < gridX || p.x >= gridX + gridWidth || p.y < gridY || p.y >= gridY + gridHeight) {
        return;
    }
    int c = (p.x - gridX) / cellWidth;
    int r = (p.y - gridY) / cellHeight;
    // The last row may be shorter than the others. A point 50 right and 40 down in the grid gives
    // column 2 and row 2, cell 14, the letter O.
    if ((r != rows - 1 || c < lastRowCells) && c + r * columns < cellCount()) {
        col = c;
        row = r;
        selected = c + r * columns;
        ScreenCanvas::keyStates.fire = 1;
        ScreenCanvas::keyStates.anyKey = 1;
        // With the key code at 0, typeCharacter() finds nothing typed and the fire flag reaches
        // handleCommand().
        ScreenCanvas::lastKeyCode = 0;
        lastTap = t;
    }
}

void VirtualKeyboard::appendCharacter(jchar c)
{
    if (text->length() < maxLength) {
        text = text + c;
    }
}

void VirtualKeyboard::deleteLast()
{
    if (text->length() > 0) {
        text = text->substring(0, text->length() - 1);
    }
}

// The raw key of the last key event when it was a press, else 0: the
// release of a key that was down before (the one that opened the entry,
// or one typed just before) is no key typed, also when a newer press has
// set the any-key flag meanwhile.
int VirtualKeyboard::pressedKeyCode()
{
    return ScreenCanvas::lastKeyPressed ? ScreenCanvas::lastKeyCode : 0;
}

// The raw key as a character of the keyboard, as typed or in upper case.
bool VirtualKeyboard::typeCharacter()
{
    int code = pressedKeyCode();
    // At the full length a typed key is not taken as a character here and goes on to the command
    // handling in update().
    if (code == 0 || text->length() >= maxLength) {
        return false;
    }
    jchar ch = jchar(code);
    if (characters->indexOf(ch) >= 0) {
        appendCharacter(ch);
        return true;
    }
    ZStringPtr upper = ZStringPtr(new ZString(&ch, 1))->toUpperCase();
    if (upper->length() == 1 && characters->indexOf(upper->charAt(0)) >= 0) {
        appendCharacter(upper->charAt(0));
        return true;
    }
    return false;
}

// Cursor moves wrap within the row and the grid; until the first paint has
// laid the grid out there is nothing to move in.
void VirtualKeyboard::moveSelection()
{
    ScreenCanvas::KeyStates& k = ScreenCanvas::keyStates;
    if (rows <= 0 || lastRowCells <= 0) {
        return;
    }
    if (k.left) {
        col -= 1;
        if (col < 0) {
            col = rowLength(row) - 1;
        }
    } else if (k.right) {
        col += 1;
        if (col >= rowLength(row)) {
            col = 0;
        }
    } else if (k.up) {
        row -= 1;
        if (row < 0) {
            row = rows - 1;
        }
        // Entering a shorter last row pulls the column back to its last cell: with 4 cells there,
        // column 5 becomes 3.
        if (row == rows - 1 && col > lastRowCells - 1) {
            col = lastRowCells - 1;
        }
    } else if (k.down) {
        row += 1;
        if (row >= rows) {
            row = 0;
        }
        if (row == rows - 1 && col > lastRowCells - 1) {
            col = lastRowCells - 1;
        }
    }
}

void VirtualKeyboard::handleCommand()
{
    ScreenCanvas::KeyStates& k = ScreenCanvas::keyStates;
    int code = pressedKeyCode();
    // Codes 13 and 10 are carriage return and line feed. An empty text is never accepted, here or
    // through the OK cell below.
    if ((k.softLeft || code == 13 || code == 10) && text->length() > 0) {
        finished = true;
        return;
    }
    if (k.fire) {
        // The order matches cellLabel(): characters first, then OK at index letters, then delete.
        int letters = characters->length();
        if (selected < letters) {
            appendCharacter(characters->charAt(selected));
        } else if (selected == letters) {
            if (text->length() > 0) {
                finished = true;
            }
        } else {
            deleteLast();
        }
    } else if (k.softRight || code == 8) {
        deleteLast();
    }
}

void VirtualKeyboard::update()
{
    ScreenCanvas::KeyStates& k = ScreenCanvas::keyStates;
    if (ScreenCanvas::pointer.pressed) {
        pickCell();
        ScreenCanvas::pointer.pressed = 0;
    }
    if (!k.anyKey) {
        return;
    }
    // Typing goes first, so a key that is both a character and a direction or fire enters the
    // character and does nothing else.
    if (!typeCharacter()) {
        if (k.left || k.right || k.up || k.down) {
            moveSelection();
        } else {
            handleCommand();
        }
    }
    // Brings selected in line with the cursor; a position past the last cell leaves the old
    // selection.
    if (col >= 0 && row >= 0 && col + row * columns < cellCount()) {
        selected = col + row * columns;
    }
    // Without clearing these, one press would act again on the next tick.
    k.anyKey = 0;
    k.fire = 0;
    k.up = 0;
    k.down = 0;
    k.left = 0;
    k.right = 0;
    k.softLeft = 0;
    k.softRight = 0;
}

ZStringPtr VirtualKeyboard::cellLabel(int cell)
{
    int letters = characters->length();
    if (cell < letters) {
        return ZStringPtr(new ZString(&characters->units()[cell], 1));
    }
    return cell == letters ? ZStringPtr(L"OK") : ZStringPtr(L"<-");
}

void VirtualKeyboard::drawLabel(ZGraphicsPtr g, ZStringPtr label, int x, int y, int fh)
{
    ImageFontPtr font = ScreenCanvas::fonts->get(fontIndex);
    int w = font->stringWidth(label);
    font->drawString(g, label, x + (cellWidth - w) / 2 + 2, y + (cellHeight - fh) / 2 + 4, 0, 255);
}

void VirtualKeyboard::paint(ZGraphicsPtr g, ZImagePtr background)
{
    if (background) {
        g->drawImage(background, 0, 0, 0, 0);
    }
    // Zero means not placed yet; a gridY or textY set to another value beforehand is kept.
    if (gridY == 0) {
        gridY = topY;
    }
    ImageFontPtr font = ScreenCanvas::fonts->get(fontIndex);
    int fh = font->getHeight();
    if (textY == 0) {
        textY = topY - fh - 3;
    }

    int letters = characters->length();
    int x = gridX;
    int y = gridY;
    rows = 0;
    int inRow = 0;
    for (int i = 0; i < letters; i++) {
        drawLabel(g, cellLabel(i), x, y, fh);
        x += cellWidth;
        inRow++;
        // A row closes when full or at the last character. After the last character x and y stay
        // put, so OK and delete continue on that row: 28 characters in 6 columns give 5 rows, the
        // last with 4.
        if (inRow == columns || i == letters - 1) {
            lastRowCells = inRow;
            rows += 1;
            inRow = 0;
            if (i < letters - 1) {
                x = gridX;
                y += cellHeight;
            }
        }
    }
    drawLabel(g, cellLabel(letters), x, y, fh);
    drawLabel(g, cellLabel(letters + 1), x + cellWidth, y, fh);
    gridWidth = cellWidth * columns;
    gridHeight = cellHeight * rows;
    // Adds OK and delete to the counted characters, 4 + 2 = 6 in that example, so that the cursor
    // and taps can reach them.
    lastRowCells += 2;

    g->setClip(0, 0, ScreenCanvas::width, ScreenCanvas::height);
    g->setColor(frameColour);
    int cellX = gridX + col * cellWidth;
    int cellY = gridY + row * cellHeight;
    g->drawRect(cellX + 2, cellY + 4, cellWidth, cellHeight);
    if (selected >= 0 && selected < cellCount()) {
        // Drawn again after the frame so the label lies on top of it.
        drawLabel(g, cellLabel(selected), cellX, cellY, fh);
    }

    std::int64_t t = now();
    // The caret, a line as wide as a W just after the text, flips only when painted, so its phase
    // is at least 500 ms and stretches with slow frames.
    if (t - caretTime > CARET_PHASE) {
        caretOn = !caretOn;
        caretTime = t;
    }
    int w = font->stringWidth(text);
    if (caretOn) {
        int wW = font->stringWidth(L"W");
        g->drawLine(textX + w + 1, textY + fh - 4, textX + w + wW + 1, textY + fh - 4);
    }
    font->drawString(g, text, textX, textY - 4, 0, 255);
}

}  // namespace gamelib
