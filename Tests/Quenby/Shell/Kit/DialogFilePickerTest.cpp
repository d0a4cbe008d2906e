/*
 * Checks choosing a file through a dialog and reading it with a size limit. The dialog is first
 * inspected unopened, then driven while choose() waits for an answer, and reading is tried on
 * ordinary and special files. Cancelling, a lost window and an unreadable file are all answered
 * with an empty optional rather than an error.
 */
#include "Shell/Kit/DialogFilePicker.h"

#include "Support/RunTask.h"
#include "Support/WhenDialogOpen.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(DialogFilePickerTest, TheDialogAsksForOneExistingFileWithHiddenFilesShown)
{
    QWidget window;
    // The window is the dialog's parent too, but the pointer is declared later and so deletes the
    // dialog first, which takes it off the parent's list.
    std::unique_ptr<QFileDialog> dialog(DialogFilePicker::make(u"Choose a login file"_s, u"/tmp"_s, &window));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_TRUE(dialog->filter().testFlag(QDir::Hidden));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->windowTitle(), u"Choose a login file"_s);
    EXPECT_EQ(dialog->directory().absolutePath(), u"/tmp"_s);

    // An empty folder falls back to the home directory.
    std::unique_ptr<QFileDialog> home(DialogFilePicker::make(QString(), QString(), &window));
    EXPECT_EQ(home->directory().absolutePath(), QDir::homePath());
}

TEST(DialogFilePickerTest, ChoosingGivesTheFileAndCancellingOrLosingTheWindowGivesNone)
{
    TempDir dir;
    const QString hidden = dir.write(u".codex/auth.json"_s, "{}");
    QWidget window;
    window.show();
    DialogFilePicker picker([&window] { return &window; });

    // Set up before choose() is run, because runTask does not return until the dialog has been
    // answered.
    whenDialogOpen<QFileDialog>(window, [&](QFileDialog &dialog) {
        dialog.selectFile(hidden);
        // Called by name, since accept() is protected in QFileDialog.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    EXPECT_EQ(runTask(picker.choose(u"Choose"_s, dir.filePath(u".codex"_s))), std::optional<QString>(hidden));

    whenDialogOpen<QFileDialog>(window, [](QFileDialog &dialog) { dialog.reject(); });
    EXPECT_EQ(runTask(picker.choose(u"Choose"_s)), std::nullopt);

    auto *doomed = new QWidget;
    doomed->show();
    DialogFilePicker orphaned([doomed] { return doomed; });
    // Runs once the event loop turns, so the window goes away while the choice is still pending
    // and the task has to finish without it.
    QTimer::singleShot(0, doomed, [doomed] { delete doomed; });
    EXPECT_EQ(runTask(orphaned.choose(u"Choose"_s)), std::nullopt);

    // Carries out pending deletions, so that the search below finds only dialogs that were really
    // left behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.findChildren<QFileDialog *>().isEmpty());
}

TEST(DialogFilePickerTest, ReadingTakesRegularFilesUpToTheLimitAndNothingElse)
{
    TempDir dir;
    // The limit is inclusive: 16 bytes pass a limit of 16 and 17 do not. A file over it gives
    // nothing, not its first 16 bytes.
    const QString fits = dir.write(u"fits"_s, QByteArray(16, 'a'));
    const QString over = dir.write(u"over"_s, QByteArray(17, 'a'));
    const QString fifo = dir.filePath(u"fifo"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    EXPECT_EQ(runTask(FilePicker::read(fits, 16)), std::optional<QByteArray>(QByteArray(16, 'a')));
    EXPECT_EQ(runTask(FilePicker::read(over, 16)), std::nullopt);
    // A pipe with no writer would block a plain read for ever.
    EXPECT_EQ(runTask(FilePicker::read(fifo, 16)), std::nullopt);
    // A device that never runs out of data, so reading until the end would not finish.
    EXPECT_EQ(runTask(FilePicker::read(u"/dev/zero"_s, 16)), std::nullopt);
    EXPECT_EQ(runTask(FilePicker::read(dir.filePath(u"missing"_s), 16)), std::nullopt);
}

} // namespace
