#pragma once

#include "Platform/PlatformEnvironmentIssue.h"
#include "Profiles/ProfileDraft.h"
#include "Profiles/StartupRow.h"
#include "Profiles/StartupRunAs.h"
#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quenby {

class KitField;
class KitMenuField;
class KitWrapText;
class OutlineButton;

// The agent's startup commands as one numbered list: the packages and commands its profile
// gives, its own, and what its machine already had, each with where it comes from; the line
// that failed at the last start marked with how it failed and, on request, what it printed;
// a root line that runs a file the agent can change marked as refused. Own lines can be
// removed, inherited ones skipped for this agent and brought back. Under the list a line is
// added with who runs it.
//
// Commands are the person's and the platform's text: every line is drawn as plain text.
class AgentStartupList final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        KitBinding<ProfileDraft> draft;
        QList<PlatformEnvironmentIssue> issues;
    };

    static constexpr int spacing = 8;

    explicit AgentStartupList(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Builds the rows again from the draft.
    void refresh();

    // The line being typed, who runs it, the problem of the last add, and which rows show
    // their output: forcible for renders.
    [[nodiscard]] const QString &pending() const { return m_pending; }
    void setPending(QString text);
    [[nodiscard]] const StartupRunAs &runAs() const { return m_runAs; }
    void setRunAs(StartupRunAs runAs);
    [[nodiscard]] const std::optional<QString> &problem() const { return m_problem; }
    void setOutputShown(const QString &rowID, bool shown);

    // Adds the pending line; false, with the problem shown, when the draft refuses it.
    bool add();

    [[nodiscard]] QList<QWidget *> rowViews() const { return m_rowViews; }
    [[nodiscard]] KitField *field() const { return m_field; }
    [[nodiscard]] OutlineButton *addButton() const { return m_add; }

private:
    [[nodiscard]] QWidget *rowView(const StartupRow &row);
    void change(const std::function<void(ProfileDraft &)> &edit);
    void rebuildRows(const QList<StartupRow> &rows);

    Props m_props;
    QString m_pending;
    StartupRunAs m_runAs = StartupRunAs::agent();
    std::optional<QString> m_problem;
    QSet<QString> m_outputShown;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<QWidget *> m_rowViews;
    std::optional<QList<StartupRow>> m_builtRows;
    QSet<QString> m_builtShown;
    KitField *m_field = nullptr;
    KitMenuField *m_runAsField = nullptr;
    OutlineButton *m_add = nullptr;
    KitWrapText *m_help = nullptr;
};

} // namespace quenby
