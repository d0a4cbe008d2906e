#pragma once

#include "Board/TeamRun.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace quenby {

class KitDialog;
class PlatformModel;
struct PlatformAgent;

// The question before the agents a running team no longer has in its saved team are taken
// out of it: the kit's 330-point dialog naming them, with Cancel, keeping them running off
// the board, or ending them (wider only as far as its three buttons need to show whole). Its host lays it over a scrim
// whose click is cancel().
//
// Either answer closes the dialog at once, through `done` with both texts absent, and the
// removal then reports through `done` again, also when the dialog is gone by then.
//
// Main thread only.
class RemoveMembersDialog final : public QWidget
{
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<QString> failure, std::optional<QString> partly)>;

    struct Props
    {
        QPointer<PlatformModel> platform;
        TeamRun run;
        // The team as the dialog names it.
        QString team;
        Done done;
    };

    static constexpr qreal width = 330;

    explicit RemoveMembersDialog(Props props, QWidget *parent = nullptr);
    ~RemoveMembersDialog() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] KitDialog *dialog() const { return m_dialog; }

    // The agents waiting to go, each by its name, or by its id when the platform does not
    // know it.
    [[nodiscard]] static QStringList names(const QStringList &agents, const QList<PlatformAgent> &known);

    void cancel();
    // Closes, then removes the waiting agents from the run, ending them or not.
    void act(bool end);

private:
    Props m_props;
    KitDialog *m_dialog = nullptr;
};

} // namespace quenby
