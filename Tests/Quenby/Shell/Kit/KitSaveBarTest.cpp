/*
 * Drives a save bar with simulated keys and clicks, and measures where its buttons and note end
 * up. Sheet puts a text field and the bar in one window and names that window as the scope of the
 * bar's keys; the bar's callbacks count into a Runs, so a test sends a key to the field and reads
 * the counters. The geometry tests lay the widgets out at a fixed width and compare frames in the
 * bar's own coordinates. The last test draws a bar with and without a note and checks that the two
 * pictures differ.
 */
#include "Shell/Kit/KitSaveBar.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitButton.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

// Counts of the callbacks that ran. The bar's lambdas hold a reference to it, so declare it before
// the Sheet that uses it.
struct Runs
{
    int cancel = 0;
    int confirm = 0;
};

// An editing sheet: a field above the bar, the keys scoped to the sheet.
struct Sheet
{
    explicit Sheet(Runs &runs, bool disabled, std::optional<QString> note = std::nullopt)
    {
        // Adding the field and the bar to this layout makes them children of the window, which
        // then owns both.
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit;
        layout->addWidget(field);
        bar = new KitSaveBar({ .note = std::move(note),
            .primary = u"Save"_s,
            .disabled = disabled,
            .cancel = [&runs] { ++runs.cancel; },
            .confirm = [&runs] { ++runs.confirm; },
            .scope = &window });
        layout->addWidget(bar);
        test::layOut(window, 520);
        // Keyboard focus in Qt belongs to the active window, so the window is activated and the
        // field focused before a test sends its first key.
        window.activateWindow();
        field->setFocus();
        QApplication::setActiveWindow(&window);
    }

    QWidget window;
    // Not owned here: the window deletes both children. A test may delete the bar earlier, after
    // which this pointer must not be used.
    QLineEdit *field = nullptr;
    KitSaveBar *bar = nullptr;
};

TEST(KitSaveBarTest, ReturnSavesOnceAndEscapeCancels)
{
    Runs runs;
    Sheet sheet(runs, false);
    QTest::keyClick(sheet.field, Qt::Key_Return);
    EXPECT_EQ(runs.confirm, 1);
    // Qt reports the main Return key and the keypad's Enter as two different keys, so each is
    // pressed once and must add exactly one save.
    QTest::keyClick(sheet.field, Qt::Key_Enter);
    EXPECT_EQ(runs.confirm, 2);
    QTest::keyClick(sheet.field, Qt::Key_Escape);
    EXPECT_EQ(runs.cancel, 1);
    // The buttons feed the same counters as the keys: two saves by key and one by click make 3,
    // one cancel by key and one by click make 2.
    QTest::mouseClick(sheet.bar->saveButton(), Qt::LeftButton, {}, sheet.bar->saveButton()->rect().center());
    QTest::mouseClick(sheet.bar->cancelButton(), Qt::LeftButton, {}, sheet.bar->cancelButton()->rect().center());
    EXPECT_EQ(runs.confirm, 3);
    EXPECT_EQ(runs.cancel, 2);
}

TEST(KitSaveBarTest, WhileDisabledReturnRunsNothingAndEscapeStillCancels)
{
    Runs runs;
    Sheet sheet(runs, true);
    EXPECT_FALSE(sheet.bar->saveButton()->isEnabled());
    // The key and the click are separate ways to save, so both are tried before the counter is
    // read; either one getting through would make it 1.
    QTest::keyClick(sheet.field, Qt::Key_Return);
    QTest::mouseClick(sheet.bar->saveButton(), Qt::LeftButton, {}, sheet.bar->saveButton()->rect().center());
    EXPECT_EQ(runs.confirm, 0);
    QTest::keyClick(sheet.field, Qt::Key_Escape);
    EXPECT_EQ(runs.cancel, 1);

    // The same bar is enabled in place, which shows that the disabled state is looked up when the
    // key arrives and not fixed at construction.
    sheet.bar->setDisabled(false);
    QTest::keyClick(sheet.field, Qt::Key_Return);
    EXPECT_EQ(runs.confirm, 1);
}

TEST(KitSaveBarTest, ASheetThatOutlivesItsBarIgnoresTheKeys)
{
    Runs runs;
    Sheet sheet(runs, false);
    // Deleting a child widget also takes it out of its parent and layout, so the window does not
    // delete it a second time.
    delete sheet.bar;
    QTest::keyClick(sheet.field, Qt::Key_Return);
    QTest::keyClick(sheet.field, Qt::Key_Escape);
    EXPECT_EQ(runs.confirm, 0);
    EXPECT_EQ(runs.cancel, 0);
}

TEST(KitSaveBarTest, ButtonsSitAtTheRightInTheirStylesAndALongNoteStopsAfterTwoLines)
{
    Runs runs;
    QString note;
    // Twenty copies of a 27-character sentence give 540 characters, far more than two lines can
    // hold at this width.
    for (int i = 0; i < 20; ++i)
        note += u"Name and value are needed. "_s;
    Sheet sheet(runs, false, note);
    KitSaveBar &bar = *sheet.bar;
    EXPECT_EQ(bar.cancelButton()->props().style, KitButton::Style::ghost);
    EXPECT_EQ(bar.cancelButton()->props().size, KitButton::Size::sm);
    EXPECT_EQ(bar.saveButton()->props().style, KitButton::Style::ink);
    EXPECT_EQ(bar.saveButton()->props().size, KitButton::Size::sm);

    const QRect save = test::frameIn(bar, *bar.saveButton());
    const QRect cancel = test::frameIn(bar, *bar.cancelButton());
    // QRect::right() is left + width - 1, so adding 1 gives the true edge. The save button ends 32
    // points before the bar does, and the cancel button ends 10 points before the save button
    // starts.
    EXPECT_EQ(save.right() + 1, bar.width() - 32);
    EXPECT_EQ(cancel.right() + 1 + 10, save.left());
    const QRect noteFrame = test::frameIn(bar, *bar.note());
    EXPECT_EQ(noteFrame.left(), 32);
    const QFontMetrics metrics = bar.note()->fontMetrics();
    // Two lines are one line spacing plus one line height: with a height of 15 and a spacing of 16
    // that is 31. At most 31 and more than 15 means the note has grown past one line but not past
    // two.
    EXPECT_LE(noteFrame.height(), metrics.lineSpacing() + metrics.height());
    EXPECT_GT(noteFrame.height(), metrics.height());
}

TEST(KitSaveBarTest, ButtonsStayAtTheRightOnceTheNoteIsHidden)
{
    // A form hides its note once nothing is missing; the buttons stay where they were.
    Runs runs;
    Sheet sheet(runs, true, u"Name and value are needed."_s);
    KitSaveBar &bar = *sheet.bar;
    // Both frames are taken while the note still shows, to be compared after it is gone.
    const QRect saveBefore = test::frameIn(bar, *bar.saveButton());
    const QRect cancelBefore = test::frameIn(bar, *bar.cancelButton());
    ASSERT_EQ(saveBefore.right() + 1, bar.width() - 32);

    bar.note()->setVisible(false);
    bar.setDisabled(false);
    // Hiding a widget only asks for a new layout, so the window is laid out again before the
    // frames are read.
    test::layOut(sheet.window, 520);
    EXPECT_EQ(test::frameIn(bar, *bar.saveButton()), saveBefore);
    EXPECT_EQ(test::frameIn(bar, *bar.cancelButton()), cancelBefore);
}

TEST(KitSaveBarTest, ANoteWrappedByANarrowBarKeepsBothLinesWhole)
{
    // At this width the note has room for about half its words on a line, so it takes two,
    // and the bar grows to show them both.
    KitSaveBar bar({ .note = u"Name and value are needed."_s, .primary = u"Add credential"_s, .disabled = true });
    // Without height-for-width a layout would not ask the bar how tall it must be at 420, and the
    // wrapped note could be cut off.
    ASSERT_TRUE(bar.hasHeightForWidth());
    test::layOut(bar, 420);
    const QFontMetrics metrics = bar.note()->fontMetrics();
    const QRect note = test::frameIn(bar, *bar.note());
    // Confirms that the text really is too wide for one line here; otherwise the height checks
    // below would say nothing about wrapping.
    ASSERT_GT(metrics.horizontalAdvance(bar.note()->text()), note.width());
    EXPECT_GE(note.height(), metrics.lineSpacing() + metrics.height());
    EXPECT_LE(note.bottom() + 1, bar.height());
}

TEST(KitSaveBarTest, Renders)
{
    test::RenderSheet sheet(u"kit-save-bar"_s);
    auto *plain = new KitSaveBar({ .primary = u"Save"_s });
    plain->setFixedWidth(560);
    sheet.add(u"no note"_s, plain);
    auto *noted
        = new KitSaveBar({ .note = u"Name and value are needed."_s, .primary = u"Add credential"_s, .disabled = true });
    noted->setFixedWidth(560);
    sheet.add(u"note, disabled"_s, noted);
    const QImage light = sheet.renderChecked();
    // Guards against both bars drawing alike, as they would if the note and the disabled look were
    // lost.
    sheet.expectCellsDiffer(light, u"no note"_s, u"note, disabled"_s);
    EXPECT_TRUE(test::showsText(sheet.page(), u"Name and value are needed."_s));
}

} // namespace
} // namespace quenby
