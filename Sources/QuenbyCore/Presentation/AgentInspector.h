#pragma once

#include "Board/BoardCardState.h"
#include "Placement/MoveSheet.h"
#include "Placement/MoveSteps.h"
#include "Platform/CreditsMeter.h"

#include <QList>
#include <QString>

#include <optional>

class QDateTime;
class QTimeZone;

namespace quenby {

class BoardsSupport;
class PlatformPlacement;
struct FolderGrant;
struct PlatformAgent;
struct PlatformDevice;
struct PlatformDocument;
struct PlatformMove;
struct PlatformProfileSummary;

// Everything an agent page's side panel shows: what the agent is, where it runs, how a move
// is going, what happens to an ended agent's files, and which actions are open. One plain
// value computed afresh from the records whenever they or the clock change; the panel only
// draws it and lays the actions out with InspectorActionLayout.
struct AgentInspector
{
    // A label and value row.
    struct Fact
    {
        QString label;
        QString value;
        // The runtime id, on the runtime row only, so the panel can show the runtime's mark.
        std::optional<QString> runtime;

        friend bool operator==(const Fact &, const Fact &) = default;
    };

    // Where a live agent runs.
    struct Place
    {
        QString badge;
        BoardCardState::PlaceTone tone = BoardCardState::PlaceTone::unknown;
        QString text;

        friend bool operator==(const Place &, const Place &) = default;
    };

    // How far a move has come.
    struct Moving
    {
        // The progress always follows the lines it is given.
        Moving(QString title, std::optional<QString> total, QList<MoveSteps::Line> lines);

        QString title;
        std::optional<QString> total;
        QList<MoveSteps::Line> lines;
        // From 0 to 1.
        std::optional<double> progress;

        friend bool operator==(const Moving &, const Moving &) = default;
    };

    // A boxed notice.
    struct Banner
    {
        QString lead;
        QString text;
        // A part of `text` the panel sets in bold where it occurs.
        std::optional<QString> bold;

        friend bool operator==(const Banner &, const Banner &) = default;
    };

    // One action of the panel, in the order the panel offers it.
    class Action
    {
    public:
        // `deleteAgent` stands for the panel's "Delete", a word the language keeps for itself.
        enum Case {
            start,
            open,
            openChat,
            move,
            showOnBoard,
            end,
            cancelMove,
            browseFiles,
            downloadFiles,
            deleteAgent,
            restart
        };

        Action(Case value) noexcept // NOLINT: a case stands wherever an action is expected
            : m_value(value)
        { }
        // A start action under the given title ("Start", "Restore").
        [[nodiscard]] static Action starting(QString title);

        [[nodiscard]] Case value() const { return m_value; }
        [[nodiscard]] QString title() const;
        [[nodiscard]] bool destructive() const;

        // "Move to cloud" for an agent on a computer, "Move to local" for one in the cloud,
        // "Move" for a place this copy does not know.
        [[nodiscard]] static QString moveTitle(const PlatformPlacement &placement);

        friend bool operator==(const Action &, const Action &) = default;

    private:
        Case m_value;
        QString m_startTitle; // only for `start`
    };

    // The agent's last saved version: when, and why.
    using SavedVersion = MoveSheet::SavedVersion;

    // Why the restart action cannot run now (a sentence), or none.
    std::optional<QString> restartBlockedBy;
    QString name;
    // The icon name of the agent's profile.
    QString icon;
    BoardCardState::Chip chip = BoardCardState::Chip::idle;
    // The short state word.
    QString word;
    // From where to where the agent moves.
    std::optional<QString> moveLine;
    QList<Fact> facts;
    std::optional<Place> place;
    std::optional<Moving> moving;
    std::optional<Banner> banner;
    // A sentence under the facts.
    std::optional<QString> note;
    QList<Action> actions;
    // Why the cancel-move action cannot run now: a platform failure code, or none.
    std::optional<QString> cancelBlockedBy;

    // The banner of a moving agent: a failed move leaves it where it was.
    static const Banner safe;

    // The panel for `agent`. `move` is the move the page follows, when it follows one;
    // `lastSaved` the agent's last saved version, when known. Days and times are written in
    // `zone`, and "today" is the calendar day of `now` there.
    [[nodiscard]] static AgentInspector content(const PlatformAgent &agent,
        const QList<PlatformProfileSummary> &profiles, const QList<PlatformDocument> &documents,
        const BoardsSupport &boards, const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice,
        const QList<FolderGrant> &grants, const std::optional<PlatformMove> &move, CreditsMeter::State credits,
        const std::optional<SavedVersion> &lastSaved, const QDateTime &now, const QTimeZone &zone);

    // The label of a save reason (FilesWords::version) with its first letter lower-cased, to
    // stand inside a sentence; none for a reason without a label of its own.
    [[nodiscard]] static std::optional<QString> reasonWords(const QString &reason);

    friend bool operator==(const AgentInspector &, const AgentInspector &) = default;
};

} // namespace quenby
