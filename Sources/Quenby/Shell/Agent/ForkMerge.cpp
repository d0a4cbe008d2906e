#include "Shell/Agent/ForkMerge.h"

#include "Placement/PlatformMergeWords.h"
#include "Platform/PlatformAgentState.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Models/PlatformModel.h"

#include <QLabel>
#include <QPushButton>

namespace quenby {

namespace {

QString forkMergeParentName(const std::optional<PlatformAgent> &parent)
{
    using namespace Qt::Literals::StringLiterals;
    return parent ? parent->name : u"the agent it was forked from"_s;
}

} // namespace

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

QMessageBox *ForkMerge::makeAlert(const QString &title, const QString &message, QWidget *parent)
{
    using namespace Qt::Literals::StringLiterals;
    auto *box = new QMessageBox(parent);
    KitIdentity::set(*box, u"fork-merge-alert"_s, title);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    if (auto *question = box->findChild<QLabel *>(u"qt_msgbox_label"_s)) {
        QFont font = question->font();
        font.setWeight(QFont::DemiBold);
        question->setFont(font);
    }
    // The box sets its format on the main text only; agent names are in the message too.
    if (auto *lines = box->findChild<QLabel *>(u"qt_msgbox_informativelabel"_s)) {
        lines->setTextFormat(Qt::PlainText);
        lines->setOpenExternalLinks(false);
    }
    QPushButton *cancel = box->addButton(u"Cancel"_s, QMessageBox::RejectRole);
    KitIdentity::set(*cancel, u"fork-merge-alert-cancel"_s, u"Cancel"_s);
    // The row follows the desktop's own order for a cancel and a confirming button.
    QPushButton *merge = box->addButton(u"Merge"_s, QMessageBox::AcceptRole);
    KitIdentity::set(*merge, u"fork-merge-alert-confirm"_s, u"Merge"_s);
    merge->setAutoDefault(false);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}


ForkMerge::ForkMerge(Props props, QObject *parent)
    : QObject(parent)
    , m_props(std::move(props))
{ }

ForkMerge::~ForkMerge()
{
    using namespace Qt::Literals::StringLiterals;
    if (m_alert)
        m_alert->deleteLater();
}

std::optional<PlatformAgent> ForkMerge::parentOf(
    const std::optional<PlatformAgent> &fork, const QList<PlatformAgent> &agents)
{
    using namespace Qt::Literals::StringLiterals;
    if (!fork || !fork->forkOf)
        return std::nullopt;
    for (const PlatformAgent &agent : agents) {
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
    using namespace Qt::Literals::StringLiterals;
    if (merging == this->merging())
        return;
    if (!merging) {
        QMessageBox *closing = m_alert;
        m_alert = nullptr;
        closing->disconnect(this);
        closing->hide();
        closing->deleteLater();
        Q_EMIT mergingChanged();
        return;
    }
    const std::optional<PlatformAgent> fork = m_props.agent ? m_props.agent() : std::nullopt;
    const std::optional<PlatformAgent> into = parent();
    m_alert = makeAlert(alertTitle(fork, into), alertMessage(into), m_props.page);
    auto *confirming = m_alert->findChild<QPushButton *>(u"fork-merge-alert-confirm"_s);
    connect(m_alert, &QMessageBox::buttonClicked, this, [this, confirming](QAbstractButton *clicked) {
        if (clicked == confirming)
            QCoro::Task<void> running = merge();
    });
    // Any way the question goes: either button, Return, Escape, the window closing.
    connect(m_alert, &QDialog::finished, this, [this] { setMerging(false); });
    Q_EMIT mergingChanged();
    m_alert->open();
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
        if (self->m_props.failure)
            self->m_props.failure(merged.failure);
    }
    if (!merged.merge || !fork.forkOf)
        co_return;
    if (merged.merge->conflicts.isEmpty()) {
        if (self && self->m_props.failure)
            self->m_props.failure(PlatformMergeWords::summary(*merged.merge));
        co_return;
    }
    // The conflicts are settled on the parent's merge page, wherever the window is by now.
    if (shell) {
        shell->setChosen(true);
        shell->setSection(AppSection::mergeOf(*fork.forkOf, merged.merge->id));
    }
}

} // namespace quenby
