/*
 * Turns a person's choice or drop into a folder path and a folder path into draft skills. choose()
 * awaits the chooser, then readAway(), which does the file reading on a pool of two threads so
 * that the caller's thread is not held up, and hands the result to SkillDraft::uploaded().
 * droppedFolder() stands apart and gives just a path, which the caller passes to readAway()
 * itself.
 */
#include "Shell/SkillSheet/SkillFolders.h"

#include "Shell/Kit/DialogAnswer.h"
#include "Support/PoolTask.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SkillFolders {
namespace {

QThreadPool &folderPool()
{
    struct Holder
    {
        QThreadPool pool;
        Holder()
        {
            pool.setObjectName(u"SkillFolders"_s);
            pool.setMaxThreadCount(2);
        }
    };
    // Lives to the end of the process: a walk still running at exit is not waited for here.
    static auto *holder = new Holder;
    return holder->pool;
}

} // namespace

QCoro::Task<QMap<QString, SkillDraft::Read>> readAway(QString folder)
{
    return onPool<QMap<QString, SkillDraft::Read>>(folderPool(), [folder = std::move(folder)] { return SkillFolderFiles::read(folder); });
}

// The chooser is taken by value so that it lives in the coroutine's frame across the suspensions.
// An empty chooser counts as a cancelled question. A folder without skills still gives an Upload,
// not none.
QCoro::Task<std::optional<SkillDraft::Upload>> choose(Chooser chooser)
{
    if (!chooser)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> asking = chooser();
    const std::optional<QString> folder = co_await std::move(asking);
    if (!folder)
        co_return std::nullopt;
    QCoro::Task<QMap<QString, SkillDraft::Read>> reading = readAway(*folder);
    const QMap<QString, SkillDraft::Read> reads = co_await std::move(reading);
    co_return SkillDraft::uploaded(reads);
}

Chooser dialogChooser(std::function<QWidget *()> window)
{
    return [window = std::move(window)]() -> QCoro::Task<std::optional<QString>> {
        // `window` is asked each time the question opens, not when the chooser is made, so the
        // dialog gets the window of that moment.
        auto *dialog = new QFileDialog(window ? window() : nullptr);
        // Qt's own dialog, the same on every desktop.
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setLabelText(QFileDialog::Accept, u"Choose"_s);
        dialog->setDirectory(QDir::homePath());
        dialog->setWindowModality(Qt::WindowModal);
        return dialogAnswer<QString>(QPointer<QDialog>(dialog), [](QDialog &shown) -> std::optional<QString> {
            // The dialog handed over above is a QFileDialog, so the cast holds.
            const QStringList chosen = static_cast<QFileDialog &>(shown).selectedFiles();
            if (chosen.isEmpty())
                return std::nullopt;
            return chosen.first();
        });
    };
}

// For a web address, a file and then a folder, the result is the folder; a second folder is not
// looked at.
std::optional<QString> droppedFolder(const QMimeData &data)
{
    for (const QUrl &url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isDir())
            return path;
    }
    return std::nullopt;
}

} // namespace quenby::SkillFolders
