#pragma once

#include "Shell/Kit/LibraryLine.h"

namespace quenby {

// The secondary line under an item's title (counts, lead, place, publisher): small tertiary
// text on one line, cut where `truncation` says when the card or row gives it less room.
class LibraryMeta final : public LibraryLine
{
    Q_OBJECT

public:
    explicit LibraryMeta(const QString &text, Qt::TextElideMode truncation = Qt::ElideRight, QWidget *parent = nullptr);

    // The line's font, for measuring a line before (or without) making one.
    [[nodiscard]] static QFont lineFont();
};

} // namespace quenby
