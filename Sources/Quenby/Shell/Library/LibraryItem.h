#pragma once

#include "Library/LibraryViews.h"
#include "Presentation/RowAction.h"
#include "Shell/Kit/RowMenuItems.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quenby {

class LibraryLine;

// One library item as a page describes it, so the same description shows as a card or as a
// row by the layout the person chose. Choices go back through `open` and `runMenu`.
struct LibraryItem
{
    QString title;
    // The title is an identifier, set in the code font.
    bool mono = false;
    std::optional<QString> titleTag;
    // Drawn by a card (two lines at most); a row takes it and draws nothing of it.
    QString description;
    LibraryViews::Chips chips;
    QList<RowAction> menu;
    RowMenuItems::Run runMenu;
    bool attention = false;
    bool selected = false;
    std::function<void()> open;
};

// The caller's own views in an item's slots; the card or row takes them over. Any may be
// absent.
struct LibraryItemViews
{
    QWidget *tile = nullptr;
    QWidget *meta = nullptr;
    QWidget *state = nullptr;
    QWidget *action = nullptr;
};

namespace LibraryItemParts {

inline constexpr int tileSize = 32;
inline constexpr int attentionWidth = 3;

// The title in its font (code font 12.5 when `mono`, else 13.5, semibold), cut at its end,
// followed 6 points on by the tag pill when there is one.
[[nodiscard]] QWidget *titleLine(const LibraryItem &item, LibraryLine *&title);
// Gives a title line made by `titleLine` the words, font and tag of `item`, in place.
void retitle(QWidget &line, LibraryLine &title, const LibraryItem &item);
// `tile` in a 32-point square, centred; an empty square without one.
[[nodiscard]] QWidget *tileFrame(QWidget *tile);
// "Actions for " and the title: the ••• button's tooltip and spoken name.
[[nodiscard]] QString menuLabel(const QString &title);
// Makes `item` one element for assistive technology: a button named by its accessible name,
// selected while `selected` says so.
void markAccessible(QWidget &item, std::function<bool()> selected);

} // namespace LibraryItemParts
} // namespace quenby
