#pragma once

#include "Board/AddTeam.h"
#include "Board/PlatformBoard.h"
#include "Board/PlatformTeam.h"
#include "Board/TeamRun.h"
#include "Board/TeamsListing.h"
#include "Library/LibraryViews.h"
#include "Library/Marketplace.h"
#include "Placement/NewAgentLocation.h"
#include "Shell/Library/LibraryItem.h"
#include "Shell/Teams/TeamsModel.h"

#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QTimeZone>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QVBoxLayout;

namespace quenby {

class AppShell;
class BoardsModel;
class Clock;
class KitDeleteDialog;
class KitRenameDialog;
class LibraryGrid;
class LibraryHeader;
class LibraryPills;
class LibraryRow;
class LibraryTable;
class LibraryTools;
class PlatformModel;
class TeamDetail;

// The window's page of saved teams: the library head with its My library and Explore tabs,
// then the teams as cards or table rows, searched, narrowed to running teams and sorted, or
// the empty page; an opened team shows its detail (TeamDetail) in their place. Over the page
// lie the dialogs and sheets that act on the open team and its running copies, each shown
// while the editor model's field for it is set.
//
// The page owns its editor model for its life and changes teams only through it. The list
// is worked out again whenever the teams, the agents or the boards change, and only cards
// and rows whose words changed are made again. The sheets of other areas (starting a team on
// a board, adding and removing members of a running team) and the team canvas come in
// through `Hooks`; without them the page shows nothing in their place.
class TeamsPage final : public QWidget
{
    Q_OBJECT

public:
    // What the add-team sheet answers: the board the team was started on, its new agents and the
    // run made.
    using Started = AddTeam::Started;
    using AddTeamDone = std::function<void(std::optional<QString> board, std::optional<Started> started)>;
    struct AddTeamInputs
    {
        PlatformModel *platform = nullptr;
        BoardsModel *boards = nullptr;
        PlatformTeam team;
        // This computer's device, when it is one of the account's.
        std::optional<QString> mac;
        QList<NewAgentLocation::FolderOption> folders;
        AddTeamDone done;
    };
    // The failure and the partial-success sentences of a member sheet.
    using MembersDone = std::function<void(std::optional<QString> failure, std::optional<QString> partly)>;

    struct Hooks
    {
        std::function<QWidget *(
            TeamsModel &model, PlatformModel &platform, std::function<void(const QString &profile)> openProfile)>
            board;
        std::function<QWidget *(AddTeamInputs inputs)> addTeam;
        std::function<QWidget *(
            PlatformModel &platform, const TeamRun &run, const PlatformTeam &team, MembersDone done)>
            addMembers;
        std::function<QWidget *(PlatformModel &platform, const TeamRun &run, const QString &team, MembersDone done)>
            removeMembers;
    };

    struct Props
    {
        PlatformModel *platform = nullptr;
        AppShell *shell = nullptr;
        // The team to open at first; none takes the shell's opening request, then the render's.
        std::optional<QString> selected;
        // Empty members take the platform model's.
        TeamsModel::Services services;
        Hooks hooks;
        // Null means the system clock.
        std::shared_ptr<Clock> clock;
        QLocale locale = QLocale::system();
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    static constexpr QMargins listMargins { 32, 18, 32, 40 };
    // The add-team sheet's distance from the page's top.
    static constexpr int sheetTop = 40;
    // The members sheet keeps this far from the page's top and bottom edges.
    static constexpr int membersInset = 16;
    // Where a row's drawn menu lies from its top-left corner.
    static constexpr QPoint drawnMenuOffset { 6, 54 };

    explicit TeamsPage(Props props, QWidget *parent = nullptr);
    ~TeamsPage() override;

    // ---- Settings of the still renders (none in normal use) --------------------------------
    [[nodiscard]] static std::optional<Marketplace::Tab> &renderTab();
    [[nodiscard]] static std::optional<QString> &renderSelected();
    [[nodiscard]] static std::optional<QString> &renderRowMenu();
    static void resetRenderForTests();

    // The board notice after a team was started: who edits the shared folder.
    [[nodiscard]] static std::optional<QString> folderNotice(const TeamRun &run, const PlatformModel &platform);

    [[nodiscard]] TeamsModel &model() const { return *m_model; }

    // ---- The person's choices ---------------------------------------------------------------
    [[nodiscard]] Marketplace::Tab tab() const { return m_tab; }
    void setTab(Marketplace::Tab tab);
    [[nodiscard]] const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    [[nodiscard]] LibraryViews::TeamPill pill() const { return m_pill; }
    void setPill(LibraryViews::TeamPill pill);
    [[nodiscard]] LibraryViews::Sort sort() const { return m_sort; }
    void setSort(LibraryViews::Sort sort);

    // ---- Computed afresh ---------------------------------------------------------------------
    [[nodiscard]] bool listEmpty() const;
    [[nodiscard]] bool teamOpen() const;
    // The teams shown, in order.
    [[nodiscard]] QList<PlatformTeam> shown() const;
    [[nodiscard]] const QHash<QString, TeamsListing::Facts> &facts() const { return m_facts; }
    // The words of the delete dialog for the open team.
    [[nodiscard]] DeleteWords deleteWords() const;

    // A row or card menu's choice: selects the team, then acts.
    void act(const QString &team, const RowAction &action);
    // The add-team sheet finished.
    void addTeamDone(std::optional<QString> board, std::optional<Started> started);

    // ---- The parts, for tests ----------------------------------------------------------------
    [[nodiscard]] LibraryHeader *header() const { return m_header; }
    [[nodiscard]] QWidget *content() const { return m_content; }
    [[nodiscard]] TeamDetail *detail() const { return m_detail; }
    [[nodiscard]] LibraryTools *tools() const { return m_tools; }
    [[nodiscard]] LibraryPills *pills() const { return m_pills; }
    [[nodiscard]] LibraryGrid *grid() const { return m_grid; }
    [[nodiscard]] LibraryTable *table() const { return m_table; }
    [[nodiscard]] KitDeleteDialog *deleteDialog() const;
    [[nodiscard]] KitRenameDialog *renameDialog() const;
    [[nodiscard]] KitDeleteDialog *endDialog() const;
    // The add-team sheet while it is shown; null otherwise.
    [[nodiscard]] QWidget *addTeamSheet() const;
    [[nodiscard]] QWidget *addMembersSheet() const { return m_addMembers; }
    [[nodiscard]] QWidget *removeMembersDialog() const { return m_removeMembers; }
    // How many cards and rows were made since the page was; a redraw that changes nothing
    // makes none.
    [[nodiscard]] int itemsMade() const { return m_itemsMade; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Kind { none, explore, empty, list, detail };
    struct Look;
    // Cards and rows of teams the search or the pill hides, kept with the words they show so
    // a team that comes back is not made again; they lie hidden in `m_stash`.
    struct Spare
    {
        QWidget *item = nullptr;
        std::shared_ptr<Look> look;
    };

    void applyOpening();
    void serveNewTeam();
    void crumb();
    void redraw();
    void drawHeader();
    void drawContent();
    void drawList();
    void drawItems(const QList<PlatformTeam> &teams);
    void drawOverlays();
    void placeOverlays();
    [[nodiscard]] Look lookOf(const PlatformTeam &team) const;
    // A team's card or row as the list shows it: its words, menu and the views they hold.
    [[nodiscard]] std::pair<LibraryItem, LibraryItemViews> itemOf(const QString &id);
    [[nodiscard]] QWidget *makeCard(const QString &id);
    [[nodiscard]] LibraryRow *makeRow(const QString &id);
    // Puts a card or row a filter hides aside, or takes a kept one back when its words are
    // still the team's; null when there is none to take.
    void putAside(QHash<QString, Spare> &spares, const QString &id, QWidget *item, std::shared_ptr<Look> look);
    [[nodiscard]] QWidget *takeBack(QHash<QString, Spare> &spares, const QString &id);
    [[nodiscard]] QString boardName(const QString &board, const QString &fallback) const;
    void setContent(QWidget *content, Kind kind);

    Props m_props;
    TeamsModel *m_model = nullptr;
    BoardsModel *m_boards = nullptr;
    Marketplace::Tab m_tab = Marketplace::Tab::library;
    QString m_search;
    LibraryViews::TeamPill m_pill = LibraryViews::TeamPill::all;
    LibraryViews::Sort m_sort = LibraryViews::defaultSort(LibraryViews::Section::teams);
    QHash<QString, TeamsListing::Facts> m_facts;
    bool m_factsStale = true;

    LibraryHeader *m_header = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
    Kind m_kind = Kind::none;
    QString m_detailFor;
    std::optional<bool> m_detailCreating;
    TeamDetail *m_detail = nullptr;
    LibraryTools *m_tools = nullptr;
    LibraryPills *m_pills = nullptr;
    QVBoxLayout *m_items = nullptr;
    LibraryGrid *m_grid = nullptr;
    LibraryTable *m_table = nullptr;
    QStringList m_tableOrder;
    QHash<QString, LibraryRow *> m_rows;
    QHash<QString, std::shared_ptr<Look>> m_looks;
    QHash<QString, Spare> m_spareCards;
    QHash<QString, Spare> m_spareRows;
    QWidget *m_stash = nullptr;
    QList<int> m_pillCounts;
    QString m_headerKey;
    int m_itemsMade = 0;
    QPointer<QWidget> m_drawnMenu;
    QPointer<QWidget> m_switch;

    QPointer<QWidget> m_deleteDialog;
    QPointer<QWidget> m_renameDialog;
    QPointer<QWidget> m_endDialog;
    QPointer<QWidget> m_addTeamHost;
    QPointer<QWidget> m_addMembers;
    QPointer<QWidget> m_removeMembers;
    QPointer<QWidget> m_membersScrim;
};

} // namespace quenby
