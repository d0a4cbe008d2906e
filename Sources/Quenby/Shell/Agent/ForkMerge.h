#pragma once

#include "Platform/PlatformAgent.h"

#include "Placement/PlatformMergeWords.h"
#include "Platform/PlatformAgentState.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/PlatformModel.h"
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QList>
// Complete for the guarded pointer to the alert.
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace quenby {

class AppShell;
class PlatformModel;

// The merge of a fork's work back into the agent it was forked from, as the fork's page runs
// it: the confirmation (`merging`), then the merge through the platform model. A merge with
// nothing in conflict puts its summary ("3 files merged. Nothing conflicted.") where the page
// shows its failure; one with conflicts opens the parent's merge page through the shell; a
// refusal puts its sentence there.
//
// Owned by the page. While a merge runs, `running` holds and a second merge is not started:
// the page's menu offers "Merge into…" only while it is false. The merge runs on without the
// page: its failure text then goes nowhere, while a merge with conflicts still turns the
// window to the merge page.
class ForkMerge final : public QObject
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformModel *model = nullptr;
        // None (a render): a merge with conflicts only clears the failure.
        AppShell *shell = nullptr;
        // The page's agent record, when it has one.
        std::function<std::optional<PlatformAgent>()> agent;
        // Writes the page's failure text.
        std::function<void(std::optional<QString>)> failure;
        // The page the confirmation lies over.
        QWidget *page = nullptr;
    };

    explicit ForkMerge(Props props, QObject *parent = nullptr);
    ~ForkMerge() override;

    // The first listed agent whose id is the fork's `forkOf` and which has not ended.
    [[nodiscard]] static std::optional<PlatformAgent> parentOf(
        const std::optional<PlatformAgent> &fork, const QList<PlatformAgent> &agents);
    [[nodiscard]] std::optional<PlatformAgent> parent() const;

    // The confirmation's title, "Merge <fork>’s work into <parent>?", and its message, with
    // "this fork" and "the agent it was forked from" for a record that is missing.
    [[nodiscard]] static QString alertTitle(
        const std::optional<PlatformAgent> &fork, const std::optional<PlatformAgent> &parent);
    [[nodiscard]] static QString alertMessage(const std::optional<PlatformAgent> &parent);
    // The confirmation as a message box on `page` ("fork-merge-alert"), not yet shown:
    // "Cancel", then "Merge" ("fork-merge-alert-confirm"). Cancel is the default and the
    // escape button, so Return or Escape only dismiss it. Names are shown as plain text.
    [[nodiscard]] static QMessageBox *makeAlert(const QString &title, const QString &message, QWidget *page);

    // Whether the confirmation is shown; showing it makes the alert afresh.
    [[nodiscard]] bool merging() const { return m_alert != nullptr; }
    void setMerging(bool merging);
    [[nodiscard]] QMessageBox *alert() const { return m_alert; }

    [[nodiscard]] bool running() const { return m_running; }

    // Merges the page's agent into its parent; nothing while a merge runs or without a record.
    QCoro::Task<void> merge();

Q_SIGNALS:
    void mergingChanged();
    void runningChanged();

private:
    static QCoro::Task<void> send(
        QPointer<ForkMerge> self, QPointer<PlatformModel> model, QPointer<AppShell> shell, PlatformAgent fork);

    void setRunning(bool running);

    Props m_props;
    QPointer<QMessageBox> m_alert;
    bool m_running = false;
};

// Defined here, not in a source of its own, while a new source in this folder moves a neighbour
// without all its includes to the head of a unity batch.

namespace fork_merge_detail {

inline QString forkMergeParentName(const std::optional<PlatformAgent> &parent)
{
    using namespace Qt::Literals::StringLiterals;
    return parent ? parent->name : u"the agent it was forked from"_s;
}

} // namespace fork_merge_detail

inline QString ForkMerge::alertTitle(const std::optional<PlatformAgent> &fork, const std::optional<PlatformAgent> &parent)
{
    using namespace Qt::Literals::StringLiterals;
    return u"Merge "_s + (fork ? fork->name : u"this fork"_s) + u"\u2019s work into "_s + fork_merge_detail::forkMergeParentName(parent)
        + u"?"_s;
}

inline QString ForkMerge::alertMessage(const std::optional<PlatformAgent> &parent)
{
    using namespace Qt::Literals::StringLiterals;
    const QString name = fork_merge_detail::forkMergeParentName(parent);
    return u"Changes on different lines combine on their own. Where both changed the same thing, "_s + name
        + u"\u2019s version stays until you choose. "_s + name + u" must be between turns."_s;
}

inline QMessageBox *ForkMerge::makeAlert(const QString &title, const QString &message, QWidget *parent)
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


inline ForkMerge::ForkMerge(Props props, QObject *parent)
    : QObject(parent)
    , m_props(std::move(props))
{ }

inline ForkMerge::~ForkMerge()
{
    using namespace Qt::Literals::StringLiterals;
    if (m_alert)
        m_alert->deleteLater();
}

inline std::optional<PlatformAgent> ForkMerge::parentOf(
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

inline std::optional<PlatformAgent> ForkMerge::parent() const
{
    using namespace Qt::Literals::StringLiterals;
    return parentOf(m_props.agent ? m_props.agent() : std::nullopt,
        m_props.model ? m_props.model->agents() : QList<PlatformAgent>());
}

inline void ForkMerge::setMerging(bool merging)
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

inline void ForkMerge::setRunning(bool running)
{
    using namespace Qt::Literals::StringLiterals;
    if (m_running == running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
}

inline QCoro::Task<void> ForkMerge::merge()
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

inline QCoro::Task<void> ForkMerge::send(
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
