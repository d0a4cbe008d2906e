#pragma once

#include "Platform/PlatformAgent.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace quenby {

class AgentsSheetHost;
class AppShell;
class KitDialog;
class PlatformModel;

// The merge of a fork's work back into the agent it was forked from, as the fork's page runs
// it: the confirmation (`merging`), then the merge through the platform model. A merge with
// nothing in conflict hands its summary ("3 files merged. Nothing conflicted.") to the page as
// news, not as a failure; one with conflicts opens the parent's merge page through the shell;
// a refusal puts its sentence where the page shows its failure.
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
        // Writes the page's news: what a merge that worked did.
        std::function<void(std::optional<QString>)> news;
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
    // The confirmation as the kit's dialog ("fork-merge-alert"), the one the page's End asks
    // in too: "Cancel" ("dialog-action-0"), then "Merge" ("dialog-action-1"). Return and
    // Escape both cancel, so only Merge itself merges. Names are shown as plain text.
    [[nodiscard]] static KitDialog *makeAlert(
        const QString &title, const QString &message, std::function<void()> cancel, std::function<void()> merge);

    // Whether the confirmation is shown; showing it makes the dialog afresh, over the page
    // on the kit's scrim.
    [[nodiscard]] bool merging() const { return m_alert != nullptr; }
    void setMerging(bool merging);
    [[nodiscard]] KitDialog *alert() const { return m_alert; }
    // The layer the confirmation lies on over the page, once it was first shown.
    [[nodiscard]] AgentsSheetHost *host() const { return m_host; }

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
    QPointer<AgentsSheetHost> m_host;
    QPointer<KitDialog> m_alert;
    bool m_running = false;
};

} // namespace quenby
