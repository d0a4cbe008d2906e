#include "Shell/Kit/DialogFilePicker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFuture>
#include <QPointer>
#include <QPromise>

#include <QCoroFuture>

#include <memory>
#include <utility>

namespace quenby {

DialogFilePicker::DialogFilePicker(std::function<QWidget *()> window)
    : m_window(std::move(window))
{ }

QFileDialog *DialogFilePicker::make(const QString &title, const QString &start, QWidget *parent)
{
    auto *dialog = new QFileDialog(parent);
    // Qt's own dialog behaves the same on every desktop and under the tests' X server.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    dialog->setWindowTitle(title);
    dialog->setDirectory(start.isEmpty() ? QDir::homePath() : start);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

std::optional<QString> DialogFilePicker::chosenOf(const QFileDialog &dialog)
{
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first();
}

QCoro::Task<std::optional<QString>> DialogFilePicker::choose(QString title, QString start)
{
    QWidget *window = m_window ? m_window() : QApplication::activeWindow();
    const QPointer<QFileDialog> dialog = make(title, start, window);

    // Resolved once, by the answer or by the dialog going with its window: a dialog destroyed
    // unanswered counts as cancelled, so the waiting task never hangs.
    auto answer = std::make_shared<QPromise<std::optional<QString>>>();
    answer->start();
    QFuture<std::optional<QString>> answered = answer->future();
    QObject::connect(dialog, &QDialog::finished, dialog, [answer, dialog](int result) {
        if (answer->future().isFinished())
            return;
        answer->addResult(result == QDialog::Accepted && dialog ? chosenOf(*dialog) : std::nullopt);
        answer->finish();
    });
    QObject::connect(dialog, &QObject::destroyed, dialog, [answer] {
        if (answer->future().isFinished())
            return;
        answer->addResult(std::nullopt);
        answer->finish();
    });
    dialog->open();

    const std::optional<QString> chosen = co_await answered;
    if (dialog)
        dialog->deleteLater();
    co_return chosen;
}

} // namespace quenby
