#include "Shell/Marketplace/Skills/SkillsLibrary.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/LibraryEndpoints.h"
#include "Presentation/EmptyWords.h"
#include "Profiles/ProfileLists.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryPageFrame.h"
#include "Shell/Library/LibraryRow.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Marketplace/Kit/MarketTile.h"
#include "Shell/Marketplace/Kit/PublisherLine.h"
#include "Shell/Marketplace/Skills/SkillsLibraryWords.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/Failure.h"
#include "Support/TextRules.h"

#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace Words = SkillsLibraryWords;

namespace {

using SkillsFilter = Marketplace::SkillFilter;


// The search text as the filter reads it: blanks (tabs and every space separator) off both
// ends, line breaks kept, lower-cased.
QString skillsQuery(const QString &text)
{
    return TextRules::trimmedBlanks(text).toString().toLower();
}

// What one skill's filters read, worked out once per draw.
struct SkillsFacts
{
    bool update = false;
    bool own = false;
    bool unused = false;
};

bool skillsPasses(const PlatformSkill &skill, const SkillsFacts &facts, const QString &query, SkillsFilter filter)
{
    if (!query.isEmpty() && !skill.name.toLower().contains(query) && !skill.description.toLower().contains(query))
        return false;
    switch (filter) {
    case SkillsFilter::all:
        return true;
    case SkillsFilter::updates:
        return facts.update;
    case SkillsFilter::yours:
        return facts.own;
    case SkillsFilter::notUsed:
        return facts.unused;
    }
    return false;
}

// The sentence a failed update shows.
QString skillsFailureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        const QString sentence = Failure::sentenceOf(failure);
        return sentence.isEmpty() ? Words::updateFailed.toString() : sentence;
    } catch (...) {
        return Words::updateFailed.toString();
    }
}

} // namespace

// What a keystroke in the search does not change: each skill's facts and lowered words, the
// pill counts and both groups in order under the sort. Made again when the skills, the
// updates found, the profiles or the sort change; a search then only walks the order.
struct SkillsLibrary::Sorted
{
    const PlatformSkill *data = nullptr;
    qsizetype size = -1;
    int facts = -1;
    LibraryViews::Sort sort = LibraryViews::Sort::name;
    QList<SkillsFacts> each;
    QList<QString> names;
    QList<QString> descriptions;
    QList<qsizetype> catalog;
    QList<qsizetype> mine;
    std::array<int, 4> counts {};
    // Whether an id stands more than once in the model's list; a draw then shows it once.
    bool repeats = false;
};

// Everything a row or card shows of one skill; a view is made again only when this changes.
struct SkillsLibrary::Look
{
    QString title;
    std::optional<QString> tag;
    QString description;
    LibraryViews::Chips chips;
    QList<RowAction> menu;
    // The tile.
    QString key;
    bool own = false;
    // The meta line: the repository with its seal, or where an own skill came from.
    QString publisher;
    bool verified = false;
    QString ownLine;
    // The state line.
    QString state;
    LibraryState::Tone tone = LibraryState::Tone::none;
    // The Update button.
    bool update = false;
    bool updating = false;
    bool actionDisabled = false;

    bool operator==(const Look &) const = default;
};

SkillsLibrary::SkillsLibrary(Props props, QWidget *parent)
    : MarketLibraryPage(u"skills-library"_s, LibraryViews::Section::skills, parent)
    , m_props(std::move(props))
{
    PlatformModel *platform = m_props.platform;
    // Before the redraws, so that theirs reads the new profiles.
    connect(platform, &PlatformModel::profileDocumentsChanged, this, [this] {
        m_usedBy.reset();
        ++m_factsVersion;
    });
    connect(platform, &PlatformModel::skillsChanged, this, [this] { ++m_factsVersion; });
    for (auto signal : { &PlatformModel::skillsChanged, &PlatformModel::profileDocumentsChanged })
        connect(platform, signal, this, [this] { redraw(); });
    redraw();
}

SkillsLibrary::~SkillsLibrary()
{
    m_check.stop();
}

QList<RowAction> SkillsLibrary::menu(bool update)
{
    QList<RowAction> actions { RowAction::open, RowAction::customTitled(Words::usedBy.toString()) };
    if (update)
        actions.append(RowAction::update);
    actions.append(RowAction::remove);
    return actions;
}

// ---- Choices -------------------------------------------------------------------------------

void SkillsLibrary::setFilter(Marketplace::SkillFilter filter)
{
    chooseFilter(m_filter, filter);
}

// ---- Computed afresh -------------------------------------------------------------------------

const QHash<QString, QStringList> &SkillsLibrary::usedBy() const
{
    if (!m_usedBy)
        m_usedBy = Marketplace::usedByEach(ProfileLists::LibraryList::skills, m_props.platform->profileDocuments());
    return *m_usedBy;
}

bool SkillsLibrary::matches(const PlatformSkill &skill) const
{
    const SkillsFacts facts { .update = m_updates.contains(skill.id),
        .own = !skill.githubOrigin().has_value(),
        .unused = usedBy().value(skill.id).isEmpty() };
    return skillsPasses(skill, facts, skillsQuery(text()), m_filter);
}

int SkillsLibrary::count(Marketplace::SkillFilter filter) const
{
    return sorted().counts[size_t(filter)];
}

QList<PlatformSkill> SkillsLibrary::ordered(const QList<PlatformSkill> &skills) const
{
    const LibraryViews::OrderReaders<PlatformSkill> readers {
        .name = [](const PlatformSkill &skill) { return skill.name; },
        .date = {},
        .count = [&users = usedBy()](const PlatformSkill &skill) { return qint64(users.value(skill.id).size()); },
        .priority = [this](const PlatformSkill &skill) { return qint64(m_updates.contains(skill.id) ? 0 : 1); },
    };
    return LibraryViews::order(skills, sort(), readers);
}

const SkillsLibrary::Sorted &SkillsLibrary::sorted() const
{
    const QList<PlatformSkill> &skills = m_props.platform->skills();
    if (m_sorted && m_sorted->data == skills.constData() && m_sorted->size == skills.size()
        && m_sorted->facts == m_factsVersion && m_sorted->sort == sort())
        return *m_sorted;
    const QHash<QString, QStringList> &users = usedBy();
    auto made = std::make_unique<Sorted>();
    made->data = skills.constData();
    made->size = skills.size();
    made->facts = m_factsVersion;
    made->sort = sort();
    made->counts[size_t(SkillsFilter::all)] = int(skills.size());
    // An update found for a skill that has left the library still counts: the pill counts
    // what the check found.
    made->counts[size_t(SkillsFilter::updates)] = int(m_updates.size());
    made->each.reserve(skills.size());
    made->names.reserve(skills.size());
    made->descriptions.reserve(skills.size());
    QList<qsizetype> catalog;
    QList<qsizetype> mine;
    QSet<QString> ids;
    ids.reserve(skills.size());
    for (qsizetype n = 0; n < skills.size(); ++n) {
        const PlatformSkill &skill = skills[n];
        const SkillsFacts fact { .update = m_updates.contains(skill.id),
            .own = !skill.githubOrigin().has_value(),
            .unused = users.value(skill.id).isEmpty() };
        made->counts[size_t(SkillsFilter::yours)] += fact.own;
        made->counts[size_t(SkillsFilter::notUsed)] += fact.unused;
        made->each.append(fact);
        made->names.append(skill.name.toLower());
        made->descriptions.append(skill.description.toLower());
        (fact.own ? mine : catalog).append(n);
        if (!made->repeats) {
            const qsizetype before = ids.size();
            ids.insert(skill.id);
            made->repeats = ids.size() == before;
        }
    }
    const QList<SkillsFacts> &each = made->each;
    const LibraryViews::OrderReaders<qsizetype> readers {
        .name = [&skills](const qsizetype &n) { return skills[n].name; },
        .date = {},
        .count = [&skills, &users](const qsizetype &n) { return qint64(users.value(skills[n].id).size()); },
        .priority = [&each](const qsizetype &n) { return qint64(each[n].update ? 0 : 1); },
    };
    // The order is stable, so the order of the skills a search keeps is their order here.
    made->catalog = LibraryViews::order(catalog, sort(), readers);
    made->mine = LibraryViews::order(mine, sort(), readers);
    m_sorted = std::move(made);
    return *m_sorted;
}

bool SkillsLibrary::passes(const Sorted &sorted, qsizetype n, const QString &query) const
{
    if (!query.isEmpty() && !sorted.names[n].contains(query) && !sorted.descriptions[n].contains(query))
        return false;
    switch (m_filter) {
    case SkillsFilter::all:
        return true;
    case SkillsFilter::updates:
        return sorted.each[n].update;
    case SkillsFilter::yours:
        return sorted.each[n].own;
    case SkillsFilter::notUsed:
        return sorted.each[n].unused;
    }
    return false;
}

SkillsLibrary::Listing SkillsLibrary::listing() const
{
    const QList<PlatformSkill> &skills = m_props.platform->skills();
    const Sorted &sorted = this->sorted();
    const QString query = skillsQuery(text());
    Listing listing;
    listing.counts = sorted.counts;
    for (const qsizetype n : sorted.catalog) {
        if (passes(sorted, n, query))
            listing.catalog.append(skills[n]);
    }
    for (const qsizetype n : sorted.mine) {
        if (passes(sorted, n, query))
            listing.mine.append(skills[n]);
    }
    listing.ownGroup = !listing.mine.isEmpty() || m_filter == SkillsFilter::all || m_filter == SkillsFilter::yours;
    return listing;
}

const PlatformSkill *SkillsLibrary::skill(const QString &id) const
{
    const QList<PlatformSkill> &skills = m_props.platform->skills();
    // Indexed again only when the model published another list.
    if (m_indexed != skills.constData() || m_indexedSize != skills.size()) {
        m_index.clear();
        m_index.reserve(skills.size());
        for (qsizetype n = skills.size() - 1; n >= 0; --n)
            m_index.insert(skills[n].id, n);
        m_indexed = skills.constData();
        m_indexedSize = skills.size();
    }
    const qsizetype found = m_index.value(id, -1);
    return found < 0 ? nullptr : &skills[found];
}

SkillsLibrary::Look SkillsLibrary::lookOf(const PlatformSkill &skill) const
{
    const std::optional<PlatformSkill::GitHubOrigin> origin = skill.githubOrigin();
    const bool update = m_updates.contains(skill.id);
    Look look;
    look.title = skill.name;
    look.tag = update ? std::optional(Words::updateTag.toString()) : std::nullopt;
    look.description = skill.description;
    look.chips = LibraryViews::chips(usedBy().value(skill.id), 2);
    look.menu = menu(update);
    look.own = !origin;
    look.key = origin ? origin->repo + u'/' + skill.name : skill.id;
    if (origin) {
        look.publisher = origin->repo;
        look.verified = Marketplace::verifiedSkill(origin->repo, false);
    } else if (skill.sourceKind() == u"own"_s) {
        look.ownLine = Words::writtenHere.toString();
    } else {
        const qsizetype files = skill.files.size();
        look.ownLine = Words::uploadedFolder.toString().arg(files) + (files == 1 ? QString() : Words::plural.toString());
    }
    if (update) {
        look.state = Words::updateAvailable.toString();
        look.tone = LibraryState::Tone::warn;
    } else if (origin) {
        look.state = Words::upToDate.toString();
        look.tone = LibraryState::Tone::ok;
    } else {
        look.state = Words::yourOwn.toString();
        look.tone = LibraryState::Tone::none;
    }
    look.update = update;
    look.updating = update && m_working == skill.id;
    look.actionDisabled = update && m_working.has_value();
    return look;
}

// ---- Drawing -----------------------------------------------------------------------------------

void SkillsLibrary::forgetItems()
{
    m_looks.clear();
    m_actions.clear();
}

void SkillsLibrary::redraw()
{
    m_redrawSoon = false;
    // A view made while drawing may publish a change of its own; the draw under way sees it.
    if (m_drawing)
        return;
    m_drawing = true;
    if (m_props.platform->skills().isEmpty()) {
        if (kind() != Kind::empty) {
            auto *empty = new KitEmptyPage({ .glyph = KitGlyph::skills,
                .words = EmptyWords::skills(),
                .primaryGlyph = std::nullopt,
                .primaryRole = KitRole::primary,
                .primary =
                    [this] {
                        if (m_props.explore)
                            m_props.explore();
                    },
                .second =
                    [this] {
                        const QList<LibraryViews::OwnWay> ways = LibraryViews::ownWays(LibraryViews::Section::skills);
                        if (m_props.own && !ways.isEmpty())
                            m_props.own(ways.first());
                    } });
            KitIdentity::setIdentifier(*empty, u"skills-empty"_s);
            setContent(empty, Kind::empty);
        }
    } else {
        if (kind() != Kind::list)
            drawList();
        drawItems();
    }
    drawOverlays();
    m_drawing = false;
}

void SkillsLibrary::drawList()
{
    makeList({ .sortLabel = Words::sortLabel.toString(),
        .prompt = Words::searchPrompt.toString(),
        .pill = { [this] { return QVariant::fromValue(m_filter); },
            [this](const QVariant &value) { setFilter(value.value<SkillsFilter>()); } },
        .bannerIdentifier = u"skills-library-failure"_s,
        .items = { .layout = m_props.layout,
            .ownTitle = Words::ownTitle.toString(),
            .ownNote = Words::ownNote.toString(),
            .make = [this](const QString &id, bool card) { return makeView(id, card); },
            .reuse = [this](QWidget *view, const QString &from, const QString &to) { return reuseRow(view, from, to); },
            .measure = [this](const QString &id) { return measureOf(id); },
            .own =
                [this](const LibraryViews::OwnWay &way) {
                    if (m_props.own)
                        m_props.own(way);
                } } });
}

void SkillsLibrary::drawItems()
{
    const QList<PlatformSkill> &skills = m_props.platform->skills();
    const Sorted &sorted = this->sorted();
    drawPills(sorted.counts, Marketplace::allSkillFilters);
    drawBanner(m_failure);

    // A keystroke walks the sorted order once, into the ids shown, and marks them by their
    // place in the model's list: nothing is copied or hashed per skill.
    const QString query = skillsQuery(text());
    std::vector<bool> listed(size_t(skills.size()), false);
    QSet<QString> seen;
    QStringList catalog;
    QStringList mine;
    const auto take = [&](const QList<qsizetype> &order, QStringList &ids) {
        ids.reserve(order.size());
        for (const qsizetype n : order) {
            if (!passes(sorted, n, query))
                continue;
            const QString &id = skills[n].id;
            // The platform keys skills by id; a repeated one shows once.
            if (sorted.repeats) {
                if (seen.contains(id))
                    continue;
                seen.insert(id);
            }
            listed[size_t(n)] = true;
            ids.append(id);
        }
    };
    take(sorted.catalog, catalog);
    take(sorted.mine, mine);
    const bool ownGroup = !mine.isEmpty() || m_filter == SkillsFilter::all || m_filter == SkillsFilter::yours;
    const auto isListed = [&](const QString &id) {
        if (sorted.repeats)
            return seen.contains(id);
        const PlatformSkill *found = skill(id);
        return found && listed[size_t(found - skills.constData())];
    };
    // Cards and table rows are made only while in view, so only the looks of the views made
    // now are worked out again to see whether their words changed; a view made later works
    // its look out then. The views of skills no longer shown are let go (a table sets its
    // rows aside to show other skills), and their looks with them.
    QHash<QString, std::shared_ptr<Look>> looks;
    QSet<QString> changed;
    for (auto it = m_looks.cbegin(); it != m_looks.cend(); ++it) {
        const QString &id = it.key();
        const PlatformSkill *shown = isListed(id) ? skill(id) : nullptr;
        if (shown && (list()->row(id) || list()->card(id)))
            LibraryPageFrame::takeLook(looks, changed, m_looks, id, lookOf(*shown));
        else
            m_actions.remove(id);
    }
    m_looks = looks;
    for (const QString &id : std::as_const(changed))
        m_actions.remove(id);
    list()->draw(catalog, mine, ownGroup, changed, searching());
}

QWidget *SkillsLibrary::makeMeta(const Look &look)
{
    if (!look.own)
        return new PublisherLine({ .text = look.publisher, .verified = look.verified, .size = 10.5 });
    return new LibraryLine({ .text = look.ownLine,
        .font = WorkspaceFont::font(11),
        .color = &WorkspaceTheme::secondary,
        .truncation = Qt::ElideMiddle });
}

std::function<void()> SkillsLibrary::updateOf(const QString &id)
{
    const QPointer<SkillsLibrary> self(this);
    return [self, id] {
        if (!self || self->m_working)
            return;
        if (const PlatformSkill *skill = self->skill(id))
            self->startUpdate(*skill);
    };
}

QWidget *SkillsLibrary::makeAction(const QString &id, const Look &look)
{
    if (!look.update)
        return nullptr;
    auto *button = new KitButton({ .title = look.updating ? Words::updating.toString() : Words::update.toString(),
        .style = KitButton::Style::ink,
        .size = KitButton::Size::sm,
        .action = updateOf(id) });
    button->setEnabled(!look.actionDisabled);
    KitIdentity::setIdentifier(*button, u"skill-update"_s);
    m_actions.insert(id, button);
    return button;
}

std::shared_ptr<SkillsLibrary::Look> SkillsLibrary::lookFor(const QString &id)
{
    std::shared_ptr<Look> look = m_looks.value(id);
    if (!look) {
        const PlatformSkill *shown = skill(id);
        if (!shown)
            return nullptr;
        look = std::make_shared<Look>(lookOf(*shown));
        m_looks.insert(id, look);
    }
    return look;
}

QString SkillsLibrary::measureOf(const QString &id)
{
    const std::shared_ptr<Look> look = lookFor(id);
    if (!look)
        return {};
    // Every word a card of the skill shows and every part it has or lacks, apart by a
    // separator no text holds: two skills alike in all of them make cards of one size.
    constexpr QChar apart(0x1f);
    QString measure = look->title % apart % look->tag.value_or(QString()) % apart % look->description % apart
        % look->chips.shown.join(apart) % apart % QString::number(look->chips.more) % apart % look->publisher % apart
        % look->ownLine % apart % look->state % apart;
    measure += QChar(u'0' + int(look->tag.has_value())) + QChar(u'0' + int(look->menu.isEmpty()))
        + QChar(u'0' + int(look->own)) + QChar(u'0' + int(look->verified)) + QChar(u'0' + int(look->update))
        + QChar(u'0' + int(look->updating));
    return measure;
}

LibraryItem SkillsLibrary::itemOf(const QString &id, const Look &look)
{
    const QPointer<SkillsLibrary> self(this);
    LibraryItem item;
    item.title = look.title;
    item.mono = true;
    item.titleTag = look.tag;
    item.description = look.description;
    item.chips = look.chips;
    item.menu = look.menu;
    item.runMenu = [self, id](const RowAction &action) {
        if (!self)
            return;
        if (const PlatformSkill *skill = self->skill(id))
            self->run(action, *skill);
    };
    item.open = [self, id] {
        if (self && self->m_props.open)
            self->m_props.open(id);
    };
    return item;
}

QWidget *SkillsLibrary::makeView(const QString &id, bool card)
{
    const std::shared_ptr<Look> look = lookFor(id);
    if (!look)
        return nullptr;
    ++m_itemsMade;
    LibraryItem item = itemOf(id, *look);
    LibraryItemViews views;
    views.tile = new MarketTile(
        { .name = look->title, .key = look->key, .size = 32, .skill = true, .own = look->own, .icon = std::nullopt });
    views.meta = makeMeta(*look);
    views.state = new LibraryState(look->state, look->tone);
    views.action = makeAction(id, *look);
    if (card)
        return new LibraryCard({ .item = std::move(item), .onOpen = nullptr }, views);
    return new LibraryRow(std::move(item), views);
}

bool SkillsLibrary::reuseRow(QWidget *view, const QString &from, const QString &to)
{
    auto *row = qobject_cast<LibraryRow *>(view);
    auto *card = row ? nullptr : qobject_cast<LibraryCard *>(view);
    const std::shared_ptr<Look> look = lookFor(to);
    if ((!row && !card) || !look)
        return false;
    LibraryItem item = itemOf(to, *look);
    if (card && !card->takes(item))
        return false;
    // Only views of the kinds the other skill shows: the meta line of a catalog or an own
    // skill, an Update button or none.
    const LibraryItemViews &views = row ? row->views() : card->views();
    auto *tile = qobject_cast<MarketTile *>(views.tile);
    auto *state = qobject_cast<LibraryState *>(views.state);
    auto *publisher = qobject_cast<PublisherLine *>(views.meta);
    auto *ownLine = qobject_cast<LibraryLine *>(views.meta);
    auto *button = qobject_cast<KitButton *>(views.action);
    if (!tile || !state || (look->own ? !ownLine : !publisher) || look->update != (button != nullptr))
        return false;
    ++m_itemsReused;
    tile->setProps(
        { .name = look->title, .key = look->key, .size = 32, .skill = true, .own = look->own, .icon = std::nullopt });
    if (publisher)
        publisher->setProps({ .text = look->publisher, .verified = look->verified, .size = 10.5 });
    else
        ownLine->setText(look->ownLine);
    state->setState(look->state, look->tone);
    if (button) {
        KitButton::Props props = button->props();
        props.title = look->updating ? Words::updating.toString() : Words::update.toString();
        props.action = updateOf(to);
        button->setProps(std::move(props));
        button->setEnabled(!look->actionDisabled);
        if (m_actions.value(from).data() == button)
            m_actions.remove(from);
        m_actions.insert(to, button);
    }
    if (row)
        row->setItem(std::move(item));
    else
        card->setItem(std::move(item));
    return true;
}

QWidget *SkillsLibrary::updateButton(const QString &id) const
{
    return m_actions.value(id).data();
}

// ---- Operations ------------------------------------------------------------------------------

void SkillsLibrary::run(const RowAction &action, const PlatformSkill &skill)
{
    switch (action.value()) {
    case RowAction::open:
    case RowAction::custom:
        if (m_props.open)
            m_props.open(skill.id);
        return;
    case RowAction::update:
        startUpdate(skill);
        return;
    case RowAction::remove:
        m_removing = skill;
        drawOverlays();
        return;
    default:
        return;
    }
}

void SkillsLibrary::startUpdate(const PlatformSkill &skill)
{
    // A second update of a skill whose update still runs would add the same commit again.
    if (m_updating.contains(skill.id))
        return;
    QCoro::Task<void> updating = runUpdate(skill);
}

QCoro::Task<void> SkillsLibrary::loadUpdates(std::stop_token stop)
{
    const QPointer<SkillsLibrary> self(this);
    // Skills added while the check runs wait for the next time the tab shows.
    const QList<PlatformSkill> skills = m_props.platform->skills();
    const SkillCatalogLoader loader = m_props.loader;
    if (!loader.lookUp)
        co_return;
    m_checking = true;
    QHash<QString, SkillLookup> lookups;
    // The updates found show before each lookup waits and at the end: one draw per answer,
    // not one per skill, which a library of thousands would feel.
    bool found = false;
    for (const PlatformSkill &skill : skills) {
        const std::optional<PlatformSkill::GitHubOrigin> origin = skill.githubOrigin();
        if (!origin)
            continue;
        if (!lookups.contains(origin->repo)) {
            if (std::exchange(found, false))
                redrawSoon();
            std::optional<SkillLookup> answer;
            try {
                answer = co_await loader.lookUp(origin->repo, std::nullopt);
            } catch (...) {
                // The skill gets no update; the next skill of the repository asks again.
            }
            if (stop.stop_requested() || !self)
                co_return;
            if (answer)
                lookups.insert(origin->repo, std::move(*answer));
        }
        const auto lookup = lookups.constFind(origin->repo);
        if (lookup == lookups.cend() || lookup->commit == origin->commit)
            continue;
        const auto latest = std::find_if(lookup->skills.cbegin(), lookup->skills.cend(),
            [&](const CatalogSkill &each) { return each.path == origin->path || each.name == skill.id; });
        if (latest == lookup->skills.cend() || latest->problem)
            continue;
        m_updates.insert(skill.id, *latest);
        ++m_factsVersion;
        found = true;
    }
    m_checking = false;
    if (found || m_redrawSoon)
        redraw();
}

void SkillsLibrary::redrawSoon()
{
    // Answers that come in one turn of the event loop (a catalog cached or near) show in one
    // draw, not one each, which a library of thousands would feel.
    if (m_redrawSoon)
        return;
    m_redrawSoon = true;
    QTimer::singleShot(0, this, [this] {
        // Drawn already, at the end of the check.
        if (std::exchange(m_redrawSoon, false))
            redraw();
    });
}

QCoro::Task<void> SkillsLibrary::runUpdate(PlatformSkill skill)
{
    const QPointer<SkillsLibrary> self(this);
    const auto found = m_updates.constFind(skill.id);
    if (found == m_updates.cend())
        co_return;
    const CatalogSkill latest = *found;
    const SkillCatalogLoader loader = m_props.loader;
    const QPointer<PlatformModel> platform = m_props.platform;
    const QString id = skill.id;
    m_working = id;
    m_updating.insert(id);
    ++m_running;
    redraw();
    // The run's end: `working` goes only when it still names this skill, so the buttons stay
    // held while another update that started since still runs.
    const auto end = [self, id](std::optional<QString> failure) {
        if (!self)
            return;
        if (failure)
            self->m_failure = std::move(failure);
        if (self->m_working == id)
            self->m_working = std::nullopt;
        self->m_updating.remove(id);
        --self->m_running;
        self->redraw();
    };

    // A library copy whose version can't be read is replaced without one.
    std::optional<qint64> version;
    if (platform && !platform->seeded()) {
        try {
            const LibraryEndpoints::VersionedSkill current = co_await LibraryEndpoints::skill(platform->client(), id);
            version = current.version;
        } catch (...) {
            version = std::nullopt;
        }
    }
    std::optional<QString> failure;
    try {
        if (!loader.add)
            throw std::runtime_error("no catalog to add from");
        const QString added = co_await loader.add(latest, version);
        Q_UNUSED(added);
    } catch (...) {
        failure = skillsFailureText(std::current_exception());
    }
    if (failure) {
        end(std::move(failure));
        co_return;
    }
    if (self) {
        self->m_updates.remove(id);
        ++self->m_factsVersion;
    }
    if (platform)
        co_await platform->refresh();
    end(std::nullopt);
}

void SkillsLibrary::cancelRemove()
{
    m_removing = std::nullopt;
    drawOverlays();
}

void SkillsLibrary::confirmRemove()
{
    if (!m_removing)
        return;
    const QString id = m_removing->id;
    // The dialog closes at once; the answer comes to the banner.
    m_removing = std::nullopt;
    drawOverlays();
    ++m_running;
    [](QPointer<SkillsLibrary> self, QPointer<PlatformModel> platform, QString id) -> QCoro::Task<void> {
        std::optional<QString> answer;
        if (platform)
            answer = co_await platform->deleteSkill(id);
        if (!self)
            co_return;
        self->m_failure = answer;
        --self->m_running;
        self->redraw();
    }(QPointer<SkillsLibrary>(this), m_props.platform, id);
}

// ---- Overlays ------------------------------------------------------------------------------------

void SkillsLibrary::drawOverlays()
{
    drawRemoval(m_removing ? std::optional(m_removing->name) : std::nullopt, Words::removeNoun.toString(),
        Words::removeMessage.toString(), Words::removeVerb.toString());
    coverRemoval();
}

void SkillsLibrary::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const QPointer<SkillsLibrary> self(this);
    m_check.run(u"updates"_s, [self](std::stop_token stop) -> QCoro::Task<void> {
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        return self->loadUpdates(std::move(stop));
    });
}

void SkillsLibrary::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_check.stop();
    m_checking = false;
}

void SkillsLibrary::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    coverRemoval();
}

} // namespace quenby
