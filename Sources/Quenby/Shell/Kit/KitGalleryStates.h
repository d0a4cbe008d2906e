#pragma once

#include "Board/BoardCardChip.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace quenby {

// The gallery's states section: the state chip of every agent state with its word, the dots
// alone, tone dots and counts, every badge tone, the runtime tags, sidebar rows in their
// states and a tooltip.
class KitGalleryStates final : public QWidget
{
    Q_OBJECT

public:
    struct Chip
    {
        BoardCardChip chip;
        QString word;
    };

    explicit KitGalleryStates(QList<Chip> chips, QWidget *parent = nullptr);

    [[nodiscard]] const QList<Chip> &chips() const { return m_chips; }

    // Every chip case in case order, each with its word.
    [[nodiscard]] static QList<Chip> standardChips();

private:
    QList<Chip> m_chips;
};

} // namespace quenby
