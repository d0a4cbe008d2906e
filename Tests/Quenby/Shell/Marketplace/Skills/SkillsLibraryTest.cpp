#include "Shell/Marketplace/Skills/SkillsLibrary.h"

#include "Cloud/CloudFailure.h"
#include "Library/SkillCatalogEndpoints.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryDescription.h"
#include "Shell/Library/LibraryCardWindow.h"
#include "Shell/Library/LibraryChips.h"
#include "Shell/Library/LibraryPills.h"
#include "Shell/Library/LibraryRow.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Marketplace/Kit/AddYourOwnRow.h"
#include "Shell/Marketplace/Kit/FilterPill.h"
#include "Shell/Marketplace/Kit/MarketTile.h"
#include "Shell/Marketplace/Kit/PublisherLine.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/JSONValue.h"

#include "Fakes/Platform/FakeSkillCatalogArea.h"
#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/JsonText.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPromise>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using SkFilter = Marketplace::SkillFilter;
using SkSort = LibraryViews::Sort;

// Three skills from GitHub (two of one repository), and three of the person's own: one
// written here, one uploaded folder of three files, and one whose GitHub source lacks its
// commit, which counts as the person's own.
constexpr const char *kSkPdf = R"({"schema":1,"id":"pdf","name":"pdf","description":"Reads PDF files.",
    "runsCode":false,"files":[{"path":"SKILL.md","sha256":"a","size":10}],
    "source":{"kind":"github","repo":"acme/tools","path":"skills/pdf","commit":"c1"}})";
// The name has a capital and the id has none, so a test can tell which of the two was used: the
// tile key is "acme/tools/Review", while the profiles and the expected lists say "review".
constexpr const char *kSkReview = R"({"schema":1,"id":"review","name":"Review","description":"Reviews changes.",
    "runsCode":false,"files":[],"source":{"kind":"github","repo":"acme/tools","path":"review","commit":"c1"}})";
// The path is empty and the name differs from the id. The newer catalog entry is called "docx", so
// it can be matched by this id but not by the name "docx-writer".
constexpr const char *kSkDocx = R"({"schema":1,"id":"docx","name":"docx-writer","description":"Writes Word files.",
    "runsCode":true,"files":[],"source":{"kind":"github","repo":"other/docs","path":"","commit":"d1"}})";
constexpr const char *kSkNotes = R"({"schema":1,"id":"notes","name":"notes","description":"My own notes.",
    "runsCode":false,"files":[],"source":{"kind":"own"}})";
// Three files, so the card's line reads "Uploaded folder · 3 files"; the half source below has one
// file and covers the singular "1 file".
constexpr const char *kSkUpload = R"({"schema":1,"id":"upload","name":"Upload","description":"A folder I had.",
    "runsCode":false,"files":[{"path":"SKILL.md","sha256":"a","size":1},{"path":"a.py","sha256":"b","size":1},
    {"path":"b.py","sha256":"c","size":1}],"source":{"kind":"upload"}})";
constexpr const char *kSkHalf = R"({"schema":1,"id":"half","name":"half","description":"Half a source.",
    "runsCode":false,"files":[{"path":"SKILL.md","sha256":"a","size":1}],"source":{"kind":"github","repo":"acme/tools"}})";

// Reads one skill from its JSON text. Text that gives no skill throws with that text as the
// message, so a mistyped fixture stops the test instead of quietly shortening the library.
PlatformSkill skSkill(const char *json)
{
    const std::optional<PlatformSkill> read = PlatformSkill::fromJSON(*JSONValue::fromJSON(QByteArray(json)).object());
    if (!read)
        throw std::invalid_argument(json);
    return *read;
}

// The order matters: the three GitHub skills come first, then the person's own. The sort test
// takes the first three as the catalog group, the render test updates the skill at 0 (pdf) and
// removes the one at 1 (review), and ties in a sort are expected to keep this order.
QList<PlatformSkill> skUsual()
{
    return { skSkill(kSkPdf), skSkill(kSkReview), skSkill(kSkDocx), skSkill(kSkNotes), skSkill(kSkUpload),
        skSkill(kSkHalf) };
}

// Builds a catalog entry in which the repository, commit, path, name and problem can vary and the
// rest is fixed. A problem makes an entry that matches a skill but must not be offered as its
// update.
CatalogSkill skCatalog(const QString &repo, const QString &commit, const QString &path, const QString &name,
    std::optional<QString> problem = std::nullopt)
{
    return CatalogSkill(repo, commit, path, name, u"Newer."_s, std::nullopt, false, 1, 10, std::nullopt, std::move(problem));
}

// A catalog made by hand: lookups by repository, each asked for counted; a repository in
// `failing` fails its lookup; adds recorded with the version they replace.
struct SkLoader
{
    // Keyed by repository name. A name that isn't here makes the lookup throw, which is different
    // from an entry with an empty skill list.
    QMap<QString, SkillLookup> repositories;
    QSet<QString> failing;
    // Looked at before addBreaks, so a test that wants the other kind of error has to reset this
    // one first.
    std::optional<CloudFailure> addRefusal;
    // Makes an add throw a plain int, which stands for an error that isn't a CloudFailure and so
    // has no sentence of its own to show.
    bool addBreaks = false;
    QStringList asked;
    // Holds refused and broken adds as well as successful ones, so its size counts attempts.
    QList<std::pair<CatalogSkill, std::optional<qint64>>> adds;

    // The lambdas keep a pointer to this object, so it must stay at its address for as long as a
    // tab uses the loader. Assigning a new SkLoader to the same variable is fine: the address
    // stays and the old loader then reads the new data.
    SkillCatalogLoader loader()
    {
        SkillCatalogLoader made;
        made.lookUp = [this](QString repo, std::optional<QString> ref) -> QCoro::Task<SkillLookup> {
            // Recorded before the failure checks, so a lookup that fails still counts. A ref would
            // show as "repo@ref"; the tests expect bare names, which proves that the check passes
            // no ref.
            asked.append(repo + (ref ? u"@"_s + *ref : QString()));
            if (failing.contains(repo))
                throw CloudFailure(u"server_error"_s, std::nullopt);
            if (!repositories.contains(repo))
                throw CloudFailure(u"catalog_skill_repo_not_found"_s, std::nullopt);
            co_return repositories.value(repo);
        };
        made.add = [this](CatalogSkill skill, std::optional<qint64> version) -> QCoro::Task<QString> {
            // Recorded before the two throws below, so a test can see that an attempt was made and
            // with which version even when it fails.
            adds.append({ skill, version });
            if (addRefusal)
                throw *addRefusal;
            if (addBreaks)
                throw 7;
            co_return skill.name;
        };
        return made;
    }

    // acme/tools moved on: pdf has a newer version by its path, review's newer one has a
    // problem. other/docs moved on and names the library's "docx" only by its name.
    static SkLoader usual()
    {
        // The library's skills stand at c1 and d1 while these lookups answer c2 and d2, so both
        // repositories count as moved on. Setting a commit back to the library's value is enough
        // to make its skills up to date.
        SkLoader made;
        made.repositories.insert(u"acme/tools"_s,
            SkillLookup { u"acme/tools"_s, u"main"_s, u"c2"_s,
                { skCatalog(u"acme/tools"_s, u"c2"_s, u"skills/pdf"_s, u"pdf"_s),
                    skCatalog(u"acme/tools"_s, u"c2"_s, u"review"_s, u"review"_s, u"too_large"_s) } });
        made.repositories.insert(u"other/docs"_s,
            SkillLookup { u"other/docs"_s, u"main"_s, u"d2"_s,
                { skCatalog(u"other/docs"_s, u"d2"_s, u"elsewhere"_s, u"other"_s),
                    skCatalog(u"other/docs"_s, u"d2"_s, u"word"_s, u"docx"_s) } });
        return made;
    }
};

// Profiles "a" and "b" use review; "a" also pdf, "b" also the upload.
void skProfiles(PlatformModel &model)
{
    // This gives the use counts the tests rely on: review 2, pdf 1, upload 1, and 0 for docx,
    // notes and half. The last three are what the "not used" filter counts.
    PlatformModel::Context(model).setProfileDocuments({
        platformDocument(R"({"schema":1,"id":"a","name":"A","capabilities":{"skills":["review","pdf"]}})"),
        platformDocument(R"({"schema":1,"id":"b","name":"B","capabilities":{"skills":["review","upload"]}})"),
    });
}

QStringList skIds(const QList<PlatformSkill> &skills)
{
    QStringList ids;
    for (const PlatformSkill &skill : skills)
        ids.append(skill.id);
    return ids;
}

// A seeded model (no services) with the usual skills and profiles, and the tab over it.
class SkillsLibrarySeededTest : public ::testing::Test
{
protected:
    SkillsLibrarySeededTest()
    {
        PlatformModel::Context(model).setSkills(skUsual());
        skProfiles(model);
    }

    // Replaces the fixture's tab with a new one and waits until its check has ended. The new tab
    // is built before the old one is destroyed, so for a moment two of them stand over the same
    // model and catalog. Tests that hold a lookup open can't use this, because the wait here would
    // not see the check end.
    SkillsLibrary &make(LibraryViews::Layout layout = LibraryViews::Layout::list)
    {
        library = std::make_unique<SkillsLibrary>(SkillsLibrary::Props { .platform = &model,
            .loader = catalog.loader(),
            .layout = layout,
            .open = [this](const QString &id) { opened.append(id); },
            .explore = [this] { ++explored; },
            .own = [this](const LibraryViews::OwnWay &way) { ways.append(way.id); } });
        // Sized before it is shown, so the first layout already has the width and height that
        // decide which views are needed.
        library->resize(1100, 900);
        library->show();
        spinFor([this] { return !library->checking(); });
        return *library;
    }

    // Finds a skill by id and throws when there is none, so a wrong id can't pass as an empty
    // result. The reference points into the model's list: take it afresh after setSkills rather
    // than keeping it.
    [[nodiscard]] const PlatformSkill &skill(const QString &id) const
    {
        for (const PlatformSkill &each : model.skills()) {
            if (each.id == id)
                return each;
        }
        throw std::invalid_argument(id.toStdString());
    }

    // The model and the catalog are declared before the library so that they are destroyed after
    // it: the tab holds a pointer to the model, and its loader points into the catalog.
    PlatformModel model;
    SkLoader catalog = SkLoader::usual();
    std::unique_ptr<SkillsLibrary> library;
    QStringList opened;
    QStringList ways;
    int explored = 0;
};

} // namespace

TEST(SkillsLibraryMenuTest, UpdateIsOfferedOnlyWithAnUpdate)
{
    const QString open = u"Open"_s;
    const QString usedBy = u"Used by…"_s;
    const QString update = u"Update"_s;
    const QString remove = u"Remove from My library…"_s;
    for (const bool newer : { true, false }) {
        QStringList titles;
        for (const RowAction &action : SkillsLibrary::menu(newer))
            titles.append(action.title());
        const QStringList expected = newer ? QStringList { open, usedBy, update, remove } : QStringList { open, usedBy, remove };
        EXPECT_EQ(titles, expected);
        // "Used by…" sits at index 1 with or without an update, since Update is placed after it.
        // It has no fixed action value, so it is told apart by its title.
        EXPECT_EQ(SkillsLibrary::menu(newer).at(1).value(), RowAction::custom);
    }
}

// pdf is matched by its path "skills/pdf" and review by "review", but review's entry carries the
// problem "too_large" and gives no update. docx has an empty path that no entry shares, so its id
// "docx" finds the entry named "docx" at "word". Two updates remain out of three catalog skills.
TEST_F(SkillsLibrarySeededTest, TheCheckFindsNewerCommitsByPathElseNameAndAProblemBlocks)
{
    SkillsLibrary &tab = make();
    EXPECT_EQ(tab.filter(), SkFilter::all);
    EXPECT_EQ(tab.sort(), SkSort::updates);
    // One lookup per repository, in the order of the library, at the default branch; the
    // half source has no origin and is never looked up.
    EXPECT_EQ(catalog.asked, (QStringList { u"acme/tools"_s, u"other/docs"_s }));
    ASSERT_EQ(tab.updates().keys().size(), 2);
    EXPECT_EQ(tab.updates().value(u"pdf"_s).path, u"skills/pdf"_s);
    EXPECT_EQ(tab.updates().value(u"pdf"_s).commit, u"c2"_s);
    // Found by its name, the library id: no earlier catalog skill has its empty path.
    EXPECT_EQ(tab.updates().value(u"docx"_s).path, u"word"_s);
    EXPECT_FALSE(tab.updates().contains(u"review"_s)) << "the newer review has a problem";
}

// Each row changes one thing in a fresh catalog, then a new tab is made and its check is compared
// by the repositories it asked for and the updates it found. No row may set the failure text, not
// even the one whose lookup fails.
TEST_F(SkillsLibrarySeededTest, TheCheckCasesAsATable)
{
    struct Row
    {
        const char *name;
        // Changes the catalog before the tab exists, so the first check already sees the change.
        std::function<void(SkLoader &)> change;
        QStringList asked;
        QStringList updates;
    };
    // In the second row a failed answer isn't kept: pdf asks for acme/tools and fails, review asks
    // again and fails, then docx asks for other/docs, which makes three lookups instead of two. In
    // the third row the entry named "docx" is gone, and "elsewhere" matches docx neither by path
    // nor by name.
    const Row rows[] = {
        { "the same commit is up to date, whatever the skills say",
            [](SkLoader &loader) { loader.repositories[u"acme/tools"_s].commit = u"c1"_s; },
            { u"acme/tools"_s, u"other/docs"_s }, { u"docx"_s } },
        { "a failed lookup is asked again by the next skill of the repository and shows nothing",
            [](SkLoader &loader) { loader.failing.insert(u"acme/tools"_s); },
            { u"acme/tools"_s, u"acme/tools"_s, u"other/docs"_s }, { u"docx"_s } },
        { "a newer commit without the skill gives no update",
            [](SkLoader &loader) { loader.repositories[u"other/docs"_s].skills.removeLast(); },
            { u"acme/tools"_s, u"other/docs"_s }, { u"pdf"_s } },
        { "the path is matched before a later name",
            [](SkLoader &loader) {
                // The added entry goes first, bears the library id "pdf" as its name and has a
                // problem. Since pdf is then expected to have no update, the first entry that
                // matches by path or by name is the one taken, and the good entry at "skills/pdf"
                // further down isn't tried after it.
                QList<CatalogSkill> &skills = loader.repositories[u"acme/tools"_s].skills;
                skills.prepend(skCatalog(u"acme/tools"_s, u"c2"_s, u"moved"_s, u"pdf"_s, u"bad"_s));
            },
            { u"acme/tools"_s, u"other/docs"_s }, { u"docx"_s } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Also empties the list of asked repositories. The tab of the row before is still alive
        // here, and its loader points to this same variable, so the variable is assigned and not
        // replaced by another object.
        catalog = SkLoader::usual();
        row.change(catalog);
        SkillsLibrary &tab = make();
        EXPECT_EQ(catalog.asked, row.asked);
        QStringList found = tab.updates().keys();
        // Sorted because the table writes its expected ids in alphabetical order and the order of
        // the keys isn't what is being tested.
        found.sort();
        EXPECT_EQ(found, row.updates);
        EXPECT_FALSE(tab.failure());
    }
}

// Follows one tab through hide, change and show. The lookup let go while hidden counts once for
// acme/tools; after the tab shows again, the check starts from the beginning with acme/tools and
// then other/docs, which gives the three recorded lookups.
TEST_F(SkillsLibrarySeededTest, TheCheckRunsOnceEachTimeTheTabShowsAndStopsWhenHidden)
{
    // The lookups are held until the test lets them go.
    auto gate = std::make_shared<QList<std::shared_ptr<QPromise<void>>>>();
    SkillCatalogLoader plain = catalog.loader();
    SkillCatalogLoader held = plain;
    // The recording loader is called only after the wait, so `asked` lists lookups that were let
    // go, not those merely started. A lambda coroutine reads its captures through the lambda
    // object, which therefore has to live until the wait is over.
    held.lookUp = [plain, gate](QString repo, std::optional<QString> ref) -> QCoro::Task<SkillLookup> {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        gate->append(promise);
        co_await promise->future();
        co_return co_await plain.lookUp(repo, ref);
    };
    // Built directly and not with make(), which would wait for a check that this test is holding
    // open.
    library = std::make_unique<SkillsLibrary>(SkillsLibrary::Props { .platform = &model, .loader = held });
    SkillsLibrary &tab = *library;
    tab.show();
    ASSERT_TRUE(spinFor([&] { return gate->size() == 1; }));
    EXPECT_TRUE(tab.checking());
    // Hidden while the first lookup waits: its answer writes nothing and no second one starts.
    tab.hide();
    gate->takeFirst()->finish();
    // The finished promise reaches the waiting coroutine through the event loop. The first pass
    // lets it go on, the second gives a wrongly started next lookup its chance to appear, so that
    // the empty gate below proves something.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tab.updates().isEmpty());
    EXPECT_TRUE(gate->isEmpty());
    // A skill added while hidden is looked at when the tab shows again.
    QList<PlatformSkill> skills = model.skills();
    // The same source as docx under another id. It shares the repository, so it must not add a
    // lookup, and it finds no entry: its path is empty and no entry is named "docx-2".
    PlatformSkill later = skSkill(kSkDocx);
    later.id = u"docx-2"_s;
    skills.append(later);
    PlatformModel::Context(model).setSkills(skills);
    tab.show();
    // Waiting for exactly one held lookup before letting it go shows that the check asks one
    // repository at a time: the second lookup starts after the first has answered.
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(spinFor([&] { return gate->size() == 1; }));
        gate->takeFirst()->finish();
    }
    ASSERT_TRUE(spinFor([&] { return !tab.checking(); }));
    EXPECT_EQ(catalog.asked, (QStringList { u"acme/tools"_s, u"acme/tools"_s, u"other/docs"_s }));
    // docx-2 is found by its path (empty), which "word" is not; its name is not an id there.
    QStringList found = tab.updates().keys();
    found.sort();
    EXPECT_EQ(found, (QStringList { u"docx"_s, u"pdf"_s }));
    // Redraws of the library do not start another check.
    PlatformModel::Context(model).setSkills(skUsual());
    QCoreApplication::processEvents();
    EXPECT_TRUE(gate->isEmpty());
}

// Runs every filter and search through one tab and compares the listing, matches() and the rows
// really drawn, so the three can't drift apart. The counts stay at 6 in all, 2 with updates (pdf,
// docx), 3 of the person's own (notes, upload, half) and 3 not used (docx, notes, half).
TEST_F(SkillsLibrarySeededTest, FiltersCountsAndSearchAsATable)
{
    SkillsLibrary &tab = make();
    struct Row
    {
        const char *name;
        SkFilter filter;
        QString text;
        QStringList catalog;
        QStringList mine;
        // Whether the group of own skills is shown, which isn't the same as having skills in it.
        // Under "all" and "your own" it shows even when the search leaves it empty; under "not
        // used" it needs a match; under "updates" it is hidden.
        bool ownGroup;
    };
    // The searches are compared without case against the name and the description: "WORD FILES"
    // finds docx through "Writes Word files.", and "own notes" finds notes through "My own
    // notes.". Spaces, tabs and no-break spaces at the ends are dropped first, but a line break
    // stays part of the text, so "pdf\n" finds nothing.
    const Row rows[] = {
        { "all, updates first", SkFilter::all, {}, { u"pdf"_s, u"docx"_s, u"review"_s },
            { u"notes"_s, u"upload"_s, u"half"_s }, true },
        { "updates", SkFilter::updates, {}, { u"pdf"_s, u"docx"_s }, {}, false },
        { "your own, the half source among them", SkFilter::yours, {}, {}, { u"notes"_s, u"upload"_s, u"half"_s },
            true },
        { "not used", SkFilter::notUsed, {}, { u"docx"_s }, { u"notes"_s, u"half"_s }, true },
        { "trimmed of tabs and no-break spaces, any case", SkFilter::all, u" \u00a0PDF\t"_s, { u"pdf"_s }, {}, true },
        { "the description is searched too", SkFilter::all, u"WORD FILES"_s, { u"docx"_s }, {}, true },
        { "a plain substring, no word splitting", SkFilter::all, u"own notes"_s, {}, { u"notes"_s }, true },
        { "spaces alone match everything", SkFilter::all, u"   "_s, { u"pdf"_s, u"docx"_s, u"review"_s },
            { u"notes"_s, u"upload"_s, u"half"_s }, true },
        { "a line break is not trimmed", SkFilter::all, u"pdf\n"_s, {}, {}, true },
        { "nothing under your own still shows the group", SkFilter::yours, u"zzz"_s, {}, {}, true },
        { "nothing under not used hides the group", SkFilter::notUsed, u"review"_s, {}, {}, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Both are set for each row because the tab keeps them; otherwise the filter or search of
        // the row before would still apply.
        tab.setFilter(row.filter);
        tab.setText(row.text);
        const SkillsLibrary::Listing listing = tab.listing();
        EXPECT_EQ(skIds(listing.catalog), row.catalog);
        EXPECT_EQ(skIds(listing.mine), row.mine);
        EXPECT_EQ(listing.ownGroup, row.ownGroup);
        // The counts follow neither the search nor the chosen pill.
        EXPECT_EQ(listing.counts, (std::array<int, 4> { 6, 2, 3, 3 }));
        for (const PlatformSkill &skill : model.skills()) {
            const bool shown = row.catalog.contains(skill.id) || row.mine.contains(skill.id);
            // A skill that is filtered out must have no row at all, not just a hidden one, so the
            // lookup by id has to give null for it.
            EXPECT_EQ(tab.row(skill.id) != nullptr, shown) << skill.id.toStdString();
            EXPECT_EQ(tab.matches(skill), shown) << skill.id.toStdString();
        }
        // The own row may not exist yet, so the pointer is tested before its visibility is asked
        // for.
        EXPECT_EQ(tab.ownRow() && tab.ownRow()->isVisibleTo(&tab), row.ownGroup);
        // The pills show their counts and which is on.
        ASSERT_EQ(tab.pills()->pills().size(), 4);
        for (qsizetype n = 0; n < 4; ++n) {
            const FilterPill::Props &pill = tab.pills()->pills().at(n)->props();
            // The pills, the counts and allSkillFilters share one order, which is why a single
            // index reads all three.
            EXPECT_EQ(pill.count, std::optional<qint64>(listing.counts[size_t(n)]));
            EXPECT_EQ(pill.on, Marketplace::allSkillFilters[size_t(n)] == row.filter);
        }
    }
    QStringList titles;
    for (const FilterPill *pill : tab.pills()->pills())
        titles.append(pill->props().title);
    EXPECT_EQ(titles, (QStringList { u"All"_s, u"Updates"_s, u"Your own"_s, u"Not used"_s }));
    // The last row left the filter at "not used" and the search at "review". The click changes the
    // filter alone, and the count of 3 read afterwards shows again that the search has no say in
    // it.
    tab.pills()->pills().at(1)->click();
    EXPECT_EQ(tab.filter(), SkFilter::updates);
    EXPECT_EQ(tab.count(SkFilter::notUsed), 3);
}

// Sorting works within each group, never across them: the catalog skills and the person's own are
// ordered separately. By use, the catalog group goes review 2, pdf 1, docx 0, and the own group
// goes upload 1 and then notes and half, which tie at 0 and stay in library order.
TEST_F(SkillsLibrarySeededTest, TheSortTableInBothLayouts)
{
    for (const LibraryViews::Layout layout : { LibraryViews::Layout::list, LibraryViews::Layout::cards }) {
        SkillsLibrary &tab = make(layout);
        struct Row
        {
            SkSort sort;
            QStringList catalog;
            QStringList mine;
        };
        const Row rows[] = {
            // Updates first; own skills have none and keep the library's order.
            { SkSort::updates, { u"pdf"_s, u"docx"_s, u"review"_s }, { u"notes"_s, u"upload"_s, u"half"_s } },
            // Localized and case-insensitive: "half", "notes", "Upload"; "docx-writer", "pdf", "Review".
            { SkSort::name, { u"docx"_s, u"pdf"_s, u"review"_s }, { u"half"_s, u"notes"_s, u"upload"_s } },
            // Most profiles first; equal counts keep the library's order.
            { SkSort::mostUsed, { u"review"_s, u"pdf"_s, u"docx"_s }, { u"upload"_s, u"notes"_s, u"half"_s } },
        };
        for (const Row &row : rows) {
            SCOPED_TRACE(LibraryViews::raw(row.sort).toStdString());
            tab.setSort(row.sort);
            const SkillsLibrary::Listing listing = tab.listing();
            EXPECT_EQ(skIds(listing.catalog), row.catalog);
            EXPECT_EQ(skIds(listing.mine), row.mine);
            // Calls the sort on its own with the first three skills, the GitHub ones, to show that
            // the listing and ordered() agree.
            EXPECT_EQ(skIds(tab.ordered(model.skills().mid(0, 3))), row.catalog);
            if (layout == LibraryViews::Layout::cards) {
                // Cards are split over two grids, one for each group, so the order is read from
                // the grids; the list layout has one table for both and is checked below.
                EXPECT_EQ(tab.grid()->items(), row.catalog);
                EXPECT_EQ(tab.ownGrid()->items(), row.mine);
                continue;
            }
            QStringList drawn;
            // The table can hold pieces that aren't rows of a skill. Those equal no skill's row
            // and drop out, so what is left is the order of the skills as drawn, catalog skills
            // first and own skills after them.
            for (QWidget *piece : tab.table()->content()) {
                for (const PlatformSkill &skill : model.skills()) {
                    if (tab.row(skill.id) == piece)
                        drawn.append(skill.id);
                }
            }
            EXPECT_EQ(drawn, row.catalog + row.mine);
        }
    }
}

// Compares what each card was told to show with the widgets found inside it, then counts the cards
// made to show that a redraw touches only a card whose content changed.
TEST_F(SkillsLibrarySeededTest, CardsShowTheSkillsWordsAndOnlyChangedOnesAreMadeAgain)
{
    SkillsLibrary &tab = make(LibraryViews::Layout::cards);
    // Looks the card up on every call and returns a copy of its item, so the test reads the
    // present card even after one has been made again. The card must exist, which the loop asserts
    // first.
    const auto item = [&](const QString &id) { return static_cast<LibraryCard *>(tab.card(id))->props().item; };
    struct Row
    {
        QString id;
        std::optional<QString> tag;
        QString state;
        LibraryState::Tone tone;
        QString key;
        bool own;
        // The publisher line's repository, else the own line.
        QString meta;
        bool button;
    };
    // The tile key of a catalog skill is the repository and the name, as in "acme/tools/Review",
    // while an own skill uses its id, as in "upload" and not "Upload". The half source counts as
    // own throughout: it has no publisher line, though its JSON names a repository.
    const Row rows[] = {
        { u"pdf"_s, u"Update"_s, u"Update available"_s, LibraryState::Tone::warn, u"acme/tools/pdf"_s, false,
            u"acme/tools"_s, true },
        { u"review"_s, std::nullopt, u"Up to date"_s, LibraryState::Tone::ok, u"acme/tools/Review"_s, false,
            u"acme/tools"_s, false },
        { u"notes"_s, std::nullopt, u"Your own"_s, LibraryState::Tone::none, u"notes"_s, true, u"Written here"_s, false },
        { u"upload"_s, std::nullopt, u"Your own"_s, LibraryState::Tone::none, u"upload"_s, true,
            u"Uploaded folder · 3 files"_s, false },
        { u"half"_s, std::nullopt, u"Your own"_s, LibraryState::Tone::none, u"half"_s, true,
            u"Uploaded folder · 1 file"_s, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id.toStdString());
        ASSERT_NE(tab.card(row.id), nullptr);
        EXPECT_EQ(item(row.id).title, skill(row.id).name);
        EXPECT_TRUE(item(row.id).mono);
        EXPECT_EQ(item(row.id).description, skill(row.id).description);
        EXPECT_EQ(item(row.id).titleTag, row.tag);
        EXPECT_FALSE(item(row.id).attention);
        // The title's tag is a state pill of its own; the state line is the other.
        const LibraryState *state = nullptr;
        // pdf's card carries two of these, the tag beside the title and the state line. The tag is
        // known by its update tone and passed over, so the state line is the one kept.
        for (const LibraryState *each : tab.card(row.id)->findChildren<LibraryState *>()) {
            if (each->tone() != LibraryState::Tone::update)
                state = each;
        }
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->text(), row.state);
        EXPECT_EQ(state->tone(), row.tone);
        auto *tile = tab.card(row.id)->findChild<MarketTile *>();
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->props().key, std::optional(row.key));
        EXPECT_TRUE(tile->props().skill);
        EXPECT_EQ(tile->props().own, row.own);
        EXPECT_EQ(tile->props().icon, std::nullopt);
        if (row.own) {
            EXPECT_EQ(tab.card(row.id)->findChild<PublisherLine *>(), nullptr);
            // A card may hold several such lines, so it is enough that one of them has the
            // expected text.
            bool found = false;
            for (const LibraryLine *line : tab.card(row.id)->findChildren<LibraryLine *>())
                found = found || line->props().text == row.meta;
            EXPECT_TRUE(found) << row.meta.toStdString();
        } else {
            auto *publisher = tab.card(row.id)->findChild<PublisherLine *>();
            ASSERT_NE(publisher, nullptr);
            EXPECT_EQ(publisher->props().text, row.meta);
        }
        EXPECT_EQ(tab.updateButton(row.id) != nullptr, row.button);
    }
    EXPECT_EQ(item(u"review"_s).chips.shown, (QStringList { u"A"_s, u"B"_s }));
    EXPECT_EQ(qobject_cast<KitButton *>(tab.updateButton(u"pdf"_s))->props().title, u"Update"_s);
    EXPECT_TRUE(tab.grid()->isAncestorOf(tab.card(u"docx"_s)));
    EXPECT_TRUE(tab.ownGrid()->isAncestorOf(tab.card(u"half"_s)));

    // Open and "Used by…" open the skill's page.
    tab.run(RowAction::open, skill(u"notes"_s));
    tab.run(RowAction::customTitled(u"Used by…"_s), skill(u"review"_s));
    EXPECT_EQ(opened, (QStringList { u"notes"_s, u"review"_s }));

    // A redraw that changes nothing makes nothing; a profile that starts using notes makes
    // only its card again.
    const QWidget *review = tab.card(u"review"_s);
    // The count of cards made so far is the baseline. Two spaces trim to an empty search, so the
    // listing is the same and the count must not move.
    const int made = tab.itemsMade();
    tab.setText(u"  "_s);
    EXPECT_EQ(tab.itemsMade(), made);
    // This call replaces the full set of documents, so profile "b" is given again unchanged.
    // Profile "a" gains notes, which changes one card's chips: one more card is made, and review's
    // widget is still the same object.
    PlatformModel::Context(model).setProfileDocuments({
        platformDocument(R"({"schema":1,"id":"a","name":"A","capabilities":{"skills":["review","pdf","notes"]}})"),
        platformDocument(R"({"schema":1,"id":"b","name":"B","capabilities":{"skills":["review","upload"]}})"),
    });
    EXPECT_EQ(tab.itemsMade(), made + 1);
    EXPECT_EQ(tab.card(u"review"_s), review);
    EXPECT_EQ(item(u"notes"_s).chips.shown, QStringList { u"A"_s });
}

// The empty page depends on the library being empty, not on the search finding nothing: with "pdf"
// typed it still shows, and the tools, pills and banner don't exist at all. With no skills there
// is no repository to ask for, so the catalog is left alone.
TEST_F(SkillsLibrarySeededTest, TheEmptyPageOffersExploreAndWritingAndLooksUpNothing)
{
    PlatformModel::Context(model).setSkills({});
    SkillsLibrary &tab = make();
    tab.setText(u"pdf"_s);
    ASSERT_NE(tab.emptyPage(), nullptr);
    EXPECT_EQ(tab.tools(), nullptr);
    EXPECT_EQ(tab.pills(), nullptr);
    EXPECT_EQ(tab.banner(), nullptr);
    auto *panel = tab.emptyPage()->findChild<KitEmptyPanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title()->text(), EmptyWords::skills().title);
    panel->primaryButton()->click();
    EXPECT_EQ(explored, 1);
    ASSERT_NE(qobject_cast<QAbstractButton *>(panel->secondLine()), nullptr);
    qobject_cast<QAbstractButton *>(panel->secondLine())->click();
    EXPECT_EQ(ways, QStringList { LibraryViews::ownWays(LibraryViews::Section::skills).first().id });
    EXPECT_TRUE(catalog.asked.isEmpty());
    // The first skill brings the list in.
    tab.setText(QString());
    PlatformModel::Context(model).setSkills({ skSkill(kSkNotes) });
    EXPECT_EQ(tab.emptyPage(), nullptr);
    ASSERT_NE(tab.row(u"notes"_s), nullptr);
    // The own row starts the way it was given.
    ASSERT_NE(tab.ownRow(), nullptr);
}

// Runs three updates of pdf in one tab: one refused, one broken, one that works. An attempt that
// fails keeps the entry and its button so that it can be tried again; the one that works removes
// both.
TEST_F(SkillsLibrarySeededTest, ASeededUpdateSendsNoVersionAndLeavesTheBannerAsItWas)
{
    SkillsLibrary &tab = make();
    // A failed update first: the banner shows why, the entry and its button stay.
    catalog.addRefusal = CloudFailure(u"rate_limited"_s, std::nullopt);
    tab.run(RowAction::update, skill(u"pdf"_s));
    ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
    // The expected text comes from the same kind of failure, so the test holds if the wording
    // changes.
    const QString refused = CloudFailure(u"rate_limited"_s, std::nullopt).userText();
    EXPECT_EQ(tab.failure(), std::optional(refused));
    ASSERT_NE(tab.banner(), nullptr);
    EXPECT_TRUE(tab.banner()->isVisibleTo(&tab));
    EXPECT_EQ(tab.banner()->props().text, refused);
    EXPECT_TRUE(tab.updates().contains(u"pdf"_s));
    ASSERT_NE(tab.updateButton(u"pdf"_s), nullptr);
    EXPECT_TRUE(tab.updateButton(u"pdf"_s)->isEnabled());
    // Something that is no failure of ours shows the sentence of its own.
    catalog.addRefusal.reset();
    catalog.addBreaks = true;
    tab.run(RowAction::update, skill(u"pdf"_s));
    ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
    EXPECT_EQ(tab.failure(), std::optional(u"The skill couldn’t be updated. Try again."_s));

    // Then one that works: the newer commit is added with no version, the entry leaves, the
    // banner stays.
    catalog.addBreaks = false;
    qobject_cast<KitButton *>(tab.updateButton(u"pdf"_s))->click();
    ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
    // The refused and the broken attempt were recorded too, which makes the working one the third.
    ASSERT_EQ(catalog.adds.size(), 3);
    EXPECT_EQ(catalog.adds.last().first.commit, u"c2"_s);
    // The version to replace is read from the platform, and a seeded model has none to ask, so
    // nothing is sent in its place.
    EXPECT_EQ(catalog.adds.last().second, std::nullopt);
    // The test gives the model no newer pdf, so its skill still stands at c1. The entry therefore
    // has to be taken out by the update itself and not by a comparison of commits.
    EXPECT_FALSE(tab.updates().contains(u"pdf"_s));
    EXPECT_EQ(tab.working(), std::nullopt);
    EXPECT_TRUE(tab.failure().has_value());
    EXPECT_EQ(tab.updateButton(u"pdf"_s), nullptr);
    // An update with no entry does nothing.
    tab.run(RowAction::update, skill(u"review"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(catalog.adds.size(), 3);
}

// Two ways lead to an update, the button and the menu action, and they are held differently. While
// one runs, the buttons of other skills are disabled too, but the action still starts another
// skill's update and ignores a second one for the same skill.
TEST_F(SkillsLibrarySeededTest, WhileAnUpdateRunsTheButtonsAreHeldAndTheSameSkillIsNotUpdatedTwice)
{
    auto gate = std::make_shared<QList<std::shared_ptr<QPromise<void>>>>();
    SkillCatalogLoader plain = catalog.loader();
    SkillCatalogLoader held = plain;
    // The add waits before it reaches the catalog, so the gate counts updates started and the
    // catalog's adds count updates let through.
    held.add = [plain, gate](CatalogSkill skill, std::optional<qint64> version) -> QCoro::Task<QString> {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        gate->append(promise);
        co_await promise->future();
        co_return co_await plain.add(skill, version);
    };
    library = std::make_unique<SkillsLibrary>(SkillsLibrary::Props { .platform = &model, .loader = held });
    SkillsLibrary &tab = *library;
    tab.show();
    // Looks the button up again each time instead of keeping a pointer, since a redraw may replace
    // the view. A missing button throws with the state of the tab in the message, because going on
    // would use a null pointer.
    const auto button = [&tab](const QString &id) {
        auto *found = qobject_cast<KitButton *>(tab.updateButton(id));
        if (!found)
            throw std::runtime_error("no Update button for " + id.toStdString() + " card " + std::to_string(tab.card(id) != nullptr) + " updates " + std::to_string(tab.updates().size()) + " working " + tab.working().value_or(QString()).toStdString());
        return found;
    };
    // An update with no entry does nothing, so both entries have to be in before the click.
    ASSERT_TRUE(spinFor([&] { return tab.updates().size() == 2; }));
    button(u"pdf"_s)->click();
    ASSERT_TRUE(spinFor([&] { return gate->size() == 1; }));
    EXPECT_EQ(button(u"pdf"_s)->props().title, u"Updating…"_s);
    EXPECT_FALSE(button(u"pdf"_s)->isEnabled());
    EXPECT_FALSE(button(u"docx"_s)->isEnabled());
    EXPECT_EQ(button(u"docx"_s)->props().title, u"Update"_s);
    // The menu's Update of the running skill is ignored; another skill's starts.
    tab.run(RowAction::update, skill(u"pdf"_s));
    tab.run(RowAction::update, skill(u"docx"_s));
    ASSERT_TRUE(spinFor([&] { return gate->size() == 2; }));
    // Gives a wrongly accepted second update of pdf the time to reach the gate; two waiting adds
    // are pdf's and docx's.
    QCoreApplication::processEvents();
    EXPECT_EQ(gate->size(), 2);
    // `working` names the update started last, so docx has taken pdf's place although pdf's add is
    // still waiting.
    EXPECT_EQ(tab.working(), std::optional(u"docx"_s));
    // The first to end leaves the later run's `working` in place.
    gate->takeFirst()->finish();
    ASSERT_TRUE(spinFor([&] { return !tab.updates().contains(u"pdf"_s); }));
    // When pdf's run ends it must clear `working` only if that still names pdf. Otherwise docx's
    // button would come back to life in the middle of its own update.
    ASSERT_TRUE(spinFor([&] { return catalog.adds.size() == 1; }));
    EXPECT_EQ(tab.working(), std::optional(u"docx"_s));
    EXPECT_FALSE(button(u"docx"_s)->isEnabled());
    gate->takeFirst()->finish();
    // The tab stays busy until the last of the overlapping updates has ended, not the first.
    ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
    EXPECT_EQ(tab.working(), std::nullopt);
    EXPECT_TRUE(tab.updates().isEmpty());
    EXPECT_EQ(catalog.adds.size(), 2);
}

// Destroys the tab while its add is suspended. The add belongs to the person's library and must
// still go through, while whatever follows it may no longer touch the tab.
TEST_F(SkillsLibrarySeededTest, AnUpdateOutlivesTheViewAndWritesNothingIntoIt)
{
    // One promise is enough here, as this test starts a single add.
    auto gate = std::make_shared<QPromise<void>>();
    gate->start();
    SkillCatalogLoader plain = catalog.loader();
    SkillCatalogLoader held = plain;
    held.add = [plain, gate](CatalogSkill skill, std::optional<qint64> version) -> QCoro::Task<QString> {
        co_await gate->future();
        co_return co_await plain.add(skill, version);
    };
    library = std::make_unique<SkillsLibrary>(SkillsLibrary::Props { .platform = &model, .loader = held });
    library->show();
    ASSERT_TRUE(spinFor([&] { return library->updates().size() == 2; }));
    library->run(RowAction::update, skill(u"pdf"_s));
    // Makes sure the add is really under way; otherwise the reset below would test nothing.
    ASSERT_TRUE(library->busy());
    library.reset();
    gate->finish();
    // The add still runs to its end.
    ASSERT_TRUE(spinFor([&] { return catalog.adds.size() == 1; }));
    // One more pass for the steps that come after the add, which is where a write into the
    // destroyed tab would happen.
    QCoreApplication::processEvents();
    EXPECT_EQ(catalog.adds.first().first.path, u"skills/pdf"_s);
}

// ---- Against the stand-in platform --------------------------------------------------------------

namespace {

QJsonArray skCatalogJSON(const QList<CatalogSkill> &skills)
{
    QJsonArray out;
    for (const CatalogSkill &skill : skills) {
        QJsonObject object { { u"repo"_s, skill.repo }, { u"commit"_s, skill.commit }, { u"path"_s, skill.path },
            { u"name"_s, skill.name }, { u"description"_s, skill.description }, { u"runsCode"_s, skill.runsCode },
            { u"fileCount"_s, skill.fileCount }, { u"size"_s, skill.size } };
        // Left out when there is none, rather than written as null.
        if (skill.problem)
            object.insert(u"problem"_s, *skill.problem);
        out.append(object);
    }
    return out;
}

class SkillsLibraryPlatformTest : public PlatformAreaFixture
{
protected:
    SkillsLibraryPlatformTest()
    {
        skills.putSkill(jsonObject(kSkPdf), 5);
        skills.putSkill(jsonObject(kSkReview), 2);
        skills.putSkill(jsonObject(kSkNotes), 3);
        // Both repositories are served, but none of the three stored skills comes from other/docs,
        // so a check makes one lookup, for acme/tools.
        const SkLoader usual = SkLoader::usual();
        for (const SkillLookup &lookup : usual.repositories)
            catalogArea.putRepository(lookup.repo, lookup.ref, lookup.commit, skCatalogJSON(lookup.skills));
    }

    // Opens a tab over a normal or a seeded model. The refresh comes before the seeding, so it
    // can't replace the skills given by hand, and the requests are cleared before the tab is
    // shown, so a test sees what the tab itself sent.
    SkillsLibrary &make(bool seeded = false)
    {
        shown(seeded);
        runTask(model->refresh());
        // A seeded model reads no library of its own: it is given one.
        if (seeded)
            PlatformModel::Context(*model).setSkills({ skSkill(kSkPdf), skSkill(kSkReview), skSkill(kSkNotes) });
        fake.clearRequests();
        // The loader's lambdas keep this plain pointer. The library is a member of this class and
        // the model belongs to the base, so the library is destroyed first when the fixture ends.
        PlatformModel *platform = model.get();
        SkillCatalogLoader loader;
        // Not a coroutine: it hands back the endpoint's own task, so nothing is read from the
        // lambda after the call returns.
        loader.lookUp = [platform](QString repo, std::optional<QString> ref) {
            return SkillCatalogEndpoints::lookUpSkills(platform->client(), std::move(repo), std::move(ref));
        };
        loader.add = [platform](CatalogSkill skill, std::optional<qint64> version) {
            return SkillCatalogEndpoints::addCatalogSkill(platform->client(), std::move(skill), version);
        };
        library = std::make_unique<SkillsLibrary>(SkillsLibrary::Props {
            .platform = platform, .loader = loader, .layout = LibraryViews::Layout::list });
        library->resize(1000, 800);
        library->show();
        EXPECT_TRUE(spinFor([this] { return !library->checking(); }));
        return *library;
    }

    // Returns a copy, because an update or a removal reads the library again and replaces the
    // model's list while the skill may still be in use.
    [[nodiscard]] PlatformSkill skill(const QString &id) const
    {
        for (const PlatformSkill &each : model->skills()) {
            if (each.id == id)
                return each;
        }
        throw std::invalid_argument(id.toStdString());
    }

    // Set where it is declared, so it is ready when the constructor's body puts the repositories
    // in.
    FakeSkillCatalogArea &catalogArea = fake.area<FakeSkillCatalogArea>();
    std::unique_ptr<SkillsLibrary> library;
};

} // namespace

// An update first reads the stored version, then sends the add with it, then reads the library
// again. In the first row version 5 is read and sent; in the second the read answers 500, and the
// add still goes out with a null version instead of the update being given up.
TEST_F(SkillsLibraryPlatformTest, AnUpdateReplacesTheVersionReadJustBeforeAndReadsTheLibraryAgain)
{
    struct Row
    {
        const char *name;
        bool versionFails;
        QJsonValue version;
    };
    const Row rows[] = {
        { "the stored version", false, QJsonValue(5) },
        { "a version that can't be read is sent as none", true, QJsonValue(QJsonValue::Null) },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SkillsLibrary &tab = make();
        ASSERT_TRUE(tab.updates().contains(u"pdf"_s));
        EXPECT_EQ(requestsTo(u"/v1/platform/catalog/skills/lookup"_s).size(), 1) << "one lookup for acme/tools";
        // Passing nothing lifts a forced answer, so the first row gets the stored skill and the
        // second gets the failure.
        skills.forceSkill(u"pdf"_s, row.versionFails ? std::optional(FakeResponse { .status = 500 }) : std::nullopt);
        // Cleared after the check and before the update, so position 0 below is the first request
        // of the update.
        fake.clearRequests();
        tab.run(RowAction::update, skill(u"pdf"_s));
        ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
        // Read with value(), which gives an empty string when a request is missing, so the
        // comparison fails with a message instead of reading past the end.
        QStringList sentOrder = sent();
        EXPECT_EQ(sentOrder.value(0), u"GET /v1/platform/skills/pdf"_s);
        EXPECT_EQ(sentOrder.value(1), u"POST /v1/platform/catalog/skills/add"_s);
        EXPECT_TRUE(refreshed());
        ASSERT_FALSE(catalogArea.added().isEmpty());
        const QJsonObject body = catalogArea.added().last();
        EXPECT_EQ(body.value(u"version"_s), row.version);
        EXPECT_EQ(body.value(u"commit"_s).toString(), u"c2"_s);
        EXPECT_EQ(body.value(u"path"_s).toString(), u"skills/pdf"_s);
        EXPECT_FALSE(tab.updates().contains(u"pdf"_s));
        EXPECT_FALSE(tab.failure());
        skills.forceSkill(u"pdf"_s, std::nullopt);
    }
}

// With a seeded model the add is the first request, without a read of the stored version before
// it. The refusal keeps pdf's entry, so the update can be tried again, and the banner shows the
// same sentence as failure().
TEST_F(SkillsLibraryPlatformTest, ASeededModelReadsNoVersionAndARefusedAddShowsWhy)
{
    SkillsLibrary &tab = make(true);
    catalogArea.refuse(FakeSkillCatalogArea::Route::add, 409, u"skill_conflict"_s);
    fake.clearRequests();
    tab.run(RowAction::update, skill(u"pdf"_s));
    ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
    EXPECT_FALSE(sent().contains(u"GET /v1/platform/skills/pdf"_s));
    EXPECT_EQ(tab.failure(), std::optional(CloudFailure(u"skill_conflict"_s, std::nullopt).userText()));
    EXPECT_TRUE(tab.updates().contains(u"pdf"_s));
    EXPECT_EQ(tab.banner()->props().text, *tab.failure());
}

// Takes one skill through three removals: cancelled, refused and done. The refusal must leave the
// row and fill the banner; the success must clear that same banner and take the row away. The
// dialog's title uses the name "Review", while the request uses the id "review".
TEST_F(SkillsLibraryPlatformTest, RemovalAsksFirstAndARefusalLandsInTheBannerWhichASuccessClears)
{
    SkillsLibrary &tab = make();
    tab.run(RowAction::remove, skill(u"review"_s));
    ASSERT_NE(tab.deleteDialog(), nullptr);
    EXPECT_EQ(tab.deleteDialog()->props().words.title, u"Remove Review?"_s);
    EXPECT_EQ(tab.deleteDialog()->props().words.button, u"Remove skill"_s);
    EXPECT_FALSE(tab.deleteDialog()->props().words.permanent);
    EXPECT_EQ(tab.deleteDialog()->props().words.message,
        u"It leaves your library. A skill a profile uses can’t be removed until it’s taken off that profile."_s);
    tab.deleteDialog()->cancelButton()->click();
    EXPECT_EQ(tab.deleteDialog(), nullptr);
    EXPECT_FALSE(tab.removing());
    // Gives a request sent by mistake the time to arrive before the test says that there was none.
    QCoreApplication::processEvents();
    EXPECT_FALSE(sent().contains(u"DELETE /v1/platform/skills/review"_s));

    // A refusal by the platform arrives as its sentence.
    skills.refuse(FakeSkillsArea::Route::deleteSkill, 409, u"skill_in_use"_s);
    tab.run(RowAction::remove, skill(u"review"_s));
    // Confirms through the tab's method here and through the dialog's button further down, so both
    // ways are covered.
    tab.confirmRemove();
    EXPECT_EQ(tab.deleteDialog(), nullptr) << "the dialog closes at once";
    ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
    ASSERT_TRUE(tab.failure().has_value());
    EXPECT_TRUE(tab.banner()->isVisibleTo(&tab));
    EXPECT_EQ(tab.banner()->props().text, *tab.failure());
    EXPECT_NE(tab.row(u"review"_s), nullptr);

    // Lifts the refusal set above; it would otherwise meet the second attempt as well.
    skills.force(FakeSkillsArea::Route::deleteSkill, std::nullopt);
    tab.run(RowAction::remove, skill(u"review"_s));
    ASSERT_NE(tab.deleteDialog(), nullptr);
    EXPECT_EQ(tab.deleteDialog()->confirmButton()->objectName(), u"delete-confirm"_s);
    tab.deleteDialog()->confirmButton()->click();
    ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
    EXPECT_TRUE(sent().contains(u"DELETE /v1/platform/skills/review"_s));
    EXPECT_EQ(tab.failure(), std::nullopt);
    EXPECT_FALSE(tab.banner()->isVisibleTo(&tab));
    EXPECT_EQ(tab.row(u"review"_s), nullptr);
}

// ---- Renders ------------------------------------------------------------------------------------

namespace {

// One picture to take. The flags choose the steps the render test runs before it grabs the tab,
// and with none of them set the scene is simply the library at rest.
struct SkScene
{
    QString name;
    LibraryViews::Layout layout = LibraryViews::Layout::cards;
    bool empty = false;
    bool failure = false;
    bool updating = false;
    bool removing = false;
};

} // namespace

// Saves 24 pictures: 6 scenes, each at 2 widths and in 2 appearances. The pictures themselves
// aren't compared here; the expectations check that the tab was in the state the scene is named
// for.
TEST(SkillsLibraryRenderTest, RendersCardsListEmptyUpdatingFailureAndRemovalInBothAppearances)
{
    const SkScene scenes[] = {
        { .name = u"cards"_s },
        { .name = u"list"_s, .layout = LibraryViews::Layout::list },
        { .name = u"empty"_s, .empty = true },
        { .name = u"failure"_s, .layout = LibraryViews::Layout::list, .failure = true },
        { .name = u"updating"_s, .updating = true },
        { .name = u"remove"_s, .layout = LibraryViews::Layout::list, .removing = true },
    };
    for (const SkScene &scene : scenes) {
        for (const QSize size : { QSize(760, 900), QSize(1320, 900) }) {
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                SCOPED_TRACE(scene.name.toStdString());
                // Both pins last for this one turn of the loop and are made before the tab, so it
                // is built and drawn under them from the start.
                const ScopedAppearance pinned(appearance);
                const KitMotion::Pin still(false);
                PlatformModel model;
                PlatformModel::Context(model).setSkills(scene.empty ? QList<PlatformSkill>() : skUsual());
                skProfiles(model);
                SkLoader catalog = SkLoader::usual();
                // Set for every scene but met only in the failure scene: the updating scene swaps
                // in an add of its own, and the others start no update.
                catalog.addRefusal = CloudFailure(u"skill_conflict"_s, std::nullopt);
                auto gate = std::make_shared<QPromise<void>>();
                gate->start();
                SkillCatalogLoader loader = catalog.loader();
                if (scene.updating) {
                    // Waits on the gate, so the update is still running when the picture is taken.
                    loader.add = [gate](CatalogSkill skill, std::optional<qint64>) -> QCoro::Task<QString> {
                        co_await gate->future();
                        co_return skill.name;
                    };
                }
                SkillsLibrary tab({ .platform = &model, .loader = loader, .layout = scene.layout });
                tab.resize(size);
                tab.show();
                // The update scenes need pdf's entry from the check; without it the action would
                // do nothing and the picture would show a tab at rest.
                ASSERT_TRUE(spinFor([&] { return !tab.checking(); }));
                if (scene.failure) {
                    tab.run(RowAction::update, model.skills().at(0));
                    ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
                }
                if (scene.updating)
                    tab.run(RowAction::update, model.skills().at(0));
                if (scene.removing)
                    tab.run(RowAction::remove, model.skills().at(1));
                // Lets pending changes through, then applies the layout at once, then lets what
                // that set off through as well, so that the picture shows the final positions.
                QCoreApplication::processEvents();
                if (QLayout *layout = tab.layout())
                    layout->activate();
                QCoreApplication::processEvents();
                // The name is filled in part by part, for example
                // "skills-library-cards-760-light@2x", and is different for each picture of the
                // run.
                RenderSheet::save(RenderSheet::grab(tab, 2),
                    u"skills-library-%1-%2-%3@2x"_s.arg(scene.name)
                        .arg(size.width())
                        .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
                EXPECT_EQ(tab.emptyPage() != nullptr, scene.empty);
                EXPECT_EQ(tab.failure().has_value(), scene.failure);
                EXPECT_EQ(tab.working().has_value(), scene.updating);
                // Lets the held add end while the tab, the catalog and the gate are still there.
                // In the other scenes nobody waits on the gate and the tab is already idle.
                gate->finish();
                ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
            }
        }
    }
}

// What a person sees and reaches of a row or card: its words, tile, meta line, state, button
// and menu.
QStringList skFace(QWidget &view)
{
    // The view must be a row or a card: one of the two casts succeeds, and the one that does
    // chooses where everything below is read from.
    auto *row = qobject_cast<LibraryRow *>(&view);
    auto *card = qobject_cast<LibraryCard *>(&view);
    const LibraryItem &item = row ? row->item() : card->props().item;
    const LibraryItemViews &views = row ? row->views() : card->views();
    // Takes both the item's data and the text of the widgets that draw it. A reused view that got
    // the new item but kept an old label would differ from a fresh one in the second half.
    QStringList face { item.title, item.titleTag.value_or(QString()), item.description, item.chips.shown.join(u','),
        QString::number(item.chips.more), QString::number(item.menu.size()), view.accessibleName(),
        (row ? row->titleView() : card->titleView())->props().text,
        (row ? row->menuButton() : card->menuButton())->props().label,
        qobject_cast<MarketTile *>(views.tile)->props().name,
        qobject_cast<MarketTile *>(views.tile)->props().key.value_or(QString()),
        qobject_cast<LibraryState *>(views.state)->text() };
    // A publisher line adds two entries and an own line adds one, so a view left with the wrong
    // kind of line also changes the length of the list.
    if (auto *publisher = qobject_cast<PublisherLine *>(views.meta))
        face << publisher->props().text << QString::number(publisher->props().verified);
    if (auto *own = qobject_cast<LibraryLine *>(views.meta))
        face << own->props().text;
    if (auto *button = qobject_cast<KitButton *>(views.action))
        face << button->props().title << QString::number(button->isEnabled());
    if (card) {
        // The cast gives null for a view that is missing or of another kind. That is recorded as
        // an empty text, so the entries keep their places.
        auto *description = qobject_cast<LibraryDescription *>(card->descriptionView());
        face << (description ? description->text() : QString())
             << (card->chipsView() ? card->chipsView()->props().chips.shown.join(u',') : QString());
    }
    return face;
}

// Narrows and widens one tab so that its views pass from skill to skill, and after each search
// compares them with those of a tab made just for that search. Any trace of an earlier skill, in
// words, height or button, shows up as a difference.
TEST_F(SkillsLibrarySeededTest, RowsAndCardsShownAgainForOtherSkillsShowAndDoAllOfThatSkill)
{
    for (const LibraryViews::Layout layout : { LibraryViews::Layout::list, LibraryViews::Layout::cards }) {
        SCOPED_TRACE(LibraryViews::raw(layout).toStdString());
        const bool cards = layout == LibraryViews::Layout::cards;
        SkillsLibrary &tab = make(layout);
        ASSERT_TRUE(spinFor([&] { return tab.updates().size() == 2; }));
        const auto viewOf = [cards](SkillsLibrary &library, const QString &id) -> QWidget * {
            return cards ? library.card(id) : library.row(id);
        };
        const int reusedBefore = tab.itemsReused();
        // Each search lets views go that the next shows again for other skills.
        for (const QString &search : { u"pdf"_s, u"docx"_s, QString(), u"re"_s, u"o"_s, u"upload"_s, QString() }) {
            SCOPED_TRACE(search.toStdString());
            tab.setText(search);
            QCoreApplication::processEvents();
            // The yardstick: a second tab over the same model and catalog that goes from the full
            // library to this one search and has no earlier searches behind it.
            SkillsLibrary fresh({ .platform = &model, .loader = catalog.loader(), .layout = layout });
            fresh.resize(1100, 900);
            fresh.show();
            // Its check has to be over before the comparison, since the update button and the
            // state text are part of what is compared.
            ASSERT_TRUE(spinFor([&] { return fresh.updates().size() == 2; }));
            fresh.setText(search);
            QCoreApplication::processEvents();
            int shown = 0;
            for (const PlatformSkill &each : model.skills()) {
                QWidget *view = viewOf(tab, each.id);
                QWidget *made = viewOf(fresh, each.id);
                // Both tabs must agree on which skills are shown before the views are compared;
                // the skills that neither shows are then skipped.
                ASSERT_EQ(view != nullptr, made != nullptr) << each.id.toStdString();
                if (!view)
                    continue;
                ++shown;
                EXPECT_EQ(skFace(*view), skFace(*made)) << each.id.toStdString();
                // As tall as a view made for the skill: heights kept for what it shows are its own.
                EXPECT_EQ(view->height(), made->height()) << each.id.toStdString();
                const LibraryItemViews &views
                    = cards ? static_cast<LibraryCard *>(view)->views() : static_cast<LibraryRow *>(view)->views();
                // Holds for skills without an update too: both sides are null, so a button left
                // over from another skill would be noticed.
                EXPECT_EQ(tab.updateButton(each.id), views.action) << each.id.toStdString();
            }
            EXPECT_GT(shown, 0);
        }
        EXPECT_GT(tab.itemsReused(), reusedBefore);

        // A reused view opens, and updates, its present skill.
        tab.setText(u"docx"_s);
        QCoreApplication::processEvents();
        QWidget *docx = viewOf(tab, u"docx"_s);
        ASSERT_NE(docx, nullptr);
        const LibraryItem &item
            = cards ? static_cast<LibraryCard *>(docx)->props().item : static_cast<LibraryRow *>(docx)->item();
        // Calls what the view would call when opened. A callback kept from the skill it showed
        // before would add another id to the list.
        item.open();
        EXPECT_EQ(opened.last(), u"docx"_s);
        // The catalog is shared by both layouts, so the second one starts with an add already
        // recorded; the test counts from here and not from zero.
        const qsizetype adds = catalog.adds.size();
        qobject_cast<KitButton *>(tab.updateButton(u"docx"_s))->click();
        ASSERT_TRUE(spinFor([&] { return catalog.adds.size() == adds + 1; }));
        EXPECT_EQ(catalog.adds.last().first.name, u"docx"_s);
        // The next layout replaces this tab, so its update is left to end first.
        ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
    }
}

namespace {

// Checks that the number of cards follows what is in view and not the size of the library, and
// that a card still needed after a search is kept rather than made again.
TEST_F(SkillsLibrarySeededTest, ALargeLibraryMakesCardsForTheRowsInViewAndASearchKeepsTheCardsItStillShows)
{
    QList<PlatformSkill> many;
    for (int n = 0; n < 600; ++n) {
        // QString::arg puts the number in at every %1. The text is a temporary that lasts to the
        // end of this statement, which is long enough for the skill to be read from it. The commit
        // c2 is the one the catalog answers, so no skill has an update and the default sort leaves
        // them in the order s0 to s599.
        many.append(skSkill(u"{\"schema\":1,\"id\":\"s%1\",\"name\":\"skill-%1\",\"description\":\"Task %1.\","
                            u"\"runsCode\":false,\"files\":[],\"source\":{\"kind\":\"github\",\"repo\":\"acme/tools\","
                            u"\"path\":\"p%1\",\"commit\":\"c2\"}}"_s.arg(n)
                                .toUtf8()
                                .constData()));
    }
    PlatformModel::Context(model).setSkills(many);
    SkillsLibrary &tab = make(LibraryViews::Layout::cards);
    QCoreApplication::processEvents();
    ASSERT_EQ(tab.grid()->items().size(), 600);
    // A screen and a view beyond of four columns: a few dozen cards, not six hundred.
    EXPECT_LE(tab.itemsMade(), 64);
    QWidget *first = tab.card(u"s1"_s);
    ASSERT_NE(first, nullptr);
    // The grid knows all 600 items, but the last one is far below the view and so has no card yet.
    EXPECT_EQ(tab.card(u"s599"_s), nullptr);
    EXPECT_TRUE(tab.grid()->isAncestorOf(first));

    // "skill-1" keeps s1 in the first row and brings s10... up: s1's card is the same one.
    const int made = tab.itemsMade();
    tab.setText(u"skill-1"_s);
    QCoreApplication::processEvents();
    // Names containing "skill-1": skill-1 itself, the 10 from skill-10 to skill-19 and the 100
    // from skill-100 to skill-199, which makes 111.
    EXPECT_EQ(tab.grid()->items().size(), 111);
    EXPECT_EQ(tab.card(u"s1"_s), first);
    EXPECT_EQ(tab.card(u"s2"_s), nullptr);
    // Counted from before the search, so the new cards have the same limit as the first screen,
    // though 111 skills match.
    EXPECT_LE(tab.itemsMade() - made, 64);
    // Cleared: every skill again, s1 still on its own card, and each card opens its skill.
    tab.setText(QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(tab.grid()->items().size(), 600);
    EXPECT_EQ(tab.card(u"s1"_s), first);
    ASSERT_NE(tab.card(u"s2"_s), nullptr);
    // s2 lost its card during the search, so this one was made or taken up again since; its
    // callback must name s2 and not a skill shown in between.
    static_cast<LibraryCard *>(tab.card(u"s2"_s))->props().item.open();
    EXPECT_EQ(opened.last(), u"s2"_s);
}

} // namespace
