#pragma once

#include "Shell/ThisMac/FolderPicker.h"

#include <QPointer>
#include <QString>
#include <QStringView>

#include <functional>

class QCheckBox;
class QFileDialog;
class QWidget;

namespace quenby {

// The folder question as the desktop application asks it: Qt's own folder dialog (never the
// platform's, which takes no extra controls), window-modal over the window the person works
// in, choosing one folder and allowing new ones, with the sharing message above and the
// read-only check and its note below. The dialog is awaited on its finished signal, so the
// event loop keeps running and nothing nests.
class DialogFolderPicker final : public FolderPicker
{
public:
    static constexpr QStringView acceptTitle = u"Share with Agents";
    static constexpr QStringView message
        = u"Choose a folder for agents to work in. Larkwell keeps versions of it so an agent can move to the cloud.";
    static constexpr QStringView readOnlyTitle = u"Agents may only read this folder";
    static constexpr QStringView readOnlyNote = u"An agent given this folder can read its files but never change them. "
                                                u"Leave it off to choose for each agent.";
    // The note wraps at this width, as the dialog's other lines do.
    static constexpr int noteWidth = 420;

    // `window` gives the window to ask over; empty takes the active window. `start` is the
    // folder the dialog opens in; empty takes the person's home folder.
    explicit DialogFolderPicker(std::function<QWidget *()> window = {}, QString start = {});

    QCoro::Task<std::optional<Choice>> choose(bool readOnlyOnly) override;

    // The dialog as choose() shows it, not yet shown (tests and renders look at it).
    [[nodiscard]] static QFileDialog *make(bool readOnlyOnly, const QString &start, QWidget *parent);
    // The read-only check and its note, as the dialog shows them under its list.
    [[nodiscard]] static QWidget *accessory(bool readOnlyOnly, QWidget *parent);
    // The read-only check of a dialog make() made.
    [[nodiscard]] static QCheckBox *readOnlyBox(const QFileDialog &dialog);
    // The choice of a dialog the person accepted; none when it holds no folder.
    [[nodiscard]] static std::optional<Choice> choiceOf(const QFileDialog &dialog);

private:
    std::function<QWidget *()> m_window;
    QString m_start;
};

} // namespace quenby
