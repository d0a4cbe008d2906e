#include "Shell/Agent/AgentConfirmDialog.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentConfirmDialog::AgentConfirmDialog(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    m_dialog = new KitDeleteDialog({ .words = m_props.words,
        .working = false,
        .scrim = false,
        .glyph = m_props.glyph,
        .cancel = [this] { cancel(); },
        .confirm = [this] { confirm(); } });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_dialog);
    // The kit dialog's shadow band is this widget's own, so a host places the card itself.
    KitOutsetItem::reserve(*this, KitOutsetItem::margins(*m_dialog));
    setSizePolicy(m_dialog->sizePolicy());
}

void AgentConfirmDialog::setWorking(bool working)
{
    m_working = working;
    m_dialog->setWorking(working);
    // The kit dialog keeps the words it was made with; only the confirm button's title moves.
    KitButton *button = m_dialog->confirmButton();
    const QString title = shownWords().button;
    if (button->props().title != title) {
        KitButton::Props shown = button->props();
        shown.title = title;
        button->setProps(std::move(shown));
        KitIdentity::setLabel(*button, title);
    }
}

DeleteWords AgentConfirmDialog::shownWords() const
{
    DeleteWords words = m_props.words;
    if (m_working && m_props.workingTitle)
        words.button = *m_props.workingTitle;
    return words;
}

void AgentConfirmDialog::cancel()
{
    // A copy: the host usually closes, and so deletes, the dialog from its answer.
    const Done done = m_props.done;
    if (done)
        done(std::nullopt);
}

void AgentConfirmDialog::confirm()
{
    if (m_working || !m_props.call)
        return;
    setWorking(true);
    QCoro::Task<void> call = calling(QPointer(this), m_props.call, m_props.done);
}

QCoro::Task<void> AgentConfirmDialog::calling(QPointer<AgentConfirmDialog> self, Call call, Done done)
{
    QCoro::Task<std::optional<QString>> running = call();
    std::optional<QString> answer = co_await std::move(running);
    // Back at rest first, then the answer, which may close the dialog.
    if (self)
        self->setWorking(false);
    if (done)
        done(std::move(answer));
}

} // namespace quenby
