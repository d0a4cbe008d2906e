#pragma once

#include "Shell/Kit/RowMenuItems.h"

#include <QObject>

class QMenu;
class QWidget;

namespace quenby {

// A row's context menu: a secondary click anywhere on the row opens RowMenuItems of the
// page's actions at the pointer. It lives on the row as a child object; attaching again
// replaces the actions. An empty list opens nothing.
class RowContextMenu final : public QObject
{
    Q_OBJECT

public:
    static RowContextMenu &attach(QWidget &row, const QList<RowAction> &actions, RowMenuItems::Run run);
    // The menu attached to `row`, if any.
    [[nodiscard]] static RowContextMenu *of(const QWidget &row);

    // The menu it opens, built for the present actions when first asked for: rows made by
    // the dozen while a list scrolls build none until one is opened.
    [[nodiscard]] QMenu *menu() const;

private:
    explicit RowContextMenu(QWidget &row);
    void open(const QPoint &at);

    QWidget &m_row;
    QList<RowAction> m_actions;
    RowMenuItems::Run m_run;
    mutable QMenu *m_menu = nullptr;
};

} // namespace quenby
