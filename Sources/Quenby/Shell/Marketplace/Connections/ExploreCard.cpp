/*
 * Turns a catalog entry into one of two storefront card widgets. Both builders take the same path:
 * exploreCardItem supplies the texts and the click, the tile, publisher line, state and action are
 * gathered in a LibraryItemViews, and exploreCardFinish wraps the lot in a LibraryCard. They
 * differ in the state view, the chip, the tile's own flag and the condition for a Get pill.
 * Nothing is kept between calls, so a change in the entry or in ownership shows only on a card
 * built afterwards.
 */
#include "Shell/Marketplace/Connections/ExploreCard.h"

#include "Library/LibraryViews.h"
#include "Library/Marketplace.h"
#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogServer.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryItem.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Marketplace/Kit/FittingStats.h"
#include "Shell/Marketplace/Kit/GetPill.h"
#include "Shell/Marketplace/Kit/MarketTile.h"
#include "Shell/Marketplace/Kit/PublisherLine.h"

namespace quenby {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qreal exploreCardTileSize = 32;
constexpr qreal exploreCardPublisherSize = 10.5;

// Takes `open` by value and moves it into the item; the builders pass a copy because the Get pill
// needs the same callback again.
LibraryItem exploreCardItem(const McpCatalogEntry &entry, std::function<void()> open)
{
    LibraryItem item;
    item.title = entry.displayTitle();
    item.description = entry.description.value_or(QString());
    item.open = std::move(open);
    return item;
}

MarketTile *exploreCardTile(const McpCatalogEntry &entry, bool own)
{
    return new MarketTile({ .name = entry.displayTitle(),
        .key = entry.name,
        .size = exploreCardTileSize,
        .skill = false,
        .own = own,
        .icon = entry.name });
}

PublisherLine *exploreCardPublisher(const McpCatalogEntry &entry)
{
    return new PublisherLine({ .text = Marketplace::publisher(entry.name),
        .verified = Marketplace::verified(entry),
        .size = exploreCardPublisherSize });
}

// onOpen stays null because the item already carries the click. The identifier ends in the catalog
// name, the same key the card rows use.
QWidget *exploreCardFinish(LibraryItem item, LibraryItemViews views, const McpCatalogEntry &entry)
{
    auto *card = new LibraryCard({ .item = std::move(item), .onOpen = nullptr }, views);
    KitIdentity::setIdentifier(*card, u"explore-card-"_s + entry.name);
    return card;
}

} // namespace

QList<CardStats::Fact> ExploreCard::stats(const McpCatalogEntry &entry)
{
    QList<CardStats::Fact> parts;
    // Yields two facts at most: a remote server that needs a key gives the globe with its runs
    // text, then "Key".
    if (const std::optional<Marketplace::Runs> runs = Marketplace::runs(entry)) {
        const bool remote = *runs == Marketplace::Runs::remote;
        parts.append(
            { .glyph = remote ? KitGlyph::globe : KitGlyph::mac, .text = Marketplace::raw(*runs), .warn = false });
    }
    // The optional is kept beside the switched value because value_or folds a missing need into
    // `none`; the `none` case then checks `need` to tell "no sign-in" from "cannot be told".
    switch (const std::optional<Marketplace::SignIn> need = Marketplace::signIn(entry, std::nullopt);
            need.value_or(Marketplace::SignIn::none)) {
    case Marketplace::SignIn::none:
        if (need) {
            parts.append({ .glyph = std::nullopt, .text = u"No sign-in"_s, .warn = false });
            return parts;
        }
        break;
    case Marketplace::SignIn::signIn:
        parts.append({ .glyph = std::nullopt, .text = u"Sign in"_s, .warn = false });
        return parts;
    case Marketplace::SignIn::key:
        parts.append({ .glyph = std::nullopt, .text = u"Key"_s, .warn = false });
        return parts;
    }
    // The need cannot be told: the server has no way to run on agents' machines.
    if (!parts.isEmpty())
        return parts;
    // Reached only with neither a runs fact nor a known need; without a can't-add line the list
    // stays empty.
    if (const std::optional<QString> line = entry.cantAddLine())
        parts.append({ .glyph = std::nullopt, .text = *line, .warn = true });
    return parts;
}

QString ExploreCard::signInChip(const McpCatalogEntry &entry)
{
    // A missing need and an explicit `none` both end at the last return.
    switch (Marketplace::signIn(entry, std::nullopt).value_or(Marketplace::SignIn::none)) {
    case Marketplace::SignIn::key:
        return u"Needs one key"_s;
    case Marketplace::SignIn::signIn:
        return u"Signs in with "_s + entry.displayTitle() + u", no key"_s;
    case Marketplace::SignIn::none:
        break;
    }
    return u"Nothing to set up"_s;
}

QWidget *ExploreCard::recommended(const McpCatalogEntry &entry, bool owned, std::function<void()> open)
{
    LibraryItem item = exploreCardItem(entry, open);
    item.chips = LibraryViews::chips({ signInChip(entry) }, 1);
    LibraryItemViews views;
    views.tile = exploreCardTile(entry, false);
    views.meta = exploreCardPublisher(entry);
    views.state = new LibraryState(u"Recommended"_s, LibraryState::Tone::accent);
    // `owned` only changes how the pill reads; its action is the same `open` as the card's click.
    views.action
        = new GetPill({ .added = owned, .addedWords = u"In your library"_s, .working = false, .action = open });
    return exploreCardFinish(std::move(item), views, entry);
}

QWidget *ExploreCard::card(const McpCatalogEntry &entry, bool owned, std::function<void()> open)
{
    LibraryItem item = exploreCardItem(entry, open);
    LibraryItemViews views;
    views.tile = exploreCardTile(entry, !entry.addable());
    views.meta = exploreCardPublisher(entry);
    views.state = new FittingStats({ .parts = stats(entry) });
    // An entry that cannot be added gets no pill, yet its card still carries `open` and leads to
    // the server's page.
    if (entry.addable())
        views.action = new GetPill({ .added = owned, .addedWords = u"Added"_s, .working = false, .action = open });
    return exploreCardFinish(std::move(item), views, entry);
}

} // namespace quenby
