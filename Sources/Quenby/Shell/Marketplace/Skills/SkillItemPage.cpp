/*
 * Shows one skill from the catalog, the directory or the library, and runs getting, using, editing
 * and removing it. What is known sits in `m_state`; load() fills it step by step, and the
 * operations change it. draw() then compares a text key for the header, side and main parts and
 * rebuilds only those whose key changed, while follow() and overlays() update the button, note,
 * dialog and sheet in place. The coroutines hold the page in a QPointer and check it after
 * waiting, before they touch a member.
 */
#include "Shell/Marketplace/Skills/SkillItemPage.h"

#include "Shell/Marketplace/Skills/SkillFactsColumn.h"
#include "Shell/Marketplace/Skills/SkillReader.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/DirectorySkill.h"
#include "Library/LibraryEndpoints.h"
#include "Library/LibraryViews.h"
#include "Library/SkillCatalog.h"
#include "Library/SkillLookup.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Marketplace/Kit/ItemHeader.h"
#include "Shell/Marketplace/Kit/ItemSideParts.h"
#include "Shell/Marketplace/Kit/MarketItemFrame.h"
#include "Shell/Marketplace/Kit/MarketTile.h"
#include "Shell/Marketplace/Kit/PublisherLine.h"
#include "Shell/Marketplace/Kit/SideBox.h"
#include "Shell/Marketplace/Kit/UseItIn.h"
#include "Shell/Marketplace/Kit/WideButton.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/Failure.h"
#include "Support/JSONValue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Compared exactly, so "skill.md" or "docs/SKILL.md" is not taken for the skill's main document.
const QString kSkillMd = u"SKILL.md"_s;

// A cloud failure's own sentence, else `fallback`.
QString skillPageCloudSentence(const std::exception &error, const QString &fallback)
{
    if (const auto *cloud = dynamic_cast<const CloudFailure *>(&error)) {
        const QString text = cloud->userText();
        // An empty sentence counts as none, so the page never shows a blank failure.
        if (!text.isEmpty())
            return text;
    }
    return fallback;
}

QUrl skillPageSite(const QString &host)
{
    QUrl made;
    made.setScheme(u"https"_s);
    made.setHost(host);
    return made;
}

// The site with `pieces` appended to its path as plain text: a folder named "a b" or "50%"
// is escaped into the address, never read as escapes, a query or a fragment.
std::optional<QUrl> skillPageAddress(const QUrl &site, const QString &pieces)
{
    // An address without a host is refused here, so the callers leave the link out.
    if (!site.isValid() || site.host().isEmpty())
        return std::nullopt;
    QUrl made = site;
    QString path = site.path(QUrl::FullyDecoded);
    // Trailing slashes go first, so that exactly one slash joins the two: "/base/" and "x/y" give
    // "/base/x/y", and an empty path gives "/x/y".
    while (path.endsWith(u'/'))
        path.chop(1);
    made.setPath(path + u'/' + pieces, QUrl::DecodedMode);
    // Drops a query or fragment the given site may carry, which would otherwise end up behind the
    // new path.
    made.setQuery(QString());
    made.setFragment(QString());
    if (!made.isValid())
        return std::nullopt;
    return made;
}

} // namespace

QUrl SkillItemPage::defaultGitHub()
{
    return skillPageSite(SkillCatalog::githubHost());
}

QUrl SkillItemPage::defaultDirectory()
{
    return skillPageSite(SkillCatalog::directorySite());
}

// Gives the display name for the owner part of a repo. "github/tools" gives "GitHub"; "acme/tools"
// is not in the table and gives "acme"; an empty repo gives an empty string. The comparison is
// exact, so a different letter case falls back to the owner as written. The array's length is part
// of its type and must grow with the table.
QString SkillItemPage::publisher(const QString &repo)
{
    static const std::array<std::pair<QString, QString>, 6> names { {
        { u"anthropics"_s, u"Anthropic"_s },
        { u"vercel-labs"_s, u"Vercel"_s },
        { u"microsoft"_s, u"Microsoft"_s },
        { u"google"_s, u"Google"_s },
        { u"openai"_s, u"OpenAI"_s },
        { u"github"_s, u"GitHub"_s },
    } };
    const QStringList pieces = repo.split(u'/', Qt::SkipEmptyParts);
    const QString owner = pieces.isEmpty() ? QString() : pieces.first();
    for (const auto &[key, name] : names) {
        if (key == owner)
            return name;
    }
    return owner;
}

SkillItemPage::SkillItemPage(Props props, QWidget *parent)
    : MarketItemPage(u"skill-page"_s, parent)
    , m_props(std::move(props))
{
    // A catalog item brings its record along, so the first draw can already show its version and
    // enable Get. A directory item gets its record later, in read(), and a library item never gets
    // one.
    if (const SkillsMarketplaceItem::Catalog *catalog = m_props.item.asCatalog())
        m_state.skill = catalog->skill;
    // The frame has to exist before draw() is called, because draw() puts each part into it.
    makeFrame(
        trail(),
        [this] {
            if (m_props.back)
                m_props.back();
        },
        Qt::ScrollBarAlwaysOn);
    if (PlatformModel *platform = m_props.platform) {
        // A signal may have nothing to do with this skill. draw() is cheap then, as unchanged keys
        // leave the built parts alone.
        for (auto signal :
            { &PlatformModel::skillsChanged, &PlatformModel::profileDocumentsChanged, &PlatformModel::agentsChanged })
            QObject::connect(platform, signal, this, [this] { draw(); });
    }
    draw();
}

SkillItemPage::~SkillItemPage() = default;

void SkillItemPage::resizeEvent(QResizeEvent *event)
{
    MarketItemPage::resizeEvent(event);
    // The edit sheet covers the whole page too.
    if (m_sheet)
        m_sheet->setGeometry(rect());
}

QWidget *SkillItemPage::header() const
{
    return frame().header();
}

// ---- Derived values ---------------------------------------------------------------------------

std::optional<PlatformSkill> SkillItemPage::owned() const
{
    // The library copy of this skill, looked up afresh on each call, so it follows the model's
    // list. Without a platform nothing is owned. The result is a copy and stays valid when the
    // list changes.
    if (!m_props.platform)
        return std::nullopt;
    const QList<PlatformSkill> &skills = m_props.platform->skills();
    const auto first = [&](auto matches) -> std::optional<PlatformSkill> {
        const auto found = std::find_if(skills.begin(), skills.end(), matches);
        if (found == skills.end())
            return std::nullopt;
        return *found;
    };
    if (const SkillsMarketplaceItem::Catalog *catalog = m_props.item.asCatalog()) {
        // Only the answer `added` counts as owned. With any other, such as `replaces`, the page
        // keeps offering Get even though the library may hold a skill of that name.
        if (SkillCatalog::inLibrary(catalog->skill, skills) != SkillCatalog::InLibrary::added)
            return std::nullopt;
        return first([&](const PlatformSkill &skill) { return skill.id == catalog->skill.name; });
    }
    if (const SkillsMarketplaceItem::Directory *directory = m_props.item.asDirectory()) {
        // Both id and origin repo have to match, so a skill with the same id that came from
        // another repo, or has no GitHub origin, is not mistaken for this one.
        return first([&](const PlatformSkill &skill) {
            const std::optional<PlatformSkill::GitHubOrigin> origin = skill.githubOrigin();
            return skill.id == directory->skill.skill && origin && origin->repo == directory->skill.repo;
        });
    }
    // The two kinds tested above have returned, so the item is a library one here and the pointer
    // is used unchecked.
    const QString id = m_props.item.asLibrary()->id;
    return first([&](const PlatformSkill &skill) { return skill.id == id; });
}

QString SkillItemPage::description() const
{
    // The catalog record comes before the library copy here and in the other derived values, so
    // the page describes the version that Get would add when both are known.
    if (m_state.skill)
        return m_state.skill->description;
    if (const std::optional<PlatformSkill> skill = owned())
        return skill->description;
    return {};
}

// Tries the catalog record, then the origin of the library copy, then the directory entry. A skill
// written in the library has none of these and gives nothing, which also drops the publisher line
// and the directory link.
std::optional<QString> SkillItemPage::repo() const
{
    if (m_state.skill)
        return m_state.skill->repo;
    if (const std::optional<PlatformSkill> skill = owned()) {
        if (const std::optional<PlatformSkill::GitHubOrigin> origin = skill->githubOrigin())
            return origin->repo;
    }
    if (const SkillsMarketplaceItem::Directory *directory = m_props.item.asDirectory())
        return directory->skill.repo;
    return std::nullopt;
}

// Looks in the catalog files first and in the library copy second. A catalog entry without text
// does not end the search, so the library copy can still supply it.
std::optional<QString> SkillItemPage::markdown() const
{
    const auto entry = std::find_if(m_state.files.begin(), m_state.files.end(),
        [](const CatalogSkillFile &file) { return file.path == kSkillMd; });
    if (entry != m_state.files.end() && entry->text)
        return entry->text;
    if (m_state.libraryFiles && m_state.libraryFiles->contains(kSkillMd))
        return m_state.libraryFiles->value(kSkillMd);
    return std::nullopt;
}

// A draft exists only for an owned skill of source kind "own" whose files have been read. The Edit
// entry in menu() depends on it, so it appears once those files arrive.
std::optional<SkillDraft> SkillItemPage::editDraft() const
{
    const std::optional<PlatformSkill> skill = owned();
    if (!skill || skill->sourceKind() != u"own"_s || !m_state.libraryFiles)
        return std::nullopt;
    return SkillDraft::fromFiles(skill->id, *m_state.libraryFiles);
}

// Holds only for library items, and only after load() has finished; before that, a missing copy
// may just mean that reads are still running. The other two kinds have their own entry to show
// without a library copy.
bool SkillItemPage::gone() const
{
    return m_state.settled && m_props.item.asLibrary() && !owned();
}

QString SkillItemPage::displayName() const
{
    if (const SkillsMarketplaceItem::Catalog *catalog = m_props.item.asCatalog())
        return catalog->skill.name;
    if (const SkillsMarketplaceItem::Directory *directory = m_props.item.asDirectory())
        return directory->skill.skill;
    if (const std::optional<PlatformSkill> skill = owned())
        return skill->name;
    // The id stands in when the copy is no longer in the library, so the page keeps a title after
    // a removal.
    return m_props.item.asLibrary()->id;
}

QStringList SkillItemPage::trail() const
{
    return LibraryViews::crumbs(m_props.tab, m_props.item.category(), displayName());
}

bool SkillItemPage::runsCode() const
{
    if (m_state.skill)
        return m_state.skill->runsCode;
    if (const std::optional<PlatformSkill> skill = owned())
        return skill->runsCode;
    return false;
}

QList<CardStats::Fact> SkillItemPage::headerStats() const
{
    QList<CardStats::Fact> stats;
    // A count of 0 is left out, as on the cards; 1 is the first that shows.
    if (m_state.installs && *m_state.installs >= 1)
        stats.append({ KitGlyph::download, Marketplace::installs(*m_state.installs) + u" installs"_s, false });
    if (m_state.recommended)
        stats.append({ std::nullopt, u"\u2606 Recommended"_s, false });
    // Known only from the catalog record or the library copy; with neither there is no entry.
    const std::optional<PlatformSkill> skill = m_state.skill ? std::nullopt : owned();
    // `skill` was looked up only if there is no catalog record, so at most one side of this test
    // can hold. The last value, `true`, marks the fact as a warning.
    if ((m_state.skill && m_state.skill->runsCode) || (skill && skill->runsCode))
        stats.append({ std::nullopt, u"\u25B7 runs code"_s, true });
    return stats;
}

QList<RowAction> SkillItemPage::menu() const
{
    // No actions for a skill that is not in the library, as both editing and removing need a
    // library copy.
    if (!owned())
        return {};
    QList<RowAction> actions;
    // Edit needs a draft to start from and a sheet to show it in. runMenu() recognises this entry
    // by its custom value.
    if (editDraft() && m_props.editSheet)
        actions.append(RowAction::customTitled(u"Edit\u2026"_s));
    actions.append(LibraryViews::itemMenu(LibraryViews::Section::skills, true, std::nullopt));
    return actions;
}

// Whether Get can run now. `m_state.skill` is required, so for a directory item the button stays
// disabled until read() has found the catalog record. get() relies on this check before it reads
// the record.
bool SkillItemPage::canGet() const
{
    return !m_state.working && m_state.skill && !m_state.skill->problem;
}

QString SkillItemPage::getTitle() const
{
    return m_state.working ? u"Getting\u2026"_s : u"Get "_s + displayName();
}

QString SkillItemPage::getLine() const
{
    // Without a platform there are no profiles to name, so the line is the one for an empty list
    // of targets.
    if (!m_props.platform)
        return Marketplace::addLine({}, true);
    const QList<Marketplace::AddTarget> targets
        = UseItIn::ticked(m_state.ticked, m_props.platform->profileDocuments(), m_props.platform->agents());
    qint64 agents = 0;
    for (const Marketplace::AddTarget &target : targets)
        agents += target.agents;
    if (targets.size() == 1 && agents > 0) {
        return targets.first().name + u"\u2019s "_s + QString::number(agents)
            + (agents == 1 ? u" agent restarts to apply."_s : u" agents restart to apply."_s);
    }
    return Marketplace::addLine(targets, true);
}

// The words under the Get button. A problem with the skill takes the place of the restart line,
// since canGet() is false then; the full stop is added here.
QString SkillItemPage::getNote() const
{
    if (m_state.skill) {
        if (const std::optional<QString> problem = m_state.skill->problemWords())
            return *problem + u'.';
    }
    return getLine();
}

QList<SkillItemPage::ListedFile> SkillItemPage::fileList() const
{
    QList<ListedFile> list;
    // One source or the other, never a mix: once the catalog files are read they are the whole
    // list, and until then the library copy's files stand in.
    if (!m_state.files.isEmpty()) {
        for (const CatalogSkillFile &file : m_state.files)
            list.append({ file.path, file.size });
        return list;
    }
    if (const std::optional<PlatformSkill> skill = owned()) {
        for (const PlatformSkill::File &file : skill->files)
            list.append({ file.path, file.size });
    }
    return list;
}

std::optional<QUrl> SkillItemPage::githubAddress() const
{
    // Repo "acme/tools", commit "abc" and path "skills/pdf" give "acme/tools/tree/abc/skills/pdf".
    // A skill at the root of its repo has an empty path, and no slash is left at the end.
    const auto tree = [&](const QString &repo, const QString &commit, const QString &path) {
        QString pieces = repo + u"/tree/"_s + commit;
        if (!path.isEmpty())
            pieces += u'/' + path;
        return skillPageAddress(m_props.github, pieces);
    };
    // The record's commit comes before the one the library copy was taken from, so the link can
    // point to a different commit than the installed one.
    if (m_state.skill)
        return tree(m_state.skill->repo, m_state.skill->commit, m_state.skill->path);
    if (const std::optional<PlatformSkill> skill = owned()) {
        if (const std::optional<PlatformSkill::GitHubOrigin> origin = skill->githubOrigin())
            return tree(origin->repo, origin->commit, origin->path);
    }
    return std::nullopt;
}

std::optional<QUrl> SkillItemPage::directoryAddress() const
{
    const std::optional<QString> known = repo();
    if (!known)
        return std::nullopt;
    // The directory addresses a skill as repo and name, so without a known repo there is no
    // address.
    return skillPageAddress(m_props.directory, *known + u'/' + displayName());
}

// The rows of the facts column. SkillFactsColumn chooses a widget by these labels and by the
// "commit " prefix, so both files must agree on them. The words matter even where a widget
// replaces them, as for files and links: sideKey() contains them, and a change in them is what
// gets the column rebuilt.
QList<SkillItemPage::Fact> SkillItemPage::facts() const
{
    const QList<ListedFile> list = fileList();
    const std::optional<PlatformSkill> skill = owned();
    QList<Fact> rows;
    rows.append({ u"Works with"_s, u"Claude Code \u00B7 Codex \u00B7 OpenCode"_s });
    if (runsCode()) {
        // Counts files under the top "scripts/" folder: "scripts/a.py" counts and
        // "tools/scripts/a.py" does not. One gives "1 script"; none gives "0 scripts".
        const qsizetype scripts = std::count_if(
            list.begin(), list.end(), [](const ListedFile &file) { return file.path.startsWith(u"scripts/"_s); });
        rows.append({ u"Runs code"_s,
            u"Yes \u00B7 "_s + QString::number(scripts) + u" script"_s + (scripts == 1 ? QString() : u"s"_s) });
    } else
        rows.append({ u"Runs code"_s, u"No \u00B7 instructions only"_s });
    // A commit shorter than `commitLength` is shown whole. SkillFactsColumn sets this row in the
    // mono face because of its prefix.
    if (m_state.skill)
        rows.append({ u"Version"_s, u"commit "_s + m_state.skill->commit.left(commitLength) });
    else if (skill) {
        // A library copy without a GitHub origin has no commit to show, so the row says how the
        // skill got there instead.
        if (const std::optional<PlatformSkill::GitHubOrigin> origin = skill->githubOrigin())
            rows.append({ u"Version"_s, u"commit "_s + origin->commit.left(commitLength) });
        else
            rows.append({ u"Version"_s, skill->sourceKind() == u"own"_s ? u"Written here"_s : u"Uploaded"_s });
    }
    // The licence comes from the record, else from the library copy. With neither there is no row
    // at all.
    std::optional<QString> license = m_state.skill ? m_state.skill->license : std::nullopt;
    if (!license && skill)
        license = skill->license;
    if (license)
        rows.append({ u"License"_s, *license });
    if (!list.isEmpty()) {
        QStringList lines;
        // File sizes are part of the words, so a file that changes size but not name still changes
        // the side key.
        for (const ListedFile &file : list.mid(0, listedFiles))
            lines.append(file.path + u' ' + SkillCatalog::sizeWords(file.size));
        if (list.size() > listedFiles)
            lines.append(u"and "_s + QString::number(list.size() - listedFiles) + u" more"_s);
        rows.append({ u"Files"_s, lines.join(u'\n') });
    }
    const std::optional<QUrl> github = githubAddress();
    const std::optional<QUrl> directory = directoryAddress();
    // The row exists when at least one address could be built, so factsLinks() always has
    // something to show.
    if (github || directory) {
        QStringList links;
        if (github)
            links.append(u"GitHub"_s);
        if (directory)
            links.append(m_props.directory.host());
        rows.append({ u"Links"_s, links.join(u" \u00B7 "_s) });
    }
    return rows;
}

std::optional<QString> SkillItemPage::viewedText() const
{
    // SKILL.md is answered with nothing because markdown() supplies it.
    if (!m_state.viewing || *m_state.viewing == kSkillMd)
        return std::nullopt;
    const QString path = *m_state.viewing;
    const auto entry = std::find_if(m_state.files.begin(), m_state.files.end(),
        [&](const CatalogSkillFile &file) { return file.path == path; });
    // The same order as markdown(): a catalog file with text, then the library copy. Nothing is
    // returned for a file whose text is not known.
    if (entry != m_state.files.end() && entry->text)
        return entry->text;
    if (m_state.libraryFiles && m_state.libraryFiles->contains(path))
        return m_state.libraryFiles->value(path);
    return std::nullopt;
}

// ---- Loading ----------------------------------------------------------------------------------

QCoro::Task<void> SkillItemPage::load()
{
    // `this` may be destroyed during the wait below. The QPointer is a local of the coroutine and
    // turns null then, so the check after the wait stays valid.
    QPointer<SkillItemPage> self(this);
    QCoro::Task<void> reading = read();
    co_await std::move(reading);
    if (!self)
        co_return;
    // Set only after read() has finished, so gone() cannot report a missing library skill while
    // reads are under way.
    m_state.settled = true;
    draw();
}

QCoro::Task<void> SkillItemPage::read()
{
    // Reads in stages: the record or library files, the skill's files, the recommended shelf and
    // install count, then the profiles that use it. Each stage draws what it found, so the page
    // fills up gradually, and later stages use what earlier ones left in `m_state`.
    QPointer<SkillItemPage> self(this);
    QPointer<PlatformModel> platform = m_props.platform;
    // Copies, so a read outliving the page never reaches into it.
    const SkillCatalogLoader loader = m_props.loader;
    const SkillsMarketplaceItem item = m_props.item;

    if (const SkillsMarketplaceItem::Directory *directory = item.asDirectory()) {
        const DirectorySkill entry = directory->skill;
        m_state.installs = entry.installs;
        // Without a look-up function the record stays unset, so Get remains disabled and only the
        // directory's own facts are shown.
        if (loader.lookUp) {
            try {
                QCoro::Task<SkillLookup> asking = loader.lookUp(entry.repo, std::nullopt);
                const SkillLookup lookup = co_await std::move(asking);
                if (!self)
                    co_return;
                // The look-up can succeed and still not contain this skill's folder; that case
                // gets its own sentence and is no exception.
                m_state.skill = SkillCatalog::folder(entry, lookup);
                if (!m_state.skill)
                    m_state.failure = entry.skill + u" wasn\u2019t found in "_s + entry.repo
                        + u". Its repository may have moved it."_s;
            } catch (const std::exception &error) {
                if (!self)
                    co_return;
                // Only a CloudFailure carries a code. Any other exception passes an empty one, and
                // lookupFailure() chooses the words.
                const auto *cloud = dynamic_cast<const CloudFailure *>(&error);
                m_state.failure = SkillCatalog::lookupFailure(cloud ? cloud->code() : QString(), entry.repo, std::nullopt);
            }
        }
        draw();
    } else if (const SkillsMarketplaceItem::Library *library = item.asLibrary()) {
        if (platform) {
            QCoro::Task<std::optional<QMap<QString, QString>>> reading = platform->skillFiles(library->id);
            std::optional<QMap<QString, QString>> read = co_await std::move(reading);
            if (!self)
                co_return;
            // An empty answer leaves the files unset, and the last stage then asks once more if
            // the skill is owned.
            m_state.libraryFiles = std::move(read);
            draw();
        }
    }

    // Reached by catalog items and by directory items whose record was found. Library items have
    // no record and skip it.
    if (m_state.skill && m_state.files.isEmpty() && loader.files) {
        const CatalogSkill skill = *m_state.skill;
        try {
            QCoro::Task<QList<CatalogSkillFile>> reading = loader.files(skill);
            QList<CatalogSkillFile> files = co_await std::move(reading);
            if (!self)
                co_return;
            // filled() has to read the list before the next statement moves it into the state.
            m_state.skill = SkillCatalog::filled(skill, files);
            m_state.files = std::move(files);
        } catch (const std::exception &error) {
            if (!self)
                co_return;
            // A failure from an earlier stage or operation stays, so this one does not cover it.
            if (!m_state.failure)
                m_state.failure = skillPageCloudSentence(error, u"Its files couldn\u2019t be read. Try again."_s);
        }
        draw();
    }

    std::optional<CatalogSkill> candidate = m_state.skill;
    if (!candidate) {
        if (const std::optional<PlatformSkill> skill = owned()) {
            if (const std::optional<PlatformSkill::GitHubOrigin> origin = skill->githubOrigin())
                candidate = CatalogSkill(origin->repo, origin->commit, origin->path, skill->name, skill->description,
                    std::nullopt, skill->runsCode, skill->files.size(), 0, std::nullopt, std::nullopt);
        }
    }
    if (candidate) {
        QList<CatalogSkill> shelf;
        if (loader.recommended) {
            try {
                QCoro::Task<QList<CatalogSkill>> reading = loader.recommended();
                shelf = co_await std::move(reading);
            } catch (const std::exception &) {
                // Counts as an empty shelf.
            }
            // Placed after the try block so that it covers both outcomes; the page may have gone
            // whether the read succeeded or failed.
            if (!self)
                co_return;
        }
        // Compares repo and name but not the commit, so a skill recommended at another commit
        // still counts.
        m_state.recommended = std::any_of(shelf.begin(), shelf.end(), [&](const CatalogSkill &each) {
            return each.repo == candidate->repo && each.name == candidate->name;
        });
        // Asked only while no count is known; a directory entry has already handed over its own.
        if (!m_state.installs && loader.search) {
            try {
                QCoro::Task<QList<DirectorySkill>> searching = loader.search(candidate->name);
                const QList<DirectorySkill> results = co_await std::move(searching);
                if (!self)
                    co_return;
                // The search may return similar names, so repo and name must both be equal.
                // Without such a result the count stays unset, and headerStats() leaves it out.
                const auto match = std::find_if(results.begin(), results.end(), [&](const DirectorySkill &each) {
                    return each.repo == candidate->repo && each.skill == candidate->name;
                });
                m_state.installs = match == results.end() ? std::nullopt : std::optional<qint64>(match->installs);
            } catch (const std::exception &) {
                if (!self)
                    co_return;
            }
        }
        draw();
    }

    if (!platform)
        co_return;
    // Looked up again here because the library may have changed during the waits above.
    if (const std::optional<PlatformSkill> skill = owned()) {
        m_state.ticked = platform->profilesUsing(skill->id, ProfileLists::LibraryList::skills);
        draw();
        // The ticked set is not part of sideKey(), so draw() alone would leave an existing list
        // showing the old ticks.
        showTicks();
        // Catalog and directory items come here without the library copy's files, which
        // editDraft() needs.
        if (!m_state.libraryFiles) {
            QCoro::Task<std::optional<QMap<QString, QString>>> reading = platform->skillFiles(skill->id);
            std::optional<QMap<QString, QString>> read = co_await std::move(reading);
            if (!self)
                co_return;
            m_state.libraryFiles = std::move(read);
            draw();
        }
    }
}

// ---- Drawing ----------------------------------------------------------------------------------

QString SkillItemPage::headerKey() const
{
    const std::optional<PlatformSkill> skill = owned();
    // The library copy goes in as its whole JSON, so a change to any of its stored fields rebuilds
    // the header. The control character \x1e stands for a missing repo and keeps it apart from an
    // empty one; \x1f separates the parts.
    QStringList parts { displayName(), description(), repo().value_or(u"\x1e"_s),
        skill ? QString::fromUtf8(JSONValue(skill->json()).toJSON()) : QString() };
    for (const CardStats::Fact &fact : headerStats())
        parts.append(fact.text);
    // The menu can change on its own, for example when the library files arrive and Edit becomes
    // possible.
    for (const RowAction &action : menu())
        parts.append(action.title());
    return parts.join(u'\x1f');
}

QString SkillItemPage::sideKey() const
{
    const std::optional<PlatformSkill> skill = owned();
    // An empty or filled id tells the Get box from the library box, so getting or removing the
    // skill swaps them.
    QStringList parts { skill ? skill->id : QString(),
        QString::number(m_state.skill.has_value()),
        m_state.skill ? m_state.skill->problem.value_or(QString()) : QString(), displayName() };
    for (const Fact &fact : facts())
        parts.append(fact.label + u'=' + fact.words);
    if (m_props.platform) {
        // The tick lists are built from the profiles, so a new or renamed profile has to rebuild
        // them. Ticks and the working flag are not in the key; showTicks() and follow() bring
        // those to the existing widgets.
        for (const PlatformDocument &profile : m_props.platform->profileDocuments())
            parts.append(profile.id() + u':' + profile.name());
        parts.append(QString::number(m_props.platform->agents().size()));
    }
    return parts.join(u'\x1f');
}

QString SkillItemPage::mainKey() const
{
    // Holds the full texts, so the reader is rebuilt when a file's text arrives or changes, not
    // only when another file is chosen. The marker \x1e keeps "not known" apart from an empty
    // file.
    QStringList parts { QString::number(m_state.settled), QString::number(gone()), m_state.failure.value_or(u"\x1e"_s),
        m_state.viewing.value_or(u"\x1e"_s), viewedText().value_or(u"\x1e"_s), markdown().value_or(u"\x1e"_s) };
    return parts.join(u'\x1f');
}

// Brings the whole page in line with `m_state` and the model, and can be called at any time. A
// part is rebuilt only when its key differs from the one last built, so whatever a part displays
// has to be in its key or be updated by follow() or showTicks().
void SkillItemPage::draw()
{
    frame().showTrail(trail());
    if (const QString key = headerKey(); key != m_headerKey) {
        m_headerKey = key;
        frame().setHeader(buildHeader());
    }
    if (const QString key = sideKey(); key != m_sideKey) {
        m_sideKey = key;
        // The two point into the side column about to be replaced. Only buildGetBox() sets them
        // again, so with the library box both stay null and follow() leaves them alone.
        m_getButton = nullptr;
        m_getLine = nullptr;
        auto *side = new QWidget;
        auto *column = new QVBoxLayout(side);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        if (const std::optional<PlatformSkill> skill = owned())
            column->addWidget(new SideBox({ buildLibraryBox(*skill) }));
        else
            column->addWidget(new SideBox({ buildGetBox() }));
        column->addWidget(SkillFactsColumn::build(*this));
        // Last, whatever the skill: what a skill runs is not known for sure until the agent
        // runs it, so every skill's column says the code goes unreviewed.
        auto *warning = new KitBanner({ .tone = KitTone::warn,
            .text = SkillCatalog::codeWarning(),
            .size = 12.5,
            .glyph = KitGlyph::warning });
        KitIdentity::setIdentifier(*warning, u"skill-code-warning"_s);
        column->addWidget(warning);
        frame().setSide(side);
        // A part put into a page on screen shows only on a later turn, and until then its
        // layout counts it as empty, with no height for any width: it is shown now, so the
        // height measured is its own.
        side->show();
        // The column's width never changes, so its height is known exactly; held as its least
        // height, the page's layout cannot squeeze its rows together.
        frame().sideHolder()->setMinimumHeight(std::max(0, frame().sideSlot()->totalHeightForWidth(sideWidth)));
    }
    if (const QString key = mainKey(); key != m_mainKey) {
        m_mainKey = key;
        frame().setMain(SkillReader::build(*this));
    }
    // Runs even when nothing was rebuilt, because the button's title depends on the working flag,
    // which no key contains.
    follow();
    overlays();
}

void SkillItemPage::overlays()
{
    // The frame gets the flag and a function that describes the dialog. Both buttons clear
    // `removing` and come back through overlays().
    frame().drawRemoval(m_state.removing, [this] {
        return MarketItemFrame::Removal { .name = displayName(),
            .noun = u"skill"_s,
            .message
            = u"It leaves your library. A skill a profile uses can\u2019t be removed until it\u2019s taken off that profile."_s,
            .verb = u"Remove"_s,
            .cancel = [this] { cancelRemove(); },
            .confirm = [this] { confirmRemove(); },
            .identifier = u"skill-remove-dialog"_s };
    });
    // Made once per edit: while `m_sheet` is set, later draws leave it alone, so a model signal
    // during editing does not replace the sheet and what was typed in it.
    if (m_state.editing && !m_sheet && m_props.editSheet) {
        QPointer<SkillItemPage> self(this);
        m_sheet = m_props.editSheet(*m_state.editing, [self] {
            if (self)
                self->editDone();
        });
        // The sheet becomes a child of the page and covers it; show() is needed because a widget
        // given a new parent is hidden.
        if (m_sheet) {
            m_sheet->setParent(this);
            m_sheet->setGeometry(rect());
            m_sheet->show();
            m_sheet->raise();
        }
    } else if (!m_state.editing && m_sheet) {
        // The call can come from the sheet's own done handler, by way of editDone(). deleteLater()
        // lets that handler return before the sheet is destroyed.
        m_sheet->hide();
        m_sheet->deleteLater();
        m_sheet = nullptr;
    }
}

void SkillItemPage::showTicks()
{
    // The tick lists show the set they were last given; a set the page changed itself (read
    // when the page opens) reaches them here, without rebuilding the box around them.
    for (const QString &name : { u"skill-used-by"_s, u"skill-use-it-in"_s }) {
        // Each box has its own list name, and only one of the boxes is there at a time, so at most
        // one name is found.
        if (auto *list = sideColumn() ? sideColumn()->findChild<UseItIn *>(name) : nullptr) {
            UseItIn::Props props = list->props();
            // An equal set is skipped, so the list is not given props it already has.
            if (props.ticked == m_state.ticked)
                continue;
            props.ticked = m_state.ticked;
            list->setProps(props);
        }
    }
}

// Refreshes the Get button and the line under it without rebuilding the box, which keeps the tick
// list beside them in place. Both pointers are null while the library box is shown.
void SkillItemPage::follow()
{
    if (m_getButton)
        m_getButton->setProps({ .title = getTitle(), .enabled = canGet(), .action = [this] { get(); } });
    if (m_getLine)
        m_getLine->setText(getNote());
}

QWidget *SkillItemPage::buildHeader()
{
    const std::optional<PlatformSkill> skill = owned();
    const std::optional<QString> known = repo();
    // The key is repo and name, as on the storefront cards, or the name alone when no repo is
    // known. `own` marks a library skill without a GitHub origin.
    auto *tile = new MarketTile({ .name = displayName(),
        .key = known ? *known + u'/' + displayName() : displayName(),
        .size = 64,
        .skill = true,
        .own = skill && !skill->githubOrigin(),
        .icon = std::nullopt });
    QList<QWidget *> meta;
    // The publisher piece needs a repo. Without one the header goes straight to the stats.
    if (known) {
        auto *piece = new QWidget;
        auto *row = new QHBoxLayout(piece);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(ItemSideParts::words(publisher(*known), WorkspaceFont::font(13.5, QFont::Medium), &WorkspaceTheme::ink));
        row->addWidget(new PublisherLine(
            { .text = *known, .verified = Marketplace::verifiedSkill(*known, false), .size = 12 }));
        KitIdentity::setIdentifier(*piece, u"skill-publisher"_s);
        meta.append(piece);
    }
    auto *stats = new CardStats({ .parts = headerStats(), .truncatesLast = false });
    KitIdentity::setIdentifier(*stats, u"skill-stats"_s);
    meta.append(stats);
    return new ItemHeader({ .name = displayName(),
        .mono = true,
        .line = description(),
        .tile = tile,
        .meta = meta,
        .menu = menu(),
        .runMenu = [this](const RowAction &action) { runMenu(action); } });
}

QWidget *SkillItemPage::buildGetBox()
{
    const auto [box, column] = ItemSideParts::box(u"skill-get-box"_s);
    column->addWidget(ItemSideParts::boxTitle(u"Get "_s + displayName(), true));
    // Without a platform there are no profiles to tick, and titledTicks() is handed a null list.
    UseItIn *use = nullptr;
    if (m_props.platform) {
        // Ticks here go to setTicked(), which only remembers them; they are sent when Get runs.
        use = ItemSideParts::ticks(u"skill-use-it-in"_s, *m_props.platform, m_state.ticked,
            u"Or leave them all off: it waits in My library."_s, this,
            [this](const QSet<QString> &ticked) { setTicked(ticked); });
    }
    column->addWidget(ItemSideParts::titledTicks(u"Use it in"_s, use));
    // Kept in members so that follow() can update the button and its line later.
    m_getButton = new WideButton({ .title = getTitle(), .enabled = canGet(), .action = [this] { get(); } });
    KitIdentity::setIdentifier(*m_getButton, u"skill-get"_s);
    m_getLine = ItemSideParts::buttonLine(getNote());
    KitIdentity::setIdentifier(*m_getLine, u"skill-get-line"_s);
    column->addWidget(ItemSideParts::stacked({ m_getButton, m_getLine }, 10));
    return box;
}

QWidget *SkillItemPage::buildLibraryBox(const PlatformSkill &skill)
{
    const auto [box, column] = ItemSideParts::box(u"skill-library-box"_s);
    column->addWidget(ItemSideParts::boxTitle(u"In your library"_s, false));
    UseItIn *use = nullptr;
    if (m_props.platform) {
        // Unlike in the Get box, a tick here goes to setUsedBy(), which sends the change at once.
        use = ItemSideParts::ticks(u"skill-used-by"_s, *m_props.platform, m_state.ticked,
            u"Changes save at once. Agents restart to apply."_s, this,
            [this](const QSet<QString> &ticked) { setUsedBy(ticked); });
    }
    column->addWidget(ItemSideParts::titledTicks(u"Used by"_s, use));
    if (m_props.tab == Marketplace::Tab::explore) {
        // The id is copied because `skill` refers to a local of draw(), which is gone by the time
        // the link is clicked.
        const QString id = skill.id;
        column->addWidget(ItemSideParts::openInLibrary(u"skill-open-library"_s,
                              [this, id] {
                                  if (m_props.openLibrary)
                                      m_props.openLibrary(id);
                              }),
            0, Qt::AlignLeft);
    }
    return box;
}

// ---- Operations -------------------------------------------------------------------------------

void SkillItemPage::view(const QString &path)
{
    // The main document is stored as "nothing viewed", so there is one way to say it and not two.
    // `viewing` is part of mainKey(), so draw() rebuilds the reader.
    m_state.viewing = path == kSkillMd ? std::nullopt : std::optional<QString>(path);
    draw();
}

void SkillItemPage::setTicked(const QSet<QString> &ticked)
{
    // Only the note under the button depends on the ticks, so follow() is enough and the list
    // being clicked is not rebuilt.
    m_state.ticked = ticked;
    follow();
}

void SkillItemPage::get()
{
    // The guard also covers a second click: `working` is set below before anything is sent, and
    // canGet() is false from then on. It guarantees the record read at the end as well.
    if (!canGet())
        return;
    m_state.working = true;
    follow();
    runGet(*m_state.skill, m_state.ticked);
}

// Adds the skill, refreshes the model, then sets the profiles that use it. The arguments are taken
// by value because the coroutine outlives the call in get(). If the page is closed meanwhile, the
// work goes on; only the updates to the page are skipped.
QCoro::Task<void> SkillItemPage::runGet(CatalogSkill skill, QSet<QString> ticked)
{
    QPointer<SkillItemPage> self(this);
    QPointer<PlatformModel> platform = m_props.platform;
    const SkillCatalogLoader loader = m_props.loader;
    // The common end of the early exits: it enables the button again and draws, or does nothing
    // when the page has gone.
    const auto finish = [&] {
        if (!self)
            return;
        m_state.working = false;
        draw();
    };
    if (!platform || !loader.add) {
        finish();
        co_return;
    }
    std::optional<qint64> version;
    // The stored version is wanted only when the add would replace a skill already in the library
    // and the model is not seeded. In other cases `version` stays empty.
    if (SkillCatalog::inLibrary(skill, platform->skills()) == SkillCatalog::InLibrary::replaces && !platform->seeded()) {
        std::optional<CloudHTTPClient> client;
        try {
            client = platform->client();
        } catch (const std::exception &) {
            // Sent without a version; the platform answers for the clash.
        }
        if (client) {
            try {
                QCoro::Task<LibraryEndpoints::VersionedSkill> reading = LibraryEndpoints::skill(*client, skill.name);
                const LibraryEndpoints::VersionedSkill stored = co_await std::move(reading);
                version = stored.version;
            } catch (const std::exception &) {
                // Sent without a version, as the stored copy could not be read.
            }
        }
    }
    QString id;
    try {
        QCoro::Task<QString> adding = loader.add(skill, version);
        id = co_await std::move(adding);
    } catch (const std::exception &error) {
        // The failure is stored before finish() draws, so that same draw shows it.
        if (self)
            m_state.failure = Failure::sentenceOf(error);
        finish();
        co_return;
    }
    // The model can go away during any of the waits, so it is checked again before each further
    // use.
    if (!platform) {
        finish();
        co_return;
    }
    QCoro::Task<void> refreshing = platform->refresh();
    co_await std::move(refreshing);
    if (!platform) {
        finish();
        co_return;
    }
    // The ticks as they stand now: the person may have changed them while the add ran.
    if (self)
        ticked = m_state.ticked;
    // Sent even when the page has gone, then with the ticks passed in at the start. The id is the
    // one the add returned, not the catalog name.
    QCoro::Task<std::optional<QString>> using_ = platform->setUse(id, ProfileLists::LibraryList::skills, ticked);
    const std::optional<QString> failure = co_await std::move(using_);
    if (!self)
        co_return;
    // A success stores an empty value and so clears an earlier failure.
    m_state.failure = failure;
    m_state.working = false;
    draw();
    // Runs only when the ticks were saved too; otherwise the page stays and shows the failure,
    // though the skill has been added. It comes last, since the handler may close this page.
    if (!failure && m_props.openLibrary)
        m_props.openLibrary(id);
}

void SkillItemPage::setUsedBy(const QSet<QString> &ticked)
{
    // Stored before sending, so later draws already show the new choice while the request is under
    // way.
    m_state.ticked = ticked;
    if (const std::optional<PlatformSkill> skill = owned())
        runUse(skill->id, ticked);
}

QCoro::Task<void> SkillItemPage::runUse(QString id, QSet<QString> ticked)
{
    QPointer<SkillItemPage> self(this);
    QPointer<PlatformModel> platform = m_props.platform;
    if (!platform)
        co_return;
    // Sends the whole set of ticked profiles, not the one that changed, so an empty set takes the
    // skill off them all.
    QCoro::Task<std::optional<QString>> using_ = platform->setUse(id, ProfileLists::LibraryList::skills, ticked);
    const std::optional<QString> failure = co_await std::move(using_);
    if (!self)
        co_return;
    // Replaces the previous failure either way; a success empties it and the message leaves the
    // page.
    m_state.failure = failure;
    draw();
}

// The counterpart of menu(): the only custom entry there is Edit. Other values are ignored.
void SkillItemPage::runMenu(const RowAction &action)
{
    if (action.value() == RowAction::remove)
        askRemove();
    else if (action.value() == RowAction::custom)
        edit();
}

void SkillItemPage::askRemove()
{
    if (!owned())
        return;
    // Only the dialog depends on this flag, so overlays() is called and no part of the page is
    // rebuilt.
    m_state.removing = true;
    overlays();
}

void SkillItemPage::cancelRemove()
{
    m_state.removing = false;
    overlays();
}

void SkillItemPage::confirmRemove()
{
    // The dialog closes before the request starts. The skill is looked up again, since it may have
    // left the library while the dialog was open.
    m_state.removing = false;
    overlays();
    if (const std::optional<PlatformSkill> skill = owned())
        runRemove(skill->id);
}

QCoro::Task<void> SkillItemPage::runRemove(QString id)
{
    QPointer<SkillItemPage> self(this);
    QPointer<PlatformModel> platform = m_props.platform;
    if (!platform)
        co_return;
    QCoro::Task<std::optional<QString>> deleting = platform->deleteSkill(id);
    const std::optional<QString> failure = co_await std::move(deleting);
    if (!self)
        co_return;
    // A refused removal, for instance of a skill still in use, leaves the page open with the
    // reason on it.
    m_state.failure = failure;
    draw();
    // Comes last because going back may destroy the page, and nothing here reads a member
    // afterwards.
    if (!failure && m_props.back)
        m_props.back();
}

void SkillItemPage::edit()
{
    const std::optional<PlatformSkill> skill = owned();
    std::optional<SkillDraft> draft = editDraft();
    if (!skill || !draft || !m_props.editSheet)
        return;
    // The sheet works on this copy of the draft, so files read again later do not change what is
    // being edited. overlays() creates the sheet from it.
    m_state.editing = Editing { skill->id, std::move(*draft) };
    overlays();
}

void SkillItemPage::editDone()
{
    // Clearing this first makes overlays() take the sheet down. The files are then read again
    // whether or not anything was saved, as the sheet reports only that it is done.
    m_state.editing = std::nullopt;
    overlays();
    if (const std::optional<PlatformSkill> skill = owned())
        runReread(skill->id);
}

QCoro::Task<void> SkillItemPage::runReread(QString id)
{
    QPointer<SkillItemPage> self(this);
    QPointer<PlatformModel> platform = m_props.platform;
    if (!platform)
        co_return;
    QCoro::Task<std::optional<QMap<QString, QString>>> reading = platform->skillFiles(id);
    std::optional<QMap<QString, QString>> read = co_await std::move(reading);
    if (!self)
        co_return;
    // An empty answer replaces the old files too; editDraft() then gives nothing and Edit leaves
    // the menu.
    m_state.libraryFiles = std::move(read);
    draw();
}

} // namespace quenby
