// The local and world hiscore screens: a table as mark-up in two columns,
// place and name on the left, score on the right.
#include "GameView.h"
#include "GameViewKit.h"

#include "GUIAction.h"
#include "ScreenCanvas.h"
#include "ZStringBuffer.h"

using gamelib::GUIAction;
using gamelib::GUIWidget;
using gamelib::ScreenCanvas;
using zdr::lang::ZString;
using zdr::lang::ZStringBuffer;
using zdr::lang::ZStringBufferPtr;
using zdr::lang::ZStringPtr;

namespace quorvia {

namespace {

// A row is written as left column, place and name, right column, score, line end. Both builders
// below keep to this shape, so a change here alters both tables.
const wchar_t* const LEFT_COLUMN = L"<ALIGN ALIGN=LEFT>";
const wchar_t* const RIGHT_COLUMN = L"<ALIGN ALIGN=RIGHT>";
const wchar_t* const LINE_END = L"<BR>";
// Stands between the fields of a row in the world reply; a reply that does not contain it is not
// taken for a table.
const wchar_t* const SEPARATOR = L"-*-";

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

}  // namespace

// Also serves as the fallback of buildWorldHiscoreScreen. A table without names still gives a full
// screen with title and BACK key, just with no rows.
GameView::GUIModalScreenPtr GameView::buildHiscoreScreen(HiscoreTablePtr table)
{
    GUIModalScreenPtr screen = buildMenuFrame(ZStringPtr(), ZStringPtr(L"BACK"), GUIModalScreenPtr());
    screen->chainAction(GUIWidget::EVENT_RIGHT_SOFT_KEY, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);
    GUIWidgetPtr text = newTableText();
    screen->addChild(text);

    ZStringBufferPtr markup = new ZStringBuffer();
    // The names decide how many rows there are; scores are looked up beside them and never add a
    // row.
    int count = table->names.isNull() ? 0 : table->names->length;
    for (int i = 0; i < count; i++) {
        int score = 0;
        // Score array, index, row and row length are tested in this order before anything is read.
        // A gap at one of them leaves the score at 0, and the name is still listed.
        if (!table->scores.isNull() && i < table->scores->length && !table->scores->get(i).isNull() &&
            table->scores->get(i)->length > 0) {
            score = table->scores->get(i)->data[0];
        }
        markup->append(LEFT_COLUMN);
        // Places count from 1, so index 0 is shown as place 1.
        markup->append(ZString::valueOf(i + 1));
        markup->append(L". ");
        // A left angle bracket in a name would be read as the start of a tag, so the name is
        // escaped before it joins the mark-up.
        markup->append(kit::escapeMarkup(table->names->get(i)));
        markup->append(RIGHT_COLUMN);
        markup->append(ZString::valueOf(score));
        markup->append(LINE_END);
    }
    text->setText(markup->toString());
    setTextFont(text->getText(), kit::font(kit::FONT_GAME_WHITE));
    text->getText()->defaultAlign = GUIWidget::ALIGN_VCENTER;
    addScreenTitle(screen, ZStringPtr(L"LOCAL_SCORES_TITLE"));
    return screen;
}

// Works from the raw reply text; the names and scores arrays of the table matter only when it
// falls back to buildHiscoreScreen.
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
    ZStringBufferPtr markup = new ZStringBuffer();
    // Each pass takes one line off the front of s. A newline at the very end leaves s empty, which
    // stops the loop without an extra row.
    for (int rows = 0; s->length() > 0 && rows < table->size; rows++) {
        ZStringPtr line = s;
        int lineEnd = s->indexOf(zdr::lang::jchar('\n'));
        if (lineEnd >= 0) {
            line = s->substring(0, lineEnd);
            s = s->substring(lineEnd + 1);
        } else {
            s = ZStringPtr(L"");
        }
        markup->append(LEFT_COLUMN);
        int cut = line->indexOf(separator);
        if (cut < 0) {
            break;
        }
        markup->append(kit::escapeMarkup(line->substring(0, cut)));
        markup->append(L". ");
        line = line->substring(cut + separator->length());
        cut = line->indexOf(separator);
        if (cut < 0) {
            break;
        }
        markup->append(kit::escapeMarkup(line->substring(0, cut)));
        markup->append(RIGHT_COLUMN);
        // The score is copied as text and not parsed as a number, so it needs the same escaping as
        // the other fields.
        markup->append(kit::escapeMarkup(line->substring(cut + separator->length())));
        markup->append(LINE_END);
    }
    text->setText(markup->toString());
    setTextFont(text->getText(), kit::font(kit::FONT_GAME_WHITE));
    addScrollArrows(text, screen, true);
    addScreenTitle(screen, ZStringPtr(L"WORLD_SCORES_TITLE"));
    // The screen receives the keys while text is the widget that scrolls, which is why the source
    // is named separately.
    screen->bindActionWithSource(text, GUIWidget::EVENT_UP, GUIAction::ACTION_SCROLL_UP, 0, nullptr, nullptr);
    screen->bindActionWithSource(text, GUIWidget::EVENT_DOWN, GUIAction::ACTION_SCROLL_DOWN, 0, nullptr, nullptr);
    return screen;
}

}  // namespace quorvia
