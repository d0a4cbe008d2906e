/*
 * Asks whether a fork's work should go into its parent, runs the merge and reports how it went.
 * setMerging opens the alert on a layer over the page; its confirm button closes the alert and
 * calls merge, which marks the merge as running and hands over to the coroutine send. When the
 * model answers, send clears that mark, passes news and failure to the owner's callbacks and, if
 * conflicts remain, moves the shell to the parent's merge page. The running mark has to be set
 * before send starts, since merge relies on it to turn away a second request.
 */
#include "Shell/Agent/ForkMerge.h"

#include "Placement/PlatformMergeWords.h"
#include "Platform/PlatformAgentState.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Kit/KitDialog.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Models/PlatformModel.h"

#include <QKeySequence>

namespace quenby {

namespace {

QString forkMergeParentName(const std::optional<PlatformAgent> &parent)
{
    using namespace Qt::Literals::StringLiterals;
    return parent ? parent->name : u"the agent it was forked from"_s;
}

} // namespace

// With a fork named Ada and a parent named Bob this reads "Merge Ada’s work into Bob?"; with
// neither known, "Merge this fork’s work into the agent it was forked from?".
QString ForkMerge::alertTitle(const std::optional<PlatformAgent> &fork, const std::optional<PlatformAgent> &parent)
{
    using namespace Qt::Literals::StringLiterals;
    return u"Merge "_s + (fork ? fork->name : u"this fork"_s) + u"\u2019s work into "_s + forkMergeParentName(parent)
        + u"?"_s;
}

QString ForkMerge::alertMessage(const std::optional<PlatformAgent> &parent)
{
    using namespace Qt::Literals::StringLiterals;
    const QString name = forkMergeParentName(parent);
    return u"Changes on different lines combine on their own. Where both changed the same thing, "_s + name
        + u"\u2019s version stays until you choose. "_s + name + u" must be between turns."_s;
}

KitDialog *ForkMerge::makeAlert(
    const QString &title, const QString &message, std::function<void()> cancel, std::function<void()> merge)
{
    using namespace Qt::Literals::StringLiterals;
    // Cancel is copied into its action because the key bindings below use it again; merge has no
    // further use and is moved.
    auto *dialog = new KitDialog({ .title = title,
        .message = message,
        .actions = { { .title = u"Cancel"_s, .role = KitRole::cancel, .run = cancel },
            { .title = u"Merge"_s, .role = KitRole::primary, .run = std::move(merge) } },
        .width = 380 });
    KitIdentity::set(*dialog, u"fork-merge-alert"_s, title);
    // The kit's dialog answers no Return; here it cancels, as the Cancel it stands for would.
    for (const auto key : { Qt::Key_Return, Qt::Key_Enter })
        KitKeys::bind(*dialog, QKeySequence(key), cancel);
    return dialog;
}

ForkMerge::ForkMerge(Props props, QObject *parent)
    : QObject(parent)
    , m_props(std::move(props))
{ }

ForkMerge::~ForkMerge()
{
    // The layer is a child of the page, not of this object, so it would otherwise stay on the page
    // after this object is gone.
    if (m_host)
        m_host->deleteLater();
}

std::optional<PlatformAgent> ForkMerge::parentOf(
    const std::optional<PlatformAgent> &fork, const QList<PlatformAgent> &agents)
{
    using namespace Qt::Literals::StringLiterals;
    if (!fork || !fork->forkOf)
        return std::nullopt;
    for (const PlatformAgent &agent : agents) {
        // An ended parent counts as none, so the alert then falls back to its general wording.
        if (agent.id == *fork->forkOf && !agent.state.isEnded())
            return agent;
    }
    return std::nullopt;
}

std::optional<PlatformAgent> ForkMerge::parent() const
{
    using namespace Qt::Literals::StringLiterals;
    return parentOf(m_props.agent ? m_props.agent() : std::nullopt,
        m_props.model ? m_props.model->agents() : QList<PlatformAgent>());
}

void ForkMerge::setMerging(bool merging)
{
    if (merging == this->merging())
        return;
    if (!merging) {
        m_alert = nullptr;
        // The layer deletes the dialog once it stops showing it.
        if (m_host)
            m_host->setShown(false);
        Q_EMIT mergingChanged();
        return;
    }
    if (!m_props.page)
        return;
    // The alert's words are fixed here, while merge() asks for the agent again once confirmed.
    const std::optional<PlatformAgent> fork = m_props.agent ? m_props.agent() : std::nullopt;
    const std::optional<PlatformAgent> into = parent();
    const QString title = alertTitle(fork, into);
    const QString message = alertMessage(into);
    const QPointer<ForkMerge> self(this);
    // Either button, Return or Escape closes it; only Merge merges.
    const auto cancel = [self] {
        if (self)
            self->setMerging(false);
    };
    const auto confirm = [self] {
        if (!self)
            return;
        self->setMerging(false);
        // QCoro starts a task at once and lets it run on after its handle is dropped, so the
        // button's handler returns without waiting for the answer.
        QCoro::Task<void> running = self->merge();
    };
    if (!m_host)
        m_host = new AgentsSheetHost(*m_props.page, { .top = 30, .centred = true });
    // Going from hidden to shown calls the sheet function before setProps returns, so m_alert is
    // already set when mergingChanged goes out.
    m_host->setProps({ .shown = true, .top = 30, .centred = true, .sheet = [self, title, message, cancel, confirm] {
                          KitDialog *made = makeAlert(title, message, cancel, confirm);
                          if (self)
                              self->m_alert = made;
                          return made;
                      } });
    Q_EMIT mergingChanged();
}

void ForkMerge::setRunning(bool running)
{
    using namespace Qt::Literals::StringLiterals;
    if (m_running == running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
}

QCoro::Task<void> ForkMerge::merge()
{
    using namespace Qt::Literals::StringLiterals;
    const std::optional<PlatformAgent> fork = m_props.agent ? m_props.agent() : std::nullopt;
    // A second press while one runs would merge the same work twice.
    if (!fork || m_running)
        return []() -> QCoro::Task<void> { co_return; }();
    setRunning(true);
    return send(QPointer<ForkMerge>(this), QPointer<PlatformModel>(m_props.model), QPointer<AppShell>(m_props.shell),
        *fork);
}

// The awaited answer may come after this object, the model or the shell is deleted, so each is
// held by a guarded pointer and tested again after the wait. The fork is a copy, which keeps its
// parent's id at hand until the end.
QCoro::Task<void> ForkMerge::send(
    QPointer<ForkMerge> self, QPointer<PlatformModel> model, QPointer<AppShell> shell, PlatformAgent fork)
{
    using namespace Qt::Literals::StringLiterals;
    PlatformMergeResult merged;
    if (model) {
        QCoro::Task<PlatformMergeResult> asking = model->mergeFork(fork);
        merged = co_await std::move(asking);
    }
    if (self) {
        self->setRunning(false);
        if (self->m_props.news)
            self->m_props.news(std::nullopt);
        if (self->m_props.failure)
            self->m_props.failure(merged.failure);
    }
    if (!merged.merge || !fork.forkOf)
        co_return;
    // No conflicts means the merge is complete and its summary becomes the news; with two, say, no
    // summary is given and the shell opens that merge by its id.
    if (merged.merge->conflicts.isEmpty()) {
        if (self && self->m_props.news)
            self->m_props.news(PlatformMergeWords::summary(*merged.merge));
        co_return;
    }
    // The conflicts are settled on the parent's merge page, wherever the window is by now.
    if (shell) {
        shell->setChosen(true);
        shell->setSection(AppSection::mergeOf(*fork.forkOf, merged.merge->id));
    }
}

} // namespace quenby
