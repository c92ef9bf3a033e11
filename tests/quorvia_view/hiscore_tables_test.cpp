// The local and world hiscore screens: the mark-up of the table, replies
// that are good, empty, malformed or hostile, and the soft keys.
#include "MenusFixture.h"

#include "ZStringBuffer.h"

using namespace menutest;

namespace {

class Hiscores : public MenuTest {
protected:
    Hiscores() : MenuTest("hiscores") {}

    // Scores fall by 10 a row, so two rows are NAME0 with 1000 and NAME1 with 990. No reply is
    // set, which is how the tests get a table with a null reply.
    quorvia::HiscoreTablePtr localTable(int size)
    {
        quorvia::HiscoreTablePtr t = new quorvia::HiscoreTable();
        t->names = new zdr::lang::ZStringArray(size);
        t->scores = new zdr::lang::ZintArray2d(size, 1);
        for (int i = 0; i < size; i++) {
            t->names->at(i) = z("NAME" + std::to_string(i));
            t->scores->get(i)->data[0] = 1000 - 10 * i;
        }
        return t;
    }

    // The two local rows stay in the table beside the reply. Their names differ from those in the
    // replies, so a test can tell which source a screen was built from.
    quorvia::HiscoreTablePtr withReply(const std::string& reply)
    {
        quorvia::HiscoreTablePtr t = localTable(2);
        t->size = 10;  // the rows a world reply may bring
        t->reply = new zdr::lang::ZStringBuffer();
        t->reply->append(z(reply));
        return t;
    }

    // the table's text widget and its mark-up
    static GUIWidgetPtr tableText(GUIWidgetPtr screen)
    {
        std::vector<GUIWidgetPtr> texts = content(screen);
        // A function that returns a value can't use ASSERT, so a wrong count is only recorded
        // here. The next line then avoids reading from an empty list.
        EXPECT_EQ(texts.size(), 1u);
        return texts.empty() ? GUIWidgetPtr() : texts[0];
    }

    // the mark-up of a table without the pads that set its places in their
    // column
    static std::string tableSource(GUIWidgetPtr w)
    {
        std::string s = sourceOf(w);
        const std::string pad = "<ANIM SRC=%PLACE_PAD% MARGIN-LEFT=";
        // Each pad is cut from its start through its closing bracket. The search goes on from the
        // same position, because the erase has moved the following text there. The margins vary
        // with the width of the place, so leaving them in would tie the expected text to the font.
        for (std::size_t at = s.find(pad); at != std::string::npos; at = s.find(pad, at)) {
            s.erase(at, s.find('>', at) + 1 - at);
        }
        return s;
    }

    // One expected row: place, dot and name on the left, the score on the right, then a line
    // break. Nothing is escaped here, so callers pass names and scores in the form they should
    // have in the mark-up.
    static std::string line(const std::string& place, const std::string& name, const std::string& score)
    {
        return "<ALIGN ALIGN=LEFT>" + place + ". " + name + "<ALIGN ALIGN=RIGHT>" + score + "<BR>";
    }
};

TEST_F(Hiscores, LocalTableListsEveryEntryInTwoColumns)
{
    GameView::GUIModalScreenPtr screen = view->buildHiscoreScreen(localTable(10));
    GUIWidgetPtr text = tableText(screen);
    std::string expected;
    for (int i = 0; i < 10; i++) {
        // Places count from 1 but the names from 0, so the last row is place 10 with NAME9 and
        // 910.
        expected += line(std::to_string(i + 1), "NAME" + std::to_string(i), std::to_string(1000 - 10 * i));
    }
    EXPECT_EQ(tableSource(text), expected);
    EXPECT_EQ(text->bounds.w, 240 - 80);
    EXPECT_EQ(text->getText()->defaultAlign, GUIWidget::ALIGN_VCENTER);
    EXPECT_EQ(text->getText()->font->imageFont.get(), ScreenCanvas::fonts->get(2).get());
    // A local table has nothing to refresh, so its left key is blank.
    EXPECT_EQ(keyOf(screen->getLeftButton()), "");
    EXPECT_EQ(keyOf(screen->getRightButton()), "BACK");
    show(screen);
    press(&ScreenCanvas::KeyStates::softRight);
    // Back pops the screen, and as it was the only one shown the stack is then empty.
    EXPECT_TRUE(top().isNull());
}

TEST_F(Hiscores, LocalNamesAreShownAsTheyStand)
{
    quorvia::HiscoreTablePtr t = localTable(2);
    t->names->at(0) = ZStringPtr(L"A<B");
    t->names->at(1) = ZStringPtr(L"</x>");
    GameView::GUIModalScreenPtr screen = view->buildHiscoreScreen(t);
    // Only the opening bracket is escaped, since that is what would start a tag. The closing
    // bracket stays as it is.
    EXPECT_EQ(tableSource(tableText(screen)), line("1", "A&lt;B", "1000") + line("2", "&lt;/x>", "990"));
    EXPECT_NO_THROW(show(screen));
}

TEST_F(Hiscores, WorldRepliesBecomeTableLines)
{
    struct Case {
        const char* name;
        std::string reply;
        std::string markup;
    };
    // A row's left alignment is written before its fields are checked, so a row that fails at once
    // still leaves this behind.
    const std::string left = "<ALIGN ALIGN=LEFT>";
    const std::string longName(600, 'W');
    // Fields are split at "-*-" into place, name and score. Without a first separator only the
    // alignment is written, and the rows after it are dropped. With the first but not the second,
    // as in "7-*-DORA", the place is written and the name left out. Opening brackets are escaped
    // in name and score alike, while one that arrives already escaped isn't escaped again. Long
    // fields are kept whole.
    const Case cases[] = {
        {"two lines, the last without its line feed", "1-*-ANNA-*-150\n2-*-BEN-*-120",
         line("1", "ANNA", "150") + line("2", "BEN", "120")},
        {"a final line feed", "1-*-ANNA-*-150\n", line("1", "ANNA", "150")},
        {"a line without separators ends the table", "1-*-ANNA-*-150\nbroken\n3-*-CY-*-9",
         line("1", "ANNA", "150") + left},
        {"one separator only", "7-*-DORA", left + "7. "},
        {"mark-up characters", "1-*-<p>X</x>-*-<b\n2-*-&lt;-*-5",
         line("1", "&lt;p>X&lt;/x>", "&lt;b") + line("2", "&lt;", "5")},
        {"a bare <", "1-*-<-*-<", line("1", "&lt;", "&lt;")},
        {"a very long line", "1-*-" + longName + "-*-" + std::string(300, '9'),
         line("1", longName, std::string(300, '9'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameView::GUIModalScreenPtr screen = view->buildWorldHiscoreScreen(withReply(c.reply));
        GUIWidgetPtr text = tableText(screen);
        EXPECT_EQ(tableSource(text), c.markup);
        EXPECT_EQ(keyOf(screen->getLeftButton()), "REFRESH_HISCORE");
        EXPECT_EQ(keyOf(screen->getRightButton()), "BACK");
        EXPECT_NO_THROW(show(screen));
        // Asking for the height makes the text be measured at its real width, which the long
        // unbroken words must also survive.
        EXPECT_NO_THROW(text->getText()->getHeight(text->bounds.w));
    }
}

TEST_F(Hiscores, WorldTableEndsAtTheTableSize)
{
    std::string reply;
    for (int i = 0; i < 25; i++) {
        // Each line carries place 1, and the expected rows do too: the place is taken from the
        // reply and not counted. Of the 25 lines only the first 10, the table's size, are shown.
        reply += "1-*-SAME-*-5\n";
    }
    std::string markup = tableSource(tableText(view->buildWorldHiscoreScreen(withReply(reply))));
    std::string tenRows;
    for (int i = 0; i < 10; i++) {
        tenRows += line("1", "SAME", "5");
    }
    EXPECT_EQ(markup, tenRows);
}

TEST_F(Hiscores, HostileReplyShowsEveryLineAfterTheMarkUp)
{
    // a "</x>" in one name must not hide the lines after it
    GameView::GUIModalScreenPtr hostile =
        view->buildWorldHiscoreScreen(withReply("1-*-</x>-*-5\n2-*-B-*-4\n3-*-C-*-3"));
    // XXXX has as many characters as the name it replaces, so both tables should take the same
    // number of lines.
    GameView::GUIModalScreenPtr plain =
        view->buildWorldHiscoreScreen(withReply("1-*-XXXX-*-5\n2-*-B-*-4\n3-*-C-*-3"));
    GUIWidgetPtr a = tableText(hostile);
    GUIWidgetPtr b = tableText(plain);
    EXPECT_EQ(a->getText()->getHeight(a->bounds.w), b->getText()->getHeight(b->bounds.w));
    // Equal heights alone would also hold if both texts were cut short. More than two line heights
    // shows that the third row is there.
    EXPECT_GT(a->getText()->getHeight(a->bounds.w), 2 * ScreenCanvas::fonts->get(2)->getHeight());
}

TEST_F(Hiscores, EmptyReplyShowsTheLocalTable)
{
    // The casts give both elements the same type, without which the list's type can't be deduced
    // from a string and nullptr. The null case uses localTable directly, because withReply takes a
    // std::string, which can't be built from a null pointer.
    for (const char* reply : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
        quorvia::HiscoreTablePtr t = reply == nullptr ? localTable(2) : withReply(reply);
        GameView::GUIModalScreenPtr screen = view->buildWorldHiscoreScreen(t);
        // A blank left key shows that the fallback is the local screen itself, with no refresh
        // offered.
        EXPECT_EQ(keyOf(screen->getLeftButton()), "");
        EXPECT_EQ(tableSource(tableText(screen)), line("1", "NAME0", "1000") + line("2", "NAME1", "990"));
    }
}

TEST_F(Hiscores, WorldScreenKeys)
{
    GameView::GUIModalScreenPtr screen = view->buildWorldHiscoreScreen(withReply("1-*-A-*-1"));
    GUIWidgetPtr text = tableText(screen);
    EXPECT_EQ(screen->getAction(GUIWidget::EVENT_UP)->type, GUIAction::ACTION_SCROLL_UP);
    // The scroll action's source is the text widget, so the keys move the table and not the screen
    // around it.
    EXPECT_EQ(screen->getAction(GUIWidget::EVENT_DOWN)->getSource().get(), text.get());
    EXPECT_EQ(text->paddingTop, TOP_BAR_H - TOP_BAR_H / 8);
    show(screen);
    std::vector<int> done = types(press(&ScreenCanvas::KeyStates::softLeft));
    // Refreshing only raises an action: the same screen stays on top, and it is the right key that
    // closes it.
    EXPECT_NE(std::find(done.begin(), done.end(), GameAction::ACTION_REFRESH_WORLD_HISCORES), done.end());
    EXPECT_EQ(top().get(), screen.get());
    press(&ScreenCanvas::KeyStates::softRight);
    EXPECT_TRUE(top().isNull());
}

// Every name of a table starts at the same x, whatever the width of its
// place ("10." is wider than "9."); the places stand right-aligned.
TEST_F(Hiscores, NamesStartInOneColumn)
{
    std::string reply;
    for (int i = 1; i <= 10; i++) {
        reply += std::to_string(i) + "-*-NAME" + std::to_string(i) + "-*-" + std::to_string(100 - i) + "\n";
    }
    struct Case {
        const char* name;
        GameView::GUIModalScreenPtr screen;
    };
    const Case cases[] = {{"local table", view->buildHiscoreScreen(localTable(10))},
                          {"world table", view->buildWorldHiscoreScreen(withReply(reply))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GUIWidgetPtr text = tableText(c.screen);
        gamelib::GUIText* t = text->getText().get();
        // The height is asked for before any chunk is read, since chunk positions mean something
        // only once the text is laid out at this width.
        ASSERT_GT(t->getHeight(text->bounds.w), 0);
        std::vector<int> names;
        std::vector<int> placeEnds;
        for (int i = 0; i < t->root->getChildCount(); i++) {
            gamelib::GUITextChunk* chunk = t->root->getChild(i);
            // Only text chunks hold a string, so the others must be skipped before the content is
            // cast.
            if (chunk->type != gamelib::GUITextChunk::CHUNK_TEXT) continue;
            std::string word = u8(zdr::lang::zcast<ZString>(chunk->content));
            // rfind from position 0 can match only at the start, so this is a test for the prefix.
            if (word.rfind("NAME", 0) == 0) names.push_back(chunk->x);
            // Places are compared by their right edge, x plus width. "9." and "10." start at
            // different x but must end at the same one. No name or score here ends in a dot, so
            // only places are collected.
            if (!word.empty() && word.back() == '.') placeEnds.push_back(chunk->x + chunk->w);
        }
        // Both counts are asserted first because the loop below indexes up to 9 in each list. A
        // short list has to stop the test before that.
        ASSERT_EQ(names.size(), 10u);
        ASSERT_EQ(placeEnds.size(), 10u);
        for (int i = 1; i < 10; i++) {
            EXPECT_EQ(names[i], names[0]) << "the name of place " << i + 1;
            EXPECT_EQ(placeEnds[i], placeEnds[0]) << "place " << i + 1;
        }
    }
}

}  // namespace
