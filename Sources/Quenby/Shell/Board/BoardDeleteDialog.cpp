#include "Shell/Board/BoardDeleteDialog.h"

#include "Board/BoardWords.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/TextRules.h"

#include <QVBoxLayout>

namespace quenby {

BoardDeleteDialog::BoardDeleteDialog(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    m_dialog = new KitDeleteDialog({ .words = words(m_props.board.name, m_props.agents),
        .working = false,
        .scrim = false,
        .glyph = KitGlyph::trash,
        .cancel = [this] { cancel(); },
        .confirm = [this] { confirm(); } });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_dialog);
    // The kit dialog's shadow band is this widget's own, so a host places the card itself.
    KitOutsetItem::reserve(*this, KitOutsetItem::margins(*m_dialog));
    setSizePolicy(m_dialog->sizePolicy());
}

DeleteWords BoardDeleteDialog::words(const QString &name, int agents)
{
    // The board's name comes from the platform: asked by the rule for texts from elsewhere, so
    // a name of many marks neither stalls the dialog's layout nor reads as another text.
    const BoardWords::DeleteBoardWords board = BoardWords::deleteBoard(TextRules::decidingLine(name), agents);
    // The kit's own Cancel reads as the words' keep button, so that one is not handed on.
    return DeleteWords {
        .title = board.title,
        .message = board.body,
        .dependents = {},
        .permanent = true,
        .button = board.deleteButton,
    };
}

void BoardDeleteDialog::cancel()
{
    // A copy: closing deletes the dialog, and with it these props.
    if (const std::function<void()> close = m_props.close)
        close();
}

void BoardDeleteDialog::confirm()
{
    // Taken before the dialog goes: closing it may delete it.
    const QPointer<AppShell> shell = m_props.shell;
    const QString board = m_props.board.id;
    cancel();
    if (!shell)
        return;
    // Not awaited: the deletion outlives the dialog and reports through the boards model.
    QCoro::Task<void> deleting = shell->deleteBoard(board);
    Q_UNUSED(deleting);
}

} // namespace quenby
