#pragma once

#include "Library/LibraryViews.h"
#include "Library/Marketplace.h"
#include "Platform/PlatformProfileSummary.h"
#include "Presentation/ProfilesListing.h"
#include "Presentation/RowAction.h"
#include "Shell/Library/LibraryItem.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QVBoxLayout;

namespace quenby {

class ActionTimer;
class AppShell;
class KitDeleteDialog;
class KitRenameDialog;
class LibraryGrid;
class LibraryHeader;
class LibraryPills;
class LibraryRow;
class LibraryTable;
class LibraryTools;
class PlatformModel;
class ProfileItemPage;
class ProfilesModel;

// The window's Profiles page: the library head with its My library and Explore tabs, then the
// account's profiles as table rows or cards, searched, narrowed by runtime and sorted, with
// the bases other profiles build on apart at the end; or the empty page; or, while the shell's
// profiles model has a draft open, that profile's page (ProfileItemPage) in their place. Over
// the page lie its four questions: rename, leave, discard and delete.
//
// What is shown follows the model alone: whatever opens a profile there (the list, another
// page, a shell command) brings up its page, and closing or deleting it brings the list back.
// The list is worked out again when the account changes, and only rows and cards whose words
// changed are made again.
class ProfilesPage final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformModel *platform = nullptr;
        AppShell *shell = nullptr;
        // The text fields' quiet-wait timers; none: the event loop's.
        std::function<std::unique_ptr<ActionTimer>()> timers;
    };

    explicit ProfilesPage(Props props, QWidget *parent = nullptr);
    ~ProfilesPage() override;

    // ---- Settings of the still renders (none in normal use) --------------------------------
    [[nodiscard]] static std::optional<Marketplace::Tab> &renderTab();
    [[nodiscard]] static std::optional<QString> &renderOpen();
    static void resetRenderForTests();

    [[nodiscard]] ProfilesModel &model() const { return *m_model; }

    // ---- The person's choices ---------------------------------------------------------------
    [[nodiscard]] Marketplace::Tab tab() const { return m_tab; }
    void setTab(Marketplace::Tab tab);
    [[nodiscard]] const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    [[nodiscard]] const LibraryViews::ProfilePill &pill() const { return m_pill; }
    void setPill(LibraryViews::ProfilePill pill);
    [[nodiscard]] LibraryViews::Sort sort() const { return m_sort; }
    void setSort(LibraryViews::Sort sort);

    // ---- Dialog flags -------------------------------------------------------------------------
    [[nodiscard]] bool renaming() const { return m_renaming; }
    void setRenaming(bool renaming);
    [[nodiscard]] bool leaving() const { return m_leaving; }
    void setLeaving(bool leaving);
    [[nodiscard]] bool discarding() const { return m_discarding; }
    void setDiscarding(bool discarding);
    [[nodiscard]] bool confirmingDelete() const { return m_confirmingDelete; }
    void setConfirmingDelete(bool confirming);

    // ---- Actions ------------------------------------------------------------------------------
    void newProfile();
    // Leaves the open profile, asking first when edits would be lost.
    void back();
    // A row's menu: every action, or none for other profiles while the open one has edits.
    [[nodiscard]] QList<RowAction> menu(const PlatformProfileSummary &summary) const;
    // Carries out a row-menu action: opens the profile when it is not the open one, then acts.
    // An action whose open failed is dropped.
    [[nodiscard]] QCoro::Task<void> run(RowAction action, QString id);
    // The rename dialog's answer: the name goes into the draft and is saved at once.
    void rename(const QString &name);

    // ---- Computed afresh ----------------------------------------------------------------------
    [[nodiscard]] bool listEmpty() const;
    [[nodiscard]] bool itemOpen() const;
    [[nodiscard]] const QList<LibraryViews::ProfileFacts> &facts() const { return m_facts; }
    [[nodiscard]] ProfilesListing::Split split() const;

    // ---- The parts, for tests ----------------------------------------------------------------
    [[nodiscard]] LibraryHeader *header() const { return m_header; }
    [[nodiscard]] QWidget *content() const { return m_content; }
    [[nodiscard]] ProfileItemPage *item() const { return m_item; }
    [[nodiscard]] LibraryTools *tools() const { return m_tools; }
    [[nodiscard]] LibraryPills *pills() const { return m_pills; }
    [[nodiscard]] LibraryTable *table() const { return m_table; }
    [[nodiscard]] LibraryGrid *grid() const { return m_grid; }
    [[nodiscard]] LibraryGrid *basesGrid() const { return m_basesGrid; }
    [[nodiscard]] LibraryRow *row(const QString &id) const { return m_rows.value(id); }
    [[nodiscard]] KitDeleteDialog *deleteDialog() const;
    [[nodiscard]] KitDeleteDialog *leaveDialog() const;
    [[nodiscard]] KitDeleteDialog *discardDialog() const;
    [[nodiscard]] KitRenameDialog *renameDialog() const;
    // How many cards and rows were made since the page was; a redraw that changes nothing
    // makes none.
    [[nodiscard]] int itemsMade() const { return m_itemsMade; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Kind { none, explore, empty, list, item };
    struct Look;

    void serveNewProfile();
    void crumb();
    void redraw();
    void restate();
    void drawHeader();
    void drawContent();
    void drawList();
    void drawItems();
    void drawOverlays();
    void placeOverlays();
    void setContent(QWidget *content, Kind kind);
    [[nodiscard]] Look lookOf(const PlatformProfileSummary &summary) const;
    // A profile's card or row as the list shows it: its words, menu and the views they hold.
    [[nodiscard]] std::pair<LibraryItem, LibraryItemViews> itemOf(const QString &id);
    [[nodiscard]] QWidget *makeCard(const QString &id);
    [[nodiscard]] LibraryRow *makeRow(const QString &id);

    Props m_props;
    ProfilesModel *m_model = nullptr;
    Marketplace::Tab m_tab = Marketplace::Tab::library;
    QString m_search;
    LibraryViews::ProfilePill m_pill = LibraryViews::ProfilePill::all();
    LibraryViews::Sort m_sort = LibraryViews::defaultSort(LibraryViews::Section::profiles);
    bool m_renaming = false;
    bool m_leaving = false;
    bool m_discarding = false;
    bool m_confirmingDelete = false;

    // The account as last read: the index and facts are made again only when it changed.
    std::unique_ptr<ProfilesListing::Index> m_index;
    QList<LibraryViews::ProfileFacts> m_facts;
    bool m_stale = true;

    LibraryHeader *m_header = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
    Kind m_kind = Kind::none;
    quint64 m_itemFor = 0;
    ProfileItemPage *m_item = nullptr;
    LibraryTools *m_tools = nullptr;
    LibraryPills *m_pills = nullptr;
    QVBoxLayout *m_items = nullptr;
    LibraryTable *m_table = nullptr;
    LibraryGrid *m_grid = nullptr;
    QWidget *m_basesShelf = nullptr;
    LibraryGrid *m_basesGrid = nullptr;
    QWidget *m_basesGroup = nullptr;
    QStringList m_tableOrder;
    QHash<QString, LibraryRow *> m_rows;
    QHash<QString, std::shared_ptr<Look>> m_looks;
    QList<LibraryViews::Pill<LibraryViews::ProfilePill>> m_pillsShown;
    QString m_headerKey;
    QString m_crumbKey;
    int m_itemsMade = 0;
    QPointer<QWidget> m_switch;

    QPointer<QWidget> m_renameDialog;
    QPointer<QWidget> m_leaveDialog;
    QPointer<QWidget> m_discardDialog;
    QPointer<QWidget> m_deleteDialog;
};

} // namespace quenby
