#include "Shell/Teams/RemoveMembersDialog.h"

#include "Board/TeamPending.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Kit/KitDialog.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Models/PlatformModel.h"

#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Owned by no view: the dialog has gone by the answer, its host still takes it.
QCoro::Task<void> membersRemoving(
    QPointer<PlatformModel> platform, QString run, QStringList agents, bool end, RemoveMembersDialog::Done done)
{
    if (!platform)
        co_return;
    QCoro::Task<TeamRunOutcome> removing = platform->removeRunMembers(run, std::move(agents), end);
    const TeamRunOutcome outcome = co_await std::move(removing);
    if (done)
        done(outcome.failure, outcome.partly);
}

} // namespace

RemoveMembersDialog::RemoveMembersDialog(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    const QStringList waiting
        = names(m_props.run.pending.remove, m_props.platform ? m_props.platform->agents() : QList<PlatformAgent>());
    const TeamPending::RemoveConfirm words = TeamPending::removeConfirm(waiting, m_props.team);
    m_dialog = new KitDialog({ .title = words.title,
                                 .message = words.body,
                                 .actions = { { u"Cancel"_s, KitRole::cancel, false, [this] { cancel(); } },
                                     { words.keep, KitRole::secondary, false, [this] { act(false); } },
                                     { words.end, KitRole::deleteConfirm, false, [this] { act(true); } } },
                                 .width = width },
        this);
    // Three actions, one of them long, do not fit 330 points: the card grows just enough for
    // every title to show whole rather than cut the choice the person has to read.
    if (const int needed = m_dialog->widthForActions(); needed > width) {
        KitDialog::Props wider = m_dialog->props();
        wider.width = needed;
        m_dialog->setProps(std::move(wider));
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_dialog);
    // The dialog's shadow band is this widget's own, so its host places the card itself.
    KitOutsetItem::reserve(*this, KitOutsetItem::margins(*m_dialog));
    setSizePolicy(m_dialog->sizePolicy());
}

RemoveMembersDialog::~RemoveMembersDialog() = default;

QStringList RemoveMembersDialog::names(const QStringList &agents, const QList<PlatformAgent> &known)
{
    QStringList named;
    for (const QString &id : agents) {
        const auto agent = std::find_if(
            known.cbegin(), known.cend(), [&id](const PlatformAgent &candidate) { return candidate.id == id; });
        named.append(agent == known.cend() ? id : agent->name);
    }
    return named;
}

void RemoveMembersDialog::cancel()
{
    // A copy: the host may delete the dialog, and these props, from inside.
    if (const Done done = m_props.done)
        done(std::nullopt, std::nullopt);
}

void RemoveMembersDialog::act(bool end)
{
    // Taken before the dialog goes.
    const QPointer<PlatformModel> platform = m_props.platform;
    const QString run = m_props.run.id;
    const QStringList agents = m_props.run.pending.remove;
    const Done done = m_props.done;
    cancel();
    QCoro::Task<void> removing = membersRemoving(platform, run, agents, end, done);
    Q_UNUSED(removing);
}

} // namespace quenby
