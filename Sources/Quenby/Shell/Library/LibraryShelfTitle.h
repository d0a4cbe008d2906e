#pragma once

#include "Shell/Kit/LibraryLine.h"

namespace quenby {

// The title of a shelf of cards, unchanged, in medium tertiary text with no padding of its
// own; the page places it above the shelf's grid.
class LibraryShelfTitle final : public LibraryLine
{
    Q_OBJECT

public:
    explicit LibraryShelfTitle(const QString &title, QWidget *parent = nullptr);
};

} // namespace quenby
