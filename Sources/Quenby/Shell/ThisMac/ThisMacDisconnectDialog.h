#pragma once

#include "Agentd/ThisMacDisconnect.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace quenby {

class KitButton;
class KitCheck;
class KitModal;

// The question before this computer leaves the account ("this-mac-disconnect-dialog"), on the
// kit's modal card: the offer's title and body, the agents that still run here, and either the
// button that moves them to the cloud or, once none is left, the check that removes their
// files too beside the disconnect button. It reads no model: the page hands it the offer, the
// account's agents and its callbacks, and calls `setProps` again when any of them changes.
// Every button closes the dialog first and only then starts its operation, so the dialog
// never shows progress. Escape is the keep button; nothing answers Return.
class ThisMacDisconnectDialog final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ThisMacDisconnect offer;
        // The account's agents, to name the moving ones.
        QList<PlatformAgent> agents;
        // The page's "also remove the files" flag; read when the disconnect button is pressed.
        KitBinding<bool> removeFiles;
        bool scrim = false;
        // Ends the dialog (the page clears its confirming flag).
        std::function<void()> close;
        std::function<void(const QList<QString> &moving)> moveToCloud;
        std::function<void(bool removeFiles)> disconnect;
    };

    explicit ThisMacDisconnectDialog(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // Draws the dialog anew for `props`; the check keeps its place in the page's flag. The
    // scrim stays as the dialog was made.
    void setProps(Props props);

    // One line per moving id, in the offer's order: "· " and the first listed agent's name
    // with that id, or the id itself when none has it.
    [[nodiscard]] static QList<QString> movingLines(const ThisMacDisconnect &offer, const QList<PlatformAgent> &agents);

    [[nodiscard]] KitButton *keepButton() const { return m_keep; }
    // The move button while agents are still here, else the disconnect button.
    [[nodiscard]] KitButton *actionButton() const { return m_action; }
    // The check, only when the offer may be confirmed.
    [[nodiscard]] KitCheck *removeCheck() const { return m_check; }
    [[nodiscard]] KitModal *modal() const { return m_modal; }

private:
    void build();
    void keep();
    void move();
    void confirm();

    Props m_props;
    KitModal *m_modal = nullptr;
    KitButton *m_keep = nullptr;
    KitButton *m_action = nullptr;
    KitCheck *m_check = nullptr;
};

} // namespace quenby
