/*
 * Lays out the storefront once and afterwards only refills it. The constructor builds the blocks
 * and calls setProps with empty props; every later setProps stores the new props, trims the lists
 * to their limits and hides blocks left empty. Recommended and category cards go through each
 * Place's SkillCardSlots as a key plus a function that makes the card, while trending rows are
 * plain widgets that showTrending replaces. Click handlers read m_props at the moment of the
 * click, so they reach the latest callbacks even when the widget holding them was made for earlier
 * props.
 */
#include "Shell/Marketplace/Skills/SkillsExploreShelves.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Library/CardRow.h"
#include "Shell/Library/CardRow.h"
#include "Shell/Marketplace/Kit/ShelfHeader.h"
#include "Shell/Marketplace/Skills/SkillExploreCard.h"
#include "Shell/Marketplace/Skills/SkillTrendingRow.h"
#include "Shell/Marketplace/Skills/SkillsExploreWords.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quenby {

using namespace Qt::Literals::StringLiterals;

namespace {

// An unset value becomes an empty string and 0 becomes "0", so a card key tells "no count" apart
// from a count of zero.
QString skillShelfOptional(std::optional<qint64> value)
{
    return value ? QString::number(*value) : QString();
}

// Keeps three states apart in a card key: empty for unset, "0" for false, "1" for true. A plain
// bool such as `added` converts to a set optional and so gives only the last two.
QString skillShelfFlag(std::optional<bool> value)
{
    return value ? (*value ? u"1"_s : u"0"_s) : QString();
}

} // namespace

SkillsExploreShelves::SkillsExploreShelves(QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"skills-storefront"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sectionSpacing);

    m_recommended = makePlace(u"skills-shelf-recommended"_s, fewRecommended);
    column->addWidget(m_recommended.box);

    m_trendingBox = new QWidget(this);
    KitIdentity::setIdentifier(*m_trendingBox, u"skills-shelf-trending"_s);
    auto *trending = new QVBoxLayout(m_trendingBox);
    trending->setContentsMargins(0, 0, 0, 0);
    trending->setSpacing(trendingSpacing);
    m_trendingHeader = new ShelfHeader({ .title = SkillsExploreWords::trending(),
                                           .count = std::nullopt,
                                           .line = SkillsExploreWords::trendingLine(),
                                           .link = std::nullopt,
                                           .action = {} },
        m_trendingBox);
    trending->addWidget(m_trendingHeader);
    trending->addWidget(new KitRule({ .dashed = false, .strong = true, .vertical = false }, m_trendingBox));
    m_trendingGrid = new QGridLayout;
    m_trendingGrid->setContentsMargins(0, 0, 0, 0);
    m_trendingGrid->setHorizontalSpacing(trendingColumnSpacing);
    m_trendingGrid->setVerticalSpacing(0);
    // Equal stretch splits the width evenly between the two columns that showTrending fills.
    m_trendingGrid->setColumnStretch(0, 1);
    m_trendingGrid->setColumnStretch(1, 1);
    trending->addLayout(m_trendingGrid);
    column->addWidget(m_trendingBox);

    for (const Category category : Marketplace::allSkillCategories) {
        Place place = makePlace(u"skills-shelf-"_s + Marketplace::serverID(category), shelfCards);
        // Category headers never change after this, so their props are set once here; the
        // recommended header is set in setProps because its link depends on the list.
        place.header->setProps({ .title = Marketplace::raw(category),
            .count = std::nullopt,
            .line = std::nullopt,
            .link = SkillsExploreWords::seeAll(),
            .action = [this, category] {
                if (m_props.seeAll)
                    m_props.seeAll(category);
            } });
        column->addWidget(place.box);
        m_sections.insert(int(category), std::move(place));
    }

    m_reading = KitText::label(SkillsExploreWords::readingShelf(), WorkspaceFont::font(13), &WorkspaceTheme::text3, this);
    KitIdentity::setIdentifier(*m_reading, u"skills-reading"_s);
    column->addWidget(m_reading);
    // Must come last: setProps touches the recommended block, the trending box, every category's
    // Place and the reading line. With empty props it hides them all until real props arrive.
    setProps({});
}

SkillsExploreShelves::~SkillsExploreShelves() = default;

SkillsExploreShelves::Place SkillsExploreShelves::makePlace(const QString &identifier, int columns)
{
    Place place;
    place.box = new QWidget(this);
    KitIdentity::setIdentifier(*place.box, identifier);
    auto *stack = new QVBoxLayout(place.box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(headerSpacing);
    place.header = new ShelfHeader({}, place.box);
    // The builder is taken from a local Place that is later moved into m_recommended or
    // m_sections, so it must stay valid across that move.
    place.cards = new CardRow(place.cardSlots.builder(), columns, place.box);
    stack->addWidget(place.header);
    stack->addWidget(place.cards);
    return place;
}

void SkillsExploreShelves::setProps(Props props)
{
    m_props = std::move(props);

    // Counted before the list is cut, so the link names the full number. With 7 skills and
    // allRecommended false, three cards show under "All 7"; with it true, all seven show under
    // "Fewer". With 3 or fewer there is no link in either state.
    const qsizetype passing = m_props.recommended.size();
    QList<Recommended> shown = m_props.recommended;
    if (!m_props.allRecommended && passing > fewRecommended)
        shown = shown.first(fewRecommended);
    std::optional<QString> link;
    if (passing >= linkFrom)
        link = m_props.allRecommended ? SkillsExploreWords::fewer() : SkillsExploreWords::all(passing);
    m_recommended.header->setProps({ .title = SkillsExploreWords::recommended(),
        .count = std::nullopt,
        .line = SkillsExploreWords::recommendedLine(),
        .link = link,
        .action = [this] {
            if (m_props.toggleAll)
                m_props.toggleAll();
        } });
    QList<SkillCardSlots::Slot> recommended;
    for (const Recommended &entry : std::as_const(shown)) {
        // The functions below own copies of these values, because `shown` and its entries are gone
        // once setProps returns.
        const CatalogSkill skill = entry.skill;
        const std::optional<qint64> installs = entry.installs;
        const bool added = entry.added;
        recommended.append({ SkillCardSlots::key({ skill.id(), skill.name, skill.description, skill.commit,
                                 skillShelfFlag(skill.runsCode), QString::number(skill.fileCount),
                                 skillShelfOptional(installs), skillShelfFlag(added) }),
            [this, skill, installs, added] {
                return SkillExploreCard::recommended(skill, installs, added, [this, skill] {
                    if (m_props.openCatalog)
                        m_props.openCatalog(skill);
                });
            } });
    }
    m_recommended.cardSlots.show(*m_recommended.cards, recommended);
    m_recommended.box->setVisible(!shown.isEmpty());

    showTrending();

    for (const Category category : Marketplace::allSkillCategories) {
        // The constructor inserted a Place for each category of this same list, so operator[]
        // finds one here; for an unknown key it would insert a Place of null pointers. The
        // reference matters, since cardSlots.show works on the stored slots.
        Place &place = m_sections[int(category)];
        // A category missing from the hash yields an empty list, which hides its shelf below.
        QList<Directory> entries = m_props.sections.value(int(category));
        if (entries.size() > shelfCards)
            entries = entries.first(shelfCards);
        // Passed along with the skill when a card is opened, telling the receiver which shelf it
        // came from; trending rows pass no title.
        const QString title = Marketplace::raw(category);
        QList<SkillCardSlots::Slot> cards;
        for (const Directory &entry : std::as_const(entries)) {
            const DirectorySkill skill = entry.skill;
            const bool added = entry.added;
            cards.append({ SkillCardSlots::key({ skill.id(), skill.description.value_or(QString()),
                               skillShelfFlag(skill.runsCode), QString::number(skill.installs), skillShelfFlag(added) }),
                [this, skill, added, title] {
                    return SkillExploreCard::directory(skill, added, [this, skill, title] {
                        if (m_props.openDirectory)
                            m_props.openDirectory(skill, title);
                    });
                } });
        }
        place.cardSlots.show(*place.cards, cards);
        place.box->setVisible(!entries.isEmpty());
    }
    // Follows the caller's flag alone; it is not worked out from whether the blocks above are
    // empty.
    m_reading->setVisible(m_props.reading);
}

void SkillsExploreShelves::showTrending()
{
    // Has to precede the equality check: on the first call both lists are empty and therefore
    // equal, and the early return would leave the empty box visible.
    m_trendingBox->setVisible(!m_props.trending.isEmpty());
    if (m_props.trending == m_trendingShown)
        return;
    // At most eight rows: a change redraws the list whole.
    m_trendingShown = m_props.trending;
    // Deleting a row widget also takes it out of the grid layout, so the cells are free for the
    // new rows. The pointer list is cleared straight after, as trendingRows() hands it out.
    qDeleteAll(m_trendingRows);
    m_trendingRows.clear();
    for (qsizetype index = 0; index < m_trendingShown.size(); ++index) {
        const DirectorySkill skill = m_trendingShown.at(index);
        auto *row = new SkillTrendingRow({ .skill = skill, .rank = int(index) + 1, .open = [this, skill] {
                                              if (m_props.openDirectory)
                                                  m_props.openDirectory(skill, std::nullopt);
                                          } },
            m_trendingBox);
        // Ranks run left to right, then down: index 5 has rank 6 and lands in row 2, column 1.
        m_trendingGrid->addWidget(row, int(index / 2), int(index % 2));
        m_trendingRows.append(row);
    }
}

QWidget *SkillsExploreShelves::section(Category category) const
{
    // An unknown category gives a default Place, so this and the two accessors below return null
    // instead of adding an entry.
    return m_sections.value(int(category)).box;
}

ShelfHeader *SkillsExploreShelves::header(Category category) const
{
    return m_sections.value(int(category)).header;
}

CardRow *SkillsExploreShelves::cards(Category category) const
{
    return m_sections.value(int(category)).cards;
}

} // namespace quenby
