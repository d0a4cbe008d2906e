#pragma once

#include "Board/BoardCardChip.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace quenby {

// The gallery's surfaces section: panels, the side panel, place texts, the sheet header, the
// save bar, cards, a popover of menu rows, a scrolling menu list, the fit-or-scroll box, a
// dialog, a sheet over its scrim and a table, with hover, selection and dimming forced.
class KitGallerySurfaces final : public QWidget
{
    Q_OBJECT

public:
    // One row of the sample table, identified by `id`.
    struct Row
    {
        QString id;
        QString name;
        BoardCardChip chip = BoardCardChip::idle;
        QString word; // the chip's word
        QString place; // where the agent is

        friend bool operator==(const Row &, const Row &) = default;
    };

    explicit KitGallerySurfaces(QList<Row> rows, QWidget *parent = nullptr);

    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }

    // The three sample rows the gallery shows, in order.
    [[nodiscard]] static QList<Row> standardRows();

private:
    QList<Row> m_rows;
};

} // namespace quenby
