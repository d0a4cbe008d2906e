#pragma once

#include "Shell/Kit/FilePicker.h"

#include <functional>

class QFileDialog;
class QWidget;

namespace quenby {

// The file question as the desktop application asks it: Qt's own file dialog, window-modal
// over the window the person works in, choosing one existing file with hidden files shown
// (login files and dot-files are what people import). Awaited on the dialog's finished signal,
// so the event loop keeps running and nothing nests.
class DialogFilePicker final : public FilePicker
{
public:
    // `window` gives the window to ask over; empty takes the active window.
    explicit DialogFilePicker(std::function<QWidget *()> window = {});

    QCoro::Task<std::optional<QString>> choose(QString title, QString start = {}) override;

    // The dialog as choose() shows it, not yet shown (tests look at it).
    [[nodiscard]] static QFileDialog *make(const QString &title, const QString &start, QWidget *parent);
    // The file of a dialog the person accepted; none when it holds none.
    [[nodiscard]] static std::optional<QString> chosenOf(const QFileDialog &dialog);

private:
    std::function<QWidget *()> m_window;
};

} // namespace quenby
