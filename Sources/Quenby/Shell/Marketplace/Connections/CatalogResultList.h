#pragma once

#include "Library/McpCatalogEntry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <limits>
#include <optional>

namespace quenby {

class CatalogResultRow;

// The catalog sheet's results: one CatalogResultRow per server, 2 points apart, top to bottom,
// as tall as its rows. Rows are kept by server name, so what changes touches only its rows:
// a page appended builds and places only the new rows, a row whose entry or tag changed is
// redrawn alone, and moving the pick redraws the row it leaves and the row it reaches.
// A row's tag comes from `tag`, asked again for a row when its entry changes or `retag`
// names it; pressing a row runs `press` with its name.
class CatalogResultList final : public QWidget
{
    Q_OBJECT

public:
    using Tag = std::function<QString(const McpCatalogEntry &)>;
    using Press = std::function<void(const QString &name)>;

    static constexpr int spacing = 2;

    CatalogResultList(Tag tag, Press press, QWidget *parent = nullptr);
    ~CatalogResultList() override;

    // The results in order, by name; a repeated name is shown once. The same list again (one
    // that shares its entries with the last one) costs nothing.
    void setEntries(const QList<McpCatalogEntry> &entries);
    // Every row's tag asked again, for when what the tags read changed.
    void retagAll();
    // The named rows' tags asked again.
    void retag(const QStringList &names);
    // The row shown as selected; none for no row.
    void setSelected(const std::optional<QString> &name);
    [[nodiscard]] const std::optional<QString> &selected() const { return m_selected; }

    // The rows in order.
    [[nodiscard]] const QList<CatalogResultRow *> &rows() const { return m_order; }
    [[nodiscard]] CatalogResultRow *row(const QString &name) const { return m_rows.value(name); }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr qsizetype settled = std::numeric_limits<qsizetype>::max();

    [[nodiscard]] CatalogResultRow *make(const McpCatalogEntry &entry);
    void drop(CatalogResultRow *row);
    // Rows from `index` on are placed again at the next placing.
    void unsettle(qsizetype index);
    // Places the rows from the first unsettled one on; true when the height changed.
    bool place();
    [[nodiscard]] int heightOf(qsizetype index) const;

    Tag m_tag;
    Press m_press;
    QList<McpCatalogEntry> m_entries;
    QList<CatalogResultRow *> m_order;
    QHash<QString, CatalogResultRow *> m_rows;
    QHash<const QObject *, qsizetype> m_index;
    // Each row's height and top while it is settled.
    mutable QList<std::optional<int>> m_heights;
    QList<int> m_tops;
    qsizetype m_unsettled = 0;
    int m_height = 0;
    std::optional<QString> m_selected;
};

} // namespace quenby
