// The local and world hiscore screens: a table as mark-up in two columns,
// place and name on the left, score on the right.
#include "GameView.h"
#include "GameViewKit.h"

#include "GUIAction.h"
#include "GUIAnimation.h"
#include "GUIFont.h"
#include "ScreenCanvas.h"
#include "ZStringBuffer.h"

#include <algorithm>
#include <vector>

using gamelib::GUIAction;
using gamelib::GUIWidget;
using gamelib::ScreenCanvas;
using zdr::lang::ZString;
using zdr::lang::ZStringBuffer;
using zdr::lang::ZStringBufferPtr;
using zdr::lang::ZStringPtr;

namespace quorvia {

namespace {

const wchar_t* const LEFT_COLUMN = L"<ALIGN ALIGN=LEFT>";
const wchar_t* const RIGHT_COLUMN = L"<ALIGN ALIGN=RIGHT>";
const wchar_t* const LINE_END = L"<BR>";
const wchar_t* const SEPARATOR = L"-*-";
// an empty picture whose margin sets a place in its column
const wchar_t* const PLACE_PAD = L"%PLACE_PAD%";

// Makes the centred text widget used for either table, two thirds of the screen wide and as high
// as the screen. A width of 240 gives 240 - 80 = 160.
GameView::GUIWidgetPtr newTableText()
{
    const int w = ScreenCanvas::width;
    GameView::GUIWidgetPtr text = new GUIWidget(-1);
    text->setSize(w - w / 3, ScreenCanvas::height);
    text->anchor = kit::CENTRED;
    text->pivot = kit::CENTRED;
    return text;
}

// One line of a table, as far as its text held the format: a place, a
// name after the first separator, a score after the second.
struct Row {
    ZStringPtr place;
    ZStringPtr name;
    ZStringPtr score;
};

// The table as mark-up, place and name on the left, score on the right.
// The places stand right-aligned in a column as wide as the widest, so
// that every name starts at the same x ("10." is wider than "9.").
ZStringPtr tableMarkup(const std::vector<Row>& rows, gamelib::GUIFontPtr font)
{
    int column = 0;
    for (const Row& row : rows) {
        column = std::max(column, font->stringWidth(row.place + L"."));
    }
    ZStringBufferPtr markup = new ZStringBuffer();
    for (const Row& row : rows) {
        markup->append(LEFT_COLUMN);
        if (row.place.isNull()) {
            break;
        }
        int pad = column - font->stringWidth(row.place + L".");
        markup->append(ZStringPtr(L"<ANIM SRC=") + PLACE_PAD + L" MARGIN-LEFT=" + pad + L">");
        markup->append(kit::escapeMarkup(row.place));
        markup->append(L". ");
        if (row.name.isNull()) {
            break;
        }
        markup->append(kit::escapeMarkup(row.name));
        markup->append(RIGHT_COLUMN);
        markup->append(kit::escapeMarkup(row.score));
        markup->append(LINE_END);
    }
    return markup->toString();
}

// The table text of the rows, in the table font.
void setTable(GameView& view, GameView::GUIWidgetPtr text, const std::vector<Row>& rows)
{
    gamelib::ImageFontPtr font = kit::font(kit::FONT_GAME_WHITE);
    text->setText(tableMarkup(rows, new gamelib::GUIFont(font)));
    view.setTextFont(text->getText(), font);
    text->getText()->setResource(ZStringPtr(PLACE_PAD), new gamelib::GUIAnimation(-1, -1));
}

}  // namespace

GameView::GUIModalScreenPtr GameView::buildHiscoreScreen(HiscoreTablePtr table)
{
    GUIModalScreenPtr screen = buildMenuFrame(ZStringPtr(), ZStringPtr(L"BACK"), GUIModalScreenPtr());
    screen->chainAction(GUIWidget::EVENT_RIGHT_SOFT_KEY, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);
    GUIWidgetPtr text = newTableText();
    screen->addChild(text);

    std::vector<Row> rows;
    int count = table->names.isNull() ? 0 : table->names->length;
    for (int i = 0; i < count; i++) {
        int score = 0;
        if (!table->scores.isNull() && i < table->scores->length && !table->scores->get(i).isNull() &&
            table->scores->get(i)->length > 0) {
            score = table->scores->get(i)->data[0];
        }
        ZStringPtr name = table->names->get(i);
        rows.push_back(Row{ZString::valueOf(i + 1), name.isNull() ? ZStringPtr(L"") : name, ZString::valueOf(score)});
    }
    setTable(*this, text, rows);
    text->getText()->defaultAlign = GUIWidget::ALIGN_VCENTER;
    addScreenTitle(screen, ZStringPtr(L"LOCAL_SCORES_TITLE"));
    return screen;
}

GameView::GUIModalScreenPtr GameView::buildWorldHiscoreScreen(HiscoreTablePtr table)
{
    ZStringPtr s = table->reply.isNull() ? ZStringPtr(L"") : table->reply->toString();
    // a reply without one row in the format is no world table: the
    // player's own is shown, under its own title
    if (s->indexOf(ZStringPtr(SEPARATOR)) < 0) {
        return buildHiscoreScreen(table);
    }
    GUIModalScreenPtr screen =
        buildMenuFrame(ZStringPtr(L"REFRESH_HISCORE"), ZStringPtr(L"BACK"), GUIModalScreenPtr());
    GUIWidgetPtr text = newTableText();
    screen->addChild(text);
    screen->chainAction(GUIWidget::EVENT_RIGHT_SOFT_KEY, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);
    screen->chainAction(GUIWidget::EVENT_LEFT_SOFT_KEY, GameAction::ACTION_REFRESH_WORLD_HISCORES, 0, nullptr,
                        nullptr);

    // place -*- name -*- score, one line each; the separators are looked
    // for in the line itself, and the table ends where the format breaks or
    // when it holds as many rows as the table asked for
    ZStringPtr separator(SEPARATOR);
    std::vector<Row> rows;
    for (int n = 0; s->length() > 0 && n < table->size; n++) {
        ZStringPtr line = s;
        int lineEnd = s->indexOf(zdr::lang::jchar('\n'));
        if (lineEnd >= 0) {
            line = s->substring(0, lineEnd);
            s = s->substring(lineEnd + 1);
        } else {
            s = ZStringPtr(L"");
        }
        Row row;
        rows.push_back(row);
        int cut = line->indexOf(separator);
        if (cut < 0) {
            break;
        }
        rows.back().place = line->substring(0, cut);
        line = line->substring(cut + separator->length());
        cut = line->indexOf(separator);
        if (cut < 0) {
            break;
        }
        rows.back().name = line->substring(0, cut);
        rows.back().score = line->substring(cut + separator->length());
    }
    setTable(*this, text, rows);
    addScrollArrows(text, screen, true);
    addScreenTitle(screen, ZStringPtr(L"WORLD_SCORES_TITLE"));
    screen->bindActionWithSource(text, GUIWidget::EVENT_UP, GUIAction::ACTION_SCROLL_UP, 0, nullptr, nullptr);
    screen->bindActionWithSource(text, GUIWidget::EVENT_DOWN, GUIAction::ACTION_SCROLL_DOWN, 0, nullptr, nullptr);
    return screen;
}

}  // namespace quorvia
