#pragma once

#include "Board/AddTeam.h"
#include "Board/PlatformTeam.h"
#include "Placement/NewAgentLocation.h"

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

class BoardsModel;
class KitFieldGroup;
class KitMenuField;
class KitSegmented;
class PlatformModel;
class TeamSheetFrame;
class ThisMacModel;
struct TeamFailure;

// The sheet that starts a saved team on a board: one new agent per member, each named so it
// does not clash with the live agents there, each in the cloud or on this computer, with an
// optional shared folder for the agents on this computer. The start button sends one request
// through the platform model, which answers the board record and the new run.
//
// A start is keyed by team and board in TeamStarts, outside the sheet: a sheet closed while
// its start runs and opened again shows "Starting…" and cannot send a second request, which
// would make every agent twice.
//
// The sheet never closes itself: `done` gets (none, none) on Close and Cancel and (the board,
// what the platform answered) after a start; a start outlives the sheet, so a host may be told
// twice. The host puts the answered board's lines and runs in place; the sheet changes no
// model.
class AddTeamSheet final : public QWidget
{
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<QString> board, std::optional<AddTeam::Started> started)>;

    struct Props
    {
        QPointer<PlatformModel> platform;
        QPointer<BoardsModel> boards;
        PlatformTeam team;
        // The board the agents go to; none offers a board picker.
        std::optional<QString> fixedBoard;
        // This computer's device id; none when it cannot run agents for the account.
        std::optional<QString> mac;
        QList<NewAgentLocation::FolderOption> folders;
        Done done;
    };

    struct State
    {
        QString board;
        QList<AddTeam::Row> rows;
        std::optional<QString> failure;
        // Only ever a folder grant.
        std::optional<NewAgentLocation::FolderOption> folder;
    };

    static constexpr int width = 720;
    static constexpr int rowHeight = 46;
    static constexpr int nameWidth = 240;

    // The folders the sheet offers the agents on this computer: its grants in place, then the
    // copy; none when this computer is not one of the account's devices.
    [[nodiscard]] static QList<NewAgentLocation::FolderOption> foldersHere(
        const ThisMacModel &thisMac, const PlatformModel &platform, const QString &home);

    explicit AddTeamSheet(Props props, QWidget *parent = nullptr);
    ~AddTeamSheet() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] const State &state() const { return m_state; }
    // A start of this team on the chosen board is under way, from this sheet or an earlier one.
    [[nodiscard]] bool starting() const;
    [[nodiscard]] bool canStart() const;

    // The person's choices, as the controls make them.
    void chooseBoard(const QString &board);
    void setRowName(qsizetype row, const QString &name);
    void setRowPlacement(qsizetype row, AddTeam::Placement placement);
    void setAllPlacements(AddTeam::Placement placement);
    // None is the copy the computer keeps; a copy option counts as none.
    void chooseFolder(std::optional<NewAgentLocation::FolderOption> folder);

    // The folder menu's items: the copy first, then each grant.
    [[nodiscard]] QStringList folderMenuTitles() const;
    // The shown folder's title.
    [[nodiscard]] QString folderTitle() const;
    // The sentence under the rows, or empty.
    [[nodiscard]] QString collisionHint() const;
    // The sentence naming the agent that writes the shared folder, or empty.
    [[nodiscard]] QString writerWords() const;

    [[nodiscard]] TeamSheetFrame *frame() const { return m_frame; }
    [[nodiscard]] KitMenuField *boardPicker() const { return m_boardPicker; }
    [[nodiscard]] KitSegmented *allRunOn() const { return m_allRunOn; }
    [[nodiscard]] KitSegmented *rowPlacement(qsizetype row) const;
    [[nodiscard]] QWidget *folderField() const;

private:
    class NodeRow;
    class FolderButton;

    [[nodiscard]] QSet<QString> boardNames(const QString &board) const;
    [[nodiscard]] QString runtimeName(const QString &profile) const;
    [[nodiscard]] QString profileName(const QString &profile) const;
    [[nodiscard]] QString boardDisplayName() const;
    [[nodiscard]] QString startKey() const;
    void rebuildRows();
    void refresh();
    void start();
    void answered(const QString &board, const std::variant<AddTeam::Started, TeamFailure> &answer);

    Props m_props;
    State m_state;
    TeamSheetFrame *m_frame = nullptr;
    KitMenuField *m_boardPicker = nullptr;
    KitSegmented *m_allRunOn = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QList<NodeRow *> m_rows;
    QLabel *m_collision = nullptr;
    KitFieldGroup *m_folderGroup = nullptr;
    FolderButton *m_folderButton = nullptr;
    QLabel *m_writer = nullptr;
};

} // namespace quenby
