#pragma once

#include "Board/PlatformBoard.h"
#include "Presentation/DeleteWords.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace quenby {

class AppShell;
class KitDeleteDialog;

// The question before a board is deleted: the kit's delete dialog naming the board and what
// becomes of its agents (they keep running, on no board). Confirming closes the dialog first
// and then has the shell delete the board, which moves away from the board's page when it
// was open; the dialog never waits for that and never shows a working state. A refused
// deletion shows under the board's row, not here.
class BoardDeleteDialog final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QPointer<AppShell> shell;
        PlatformBoard board;
        // The agents on the board, as its sidebar row counts them.
        int agents = 0;
        // Dismisses the dialog; the host deletes it afterwards.
        std::function<void()> close;
    };

    explicit BoardDeleteDialog(Props props, QWidget *parent = nullptr);

    // The dialog's words for a board of that name with that many agents.
    [[nodiscard]] static DeleteWords words(const QString &name, int agents);

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] KitDeleteDialog *dialog() const { return m_dialog; }

    void cancel();
    void confirm();

private:
    Props m_props;
    KitDeleteDialog *m_dialog = nullptr;
};

} // namespace quenby
