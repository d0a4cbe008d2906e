/*
 * Drives the sidebar's name field with real key and focus events and watches what it reports. The
 * field reads and writes its text through a pair of functions bound to Calls, which also counts
 * commits, cancels and leaves. Sidebar puts it in an active window beside a second field, so that
 * focus has somewhere to go. The last two tests look at the picture instead: the ring around the
 * box, and the filled and empty states.
 */
#include "Shell/Kit/KitNavField.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

// Held by reference in the field's functions, so each test declares it before the Sidebar and it
// outlives the field.
struct Calls
{
    QString text = u"Sprint"_s;
    int commits = 0;
    int cancels = 0;
    int leaves = 0;
};

// A sidebar with the field and another field the focus can move to.
struct Sidebar
{
    explicit Sidebar(Calls &calls)
    {
        auto *layout = new QVBoxLayout(&window);
        field = new KitNavField(
            { .text = { [&calls] { return calls.text; }, [&calls](const QString &text) { calls.text = text; } },
                .glyph = KitGlyph::board,
                .placeholder = u"Board name"_s,
                .onCommit = [&calls] { ++calls.commits; },
                .onCancel = [&calls] { ++calls.cancels; },
                .onLeave = [&calls] { ++calls.leaves; } });
        other = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(other);
        test::layOut(window, 260);
        // Without an active window no widget gets the keyboard focus, and the tests on focus could
        // not pass.
        QApplication::setActiveWindow(&window);
        // The field takes the focus on the next turn of the main queue.
        QApplication::processEvents();
    }

    QWidget window;
    KitNavField *field = nullptr;
    QLineEdit *other = nullptr;
};

TEST(KitNavFieldTest, TakesTheFocusAsSoonAsItShows)
{
    Calls calls;
    Sidebar sidebar(calls);
    EXPECT_TRUE(sidebar.field->editor()->hasFocus());
    EXPECT_TRUE(sidebar.field->focused());
    EXPECT_EQ(sidebar.field->editor()->text(), u"Sprint"_s);
    // Taking the focus on the way in must not count as a leave.
    EXPECT_EQ(calls.leaves, 0);
}

TEST(KitNavFieldTest, WritesEveryKeystrokeAsTypedWithoutTrimmingOrRejecting)
{
    Calls calls;
    Sidebar sidebar(calls);
    // Selected first, so the typed keys replace "Sprint" and are not added to it.
    sidebar.field->editor()->selectAll();
    QTest::keyClicks(sidebar.field->editor(), u"  x  "_s);
    // The spaces on both sides must reach the bound text unchanged.
    EXPECT_EQ(calls.text, u"  x  "_s);
    sidebar.field->editor()->selectAll();
    QTest::keyClick(sidebar.field->editor(), Qt::Key_Backspace);
    EXPECT_EQ(calls.text, QString());
    QTest::keyClick(sidebar.field->editor(), Qt::Key_Return);
    // An empty name is the page's to judge.
    EXPECT_EQ(calls.commits, 1);
}

TEST(KitNavFieldTest, EscapeCancelsAndKeepsWhatWasTypedEvenWithAWindowShortcutOnEscape)
{
    Calls calls;
    Sidebar sidebar(calls);
    int windowEscapes = 0;
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &sidebar.window);
    QObject::connect(shortcut, &QShortcut::activated, [&windowEscapes] { ++windowEscapes; });
    // Puts the cursor after "Sprint" and drops any selection, so the typed " 2" gives "Sprint 2".
    QTest::keyClick(sidebar.field->editor(), Qt::Key_End);
    QTest::keyClicks(sidebar.field->editor(), u" 2"_s);
    QTest::keyClick(sidebar.field->editor(), Qt::Key_Escape);
    EXPECT_EQ(calls.cancels, 1);
    // The window's shortcut is on the same key and must stay silent, so one Escape ends the
    // editing and does nothing more.
    EXPECT_EQ(windowEscapes, 0);
    // Cancelling does not bring the old name back: each key was already written, and undoing it is
    // left to whoever handles onCancel.
    EXPECT_EQ(calls.text, u"Sprint 2"_s);
    EXPECT_EQ(calls.commits, 0);
}

TEST(KitNavFieldTest, LosingTheFocusCallsOnLeaveOnce)
{
    Calls calls;
    Sidebar sidebar(calls);
    sidebar.other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(calls.leaves, 1);
    EXPECT_FALSE(sidebar.field->focused());
    // Nothing more while the focus stays away, and coming back calls nothing.
    sidebar.other->clearFocus();
    sidebar.field->editor()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(calls.leaves, 1);
    // The field stays on screen with its ring after the default leave.
    EXPECT_TRUE(sidebar.field->isVisible());
}

TEST(KitNavFieldTest, ShowsThePlaceholderWhileEmptyAndKeepsTheRingOutsideItsBox)
{
    const ScopedAppearance pinned(Appearance::light);
    Calls calls;
    // Emptied before the Sidebar is built, so the field opens with no text and shows its
    // placeholder.
    calls.text.clear();
    Sidebar sidebar(calls);
    EXPECT_EQ(sidebar.field->editor()->placeholderText(), u"Board name"_s);
    // The box without the room around it. The widget itself is larger, which is why the row two
    // points above the box is still in the picture.
    const QRect body = KitOutsetItem::body(*sidebar.field);
    EXPECT_EQ(body.height(), 32);
    const QImage image = test::picture(*sidebar.field, Theme::background());
    // Two points above the box: the ring over the ground.
    const QColor ring = image.pixelColor(body.center().x(), body.top() - 2);
    EXPECT_TRUE(test::sameColor(ring, test::over(Theme::accentRing(), Theme::background()), 4));
    // Just inside: the outline.
    EXPECT_TRUE(test::sameColor(image.pixelColor(body.center().x(), body.top()), Theme::outline(), 40));
}

TEST(KitNavFieldTest, Renders)
{
    test::RenderSheet sheet(u"kit-nav-field"_s);
    QString name = u"Sprint board"_s;
    // Built without onCommit, onCancel or onLeave, so those can be left out.
    auto *field = new KitNavField({ .text = { [&name] { return name; }, [&name](const QString &t) { name = t; } },
        .glyph = KitGlyph::board,
        .placeholder = u"Board name"_s });
    field->setFixedWidth(240 + 6);
    sheet.add(u"editing"_s, field);
    QString empty;
    auto *placeholder
        = new KitNavField({ .text = { [&empty] { return empty; }, [&empty](const QString &t) { empty = t; } },
            .placeholder = u"Board name"_s });
    placeholder->setFixedWidth(240 + 6);
    sheet.add(u"empty, no glyph"_s, placeholder);
    const QImage light = sheet.renderChecked();
    // Guards against both states drawing alike, as would happen if the text, the glyph and the
    // placeholder were all missing.
    sheet.expectCellsDiffer(light, u"editing"_s, u"empty, no glyph"_s);
}

} // namespace
} // namespace quenby
