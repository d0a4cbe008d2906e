/*
 * Builds the three kinds of skill card. Each card function fills a LibraryItem with the texts and
 * the click handler, fills a LibraryItemViews with the tile, publisher line, stats and Get pill,
 * and passes both to skillCardFinish(), which makes the LibraryCard and names it by the skill's
 * id. The two stats functions decide which facts a card shows, and the small helpers keep sizes
 * and wording alike across the cards. No state is kept between calls.
 */
#include "Shell/Marketplace/Skills/SkillExploreCard.h"

#include "Library/CatalogSkill.h"
#include "Library/DirectorySkill.h"
#include "Library/LibraryViews.h"
#include "Library/Marketplace.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryItem.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Marketplace/Kit/GetPill.h"
#include "Shell/Marketplace/Kit/MarketTile.h"
#include "Shell/Marketplace/Kit/PublisherLine.h"
#include "Shell/Marketplace/Skills/SkillsExploreWords.h"

#include <QHBoxLayout>
#include <QList>
#include <QWidget>

#include <cmath>

namespace quenby {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qreal skillCardTileSize = 32;
constexpr qreal skillCardPublisherSize = 10.5;
constexpr int skillCardActionSpacing = 8;

// `open` is taken by value: the card functions pass a copy here, because they still need the
// handler for the Get pill.
LibraryItem skillCardItem(const QString &title, const QString &description, std::function<void()> open)
{
    LibraryItem item;
    item.title = title;
    item.mono = true;
    item.description = description;
    item.open = std::move(open);
    return item;
}

// The key joins repo and name, so skills of the same name in two repos have different tile keys.
MarketTile *skillCardTile(const QString &repo, const QString &name)
{
    return new MarketTile({ .name = name,
        .key = repo + u'/' + name,
        .size = skillCardTileSize,
        .skill = true,
        .own = false,
        .icon = std::nullopt });
}

PublisherLine *skillCardPublisher(const QString &repo, bool verified)
{
    return new PublisherLine({ .text = repo, .verified = verified, .size = skillCardPublisherSize });
}

// A missing count and a count below 1 both give no fact. catalogStats() relies on that absence to
// decide whether the file count is shown instead.
std::optional<CardStats::Fact> skillCardInstalls(std::optional<qint64> installs)
{
    if (!installs || *installs < 1)
        return std::nullopt;
    return CardStats::Fact {
        .glyph = KitGlyph::download,
        .text = SkillsExploreWords::installs(Marketplace::installs(*installs)),
        .warn = false,
    };
}

CardStats::Fact skillCardRunsCode()
{
    return { .glyph = std::nullopt, .text = SkillsExploreWords::runsCode(), .warn = true };
}

// The stats line, every part at its full width. `trailing` keeps the line at the end of its
// room, beside a Get pill.
QWidget *skillCardStats(QList<CardStats::Fact> parts, bool trailing)
{
    // The parts are moved into the line, so `parts` is not to be read after this.
    auto *line = new CardStats({ .parts = std::move(parts), .truncatesLast = false });
    if (!trailing)
        return line;
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the spare width and so pushes the line to the trailing end.
    row->addStretch(1);
    row->addWidget(line, 0, Qt::AlignVCenter);
    return content;
}

// The last step of each card: it takes the filled item and views, so both must be complete before
// the call.
QWidget *skillCardFinish(LibraryItem item, LibraryItemViews views, const QString &identifier)
{
    auto *card = new LibraryCard({ .item = std::move(item), .onOpen = nullptr }, views);
    KitIdentity::setIdentifier(*card, identifier);
    return card;
}

} // namespace

QList<CardStats::Fact> SkillExploreCard::catalogStats(const CatalogSkill &skill, std::optional<qint64> installs)
{
    QList<CardStats::Fact> parts;
    if (const std::optional<CardStats::Fact> counted = skillCardInstalls(installs))
        parts.append(*counted);
    // With 120 installs and code to run, the card shows both facts. With 120 installs and no code
    // it shows the installs alone. With 0 installs, no code and 3 files it shows the file count
    // alone, so the list is never empty.
    if (skill.runsCode)
        parts.append(skillCardRunsCode());
    else if (parts.isEmpty())
        parts.append({ .glyph = std::nullopt, .text = SkillsExploreWords::files(skill.fileCount), .warn = false });
    return parts;
}

QList<CardStats::Fact> SkillExploreCard::directoryStats(const DirectorySkill &skill)
{
    QList<CardStats::Fact> parts;
    if (const std::optional<CardStats::Fact> counted = skillCardInstalls(skill.installs))
        parts.append(*counted);
    // The directory may not say whether a skill runs code. An unknown answer adds no warning, so
    // this list can be empty, unlike the one from catalogStats().
    if (skill.runsCode.value_or(false))
        parts.append(skillCardRunsCode());
    return parts;
}

QString SkillExploreCard::directoryDescription(const DirectorySkill &skill)
{
    // Only a missing description is replaced; one that is present but empty is shown as it is.
    return skill.description.value_or(SkillsExploreWords::fromDirectory(skill.repo));
}

QWidget *SkillExploreCard::recommended(
    const CatalogSkill &skill, std::optional<qint64> installs, bool added, std::function<void()> open)
{
    // `open` is copied into the item here and moved into the Get pill further down. The copy has
    // to come first, since a moved-from function may no longer call anything.
    LibraryItem item = skillCardItem(skill.name, skill.description, open);
    item.chips = LibraryViews::chips({ SkillsExploreWords::atCommit(skill.commit) }, 1);
    LibraryItemViews views;
    views.tile = skillCardTile(skill.repo, skill.name);
    views.meta = skillCardPublisher(skill.repo, true);
    views.state = new LibraryState(SkillsExploreWords::recommended(), LibraryState::Tone::accent);
    auto *action = new QWidget;
    auto *row = new QHBoxLayout(action);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(skillCardActionSpacing);
    // The stretch factor of 1 gives the stats all the width the pill leaves, and inside it they
    // keep to the trailing end, next to the pill.
    row->addWidget(skillCardStats(catalogStats(skill, installs), true), 1, Qt::AlignVCenter);
    row->addWidget(new GetPill({ .added = added,
                       .addedWords = SkillsExploreWords::inYourLibrary(),
                       .working = false,
                       .action = std::move(open) }),
        0, Qt::AlignVCenter);
    views.action = action;
    return skillCardFinish(std::move(item), views, u"skill-card-"_s + skill.id());
}

QWidget *SkillExploreCard::catalog(const CatalogSkill &skill, std::optional<qint64> installs, bool verified,
    bool added, std::function<void()> open)
{
    // A problem changes two things: its words replace the description, and the card gets no Get
    // pill. The click on the card itself still runs `open`.
    const std::optional<QString> problem = skill.problemWords();
    LibraryItem item = skillCardItem(skill.name, problem.value_or(skill.description), open);
    LibraryItemViews views;
    views.tile = skillCardTile(skill.repo, skill.name);
    views.meta = skillCardPublisher(skill.repo, verified);
    views.state = skillCardStats(catalogStats(skill, installs), false);
    if (!problem) {
        views.action = new GetPill(
            { .added = added, .addedWords = SkillsExploreWords::added(), .working = false, .action = std::move(open) });
    }
    return skillCardFinish(std::move(item), views, u"skill-card-"_s + skill.id());
}

QWidget *SkillExploreCard::directory(const DirectorySkill &skill, bool added, std::function<void()> open)
{
    LibraryItem item = skillCardItem(skill.skill, directoryDescription(skill), open);
    LibraryItemViews views;
    views.tile = skillCardTile(skill.repo, skill.skill);
    // The seal is worked out from the repo here, while catalog() is told by its caller.
    views.meta = skillCardPublisher(skill.repo, Marketplace::verifiedSkill(skill.repo, false));
    views.state = skillCardStats(directoryStats(skill), false);
    views.action = new GetPill(
        { .added = added, .addedWords = SkillsExploreWords::added(), .working = false, .action = std::move(open) });
    // All three cards use the same identifier prefix, so what tells cards apart is the id of the
    // skill.
    return skillCardFinish(std::move(item), views, u"skill-card-"_s + skill.id());
}

} // namespace quenby
