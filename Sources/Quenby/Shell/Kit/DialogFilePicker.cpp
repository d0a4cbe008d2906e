/*
 * Builds a configured file dialog over a parent window and hands it to dialogAnswer(), which opens
 * it and waits for it to finish; chosenOf() then reads the path from the accepted dialog.
 */
#include "Shell/Kit/DialogFilePicker.h"

#include "Shell/Kit/DialogAnswer.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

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
    // An empty list and an empty first entry both count as no choice, so a caller never receives
    // an empty path.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first();
}

QCoro::Task<std::optional<QString>> DialogFilePicker::choose(QString title, QString start)
{
    // The function runs at each call, so the parent is the window current when the question is
    // asked, not when the picker was built.
    QWidget *window = m_window ? m_window() : QApplication::activeWindow();
    // The cast in the reader holds because make() created the dialog it is given.
    return dialogAnswer<QString>(make(title, start, window),
        [](QDialog &dialog) { return chosenOf(static_cast<QFileDialog &>(dialog)); });
}

} // namespace quenby
