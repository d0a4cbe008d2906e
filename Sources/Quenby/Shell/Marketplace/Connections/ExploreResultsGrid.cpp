/*
 * Builds the header, empty line, card row and "Show more" button once, then lets setProps push
 * each new state into them. The card row works with server names only and calls back with a name
 * when it needs a card; the builder finds the entry in m_entries, a map it shares with this
 * widget. Callbacks are looked up in m_props when they fire, so replacing the props also redirects
 * cards and buttons that already exist.
 */
#include "Shell/Marketplace/Connections/ExploreResultsGrid.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/Marketplace.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Library/CardRow.h"
#include "Shell/Marketplace/Connections/ExploreCard.h"
#include "Shell/Marketplace/Kit/MarketplaceFilter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quenby {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int exploreGridEmptyPadding = 20;
constexpr int exploreGridColumns = 4;

} // namespace

ExploreResultsGrid::ExploreResultsGrid(QWidget *parent)
    : QWidget(parent)
    , m_entries(std::make_shared<QHash<QString, McpCatalogEntry>>())
{
    KitIdentity::setIdentifier(*this, u"explore-results"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);

    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(headerSpacing);
    m_title = KitText::label(QString(), WorkspaceFont::font(17, QFont::DemiBold), &WorkspaceTheme::ink, this);
    m_count = KitText::label(QString(), WorkspaceFont::font(13), &WorkspaceTheme::secondary, this);
    m_spinner = new BusyIndicator(this);
    m_sort = new MarketplaceFilter({ .label = u"Sort"_s, .value = {}, .choices = {} }, this);
    KitIdentity::setIdentifier(*m_sort, u"explore-sort"_s);
    head->addWidget(m_title, 0, Qt::AlignBaseline);
    head->addWidget(m_count, 0, Qt::AlignBaseline);
    head->addWidget(m_spinner, 0, Qt::AlignVCenter);
    head->addStretch();
    head->addWidget(m_sort, 0, Qt::AlignVCenter);
    column->addLayout(head);

    m_empty = KitText::label(u"Nothing matches. Try other words, or clear a filter."_s, WorkspaceFont::font(13.5),
        &WorkspaceTheme::secondary, this);
    m_empty->setContentsMargins(0, exploreGridEmptyPadding, 0, exploreGridEmptyPadding);
    KitIdentity::setIdentifier(*m_empty, u"explore-nothing"_s);
    column->addWidget(m_empty);

    // The entry is copied out of the map and into the click handler, so a card opens the entry it
    // was built from even after the map has been replaced. A name missing from the map would give
    // a default entry.
    m_cards = new CardRow(
        [this, entries = m_entries](const QString &id) -> QWidget * {
            const McpCatalogEntry entry = entries->value(id);
            const bool owned = m_props.owned && m_props.owned(entry);
            return ExploreCard::card(entry, owned, [this, entry] {
                if (m_props.open)
                    m_props.open(entry);
            });
        },
        exploreGridColumns, this);
    column->addWidget(m_cards);

    m_more = new KitButton({ .title = u"Show more"_s,
        .glyph = std::nullopt,
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .look = std::nullopt,
        .wide = false,
        .action =
            [this] {
                if (m_props.loadMore)
                    m_props.loadMore();
            },
        .symbol = std::nullopt });
    KitIdentity::setIdentifier(*m_more, u"explore-show-more"_s);
    column->addWidget(m_more, 0, Qt::AlignLeft);
    // Brings the children into a defined state before the first real props: no count, no spinner,
    // no cards, no button.
    setProps({});
}

ExploreResultsGrid::~ExploreResultsGrid() = default;

void ExploreResultsGrid::setProps(Props props)
{
    m_props = std::move(props);
    m_title->setText(m_props.title);
    // A total of 0 is still shown as a count; only an absent total hides the label.
    m_count->setText(m_props.total ? Marketplace::count(*m_props.total) : QString());
    m_count->setVisible(m_props.total.has_value());
    m_spinner->setVisible(m_props.loading);

    QList<MarketplaceFilter::Choice> choices;
    for (const QString &words : std::as_const(m_props.sorts))
        choices.append({ .value = words, .title = words });
    m_sort->setProps({ .label = u"Sort"_s, .value = m_props.sort, .choices = choices });

    // While the first page is being read there are no results yet, so the line waits for loading
    // to end before it says nothing matches.
    m_empty->setVisible(m_props.shown.isEmpty() && !m_props.loading);

    QHash<QString, McpCatalogEntry> entries;
    entries.reserve(m_props.shown.size());
    QStringList names;
    names.reserve(m_props.shown.size());
    for (const McpCatalogEntry &entry : std::as_const(m_props.shown)) {
        entries.insert(entry.name, entry);
        names.append(entry.name);
    }
    *m_entries = std::move(entries);
    // The map's contents were replaced through the shared pointer, not the pointer itself, because
    // the builder holds the same one. That has to come before setItems, which can ask the builder
    // for the new names.
    m_cards->setItems(names);
    m_cards->setVisible(!names.isEmpty());

    // Starts from the button's present props so that its style, size and action survive; only the
    // title changes.
    KitButton::Props more = m_more->props();
    more.title = m_props.loading ? u"Loading…"_s : u"Show more"_s;
    m_more->setProps(more);
    // Disabled during a read so that a second click cannot ask for another page meanwhile.
    m_more->setEnabled(!m_props.loading);
    m_more->setVisible(m_props.more);
}

} // namespace quenby
