/*
 * Drives a rename dialog through real key and mouse events and checks when it lets a name be
 * saved. ShownRename puts the dialog in an active window and records what its two callbacks
 * receive, so the tests type through the fixture and then read the saved names and the cancel
 * count. The rule underneath is that the typed name is trimmed, then must be non-empty and differ
 * from the initial name, which is itself compared untrimmed.
 */
#include "Shell/Kit/KitRenameDialog.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitModal.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The callbacks capture this, so the fixture has to stay at one address while the dialog lives;
// the QWidget member already rules out copying.
struct ShownRename
{
    QWidget window;
    KitRenameDialog *dialog = nullptr;
    int cancelled = 0;
    QStringList saved;

    explicit ShownRename(const QString &initial)
    {
        dialog = new KitRenameDialog({ .title = u"Rename board"_s,
            .label = u"Name"_s,
            .initial = initial,
            .primary = u"Save"_s,
            .cancel = [this] { ++cancelled; },
            .save = [this](const QString &name) { saved.append(name); } });
        (new QVBoxLayout(&window))->addWidget(dialog);
        // Keyboard focus needs an active window, so the constructor waits for activation before
        // any test reads hasFocus() or sends keys. The check is an EXPECT because gtest's fatal
        // assertions cannot be used in a constructor.
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QCoreApplication::processEvents();
    }

    QLineEdit *entry() const { return dialog->field()->editor(); }

    // Goes through key events instead of setText(), so the line edit reports the change as a
    // user's edit. The old text is selected and erased first, otherwise the new characters would
    // join it.
    void retype(const QString &text)
    {
        entry()->selectAll();
        QTest::keyClick(entry(), Qt::Key_Backspace);
        QTest::keyClicks(entry(), text);
    }
};

} // namespace

TEST(KitRenameDialogTest, ValidityTrimsTheNameAndComparesWithTheInitialAsGiven)
{
    const struct
    {
        QString value;
        QString initial;
        bool valid;
    } cases[] = {
        { u"Research"_s, u"Research"_s, false }, // unchanged
        { u"   "_s, u"Research"_s, false }, // blank
        { u"\n\t "_s, u"Research"_s, false }, { u"  x  "_s, u"Research"_s, true },
        { u" Research "_s, u"Research"_s, false }, // trims to the initial
        { u"Research "_s, u"Research "_s, true }, // the initial's own trailing space is not trimmed
        { u"research"_s, u"Research"_s, true }, // case counts
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.value + u'|' + c.initial).toStdString());
        EXPECT_EQ(KitRenameDialog::valid(c.value, c.initial), c.valid);
    }
}

TEST(KitRenameDialogTest, TheFieldStartsWithTheCurrentNameAndTakesTheFocus)
{
    ShownRename shown(u"Research"_s);
    EXPECT_EQ(shown.entry()->text(), u"Research"_s);
    EXPECT_TRUE(shown.entry()->hasFocus());
    EXPECT_FALSE(shown.dialog->saveButton()->isEnabled());
    EXPECT_NE(byIdentifier(shown.window, u"rename-dialog"_s), nullptr);
}

TEST(KitRenameDialogTest, SpacesOnlyKeepSaveOff)
{
    ShownRename shown(u"Research"_s);
    shown.retype(u"    "_s);
    EXPECT_FALSE(shown.dialog->saveButton()->isEnabled());
    // Both routes to saving are tried, the key and the button, since either one could skip the
    // validity check.
    QTest::keyClick(shown.entry(), Qt::Key_Return);
    shown.dialog->saveButton()->click();
    EXPECT_TRUE(shown.saved.isEmpty());
}

TEST(KitRenameDialogTest, ANameWithSpacesAroundItSavesTrimmedOnce)
{
    ShownRename shown(u"Research"_s);
    shown.retype(u"  x  "_s);
    EXPECT_TRUE(shown.dialog->saveButton()->isEnabled());
    QTest::keyClick(shown.entry(), Qt::Key_Return);
    EXPECT_EQ(shown.saved, QStringList { u"x"_s });
    // The second entry in saved comes from this click: one save per action, and an earlier save
    // does not block the next.
    QTest::mouseClick(
        shown.dialog->saveButton(), Qt::LeftButton, {}, KitOutsetItem::body(*shown.dialog->saveButton()).center());
    EXPECT_EQ(shown.saved, (QStringList { u"x"_s, u"x"_s }));
    // The dialog stays: closing it is the caller's.
    EXPECT_TRUE(shown.dialog->isVisible());
}

TEST(KitRenameDialogTest, ReturnOnAnInvalidNameRunsNothingAndEscapeCancels)
{
    ShownRename shown(u"Research"_s);
    QTest::keyClick(shown.entry(), Qt::Key_Return);
    QTest::keyClick(shown.entry(), Qt::Key_Enter);
    EXPECT_TRUE(shown.saved.isEmpty());
    EXPECT_EQ(shown.cancelled, 0);
    QTest::keyClick(shown.entry(), Qt::Key_Escape);
    EXPECT_EQ(shown.cancelled, 1);
    EXPECT_TRUE(shown.saved.isEmpty());
}

TEST(KitRenameDialogTest, AnInitialEndingInASpaceSavesUnchangedAsTrimmed)
{
    // Save is on before any typing: the value trims to "Research", which differs from the initial
    // "Research " with its space.
    ShownRename shown(u"Research "_s);
    EXPECT_TRUE(shown.dialog->saveButton()->isEnabled());
    QTest::keyClick(shown.entry(), Qt::Key_Return);
    EXPECT_EQ(shown.saved, QStringList { u"Research"_s });
}

TEST(KitRenameDialogTest, ShowingAgainDropsEarlierTyping)
{
    ShownRename shown(u"Research"_s);
    // "Half typed" is a valid new name, so if it survived the hide and show, Save would still be
    // enabled below.
    shown.retype(u"Half typed"_s);
    shown.dialog->hide();
    shown.dialog->show();
    EXPECT_EQ(shown.dialog->value(), u"Research"_s);
    EXPECT_EQ(shown.entry()->text(), u"Research"_s);
    EXPECT_FALSE(shown.dialog->saveButton()->isEnabled());
}
