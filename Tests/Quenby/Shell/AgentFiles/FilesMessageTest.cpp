/*
 * Builds FilesMessage widgets from a glyph, a title and optional words and button, gives them a
 * fixed room, and measures where the parts land. The geometry tests share one order: lay out,
 * resize, drain the event queue, and only then read frames, since positions read earlier could be
 * stale. The last two tests check the words themselves: markup stays literal, and new props may
 * arrive while the old button is still being pressed.
 */
#include "Shell/AgentFiles/FilesMessage.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMotion.h"

#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(FilesMessageTest, ShowsOnlyThePartsItIsGivenInTheMiddleOfItsRoom)
{
    // Held as a local to the end of the test, so the pinned motion setting covers the whole table
    // of cases.
    const KitMotion::Pin still { false };
    const struct
    {
        const char *name;
        std::optional<QString> text;
        std::optional<QString> button;
        std::optional<KitGlyph> buttonGlyph;
        bool textShown;
        bool buttonShown;
    } cases[] = {
        { "glyph and title alone", std::nullopt, std::nullopt, std::nullopt, false, false },
        { "a button glyph without a title draws no button", std::nullopt, std::nullopt, KitGlyph::check, false, false },
        { "a short line and a button", u"It moved."_s, u"Try again"_s, std::nullopt, true, true },
        { "a sentence that wraps", u"Larkwell’s cloud could not be reached. Check your connection and try again."_s,
            u"Try again"_s, KitGlyph::reload, true, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh count for each case, captured by reference in the action, so the expected value
        // below is 1 rather than a running total.
        int pressed = 0;
        FilesMessage message({ .glyph = KitGlyph::folder,
            .title = u"Couldn’t read its files"_s,
            .text = c.text,
            .button = c.button,
            .buttonGlyph = c.buttonGlyph,
            .action = [&] { ++pressed; } });
        // The width comes first because the wrapped lines get their height from it; the resize
        // then adds the 400 of height that the centring is measured against.
        layOut(message, 600);
        message.resize(600, 400);
        QCoreApplication::processEvents();
        EXPECT_EQ(message.text() != nullptr, c.textShown);
        EXPECT_EQ(message.button() != nullptr, c.buttonShown);
        // Centred across and down the whole room.
        const QRect glyph = frameIn(message, *message.glyphMark());
        // Both frames are in the message's own coordinates, so 300 is the middle of the 600 wide
        // room.
        const QRect title = frameIn(message, *message.title());
        EXPECT_NEAR(glyph.center().x(), 300, 1);
        EXPECT_NEAR(title.center().x(), 300, 2);
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1. A glyph ending
        // at 139 and a title starting at 148 give 148 - 139 - 1 = 8.
        EXPECT_EQ(title.top() - glyph.bottom() - 1, 8);
        // The lowest part present ends the block: the button, else the text, else the title. The
        // casts give the branches of the conditional one pointer type.
        QWidget *last = message.button() ? static_cast<QWidget *>(message.button())
            : message.text()             ? static_cast<QWidget *>(message.text())
                                         : message.title();
        const int above = glyph.top();
        // Free rows under the block. A last part whose bottom is 249 leaves 400 - 249 - 1 = 150,
        // which balances a glyph whose top is 150.
        const int below = 400 - frameIn(message, *last).bottom() - 1;
        EXPECT_LE(std::abs(above - below), message.button() ? 10 : 2);
        // Every word shows: each line is as tall as its wrapped words need.
        for (const QLabel *line : { message.title(), message.text() }) {
            if (!line)
                continue;
            EXPECT_GE(line->height(), line->heightForWidth(line->width()));
            // Whole lines times width is the room the words have, and it must hold their unwrapped
            // length less 40 for uneven line ends. At 280 wide and two lines high that is 560,
            // enough for words up to 600 long.
            EXPECT_GE(line->width() * (line->height() / line->fontMetrics().lineSpacing()),
                line->fontMetrics().horizontalAdvance(line->text()) - 40);
        }
        if (message.text()) {
            EXPECT_LE(message.text()->width(), 280);
            EXPECT_NEAR(frameIn(message, *message.text()).center().x(), 300, 2);
        }
        if (message.button()) {
            EXPECT_EQ(message.button()->props().style, KitButton::Style::outline);
            EXPECT_EQ(message.button()->props().size, KitButton::Size::sm);
            // No events are processed between the click and the check, so the action has to run
            // inside the click itself.
            message.button()->click();
            EXPECT_EQ(pressed, 1);
        }
    }
}

// Puts the message in a column layout, so the room dictates its width and the message can't grow
// to the length of its words.
TEST(FilesMessageTest, LinesWrapInsideARoomNarrowerThanTheirWords)
{
    // The file list beside a chat is about 220 pixels wide: a title or line set to its own
    // width ran past the room's edge and was cut mid-word.
    const KitMotion::Pin still { false };
    const struct
    {
        const char *name;
        int room;
        std::optional<QString> text;
    } cases[] = {
        { "a title alone", 220, std::nullopt },
        { "a title and a line under it", 220, u"Its files show here once the agent saves a version."_s },
        { "a narrower room still", 180, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Lives on the stack for one case and, as the parent, deletes the layout and the message
        // with it.
        QWidget room;
        auto *column = new QVBoxLayout(&room);
        column->setContentsMargins(0, 0, 0, 0);
        auto *message = new FilesMessage(
            { .glyph = KitGlyph::check, .title = u"Nothing changed since your last message."_s, .text = c.text });
        column->addWidget(message);
        // Lets show() run the real polish and layout passes without a window appearing on the
        // screen.
        room.setAttribute(Qt::WA_DontShowOnScreen);
        room.resize(c.room, 400);
        room.show();
        // Forces the layout now instead of waiting for a posted layout request; the event pass
        // after it settles what that causes.
        column->activate();
        QCoreApplication::processEvents();
        EXPECT_LE(message->width(), c.room);
        for (const QLabel *line : { message->title(), message->text() }) {
            if (!line)
                continue;
            const QRect frame = frameIn(*message, *line);
            EXPECT_GE(frame.left(), FilesMessage::padding) << line->text().toStdString();
            EXPECT_LE(frame.right(), message->width() - FilesMessage::padding) << line->text().toStdString();
            EXPECT_GE(line->height(), line->heightForWidth(line->width())) << line->text().toStdString();
            // Without this a title cut off on a single line could meet the width checks above;
            // more than one line of height shows that it wrapped.
            EXPECT_GT(line->height(), line->fontMetrics().lineSpacing()) << "wrapped onto more lines";
        }
    }
}

TEST(FilesMessageTest, ATitleTakesTheRoomItHasBeforeItWraps)
{
    // Only the line under the title is held to a width; the title wraps only where the room
    // ends.
    const KitMotion::Pin still { false };
    const QString title = u"Couldn’t read its files: the agent’s machine stopped answering"_s;
    FilesMessage message({ .glyph = KitGlyph::folder, .title = title });
    const QFontMetrics metrics(message.title()->font());
    // Guards the test's own premise: a title of 400 or less would say little about a limit like
    // the 280 the text is held to.
    ASSERT_GT(metrics.horizontalAdvance(title), 400);
    // The title's full length, the padding on both sides and 40 to spare. A title 450 long gets a
    // room of 490 plus two paddings.
    const int room = metrics.horizontalAdvance(title) + 2 * FilesMessage::padding + 40;
    layOut(message, room);
    message.resize(room, 400);
    QCoreApplication::processEvents();
    EXPECT_GE(message.title()->width(), metrics.horizontalAdvance(title));
    EXPECT_LT(message.title()->height(), 2 * metrics.lineSpacing()) << "on one line";
}

TEST(FilesMessageTest, WordsWithMarkupShowAsWritten)
{
    FilesMessage message({ .glyph = KitGlyph::file,
        .title = u"<b>notes</b>.md"_s,
        .text = u"<a href=\"https://example.com\">link</a> &amp; more"_s });
    // QLabel::text() returns the source string in either format, so comparing the text alone
    // couldn't tell whether the tags are drawn. The format is what decides that.
    EXPECT_EQ(message.title()->textFormat(), Qt::PlainText);
    EXPECT_EQ(message.title()->text(), u"<b>notes</b>.md"_s);
    ASSERT_NE(message.text(), nullptr);
    EXPECT_EQ(message.text()->textFormat(), Qt::PlainText);
    EXPECT_EQ(message.text()->text(), u"<a href=\"https://example.com\">link</a> &amp; more"_s);
}

TEST(FilesMessageTest, NewWordsReplaceTheOldPartsEvenFromTheButtonsOwnPress)
{
    // Made first without an action, because the action given next captures this very message.
    FilesMessage message({ .glyph = KitGlyph::folder, .title = u"First"_s, .button = u"Again"_s });
    message.setProps({ .glyph = KitGlyph::folder, .title = u"First"_s, .button = u"Again"_s, .action = [&] {
                          // Replaces the props, and drops the button, while that button's click is
                          // still on the stack. Deleting the button at once here would destroy the
                          // object whose code is running.
                          message.setProps({ .glyph = KitGlyph::folder, .title = u"Second"_s });
                      } });
    layOut(message, 400);
    message.button()->click();
    // Flushes pending deleteLater() calls for all objects; an ordinary event pass outside a
    // running event loop may leave them waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(message.title()->text(), u"Second"_s);
    EXPECT_EQ(message.button(), nullptr);
    // button() being null doesn't prove the old widget is gone, so the children are searched as
    // well.
    EXPECT_EQ(message.findChildren<KitButton *>().size(), 0);
}

} // namespace
