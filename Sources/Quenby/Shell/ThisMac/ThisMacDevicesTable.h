#pragma once

#include "Shell/ThisMac/ThisMacDeviceRow.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quenby {

class LibraryTable;

// The account's computers as a table: an optional title over the library table of the
// device head and one row per computer, kept by device id. A new reading touches only the
// rows whose words changed; the table is laid out again only when rows come, go or move.
class ThisMacDevicesTable final : public QWidget
{
    Q_OBJECT

public:
    // A row's menu item was chosen: the row's id and the item.
    using Choose = std::function<void(const QString &id, const RowAction &action)>;

    static constexpr int spacing = 10;

    ThisMacDevicesTable(std::optional<QString> title, Choose choose, QWidget *parent = nullptr);

    // Shows `looks` in their order, one row per distinct id (a repeated id keeps its first).
    void setLooks(const QList<ThisMacDeviceRow::Look> &looks);

    [[nodiscard]] ThisMacDeviceRow *row(const QString &id) const { return m_rows.value(id); }
    [[nodiscard]] const QStringList &order() const { return m_order; }
    [[nodiscard]] LibraryTable *table() const { return m_table; }
    // How many rows were made, and drawn again, since the table was: a reading that changes
    // nothing adds to neither.
    [[nodiscard]] int rowsMade() const { return m_made; }
    [[nodiscard]] int rowsRedrawn() const { return m_redrawn; }

private:
    Choose m_choose;
    QVBoxLayout *m_column = nullptr;
    LibraryTable *m_table = nullptr;
    QHash<QString, ThisMacDeviceRow *> m_rows;
    QStringList m_order;
    int m_made = 0;
    int m_redrawn = 0;
};

} // namespace quenby
