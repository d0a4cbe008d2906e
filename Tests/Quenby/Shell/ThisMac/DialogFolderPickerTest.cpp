/*
 * Exercises the folder dialog in two ways: as a widget built by DialogFolderPicker::make, whose
 * options, texts and layout are read directly, and as an awaited task started by choose. In the
 * second way a handler is set up first, runTask then turns the event loop until the task gives its
 * answer, and the handler plays the user. Accepting yields a path and the state of the check;
 * rejecting, or losing the parent window, yields an empty optional.
 */
#include "Shell/ThisMac/DialogFolderPicker.h"

#include "Support/RenderSheet.h"
#include "Support/RunTask.h"
#include "Support/WhenDialogOpen.h"
#include "Support/TempDir.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(DialogFolderPickerTest, TheDialogAsksForOneFolderWithTheSharingWords)
{
    QWidget window;
    // The dialog has both a unique_ptr and a parent. The pointer is declared after the window and
    // so is destroyed first, which takes the dialog out of the window's children before the window
    // deletes them.
    std::unique_ptr<QFileDialog> dialog(DialogFolderPicker::make(true, u"/tmp"_s, &window));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
    // New folders may be made in it.
    EXPECT_FALSE(dialog->testOption(QFileDialog::ReadOnly));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), u"Share with Agents"_s);
    EXPECT_EQ(dialog->directory().absolutePath(), u"/tmp"_s);

    auto *message = dialog->findChild<QLabel *>(u"folder-picker-message"_s);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(),
        u"Choose a folder for agents to work in. Larkwell keeps versions of it so an agent can move to the cloud."_s);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    QCheckBox *box = DialogFolderPicker::readOnlyBox(*dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), u"Agents may only read this folder"_s);
    EXPECT_TRUE(box->isChecked());
    auto *note = dialog->findChild<QLabel *>(u"folder-picker-note"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(),
        u"An agent given this folder can read its files but never change them. Leave it off to choose for each agent."_s);

    // The message stands above the folder view, the check below it.
    dialog->resize(720, 520);
    // Positions mean something once the layout has run, so the dialog is shown and its events are
    // handled before anything is measured.
    dialog->show();
    QCoreApplication::processEvents();
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    // Maps each widget's corner into the dialog's coordinates, since y values relative to
    // different parents can't be compared.
    const auto top = [&](QWidget *widget) { return widget->mapTo(dialog.get(), QPoint(0, 0)).y(); };
    EXPECT_LT(top(message), top(buttons));
    EXPECT_GT(top(box), top(message));
    const QImage shown = dialog->grab().toImage();
    EXPECT_FALSE(shown.isNull());
    RenderSheet::save(shown, u"folder-picker"_s);

    // An empty start folder falls back to the home folder, and false leaves the check off.
    std::unique_ptr<QFileDialog> unchecked(DialogFolderPicker::make(false, QString(), &window));
    EXPECT_FALSE(DialogFolderPicker::readOnlyBox(*unchecked)->isChecked());
    EXPECT_EQ(unchecked->directory().absolutePath(), QDir::homePath());
}

// Awaited on its finished signal: the test's own loop runs the dialog, nothing nests.
TEST(DialogFolderPickerTest, ChoosingGivesTheFolderAndTheCheck)
{
    TempDir dir;
    dir.write(u"site/index.html"_s, "<p>hi</p>");
    const QString site = dir.filePath(u"site"_s);
    QWidget window;
    window.show();
    DialogFolderPicker picker([&window] { return &window; }, dir.path());

    // Must be set up before runTask, which does not return until the choice is made.
    whenDialogOpen<QFileDialog>(window, [&](QFileDialog &dialog) {
        // The choice was asked for with true, so a false answer below shows that the box is read
        // at the end and the argument is not just echoed.
        DialogFolderPicker::readOnlyBox(dialog)->setChecked(false);
        dialog.selectFile(site);
        // QFileDialog makes accept protected, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    const std::optional<FolderPicker::Choice> chosen = runTask(picker.choose(true));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, site);
    EXPECT_FALSE(chosen->readOnly);

    whenDialogOpen<QFileDialog>(window, [](QFileDialog &dialog) { dialog.reject(); });
    EXPECT_EQ(runTask(picker.choose(false)), std::nullopt);

    // The window going with the dialog open counts as a cancel; the task does not hang.
    auto *doomed = new QWidget;
    doomed->show();
    DialogFolderPicker orphaned([doomed] { return doomed; });
    // The zero timer fires when the event loop turns, which happens inside runTask, so the window
    // is deleted while the choice is pending. Nothing else deletes it.
    QTimer::singleShot(0, doomed, [doomed] { delete doomed; });
    EXPECT_EQ(runTask(orphaned.choose(false)), std::nullopt);

    // Every dialog made was let go of.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An object given to deleteLater stays a child until its DeferredDelete event is handled, so
    // those events are flushed before the children are counted.
    EXPECT_TRUE(window.findChildren<QFileDialog *>().isEmpty());
}

} // namespace
