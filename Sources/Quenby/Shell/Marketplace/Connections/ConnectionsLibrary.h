#pragma once

#include "Library/LibraryViews.h"
#include "Library/Marketplace.h"
#include "Library/McpCatalogEntry.h"
#include "Library/PlatformMcp.h"
#include "Presentation/RowAction.h"
#include "Shell/Kit/KeyedTask.h"
#include "Shell/Marketplace/Kit/MarketLibraryPage.h"
#include "Shell/Marketplace/Store/CatalogSource.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class KitDialog;
class PlatformModel;

// The Connections page's "My library" tab: the person's own connections as table rows or
// cards, searched, narrowed by the four filter pills and sorted, the registry's first and
// then the "Your own" group ending in the add-your-own row; or the empty page. Each shows its
// state, the profiles that use it and the one action it needs now (reconnect, paste a key or
// update). While shown it looks up, one registry name at a time, the catalog's current entry
// of every registry connection, which is how it learns of newer versions.
//
// Rows and cards are kept by connection id and made again only when their words changed.
// Update, reconnect and removal run as tasks that outlive a redraw; they write `working` and
// `failure` when they end, and nothing when the view is gone by then.
class ConnectionsLibrary final : public MarketLibraryPage
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformModel *platform = nullptr;
        // Where newer catalog versions are read (normally the store-wrapped platform's).
        CatalogSource source;
        LibraryViews::Layout layout = LibraryViews::Layout::cards;
        std::function<void(const QString &id)> open;
        std::function<void()> explore;
        std::function<void()> add;
    };

    // What one draw works out: the two groups in order, the pill counts (by filter) and
    // whether the own group shows.
    struct Listing
    {
        QList<PlatformMcp> registry;
        QList<PlatformMcp> own;
        std::array<int, 4> counts {};
        bool ownGroup = false;
    };

    explicit ConnectionsLibrary(Props props, QWidget *parent = nullptr);
    ~ConnectionsLibrary() override;

    // The row menu of a connection, in display order.
    [[nodiscard]] static QList<RowAction> menu(
        const PlatformMcp &mcp, bool newer, const Marketplace::ConnectionState &state);

    // ---- The person's choices -------------------------------------------------------------
    [[nodiscard]] Marketplace::ConnectionFilter filter() const { return m_filter; }
    void setFilter(Marketplace::ConnectionFilter filter);

    // ---- View state -----------------------------------------------------------------------
    [[nodiscard]] const QHash<QString, McpCatalogEntry> &latest() const { return m_latest; }
    [[nodiscard]] const std::optional<PlatformMcp> &removing() const { return m_removing; }

    // ---- Computed afresh ------------------------------------------------------------------
    [[nodiscard]] bool matches(const PlatformMcp &mcp) const;
    [[nodiscard]] std::optional<QString> update(const PlatformMcp &mcp) const;
    [[nodiscard]] int count(Marketplace::ConnectionFilter filter) const;
    [[nodiscard]] Listing listing() const;

    // ---- Operations -----------------------------------------------------------------------
    // A row-menu choice: open, "Used by…", update, reconnect or remove (asks first).
    void run(const RowAction &action, const PlatformMcp &mcp);
    // The version look-up; stops quietly once `stop` is asked.
    [[nodiscard]] QCoro::Task<void> loadLatest(std::stop_token stop = {});
    [[nodiscard]] QCoro::Task<void> runUpdate(PlatformMcp mcp);
    [[nodiscard]] QCoro::Task<void> reconnect(PlatformMcp mcp);
    void cancelRemove() override;
    void confirmRemove() override;

    // ---- The parts, for tests -------------------------------------------------------------
    // The fix button of a connection's row or card, null without one.
    [[nodiscard]] QWidget *fixButton(const QString &id) const;
    [[nodiscard]] KitDialog *hostMoveDialog() const;
    // How many rows and cards were made since the view was; a redraw that changes nothing
    // makes none.
    [[nodiscard]] int itemsMade() const { return m_itemsMade; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void forgetItems() override;

private:
    struct Look;

    void redraw() override;
    void drawList();
    void drawItems(const Listing &listing);
    void drawOverlays();
    void placeOverlays();
    [[nodiscard]] Look lookOf(const PlatformMcp &mcp) const;
    [[nodiscard]] const PlatformMcp *connection(const QString &id) const;
    // The names of the profiles that use each connection, worked out again once the
    // profiles changed.
    [[nodiscard]] const QHash<QString, QStringList> &usedBy() const;
    [[nodiscard]] QWidget *makeView(const QString &id, bool card);
    [[nodiscard]] QWidget *makeFix(const QString &id, const Look &look);
    [[nodiscard]] QWidget *makeMeta(const Look &look) const;
    void startUpdate(const PlatformMcp &mcp);
    void startReconnect(const PlatformMcp &mcp);
    // Asks whether the update may send the connection's headers or sign-in to another host.
    [[nodiscard]] QCoro::Task<bool> askHostMove(Marketplace::HostMove move, QString title);
    void answerHostMove(bool agreed);

    Props m_props;
    Marketplace::ConnectionFilter m_filter = Marketplace::ConnectionFilter::all;
    QHash<QString, McpCatalogEntry> m_latest;
    std::optional<PlatformMcp> m_removing;
    mutable std::optional<QHash<QString, QStringList>> m_usedBy;

    KeyedTask m_lookup;
    QHash<QString, std::shared_ptr<Look>> m_looks;
    QHash<QString, QPointer<QWidget>> m_fixes;
    int m_itemsMade = 0;
    bool m_drawing = false;

    QPointer<QWidget> m_hostMoveHolder;
    QPointer<QWidget> m_hostMoveDialog;
    std::shared_ptr<std::function<void(bool)>> m_hostMoveAnswer;
};

} // namespace quenby
