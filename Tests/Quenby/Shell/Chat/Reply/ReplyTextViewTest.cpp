#include "Shell/Chat/Reply/ReplyTextView.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using ListKey = ReplyTextView::ListKey;

// The bindings and callbacks a reply box hands its field, recorded.
class ReplyTextFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WorkspaceFont::registerUnbundled();
        m_column = new QVBoxLayout(&m_window);
        // A field before the reply text, which the window focuses when it comes up.
        m_column->addWidget(new QLineEdit);
        m_window.resize(320, 200);
    }

    ReplyTextView::Props props()
    {
        return {
            .text = { [this] { return text; }, [this](const QString &value) { text = value; } },
            .fontSize = 14.5,
            .enabled = enabled,
            .minHeight = 34,
            .maxHeight = 140,
            .height = { [this] { return height; },
                [this](const qreal &value) {
                    height = value;
                    ++heightWrites;
                } },
            .submit = [this] { ++submits; },
            .key =
                [this](ListKey key) {
                    keys.push_back(key);
                    return usesKeys;
                },
            .stop = withStop ? std::function<void()>([this] { ++stops; }) : std::function<void()> {},
            .focused = { [this] { return focused; }, [this](const bool &value) { focused = value; } },
            .focusRequest = focusRequest,
            .locked = locked,
        };
    }

    ReplyTextView *makeField()
    {
        field = new ReplyTextView(props());
        m_column->addWidget(field);
        return field;
    }

    void showActive()
    {
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // The height of one laid-out line of the field's font.
    static qreal lineHeight()
    {
        QTextLayout layout(u"x"_s, ReplyTextView::font(14.5));
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1000);
        const qreal height = line.height();
        layout.endLayout();
        return height;
    }

    // One event-loop turn: what the field queued for the next turn is written.
    static void turn() { QCoreApplication::processEvents(); }

    void update() { field->setProps(props()); }

    QString text;
    qreal height = 30;
    int heightWrites = 0;
    bool focused = false;
    bool enabled = true;
    bool locked = false;
    bool withStop = true;
    bool usesKeys = false;
    int focusRequest = 0;
    int submits = 0;
    int stops = 0;
    std::vector<ListKey> keys;
    ReplyTextView *field = nullptr;

private:
    QWidget m_window;
    QVBoxLayout *m_column = nullptr;
};

TEST_F(ReplyTextFixture, ReturnSubmitsAndShiftReturnPutsALineFeedInPlaceOfTheSelection)
{
    text = u"hello world"_s;
    makeField();
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(submits, 2);
    EXPECT_EQ(field->toPlainText(), u"hello world"_s);

    QTextCursor cursor = field->textCursor();
    cursor.setPosition(5);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(submits, 2);
    // A line feed, not the Unicode line separator, reaches the draft.
    EXPECT_EQ(text, u"hello\nworld"_s);

    // The box clears the draft in its submit; the next update empties the field.
    text.clear();
    update();
    EXPECT_EQ(field->toPlainText(), QString());

    // Alt+Return breaks the line too; Return with Ctrl or the Super key sends.
    QTest::keyClick(field, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(text, u"\n"_s);
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Return, Qt::MetaModifier);
    EXPECT_EQ(submits, 4);
    EXPECT_EQ(text, u"\n"_s);
}

TEST_F(ReplyTextFixture, ListKeysGoToTheBoxAndFallBackToTheFieldWhenUnused)
{
    text = u"one\ntwo"_s;
    makeField();
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(0);
    field->setTextCursor(cursor);

    usesKeys = true;
    update();
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Up);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(keys, (std::vector<ListKey> { ListKey::down, ListKey::up, ListKey::tab }));
    EXPECT_EQ(field->textCursor().position(), 0);
    EXPECT_EQ(text, u"one\ntwo"_s);

    usesKeys = false;
    update();
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(field->textCursor().blockNumber(), 1);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(text, u"one\n\ttwo"_s);
    EXPECT_EQ(keys.size(), 5u);
}

TEST_F(ReplyTextFixture, EscapeStopsOnceUnlessModifiedOrComposing)
{
    makeField();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(stops, 1);
    for (const Qt::KeyboardModifier modifier :
        { Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier }) {
        QTest::keyClick(field, Qt::Key_Escape, modifier);
    }
    EXPECT_EQ(stops, 1);

    // An input method composing: Escape is the input method's, and Return too (it ends the
    // composition there; the field neither submits nor breaks the line).
    QInputMethodEvent preedit(u"ni"_s, {});
    QApplication::sendEvent(field, &preedit);
    EXPECT_TRUE(field->composing());
    QTest::keyClick(field, Qt::Key_Escape);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(submits, 0);

    QInputMethodEvent commit;
    commit.setCommitString(u"你"_s);
    QApplication::sendEvent(field, &commit);
    EXPECT_FALSE(field->composing());
    EXPECT_EQ(text, u"你"_s);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(stops, 2);
}

TEST_F(ReplyTextFixture, EscapeWithoutStopGivesUpTheFocusAndTellsTheBinding)
{
    withStop = false;
    makeField();
    showActive();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    // Told on the next turn, not from inside the focus change.
    EXPECT_FALSE(focused);
    turn();
    EXPECT_TRUE(focused);

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(stops, 0);
    turn();
    EXPECT_FALSE(focused);
}

TEST_F(ReplyTextFixture, WhileLockedTypingPastesDropsAndLineFeedsAreRefusedButCallbacksRun)
{
    text = u"heard so far"_s;
    locked = true;
    makeField();
    QTest::keyClicks(field, u"xyz"_s);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QInputMethodEvent commit;
    commit.setCommitString(u"typed"_s);
    QApplication::sendEvent(field, &commit);

    QGuiApplication::clipboard()->setText(u"pasted"_s);
    field->paste();
    QMimeData dropped;
    dropped.setText(u"dropped"_s);
    EXPECT_FALSE(field->canPaste());
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QApplication::sendEvent(field->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(field->toPlainText(), u"heard so far"_s);
    EXPECT_EQ(text, u"heard so far"_s);

    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(stops, 1);

    // Heard text arriving through the binding shows, with the caret at its end.
    text = u"heard so far and more"_s;
    update();
    EXPECT_EQ(field->toPlainText(), text);
    EXPECT_EQ(field->textCursor().position(), text.size());

    // Unlocked, the same paste goes in.
    locked = false;
    update();
    field->paste();
    EXPECT_EQ(text, u"heard so far and morepasted"_s);
}

TEST_F(ReplyTextFixture, TheHeightIsWrittenOnTheNextTurnOnlyWhenItChanges)
{
    makeField();
    showActive();
    turn();
    const qreal line = lineHeight();
    const qreal oneLine = std::max(34.0, std::ceil(line + 14));
    EXPECT_EQ(height, oneLine);
    const int writes = heightWrites;

    // Typing a letter keeps one line: nothing is written.
    QTest::keyClicks(field, u"a"_s);
    turn();
    EXPECT_EQ(heightWrites, writes);

    // Two more lines grow the field, but only a turn later.
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(height, oneLine);
    turn();
    EXPECT_EQ(height, std::ceil(3 * line + 14));

    // Far more text than fits stays at the largest height.
    text = QString(u"line\n"_s).repeated(40);
    update();
    turn();
    EXPECT_EQ(height, 140);
    EXPECT_EQ(field->verticalScrollBar()->isVisible(), false);

    // A change of the field's height alone does not measure again.
    const int settled = heightWrites;
    field->setFixedHeight(90);
    turn();
    EXPECT_EQ(heightWrites, settled);

    // Narrowing the field wraps a long line and measures again.
    text = u"wraps when narrow"_s;
    update();
    turn();
    EXPECT_EQ(height, oneLine);
    field->setFixedWidth(90);
    turn();
    EXPECT_GT(height, oneLine);
}

TEST_F(ReplyTextFixture, AFocusRequestFocusesAnEnabledFieldOnceAndIsUsedUpWhileDisabled)
{
    focusRequest = 3;
    makeField();
    showActive();
    // Showing a field does not take the focus by itself.
    EXPECT_FALSE(field->hasFocus());

    ++focusRequest;
    update();
    EXPECT_TRUE(field->hasFocus());
    field->clearFocus();
    update();
    EXPECT_FALSE(field->hasFocus());

    enabled = false;
    ++focusRequest;
    update();
    EXPECT_FALSE(field->hasFocus());
    enabled = true;
    update();
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(ReplyTextFixture, ADisabledFieldShowsItsTextInTheLabelColourAndTakesNoInput)
{
    const ScopedAppearance pinned(Appearance::light);
    text = u"held"_s;
    enabled = false;
    makeField();
    showActive();
    EXPECT_EQ(field->palette().color(QPalette::Text), WorkspaceTheme::label());
    EXPECT_EQ(field->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(field->viewport(), Qt::LeftButton);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->textInteractionFlags(), Qt::NoTextInteraction);
    QTest::keyClicks(field, u"x"_s);
    EXPECT_EQ(text, u"held"_s);

    enabled = true;
    update();
    EXPECT_EQ(field->palette().color(QPalette::Text), WorkspaceTheme::ink());
    EXPECT_EQ(field->objectName(), u"reply-text"_s);
    EXPECT_EQ(field->cursorWidth(), 2);
}

} // namespace
} // namespace quenby
