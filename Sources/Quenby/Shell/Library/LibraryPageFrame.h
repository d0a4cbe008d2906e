#pragma once

#include "Library/LibraryViews.h"
#include "Library/Marketplace.h"
#include "Presentation/AgentsPage.h"
#include "Shell/Kit/KitBinding.h"
#include "Shell/Library/LibraryState.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QVBoxLayout;

namespace quenby {

class LibraryHeader;
class LibraryPills;
class LibraryTools;

// What the library pages (profiles, teams, connections) build alike: the frame with its
// head, the head's tabs and controls, the "My library" column with its tools and pills, and
// the layers that lie over the page. Each page keeps its own items and questions.
namespace LibraryPageFrame {

// Puts the library frame with `header` on top into `page`; the page's content goes into the
// column returned.
[[nodiscard]] QVBoxLayout *frame(QWidget &page, LibraryHeader *header);

// Replaces the content shown in `body` by `next` (none: nothing), letting the old one go.
void replaceContent(QVBoxLayout &body, QWidget *&content, QWidget *next);

struct Head
{
    QString title;
    LibraryViews::Section section = LibraryViews::Section::profiles;
    // The page's tab; a choice is handed on once the click on the tab is over.
    KitBinding<Marketplace::Tab> tab;
    bool open = false;
    bool empty = false;
    int count = 0;
    // The dot on "My library": one of the page's items needs the person.
    bool needsYou = false;
    // Explore carries the "SOON" tag while the page has no storefront.
    bool exploreSoon = true;
    // The page's add control, made when the head has its place.
    std::function<QWidget *()> add;
};

// Draws the head anew only when what it shows changed (`key`, the page's memory of the head
// last drawn); otherwise only the view switch the head holds (`viewSwitch`) is brought up to
// date. The head writes `viewSwitch` whenever it makes its controls, so both belong to the
// page that owns the header.
void drawHead(QWidget &page, LibraryHeader &header, const Head &head, QString &key, QPointer<QWidget> &viewSwitch);

struct List
{
    LibraryViews::Section section = LibraryViews::Section::profiles;
    QString sortLabel;
    std::function<QString(LibraryViews::Sort)> sortTitle;
    KitBinding<LibraryViews::Sort> sort;
    QString prompt;
    KitBinding<QString> search;
    KitBinding<QVariant> pill;
    // The room between the grids, tables and titles in the items column; none: the layout's own.
    std::optional<int> spacing;
};

struct ListViews
{
    QWidget *mine = nullptr;
    LibraryTools *tools = nullptr;
    LibraryPills *pills = nullptr;
    QVBoxLayout *items = nullptr;
};

// The "My library" column: search and sort menu, pills (empty until the page gives them) and
// the column the page puts its grid or table into.
[[nodiscard]] ListViews list(List list);

// Takes an item's look into `looks`: the one shown before (in `before`) when it says the same,
// so the view made from it is kept; otherwise the new one, and the item is marked in `changed`
// when it was shown before.
template<typename Look>
void takeLook(QHash<QString, std::shared_ptr<Look>> &looks, QSet<QString> &changed,
    const QHash<QString, std::shared_ptr<Look>> &before, const QString &id, Look look)
{
    auto taken = std::make_shared<Look>(std::move(look));
    const std::shared_ptr<Look> earlier = before.value(id);
    if (earlier && *earlier == *taken)
        taken = earlier;
    else if (earlier)
        changed.insert(id);
    looks.insert(id, std::move(taken));
}

// How an item's agents tally shows as its state line.
[[nodiscard]] LibraryState::Tone tone(AgentsPage::Tally::Tone tone);

// A layer over the whole page (a dialog, a scrim, a sheet's host), on top.
void cover(QWidget &page, QWidget *layer);

} // namespace LibraryPageFrame
} // namespace quenby
