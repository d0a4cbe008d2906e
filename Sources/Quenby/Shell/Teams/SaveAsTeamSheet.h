#pragma once

#include "Board/BoardEdge.h"
#include "Board/PlatformTeam.h"
#include "Platform/PlatformAgent.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <variant>

class QLabel;
class QVBoxLayout;

namespace quenby {

class KitField;
class MonoLabel;
class PlatformModel;
class TeamMiniGraph;
class TeamSheetFrame;
struct TeamFailure;

// The sheet that saves agents of one board, with the lines between them, as a new team with
// one lead. It lists the board's agents with ticks and lead pills, takes a name and a brief,
// and previews the team: its picture, its counts and the lines it cannot keep. Saving sends one
// request through the platform model; nothing on the board changes.
//
// The sheet never closes itself: `done` gets the saved team, or none on Close and Cancel. A
// save is not stopped by closing; when it then succeeds `done` is called a second time, with
// the team, so a host must accept being told twice.
class SaveAsTeamSheet final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QPointer<PlatformModel> platform;
        QString board;
        // Empty when the page knows none.
        QString boardName;
        // The agents of the board's cards, in card order: one row each, and the order of the
        // new team's members.
        QList<PlatformAgent> agents;
        QList<BoardEdge> edges;
        // Ticked at opening; empty ticks every agent.
        QSet<QString> preselected;
        std::function<void(std::optional<PlatformTeam>)> done;
    };

    struct State
    {
        QString name;
        QString brief;
        QSet<QString> ticked;
        std::optional<QString> lead;
        bool saving = false;
        std::optional<QString> failure;
    };

    static constexpr int width = 760;
    static constexpr int previewWidth = 300;
    static constexpr int graphHeight = 150;
    static constexpr int rowHeight = 48;

    explicit SaveAsTeamSheet(Props props, QWidget *parent = nullptr);
    ~SaveAsTeamSheet() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] const State &state() const { return m_state; }

    // The ids of the ticked agents, in the agents' order.
    [[nodiscard]] QStringList tickedAgents() const;
    [[nodiscard]] bool canSave() const;

    // The person's edits, as the rows and fields make them.
    void setName(const QString &name);
    void setBrief(const QString &brief);
    void tick(const QString &agent, bool on);
    // Nothing for an agent that is not ticked.
    void makeLead(const QString &agent);

    [[nodiscard]] TeamSheetFrame *frame() const { return m_frame; }
    [[nodiscard]] KitField *nameField() const { return m_nameField; }
    [[nodiscard]] KitField *briefField() const { return m_briefField; }
    [[nodiscard]] TeamMiniGraph *miniGraph() const { return m_graph; }
    [[nodiscard]] MonoLabel *previewTitle() const { return m_previewTitle; }
    // The sentences under the picture: too many lines, then the lines not kept.
    [[nodiscard]] QStringList previewSentences() const;

private:
    class AgentRow;
    class LeadPill;

    [[nodiscard]] QWidget *makeForm();
    [[nodiscard]] QWidget *makePreview();
    [[nodiscard]] QString profileName(const QString &profile) const;
    [[nodiscard]] QString runtimeName(const QString &type) const;
    [[nodiscard]] QHash<QString, QString> names() const;
    // Brings every view in line with the state, touching only what changed.
    void refresh();
    void refreshRowLines();
    void save();
    void answered(const std::variant<PlatformTeam, TeamFailure> &answer);

    Props m_props;
    State m_state;
    TeamSheetFrame *m_frame = nullptr;
    KitField *m_nameField = nullptr;
    KitField *m_briefField = nullptr;
    QList<AgentRow *> m_rows;
    MonoLabel *m_previewTitle = nullptr;
    TeamMiniGraph *m_graph = nullptr;
    QVBoxLayout *m_sentences = nullptr;
    QStringList m_shownSentences;
};

} // namespace quenby
