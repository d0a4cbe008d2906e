/*
 * Lays out one place for the recommended servers and one for each connection category, all created
 * in the constructor and afterwards only filled, shown or hidden by setProps. A place pairs a
 * header and a card row with a map of entries by name: fill writes the map, then hands the names
 * to the row, whose builder reads the entries back from the map. Clicks go out through the
 * callbacks in m_props, looked up when they fire. Whether all recommended cards are shown is the
 * caller's state, not this widget's.
 */
#include "Shell/Marketplace/Connections/ExploreShelves.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Library/CardRow.h"
#include "Shell/Library/CardRow.h"
#include "Shell/Marketplace/Connections/ExploreCard.h"
#include "Shell/Marketplace/Kit/ShelfHeader.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quenby {

using namespace Qt::Literals::StringLiterals;

namespace {

// The names carry the order of the cards, which the hash of entries does not keep.
QStringList exploreShelfNames(const QList<McpCatalogEntry> &entries)
{
    QStringList names;
    names.reserve(entries.size());
    for (const McpCatalogEntry &entry : entries)
        names.append(entry.name);
    return names;
}

} // namespace

ExploreShelves::ExploreShelves(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sectionSpacing);

    // Recommended cards open without a category, while a shelf's cards pass on the title of their
    // shelf.
    m_recommended = makePlace(u"explore-recommended"_s, fewRecommended, [this](const McpCatalogEntry &entry) {
        const bool owned = m_props.owned && m_props.owned(entry);
        return ExploreCard::recommended(entry, owned, [this, entry] {
            if (m_props.open)
                m_props.open(entry, std::nullopt);
        });
    });
    column->addWidget(m_recommended.box);

    // Every category gets its place here, even if it never has entries, so the order on the page
    // is fixed and setProps can count on finding each one.
    for (const Category category : Marketplace::allConnectionCategories) {
        const QString title = Marketplace::raw(category);
        Place place = makePlace(u"explore-shelf-"_s + Marketplace::serverID(category), shelfCards,
            [this, title](const McpCatalogEntry &entry) {
                const bool owned = m_props.owned && m_props.owned(entry);
                return ExploreCard::card(entry, owned, [this, entry, title] {
                    if (m_props.open)
                        m_props.open(entry, title);
                });
            });
        // Title, link and action are set once; later updates change only the count.
        place.header->setProps({ .title = title,
            .count = std::nullopt,
            .line = std::nullopt,
            .link = u"See all"_s,
            .action = [this, category] {
                if (m_props.seeAll)
                    m_props.seeAll(category);
            } });
        column->addWidget(place.box);
        // The map stores a copy of the place, but its widget pointers and shared entries still
        // refer to the same objects.
        m_sections.insert(int(category), place);
    }

    m_reading = KitText::label(u"Reading the registry…"_s, WorkspaceFont::font(13), &WorkspaceTheme::text3, this);
    KitIdentity::setIdentifier(*m_reading, u"explore-reading"_s);
    column->addWidget(m_reading);
    column->addStretch();
    setProps({});
}

ExploreShelves::~ExploreShelves() = default;

ExploreShelves::Place ExploreShelves::makePlace(
    const QString &identifier, int columns, std::function<QWidget *(const McpCatalogEntry &)> build)
{
    Place place;
    place.box = new QWidget(this);
    KitIdentity::setIdentifier(*place.box, identifier);
    auto *stack = new QVBoxLayout(place.box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(headerSpacing);
    place.header = new ShelfHeader({}, place.box);
    place.entries = std::make_shared<QHash<QString, McpCatalogEntry>>();
    // Captures the shared map rather than the place, since `place` is a local that is returned by
    // value and copied on.
    auto card = [entries = place.entries, build = std::move(build)](
                    const QString &id) -> QWidget * { return build(entries->value(id)); };
    place.cards = new CardRow(std::move(card), columns, place.box);
    stack->addWidget(place.header);
    stack->addWidget(place.cards);
    return place;
}

// The map is replaced before setItems so that the builder finds every new name, and through the
// pointer so that it sees the change at all. An empty list hides the whole box, header included.
void ExploreShelves::fill(Place &place, const QList<McpCatalogEntry> &entries)
{
    QHash<QString, McpCatalogEntry> shown;
    for (const McpCatalogEntry &entry : entries)
        shown.insert(entry.name, entry);
    *place.entries = std::move(shown);
    place.cards->setItems(exploreShelfNames(entries));
    place.box->setVisible(!entries.isEmpty());
}

void ExploreShelves::setProps(Props props)
{
    m_props = std::move(props);

    // With 7 passing, the folded shelf shows 3 cards and the link "All 7"; unfolded it shows 7 and
    // "Fewer". With 3 or fewer there is nothing to fold and no link.
    const qsizetype passing = m_props.recommended.size();
    QList<McpCatalogEntry> shown = m_props.recommended;
    if (!m_props.allRecommended && passing > fewRecommended)
        shown = shown.first(fewRecommended);
    std::optional<QString> link;
    if (passing > fewRecommended)
        link = m_props.allRecommended ? u"Fewer"_s : u"All "_s + QString::number(passing);
    m_recommended.header->setProps({ .title = u"Recommended"_s,
        .count = std::nullopt,
        .line = u"Servers we’ve run ourselves. They’re still third-party code."_s,
        .link = link,
        .action = [this] {
            if (m_props.toggleAll)
                m_props.toggleAll();
        } });
    fill(m_recommended, shown);

    // Holds pointers into m_props.sections, so that list must not change before the loop below is
    // done. If a category is given twice, the later section wins.
    QHash<int, const Section *> given;
    for (const Section &section : std::as_const(m_props.sections))
        given.insert(int(section.category), &section);
    for (const Category category : Marketplace::allConnectionCategories) {
        Place &place = m_sections[int(category)];
        // Null for a category the props leave out: its shelf gets no entries and no count, and
        // fill hides it.
        const Section *section = given.value(int(category));
        QList<McpCatalogEntry> entries = section ? section->entries : QList<McpCatalogEntry>();
        if (entries.size() > shelfCards)
            entries = entries.first(shelfCards);
        ShelfHeader::Props header = place.header->props();
        // The count is the section's own total, not the number of cards: a total of 120 stays 120
        // above four cards.
        const std::optional<qint64> count = section ? section->total : std::nullopt;
        if (header.count != count) {
            header.count = count;
            place.header->setProps(header);
        }
        fill(place, entries);
    }
    m_reading->setVisible(m_props.reading);
}

QWidget *ExploreShelves::section(Category category) const
{
    // value() does not insert, so a category without a place gives a null pointer here and in the
    // two getters below.
    return m_sections.value(int(category)).box;
}

ShelfHeader *ExploreShelves::header(Category category) const
{
    return m_sections.value(int(category)).header;
}

CardRow *ExploreShelves::cards(Category category) const
{
    return m_sections.value(int(category)).cards;
}

} // namespace quenby
