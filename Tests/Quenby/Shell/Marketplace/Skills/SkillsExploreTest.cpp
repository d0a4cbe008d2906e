/*
 * Exercises the skills page of the marketplace from the reading of its storefront to what its grid
 * shows, with a real model and store talking to a fake platform. The static rules and keys are
 * tested directly; the rest runs on a fixture that owns the fake, a test clock, the model, a
 * loader and a virtual sleep. A typical test stocks the fake catalog, opens a view, types or
 * changes a filter, advances the virtual time and then compares the view's state with the requests
 * the fake recorded. Answers from the fake need the event loop to turn, while typing waits end
 * only when the test moves the virtual time, so tests often need both. Several tables build a new
 * model for each case, since what the store keeps from one case would change which requests the
 * next one makes.
 */
#include "Shell/Marketplace/Skills/SkillsExplore.h"

#include "Account/AccountUser.h"
#include "Cloud/CloudFailure.h"
#include "Library/PlatformSkill.h"
#include "Library/SkillCatalog.h"
#include "Library/SkillCatalogEndpoints.h"
#include "Library/SkillShelves.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Marketplace/Kit/ShelfHeader.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Skills/SkillsExploreShelves.h"
#include "Shell/Marketplace/Skills/SkillsRepositoryView.h"
#include "Shell/Marketplace/Skills/SkillsResultsGrid.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Models/PlatformModel.h"

#include "Fakes/Platform/FakeSkillCatalogArea.h"
#include "Support/JsonText.h"
#include "Support/Pause.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"
#include "Support/VirtualSleep.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Category = Marketplace::SkillCategory;
using Front = SkillsExplore::Front;
using Route = FakeSkillCatalogArea::Route;
using Content = SkillsExplore::Content;

// These are compared with the path of recorded requests, and some are also given to the fake to
// hold or replace a route, so they must match the endpoint paths exactly. The query is recorded
// apart from the path and is not part of them.
const QString skillsAboutPath = u"/v1/platform/catalog/skills/about"_s;
const QString skillsSearchPath = u"/v1/platform/catalog/skills/search"_s;
const QString skillsLookupPath = u"/v1/platform/catalog/skills/lookup"_s;
const QString skillsRecommendedPath = u"/v1/platform/catalog/skills/recommended"_s;

// Builds one directory entry as the fake serves it. An absent description or runs-code flag leaves
// its key out instead of writing null or false, so a test can tell "not said" from "said no".
QJsonObject skillsEntry(const QString &repo, const QString &skill, qint64 installs,
    std::optional<QString> description = std::nullopt, std::optional<bool> runsCode = std::nullopt)
{
    QJsonObject entry { { u"repo"_s, repo }, { u"skill"_s, skill }, { u"installs"_s, installs } };
    if (description)
        entry.insert(u"description"_s, *description);
    if (runsCode)
        entry.insert(u"runsCode"_s, *runsCode);
    return entry;
}

// Builds a catalog skill as JSON, both to stock the fake and to be parsed by the next helper. The
// description follows from the name, and the fixed commit shows up later in the repository header,
// cut to its first seven characters.
QJsonObject skillsCatalogJSON(const QString &repo, const QString &path, const QString &name, bool runsCode = false)
{
    return { { u"repo"_s, repo }, { u"commit"_s, u"1a2b3c4d5e"_s }, { u"path"_s, path }, { u"name"_s, name },
        { u"description"_s, QString(u"About "_s + name) }, { u"runsCode"_s, runsCode }, { u"fileCount"_s, 2 } };
}

CatalogSkill skillsCatalog(const QString &repo, const QString &path, const QString &name, bool runsCode = false)
{
    // The parse result is dereferenced directly, so the object built above has to stay one that
    // fromJSON accepts; a new required field must be added there first.
    return *CatalogSkill::fromJSON(JSONValue::fromQJsonValue(skillsCatalogJSON(repo, path, name, runsCode)));
}

// With no flag given, runsCode stays unset, which the filter treats differently from false: an
// unknown skill fails the "no" filter, while one marked false passes it.
DirectorySkill skillsDirectory(const QString &repo, const QString &skill, qint64 installs = 10,
    std::optional<bool> runsCode = std::nullopt)
{
    DirectorySkill made(repo, skill, installs);
    made.runsCode = runsCode;
    return made;
}

// Reduces skills to their ids so that lists compare and print easily. An id is the repository and
// the skill joined by a slash: "a/b" and "kept-design" give "a/b/kept-design".
QStringList skillsIds(const QList<DirectorySkill> &skills)
{
    QStringList ids;
    for (const DirectorySkill &skill : skills)
        ids.append(skill.id());
    return ids;
}

// The reads of the platform's catalog endpoints over the model's client, as the live loader
// makes them.
SkillCatalogLoader skillsEndpoints(PlatformModel &platform)
{
    // A read that outlives the model fails as a read without a platform does.
    QPointer<PlatformModel> model(&platform);
    // The client is fetched at each read and not when the loader is built. The weak pointer turns
    // null once the model is destroyed, so a loader kept longer throws here instead of reaching a
    // dead model.
    const auto client = [model]() {
        if (!model)
            throw CloudFailure(u"not_deployed"_s, std::nullopt);
        return model->client();
    };
    return SkillCatalogLoader(
        [client]() -> QCoro::Task<QList<CatalogSkill>> {
            // A QCoro task starts running when it is called, so client() is evaluated before the
            // first suspension, while the closure that captures it is still there. The same holds
            // for the four reads below.
            co_return co_await SkillCatalogEndpoints::recommendedSkills(client());
        },
        [client](QString query) -> QCoro::Task<QList<DirectorySkill>> {
            co_return co_await SkillCatalogEndpoints::searchSkillDirectory(client(), std::move(query));
        },
        [client](QString repo, std::optional<QString> ref) -> QCoro::Task<SkillLookup> {
            co_return co_await SkillCatalogEndpoints::lookUpSkills(client(), std::move(repo), std::move(ref));
        },
        [client](CatalogSkill skill) -> QCoro::Task<QList<CatalogSkillFile>> {
            co_return co_await SkillCatalogEndpoints::catalogSkillFiles(client(), std::move(skill));
        },
        [client](CatalogSkill skill, std::optional<qint64> version) -> QCoro::Task<QString> {
            co_return co_await SkillCatalogEndpoints::addCatalogSkill(client(), std::move(skill), version);
        });
}

// Gives every test its own fake platform, model and view factory. SetUp is written so that a test
// can call it again in the middle of a table: dropping the model and calling SetUp leaves the same
// fake with an empty store in front of it.
class SkillsExploreTest : public ::testing::Test
{
public:
    // Clears the global source overrides first and then builds the model and its loader. Because
    // of that reset, a table that calls this again must install its override afterwards, or the
    // override is lost.
    void SetUp() override
    {
        MarketplaceSources::reset();
        PlatformModel::Services services;
        // The origin is asked from the fake through this fixture, so the fixture's fake has to
        // outlive the model that holds this function.
        services.origin = [this] { return fake.origin(); };
        services.user = [] { return AccountUser { u"person-a"_s, std::nullopt, std::nullopt }; };
        services.token = []() -> QCoro::Task<QString> { co_return u"test-token"_s; };
        services.clock = clock;
        platform = std::make_unique<PlatformModel>(std::move(services));
        // The endpoints go through the store's own wrapper, which keeps answers. A test that wants
        // a search to reach the fake a second time therefore has to remove its search key from the
        // store first.
        loader = platform->market().skills(skillsEndpoints(*platform));
    }
    // The overrides are shared by the whole process and not owned by the fixture, so one left in
    // place would decide the results of the next test.
    void TearDown() override { MarketplaceSources::reset(); }

    MarketStore &store() { return platform->market(); }

    // A directory with a skill for every category's search and a trending list of three.
    void stockedCatalog()
    {
        // Two recommended skills from one repository, of which only xlsx runs code. Tests that
        // expect a shelf of size 2 rely on this pair.
        catalog.setRecommended({ skillsCatalogJSON(u"acme/tools"_s, u"skills/pdf"_s, u"pdf"_s),
            skillsCatalogJSON(u"acme/tools"_s, u"skills/xlsx"_s, u"xlsx"_s, true) });
        QJsonArray directory;
        for (const Category category : Marketplace::allSkillCategories) {
            // Each category gets five entries named after its search term, with installs falling
            // from 100 to 96, so the order within a shelf is known: for the term "data" the first
            // one is data-skill-0.
            const QString term = Marketplace::search(category);
            for (int i = 0; i < 5; ++i)
                directory.append(skillsEntry(u"maker/"_s + term, term + u"-skill-"_s + QString::number(i), 100 - i));
        }
        // The pdf skill is in the directory as well as in the trending list, so that typing "pdf"
        // finds something and so that a description asked for it has an entry to match.
        directory.append(skillsEntry(u"acme/tools"_s, u"pdf"_s, 900));
        catalog.setDirectory(directory);
        catalog.setTrending(QJsonArray { skillsEntry(u"acme/tools"_s, u"pdf"_s, 900),
            skillsEntry(u"other/kit"_s, u"notes"_s, 500), skillsEntry(u"other/kit"_s, u"review"_s, 400) });
    }

    // Builds the page over the fixture's model and loader. With shown set to false the widget is
    // never shown, and the test sees only what construction and the setters do.
    std::unique_ptr<SkillsExplore> view(std::optional<QString> seed = std::nullopt, bool shown = true)
    {
        // The page gets the virtual sleep as its service, so its typing waits end only when a test
        // advances the time. Without it each wait would take real time and its exact length could
        // not be checked.
        auto made = std::make_unique<SkillsExplore>(
            *platform, loader, std::move(seed), [this](const SkillsMarketplaceItem &item) { opened.append(item); },
            SkillsExplore::Services { .sleep = time.sleep() });
        made->resize(1200, 900);
        if (shown) {
            // The attribute must be set before show(): Qt then treats the widget as visible and
            // delivers its show event without putting a window on the screen.
            made->setAttribute(Qt::WA_DontShowOnScreen);
            made->show();
        }
        return made;
    }

    // Keeps the order in which the fake recorded the requests, which is what allows tests to
    // compare whole lists of searches and not just their number.
    [[nodiscard]] QList<RecordedRequest> requestsTo(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.path == path)
                found.append(request);
        }
        return found;
    }

    // The words of every directory search, in order.
    [[nodiscard]] QStringList searched() const
    {
        QStringList words;
        for (const RecordedRequest &request : requestsTo(skillsSearchPath))
            words.append(QUrlQuery(QString::fromLatin1(request.query)).queryItemValue(u"q"_s, QUrl::FullyDecoded));
        return words;
    }

    // Returns one inner list for each about request, so tests can check both how many requests
    // were made and how many names went into each. The names travel in one comma-separated
    // parameter; an empty parameter gives an empty list and not one empty name.
    [[nodiscard]] QList<QStringList> aboutAsked() const
    {
        QList<QStringList> asked;
        for (const RecordedRequest &request : requestsTo(skillsAboutPath))
            asked.append(QUrlQuery(QString::fromLatin1(request.query))
                             .queryItemValue(u"ids"_s, QUrl::FullyDecoded)
                             .split(u',', Qt::SkipEmptyParts));
        return asked;
    }

    static bool until(const std::function<bool()> &done) { return quenby::test::spinFor(done); }
    // Lets queued work and answers already on their way land.
    static void settle()
    {
        // The queue is drained twice with a short real wait between: answers that arrive during
        // the wait can queue further work, which the second round then runs. This is real time and
        // does not move the virtual sleep.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QTest::qWait(30);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }

    // Opens a view on the stocked catalog and waits for its storefront to finish.
    std::unique_ptr<SkillsExplore> readyView()
    {
        // The catalog has to be stocked before the view opens, because opening the page starts the
        // read of the storefront.
        stockedCatalog();
        auto made = view();
        // Eight shelves mean that the category searches are in; descriptions can still be on their
        // way, which is why it settles afterwards. EXPECT is used because the fatal ASSERT macros
        // only work in functions that return void.
        EXPECT_TRUE(until([&] { return made->shownFront().shelves.size() == 8; }));
        settle();
        return made;
    }

    // The order of these fields matters. The catalog reference is initialised from the fake, and
    // members are destroyed in reverse, so the model goes before the fake that its services call.
    FakePlatform fake;
    FakeSkillCatalogArea &catalog = fake.area<FakeSkillCatalogArea>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::unique_ptr<PlatformModel> platform;
    SkillCatalogLoader loader;
    // Counts and controls the waits the page asks for. Assigning a new VirtualSleep between cases
    // also forgets the waits asked for earlier, which some scripts require to be none.
    VirtualSleep time;
    QList<SkillsMarketplaceItem> opened;
};

// ---- Keys and rules --------------------------------------------------------------------------

TEST(SkillsExploreKeysTest, KeysJoinTheirPartsUnescaped)
{
    // The keys are spelled out here because other code reaches the same stored values by
    // rebuilding them. A changed separator or prefix would make values kept under the old form
    // unreachable.
    EXPECT_EQ(SkillsExplore::frontKey(), u"q|skills.front"_s);
    EXPECT_EQ(SkillsExplore::askedKey(), u"q|skills.asked"_s);
    EXPECT_EQ(SkillsExplore::trendingKey(), u"q|skills.trending"_s);
    // A missing category still leaves its separator, so the key ends in a bar. The text and the
    // category keep their places, and a search for some word cannot share a key with a category of
    // that name.
    EXPECT_EQ(SkillsExplore::resultsKey(u"pdf"_s, std::nullopt), u"q|skills.results|pdf|"_s);
    EXPECT_EQ(SkillsExplore::resultsKey(QString(), Category::research), u"q|skills.results||Docs and research"_s);
    // The bar inside the text is kept as it is. That stays unambiguous here because the text is
    // the last part of the search key.
    EXPECT_EQ(SkillsExplore::searchKey(u"a|b"_s), u"q|skills.search|a|b"_s);
    EXPECT_EQ(SkillsExplore::lookupKey(u"acme/tools"_s, std::nullopt), u"d|skills.lookup|acme/tools|"_s);
    EXPECT_EQ(SkillsExplore::lookupKey(u"acme/tools"_s, u"main"_s), u"d|skills.lookup|acme/tools|main"_s);
    // Only spaces and tabs are stripped, and from the outside in. At the end the line break stops
    // the trimming at once, so the tab and the space in front of it stay too.
    EXPECT_EQ(SkillsExplore::trimmed(u" \tpd f\t \n"_s), u"pd f\t \n"_s) << "line breaks are not blanks";
}

// Checks the two filters against one shelf. A skill counts as verified when its repository's owner
// is on the list of verified owners, or when the recommended shelf holds that same repository and
// name.
TEST(SkillsExploreKeysTest, TheFilterRuleTestsRunsCodeAndVerifiedPublishers)
{
    using RunsCode = Marketplace::RunsCodeFilter;
    // Takes whichever owner comes first, so the test does not depend on a particular name being on
    // the list; the list must not be empty.
    const QString owner = *Marketplace::verifiedOwners().cbegin();
    const QList<CatalogSkill> shelf { skillsCatalog(u"nobody/set"_s, u"a"_s, u"a"_s) };
    const struct
    {
        const char *what;
        DirectorySkill skill;
        RunsCode runsCode;
        bool verified;
        bool passes;
    } cases[] = {
        { "any passes an unknown flag", skillsDirectory(u"nobody/x"_s, u"x"_s), RunsCode::any, false, true },
        { "no fails an unknown flag", skillsDirectory(u"nobody/x"_s, u"x"_s), RunsCode::no, false, false },
        { "yes fails an unknown flag", skillsDirectory(u"nobody/x"_s, u"x"_s), RunsCode::yes, false, false },
        { "no passes false", skillsDirectory(u"nobody/x"_s, u"x"_s, 1, false), RunsCode::no, false, true },
        { "yes passes true", skillsDirectory(u"nobody/x"_s, u"x"_s, 1, true), RunsCode::yes, false, true },
        { "an unverified owner fails", skillsDirectory(u"nobody/x"_s, u"x"_s), RunsCode::any, true, false },
        { "a verified owner passes", skillsDirectory(owner + u"/x"_s, u"x"_s), RunsCode::any, true, true },
        { "the shelf's skill passes", skillsDirectory(u"nobody/set"_s, u"a"_s), RunsCode::any, true, true },
        { "another name of the shelf's repository fails", skillsDirectory(u"nobody/set"_s, u"b"_s), RunsCode::any,
            true, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SkillsExplore::passes(c.skill, c.runsCode, c.verified, shelf), c.passes);
    }
    // Every recommended skill is verified; a catalog skill elsewhere only by its owner.
    EXPECT_TRUE(SkillsExplore::passes(shelf.constFirst(), RunsCode::no, true, shelf));
    // The shelf holds nobody/set with the name "a". Sharing only the repository is not enough, so
    // "b" fails the verified test although the other filter lets everything through.
    EXPECT_FALSE(SkillsExplore::passes(skillsCatalog(u"nobody/set"_s, u"b"_s, u"b"_s), RunsCode::any, true, shelf));
    // With the verified test off, the runs-code flag alone decides: this skill is marked as not
    // running code, so it passes "no" above and fails "yes" here.
    EXPECT_FALSE(SkillsExplore::passes(shelf.constFirst(), RunsCode::yes, false, shelf));
}

TEST(SkillsExploreKeysTest, AFolderKeepsItselfWhatLiesInsideAndSkillsOfThatLastName)
{
    // Six paths that differ in one respect each: the folder itself, something inside it, the same
    // last name under two parents, something inside such a namesake, and a name that merely begins
    // with the same letters.
    const QList<CatalogSkill> skills { skillsCatalog(u"a/b"_s, u"pdf"_s, u"one"_s),
        skillsCatalog(u"a/b"_s, u"pdf/forms"_s, u"two"_s), skillsCatalog(u"a/b"_s, u"skills/pdf"_s, u"three"_s),
        skillsCatalog(u"a/b"_s, u"skills/pdf/forms"_s, u"four"_s), skillsCatalog(u"a/b"_s, u"other/pdf"_s, u"five"_s),
        skillsCatalog(u"a/b"_s, u"pdfs"_s, u"six"_s) };
    const auto names = [](const QList<CatalogSkill> &kept) {
        QStringList listed;
        for (const CatalogSkill &skill : kept)
            listed.append(skill.name);
        return listed;
    };
    // For "pdf", the path pdf is the folder, pdf/forms lies inside it, and skills/pdf and
    // other/pdf share its last name. Left out are skills/pdf/forms, whose last name is forms, and
    // pdfs, which shows that inside means after a slash and not just a common prefix.
    EXPECT_EQ(names(SkillsExplore::inFolder(skills, u"pdf"_s)),
        (QStringList { u"one"_s, u"two"_s, u"three"_s, u"five"_s }));
    // A folder of several parts is compared as a whole: other/pdf also ends in pdf but is not kept
    // for skills/pdf. Only the folder itself and what lies inside it remain.
    EXPECT_EQ(names(SkillsExplore::inFolder(skills, u"skills/pdf"_s)), (QStringList { u"three"_s, u"four"_s }));
    EXPECT_EQ(names(SkillsExplore::inFolder(skills, u"other/pdf"_s)), (QStringList { u"five"_s }));
}

// ---- The storefront --------------------------------------------------------------------------

TEST_F(SkillsExploreTest, AFirstReadingPublishesShelfThenTrendingThenAllShelvesThenDescriptions)
{
    stockedCatalog();
    // The about answer carries descriptions the searches did not.
    fake.on("GET", skillsAboutPath, [](const RecordedRequest &request) {
        // Answers for exactly the ids asked. An id has three parts, so "acme/tools/pdf" splits
        // into the repository "acme/tools" and the skill "pdf", and the description becomes "About
        // pdf".
        QJsonArray skills;
        const QStringList ids = QUrlQuery(QString::fromLatin1(request.query))
                                    .queryItemValue(u"ids"_s, QUrl::FullyDecoded)
                                    .split(u',', Qt::SkipEmptyParts);
        for (const QString &id : ids)
            skills.append(
                skillsEntry(id.section(u'/', 0, 1), id.section(u'/', 2), 1, QString(u"About "_s + id.section(u'/', 2))));
        return FakeResponse::ok(QJsonDocument(QJsonObject { { u"skills"_s, skills } }).toJson());
    });
    // A small snapshot of a published front: three sizes and whether the first trending skill has
    // a description. It is enough to tell the stages apart without comparing whole fronts.
    struct Step
    {
        qsizetype shelf;
        qsizetype trending;
        qsizetype shelves;
        bool described;
        bool operator==(const Step &) const = default;
    };
    QList<Step> steps;
    // The store announces each change, and the front is read back inside the handler, so a step
    // records what was kept at that very moment. Looking only after the read would show just the
    // final state.
    QObject::connect(&store(), &MarketStore::generationChanged, &store(), [&] {
        const std::optional<Front> kept = store().peek<Front>(SkillsExplore::frontKey());
        ASSERT_TRUE(kept);
        steps.append({ kept->shelf.size(), kept->trending.size(), kept->shelves.size(),
            !kept->trending.isEmpty() && kept->trending.constFirst().description.has_value() });
    });
    const Front front = runTask(SkillsExplore::readFront(*platform, loader));

    // Five is the least possible: the shelf, the trending list, all the shelves together, at least
    // one batch of descriptions, and the finished front. More batches only add steps between the
    // last two, so the end is checked with constLast and not by index.
    ASSERT_GE(steps.size(), 5);
    EXPECT_EQ(steps.at(0), (Step { 2, 0, 0, false }));
    EXPECT_EQ(steps.at(1), (Step { 2, 3, 0, false }));
    EXPECT_EQ(steps.at(2), (Step { 2, 3, 8, false }));
    EXPECT_TRUE(steps.at(3).described) << "each batch of descriptions is published";
    EXPECT_EQ(steps.constLast(), (Step { 2, 3, 8, true })) << "the whole front is kept at the end";
    // What the read returns and what the store keeps must be the same, since the page may take
    // either one.
    EXPECT_EQ(store().peek<Front>(SkillsExplore::frontKey()), front);
    EXPECT_EQ(front.trending.constFirst().description, u"About pdf"_s);
    EXPECT_EQ(front.shelves.value(Category::data).constFirst().description, u"About data-skill-0"_s);
    EXPECT_EQ(front.failure, std::nullopt);
}

TEST_F(SkillsExploreTest, TheEightCategorySearchesAreAllInFlightBeforeAnyAnswers)
{
    // The stocked catalog has a trending list, so no trending searches are made and the count of
    // started searches stays at the eight categories.
    stockedCatalog();
    // Counted at the loader: the transport itself opens only so many connections at once.
    auto started = std::make_shared<QStringList>();
    auto answered = std::make_shared<int>(0);
    SkillCatalogLoader counting = skillsEndpoints(*platform);
    // The original search is copied into the capture before the member is replaced. Calling
    // counting.search from inside instead would make the function call itself without end.
    counting.search = [inner = counting.search, started, answered](QString query) -> QCoro::Task<QList<DirectorySkill>> {
        started->append(query);
        // Calling the inner search starts its request at once, and only the next line waits. The
        // name is recorded before both, so a search counts as started even while its answer is
        // held back.
        QCoro::Task<QList<DirectorySkill>> reading = inner(std::move(query));
        QList<DirectorySkill> found = co_await std::move(reading);
        ++*answered;
        co_return found;
    };
    // Held requests reach the fake but get no answer until the release. If the searches ran one
    // after another, only the first would ever start and the wait for eight would fail.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("GET", skillsSearchPath);
    bool done = false;
    // The values are passed as parameters and not captured: parameters are copied into the
    // coroutine's frame, while this lambda is a temporary that is gone after the full expression,
    // long before the coroutine ends.
    auto reading = [](PlatformModel *platform, SkillCatalogLoader loader, bool *done) -> QCoro::Task<void> {
        QCoro::Task<Front> front = SkillsExplore::readFront(*platform, std::move(loader));
        co_await std::move(front);
        *done = true;
    }(platform.get(), platform->market().skills(counting), &done);
    ASSERT_TRUE(until([&] { return started->size() == 8; }));
    settle();
    EXPECT_EQ(*answered, 0) << "no search waits for another";
    EXPECT_FALSE(done);
    QStringList terms;
    for (const Category category : Marketplace::allSkillCategories)
        terms.append(Marketplace::search(category));
    // Both lists are sorted because the order in which the searches start is not part of the rule;
    // only that each category's term is asked once.
    QStringList asked = *started;
    asked.sort();
    terms.sort();
    EXPECT_EQ(asked, terms);
    held->release();
    // Requests that came after the release were answered as usual.
    EXPECT_TRUE(until([&] { return done; }));
    EXPECT_EQ(*answered, 8);
}

TEST_F(SkillsExploreTest, AStaleFrontShowsAtOnceAndTheReReadPublishesOnceWhenWhole)
{
    stockedCatalog();
    Front old;
    old.shelf = { skillsCatalog(u"old/set"_s, u"a"_s, u"old"_s) };
    // Kept before the clock moves, so the front is 301 seconds old when the view opens and counts
    // as stale. The next test leaves the clock alone, and its front counts as fresh.
    store().keep(SkillsExplore::frontKey(), old);
    clock->advance(301s);

    QList<Front> seen;
    auto shown = view();
    // No event has been processed between opening the view and this check, so the old front can
    // only have come from the store.
    EXPECT_EQ(shown->shownFront(), old) << "the kept front shows before any read";
    QObject::connect(&store(), &MarketStore::generationChanged, shown.get(), [&] {
        if (const std::optional<Front> kept = store().peek<Front>(SkillsExplore::frontKey()))
            seen.append(*kept);
    });
    ASSERT_TRUE(until([&] { return shown->shownFront().shelves.size() == 8; }));
    settle();
    for (const Front &front : std::as_const(seen)) {
        SCOPED_TRACE(front.shelf.size());
        // Each published front is either the old one or one with all eight shelves. The stages
        // that a first reading publishes would make the page lose content it already showed.
        EXPECT_TRUE(front == old || front.shelves.size() == 8) << "no partial front is published over a kept one";
    }
    EXPECT_EQ(shown->shownFront().shelf.size(), 2);
    // One request shows that the stale front was read again, and that the changes announced by the
    // store did not start a second read.
    EXPECT_EQ(requestsTo(skillsRecommendedPath).size(), 1);
}

TEST_F(SkillsExploreTest, AFreshKeptFrontIsNotReadAgain)
{
    stockedCatalog();
    // Reads the front and leaves it in the store. The test clock stands still, so it is still
    // fresh when the view opens.
    runTask(SkillsExplore::front(*platform, loader));
    const qsizetype before = fake.requestCount();
    auto shown = view();
    settle();
    EXPECT_EQ(shown->shownFront().shelves.size(), 8);
    EXPECT_EQ(requestsTo(skillsRecommendedPath).size(), 1);
    EXPECT_EQ(fake.requestCount(), before) << "the storefront and the empty search read nothing";
}

// A failed shelf must not cost the rest of the front: the result carries the sentence and all the
// category shelves, but it is not kept, so the failure is not shown again from the store.
TEST_F(SkillsExploreTest, AFailedShelfIsWordedShownAndDroppedFromTheStore)
{
    const struct
    {
        const char *what;
        std::function<void(FakeSkillCatalogArea &)> fail;
        QString sentence;
    } cases[] = {
        { "a refusal with its own sentence",
            [](FakeSkillCatalogArea &area) { area.refuse(Route::recommended, 503, u"not_deployed"_s); },
            CloudFailure(u"not_deployed"_s, std::nullopt).userText() },
        { "an answer that cannot be read",
            [](FakeSkillCatalogArea &area) { area.malform(Route::recommended, "{\"skills\": "); },
            u"The shelf couldn’t be read. Try again."_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Without removing the kept front, a case could be answered from the store and never meet
        // the failure arranged for it.
        store().remove(SkillsExplore::frontKey());
        stockedCatalog();
        c.fail(catalog);
        const std::optional<Front> front = runTask(SkillsExplore::front(*platform, loader));
        ASSERT_TRUE(front);
        EXPECT_EQ(front->failure, c.sentence);
        EXPECT_TRUE(front->shelf.isEmpty());
        EXPECT_EQ(front->shelves.size(), 8) << "the rest is still read";
        EXPECT_FALSE(store().holds(SkillsExplore::frontKey())) << "the next opening reads again";
        // Lifts the forced answer, because the fake and its routes live on through all the cases
        // of this test.
        catalog.force(Route::recommended, std::nullopt);
    }
    // Makes sure the first case compared with real text; an empty sentence there would have
    // matched an empty failure.
    ASSERT_FALSE(CloudFailure(u"not_deployed"_s, std::nullopt).userText().isEmpty());
}

// Covers where the trending list comes from: a render override first, then the platform's list,
// and the searches only when the platform has no such list. An empty list is an answer too, and
// leads to no searches.
TEST_F(SkillsExploreTest, TrendingComesFromTheOverrideThePlatformOrTheSearches)
{
    QJsonArray directory;
    for (const QString &term : Marketplace::trendingSearches()) {
        // Each term finds two skills, with the first ranked above the second, so together the
        // searches give more than enough to fill a list that is cut to eight.
        directory.append(skillsEntry(u"maker/"_s + term, term + u"-a"_s, 10 + term.size()));
        directory.append(skillsEntry(u"maker/"_s + term, term + u"-b"_s, 1));
    }
    // Found by "skills" and by "data": once in the list, ranked by its installs.
    directory.append(skillsEntry(u"maker/big"_s, u"skills-data"_s, 5000));
    // Ten given skills, two more than are shown. They all have the same installs, so their first
    // place shows the given order.
    QList<DirectorySkill> override;
    for (int i = 0; i < 10; ++i)
        override.append(skillsDirectory(u"given/set"_s, u"given-"_s + QString::number(i)));
    const struct
    {
        const char *what;
        std::function<void()> arrange;
        qsizetype count;
        std::optional<QString> first;
        bool searches;
    } cases[] = {
        { "the render override, cut to 8", [&] { MarketplaceSources::trending() = override; }, 8, u"given/set/given-0"_s,
            false },
        { "not deployed: the searches", [&] { catalog.setTrending(std::nullopt); }, 8, u"maker/big/skills-data"_s,
            true },
        { "not found: the searches", [&] { catalog.refuse(Route::trending, 404, u"Not Found"_s); }, 8,
            u"maker/big/skills-data"_s, true },
        { "an empty list: no searches", [&] { catalog.setTrending(QJsonArray()); }, 0, std::nullopt, false },
        { "a listed one, cut to 8",
            [&] {
                QJsonArray many;
                for (int i = 0; i < 12; ++i)
                    many.append(skillsEntry(u"t/t"_s, u"t"_s + QString::number(i), 100 - i));
                catalog.setTrending(many);
            },
            8, u"t/t/t0"_s, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new model: nothing of the case before is kept.
        platform = nullptr;
        // The new model starts with an empty store. This also resets the overrides, so it has to
        // come before arrange, which may set one.
        SetUp();
        catalog.force(Route::trending, std::nullopt);
        catalog.setDirectory(directory);
        c.arrange();
        // Only the requests of this case may count, because the check of the searches below looks
        // at everything recorded.
        fake.clearRequests();
        const Front front = runTask(SkillsExplore::readFront(*platform, loader));
        EXPECT_EQ(front.trending.size(), c.count);
        if (c.first) {
            ASSERT_FALSE(front.trending.isEmpty());
            EXPECT_EQ(front.trending.constFirst().id(), *c.first);
        }
        QStringList ids = skillsIds(front.trending);
        ids.removeDuplicates();
        EXPECT_EQ(ids.size(), front.trending.size()) << "no skill twice";
        // The ranking by installs is checked only where the list was put together from searches. A
        // given list keeps its own order.
        for (qsizetype i = 1; i < front.trending.size() && c.searches; ++i)
            EXPECT_GE(front.trending.at(i - 1).installs, front.trending.at(i).installs);
        const QStringList asked = searched();
        // The first trending term serves as the sign that the fallback ran. The eight category
        // searches are made in each case, so this works only as long as that term is not one of
        // theirs.
        EXPECT_EQ(asked.contains(Marketplace::trendingSearches().constFirst()), c.searches);
    }
}

// A seeded model asks neither the trending route nor the about route. Its trending list is made
// from searches through the loader it was handed, whose requests go to the other model's platform
// and so are recorded by the fake.
TEST_F(SkillsExploreTest, ASeededModelReadsTrendingThroughTheLoaderAndNoDescriptions)
{
    PlatformModel::Services services;
    services.seeded = true;
    PlatformModel seeded(services);
    stockedCatalog();
    const Front front = runTask(SkillsExplore::readFront(seeded, skillsEndpoints(*platform)));
    EXPECT_FALSE(front.trending.isEmpty());
    EXPECT_TRUE(requestsTo(u"/v1/platform/catalog/skills/trending"_s).isEmpty());
    EXPECT_TRUE(requestsTo(skillsAboutPath).isEmpty());
    EXPECT_TRUE(searched().contains(Marketplace::trendingSearches().constFirst()));
}

// Counts the names asked about, which depends on the numbers stocked here: eight trending skills,
// and more than four for each category shelf.
TEST_F(SkillsExploreTest, DescriptionsAreAskedInBatchesOfTwentyAndEachNameOnce)
{
    QJsonArray directory;
    QJsonArray trending;
    for (int i = 0; i < 8; ++i) {
        trending.append(skillsEntry(u"hot/set"_s, u"hot-"_s + QString::number(i), 1000 - i));
        // Known to the directory, so its about answer names them and nothing is asked twice.
        directory.append(trending.last());
    }
    for (const Category category : Marketplace::allSkillCategories) {
        const QString term = Marketplace::search(category);
        for (int i = 0; i < 6; ++i)
            directory.append(skillsEntry(u"maker/"_s + term, term + u"-"_s + QString::number(i), 50 - i));
    }
    // One already described: never asked for.
    directory.append(skillsEntry(u"maker/x"_s, u"data-described"_s, 99, u"Known"_s));
    // The described skill has 99 installs against at most 50 for its neighbours, so it leads the
    // data shelf. It takes one of that shelf's four places but needs no request, which is the one
    // subtracted from the total below.
    catalog.setDirectory(directory);
    catalog.setTrending(trending);

    const Front front = runTask(SkillsExplore::readFront(*platform, loader));
    const QList<QStringList> asked = aboutAsked();
    ASSERT_FALSE(asked.isEmpty());
    QStringList all;
    for (const QStringList &batch : asked) {
        EXPECT_LE(batch.size(), 20);
        all.append(batch);
    }
    // Eight trending, then four from the top of each of eight shelves, less the described one.
    EXPECT_EQ(all.size(), 8 + 8 * 4 - 1);
    QStringList unique = all;
    unique.removeDuplicates();
    EXPECT_EQ(unique.size(), all.size());
    EXPECT_FALSE(all.contains(u"maker/x/data-described"_s));
    // Thirty-nine names make one batch of 20 and one of 19. Asking for each shelf on its own would
    // give more requests than this.
    EXPECT_EQ(asked.size(), 2);

    // A second reading asks for none of them again, answered or not.
    fake.clearRequests();
    // With the front removed the read really starts over, so the missing about requests come from
    // the store's memory of names already asked and not from a kept front.
    store().remove(SkillsExplore::frontKey());
    runTask(SkillsExplore::readFront(*platform, loader));
    EXPECT_TRUE(aboutAsked().isEmpty());
    EXPECT_EQ(front.shelves.size(), 8);
}

TEST_F(SkillsExploreTest, KnownDescriptionsComeAtOnceAndAFailedBatchIsNotAskedAgain)
{
    DirectorySkill known = skillsDirectory(u"a/b"_s, u"known"_s);
    known.description = u"From before"_s;
    // The store now holds a description for one of the two skills, as if an earlier search had
    // brought it.
    store().learned({ known });
    catalog.refuse(Route::about, 500, u"server_error"_s);
    QList<QList<DirectorySkill>> handed;
    const QList<DirectorySkill> skills { skillsDirectory(u"a/b"_s, u"known"_s), skillsDirectory(u"a/b"_s, u"new"_s) };
    runTask(SkillsExplore::readAbout(
        *platform, skills, [&](const QList<DirectorySkill> &records) { handed.append(records); }));
    // The callback runs once, with what was already known. The refused batch neither calls it nor
    // throws, as runTask returning normally shows.
    ASSERT_EQ(handed.size(), 1) << "the known record, and nothing from the failed batch";
    EXPECT_EQ(handed.constFirst().constFirst().description, u"From before"_s);
    // The skills handed in carry no description of their own, so both names go into the request,
    // even though one of them could be filled in from the store.
    EXPECT_EQ(aboutAsked(), (QList<QStringList> { { u"a/b/known"_s, u"a/b/new"_s } }));
    catalog.force(Route::about, std::nullopt);
    // The route answers again, yet no request is made: a name is marked as asked whether its batch
    // succeeded or not. This keeps a failing directory from being asked the same thing at each
    // opening.
    runTask(SkillsExplore::readAbout(*platform, skills, [](const QList<DirectorySkill> &) { }));
    EXPECT_EQ(aboutAsked().size(), 1) << "a name once asked for is never asked again";
}

TEST_F(SkillsExploreTest, AStoppedAboutReadEndsAtOnceAndAsksNothingMore)
{
    QList<QStringList> asked;
    MarketplaceSources::about()
        = [&asked](QStringList names, std::stop_token stop) -> QCoro::Task<QList<DirectorySkill>> {
        // The names are noted before the wait, so a batch that never comes back is counted all the
        // same.
        asked.append(names);
        // A directory that never answers: only the stop ends the wait.
        co_await pauseFor(std::chrono::hours(1), stop);
        co_return QList<DirectorySkill> {};
    };
    // At most twenty names go into a batch, so 120 skills need at least six requests. That leaves
    // plenty still to be asked when the stop comes.
    QList<DirectorySkill> skills;
    for (int index = 0; index < 120; ++index)
        skills.append(skillsDirectory(u"a/b"_s, u"skill-%1"_s.arg(index)));
    std::stop_source stopping;
    bool handed = false;
    QCoro::Task<void> reading = SkillsExplore::readAbout(
        *platform, skills, [&](const QList<DirectorySkill> &) { handed = true; }, stopping.get_token());
    // The first batch was asked as soon as the read was called, and the second waits for its
    // answer. The batches therefore run one after another, and a stop can still prevent the later
    // ones.
    ASSERT_EQ(asked.size(), 1);
    stopping.request_stop();
    // A stop counts as a normal end of the read: the task finishes without an exception and
    // without handing over any records.
    EXPECT_NO_THROW(runTask(std::move(reading)));
    EXPECT_FALSE(handed);
    EXPECT_EQ(asked.size(), 1) << "no batch is asked for after the stop";
    // The override refers to a list that is local to this test, so it is removed here while that
    // list still exists.
    MarketplaceSources::reset();
}

// ---- Opening ---------------------------------------------------------------------------------

TEST_F(SkillsExploreTest, OpeningAgainRestoresTheQuestionItsResultsAndTheFront)
{
    // The remembered text has blanks around it on purpose. The results below are kept under plain
    // "pdf", so they are found only if the text is trimmed for the key, while asked() must give
    // the text back as it was typed.
    SkillsExplore::Asked asked;
    asked.search = u"  pdf\t"_s;
    asked.works = u"codex"_s;
    asked.runsCode = Marketplace::RunsCodeFilter::no;
    asked.verified = false;
    store().keep(SkillsExplore::askedKey(), asked);
    const QList<DirectorySkill> kept { skillsDirectory(u"a/b"_s, u"pdf"_s) };
    store().keep(SkillsExplore::resultsKey(u"pdf"_s, std::nullopt), kept);
    Front front;
    front.shelf = { skillsCatalog(u"a/b"_s, u"x"_s, u"x"_s) };
    store().keep(SkillsExplore::frontKey(), front);

    // The page is not shown and no events are processed, so everything checked here was restored
    // from the store during construction.
    auto restored = view(std::nullopt, false);
    EXPECT_EQ(restored->asked(), asked);
    EXPECT_EQ(restored->results(), kept);
    EXPECT_EQ(restored->shownFront(), front);
    EXPECT_EQ(restored->content(), Content::grid);

    auto seeded = view(u"docs"_s, false);
    EXPECT_EQ(seeded->search(), u"docs"_s);
    EXPECT_EQ(seeded->asked().works, u"every"_s) << "a seed skips the remembered question";
    // Only results for "pdf" are kept, and they must not appear under the seeded text. The front
    // belongs to no question, so it is restored in both cases.
    EXPECT_TRUE(seeded->results().isEmpty());
    EXPECT_EQ(seeded->shownFront(), front);
}

// ---- Typing ----------------------------------------------------------------------------------

TEST_F(SkillsExploreTest, TypingScripts)
{
    // Each script gets a page whose storefront has already been read and a request list that is
    // empty. It can therefore check exact lists of searches and waits.
    const struct
    {
        const char *what;
        std::function<void(SkillsExploreTest &, SkillsExplore &)> script;
    } cases[] = {
        { "pd then pdf within the wait searches pdf once",
            [](SkillsExploreTest &t, SkillsExplore &v) {
                // The second text restarts the wait. If the first wait went on, it would end 150
                // ms after the second text and search for "pd"; instead nothing is sent at 249 ms,
                // and one search for "pdf" goes out at 250 ms.
                v.setSearch(u"pd"_s);
                t.time.advance(100ms);
                v.setSearch(u"pdf"_s);
                t.time.advance(249ms);
                settle();
                EXPECT_TRUE(t.searched().isEmpty()) << "still waiting";
                t.time.advance(1ms);
                ASSERT_TRUE(until([&] { return !v.results().isEmpty(); }));
                EXPECT_EQ(t.searched(), QStringList { u"pdf"_s });
                EXPECT_EQ(v.results().constFirst().skill, u"pdf"_s);
                EXPECT_FALSE(v.loading());
            } },
        { "a kept text shows at once and reads without a wait",
            [](SkillsExploreTest &t, SkillsExplore &v) {
                v.setSearch(u"pdf"_s);
                t.time.advance(250ms);
                ASSERT_TRUE(until([&] { return !v.results().isEmpty(); }));
                // A second search replaces the shown results, so that returning to "pdf" has to
                // bring its results back from the store and not just leave them standing.
                v.setSearch(u"skill-1"_s);
                t.time.advance(250ms);
                ASSERT_TRUE(until([&] { return v.results().constFirst().skill.endsWith(u"skill-1"_s); }));
                const qsizetype waits = t.time.asked().size();
                v.setSearch(u"pdf"_s);
                EXPECT_EQ(v.results().constFirst().skill, u"pdf"_s) << "the kept results, before anything is read";
                settle();
                EXPECT_EQ(t.time.asked().size(), waits) << "the store holds the answer: no wait";
                EXPECT_EQ(t.searched(), (QStringList { u"pdf"_s, u"skill-1"_s }));
                EXPECT_FALSE(v.loading());
            } },
        { "one letter reads nothing and empties the results",
            [](SkillsExploreTest &t, SkillsExplore &v) {
                // One letter is below the two that a search needs, so not even a wait is started.
                v.setSearch(u"p"_s);
                settle();
                EXPECT_TRUE(t.time.asked().isEmpty());
                EXPECT_TRUE(t.searched().isEmpty());
                EXPECT_TRUE(v.results().isEmpty());
                EXPECT_EQ(v.content(), Content::grid);
            } },
        { "a category without a shelf searches its term at once",
            [](SkillsExploreTest &t, SkillsExplore &v) {
                // Neither a shelf nor the term's search is kept.
                v.take({});
                // Reading the storefront kept this search under its key. Left there, it would
                // answer the category without a request, and the script could not see one.
                t.store().remove(SkillsExplore::searchKey(u"data"_s));
                v.setCategory(Category::data);
                EXPECT_TRUE(v.loading());
                ASSERT_TRUE(until([&] { return !v.results().isEmpty(); }));
                // Choosing a category is one deliberate step and not a run of key presses, so it
                // is read without a wait.
                EXPECT_TRUE(t.time.asked().isEmpty());
                EXPECT_EQ(t.searched(), QStringList { u"data"_s });
                EXPECT_FALSE(v.loading());
            } },
        { "a category with a shelf takes it",
            [](SkillsExploreTest &t, SkillsExplore &v) {
                // The front is replaced by one with a single shelf whose skill is not in the
                // directory, so finding it in the results proves that it came from the shelf.
                Front front;
                front.shelves.insert(Category::design, { skillsDirectory(u"a/b"_s, u"kept-design"_s) });
                v.take(front);
                v.setCategory(Category::design);
                settle();
                EXPECT_EQ(skillsIds(v.results()), QStringList { u"a/b/kept-design"_s });
                EXPECT_TRUE(t.searched().isEmpty());
            } },
        { "an address is looked up after 0.3 s",
            [](SkillsExploreTest &t, SkillsExplore &v) {
                v.setSearch(u"acme/tools"_s);
                // The slash makes the text an address, and the page changes to the repository view
                // at once, before the lookup is even sent.
                EXPECT_EQ(v.content(), Content::repository);
                t.time.advance(299ms);
                settle();
                EXPECT_TRUE(t.requestsTo(skillsLookupPath).isEmpty());
                t.time.advance(1ms);
                ASSERT_TRUE(until([&] { return v.lookup().has_value(); }));
                EXPECT_EQ(v.lookup()->skills.size(), 2);
                // An address waits 300 ms where ordinary words wait 250 ms, so the two waits must
                // not be merged into one constant.
                EXPECT_EQ(t.time.asked().constLast(), 300ms);
                EXPECT_FALSE(v.loading());
            } },
        { "an address with a folder keeps that folder's skills",
            [](SkillsExploreTest &t, SkillsExplore &v) {
                // The address has three parts: the repository acme/tools, the folder skills/pdf
                // and the reference main. The repository also holds other/xlsx, which the folder
                // leaves out, so one skill remains.
                v.setSearch(u"acme/tools/skills/pdf@main"_s);
                t.time.advance(300ms);
                ASSERT_TRUE(until([&] { return v.lookup().has_value(); }));
                ASSERT_EQ(v.lookup()->skills.size(), 1);
                EXPECT_EQ(v.lookup()->skills.constFirst().path, u"skills/pdf"_s);
            } },
        { "an unknown repository is worded and the next lookup clears it",
            [](SkillsExploreTest &t, SkillsExplore &v) {
                v.setSearch(u"acme/missing"_s);
                t.time.advance(300ms);
                ASSERT_TRUE(until([&] { return v.failure().has_value(); }));
                // The sentence is built from the error code together with the repository, so the
                // expected text comes from the same function and not from a copy of its words.
                EXPECT_EQ(*v.failure(),
                    SkillCatalog::lookupFailure(u"catalog_skill_repo_not_found"_s, u"acme/missing"_s, std::nullopt));
                EXPECT_TRUE(v.banner()->isVisibleTo(&v));
                v.setSearch(u"acme/tools"_s);
                t.time.advance(300ms);
                ASSERT_TRUE(until([&] { return v.lookup().has_value(); }));
                EXPECT_EQ(v.failure(), std::nullopt);
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MarketplaceSources::reset();
        // The view of the case before was local to the loop body and is already gone, so the model
        // can be dropped here without leaving a page that refers to it.
        platform = nullptr;
        time = VirtualSleep();
        SetUp();
        stockedCatalog();
        catalog.putRepository(u"acme/tools"_s, u"main"_s, u"1a2b3c4d5e"_s,
            { skillsCatalogJSON(u"acme/tools"_s, u"skills/pdf"_s, u"pdf"_s),
                skillsCatalogJSON(u"acme/tools"_s, u"other/xlsx"_s, u"xlsx"_s) });
        // The storefront is read first, so the script's requests are the only ones left.
        runTask(SkillsExplore::front(*platform, loader));
        auto shown = view();
        settle();
        fake.clearRequests();
        c.script(*this, *shown);
    }
}

// Each case starts a read, holds its answer, changes the question and only then lets the answer
// through. The late answer must leave the lookup, the results and the failure as the new question
// set them.
TEST_F(SkillsExploreTest, AnOldAnswerAfterNewTextChangesNothing)
{
    const struct
    {
        const char *what;
        QString path;
        std::function<void(SkillsExploreTest &, SkillsExplore &)> first;
        std::function<void(SkillsExploreTest &, SkillsExplore &)> then;
    } cases[] = {
        { "a lookup", skillsLookupPath,
            [](SkillsExploreTest &t, SkillsExplore &v) {
                v.setSearch(u"acme/tools"_s);
                t.time.advance(300ms);
            },
            [](SkillsExploreTest &, SkillsExplore &v) { v.setSearch(u"pdf"_s); } },
        { "a category", skillsSearchPath,
            [](SkillsExploreTest &, SkillsExplore &v) { v.setCategory(Category::data); },
            [](SkillsExploreTest &, SkillsExplore &v) { v.setCategory(std::nullopt); } },
        { "a quiet reload after a store change", skillsSearchPath,
            [](SkillsExploreTest &t, SkillsExplore &v) {
                v.setSearch(u"data"_s);
                t.time.advance(250ms);
                // The search has to be on its way before the store announces a change, or the
                // reload would not happen while a read is running.
                ASSERT_TRUE(until([&] { return t.fake.requestCount() > 0; }));
                t.store().raiseGeneration();
            },
            [](SkillsExploreTest &, SkillsExplore &v) { v.setSearch(u"p"_s); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MarketplaceSources::reset();
        platform = nullptr;
        time = VirtualSleep();
        SetUp();
        stockedCatalog();
        catalog.putRepository(u"acme/tools"_s, std::nullopt, u"1a2b3c4d5e"_s,
            { skillsCatalogJSON(u"acme/tools"_s, u"skills/pdf"_s, u"pdf"_s) });
        // A fresh front without category shelves: nothing of the directory is kept, so
        // every search and the category's listing read.
        Front front;
        front.shelf = { skillsCatalog(u"acme/tools"_s, u"skills/xlsx"_s, u"xlsx"_s) };
        store().keep(SkillsExplore::frontKey(), front);
        auto shown = view();
        settle();
        fake.clearRequests();
        const std::shared_ptr<FakePlatform::Hold> held = fake.hold("GET", c.path);
        c.first(*this, *shown);
        // Waits until the fake really holds a request. Changing the question earlier could cancel
        // a read that was never sent, and the test would pass without a late answer.
        ASSERT_TRUE(until([&] { return held->waiting() >= 1; }));
        c.then(*this, *shown);
        settle();
        held->release();
        settle();
        QTest::qWait(100);
        EXPECT_EQ(shown->lookup(), std::nullopt);
        // In the lookup case the new text is "pdf", but the virtual time is not advanced past its
        // wait, so it makes no search of its own. Results here could only come from the old
        // answer.
        EXPECT_TRUE(shown->results().isEmpty()) << skillsIds(shown->results()).join(u',').toStdString();
        EXPECT_EQ(shown->failure(), std::nullopt);
    }
}

TEST_F(SkillsExploreTest, ACategoryListingThatFailsEmptiesItsResultsQuietOrNot)
{
    stockedCatalog();
    // A fresh front without category shelves: the category is listed by its own search.
    Front front;
    front.shelf = { skillsCatalog(u"acme/tools"_s, u"skills/xlsx"_s, u"xlsx"_s) };
    store().keep(SkillsExplore::frontKey(), front);
    auto shown = view();
    settle();
    shown->setCategory(Category::data);
    ASSERT_TRUE(until([&] { return !shown->results().isEmpty(); })) << "the category listed nothing";

    // The listing read again after a store change fails: the category then lists nothing.
    store().remove(SkillsExplore::searchKey(Marketplace::search(Category::data)));
    // The kept search is removed first and the route refused after it; with the key still in place
    // the reload would be answered from the store and would not fail.
    catalog.refuse(Route::search, 503, u"unavailable"_s);
    fake.clearRequests();
    store().raiseGeneration();
    ASSERT_TRUE(until([&] { return !requestsTo(skillsSearchPath).isEmpty(); })) << "nothing was read again";
    // The old listing must not stay on the page after the failure, even though this reload was
    // started by the store and not by the user.
    EXPECT_TRUE(until([&] { return shown->results().isEmpty(); }))
        << skillsIds(shown->results()).join(u',').toStdString();
    EXPECT_FALSE(shown->loading());
}

TEST_F(SkillsExploreTest, AQuietReloadUnderWayWhenThePageHidesStillKeepsItsAnswer)
{
    auto shown = readyView();
    shown->setSearch(u"pdf"_s);
    time.advance(250ms);
    ASSERT_TRUE(until([&] { return !shown->results().isEmpty(); })) << "the search found nothing";
    const QString key = SkillsExplore::resultsKey(u"pdf"_s, std::nullopt);

    // The directory changes, and a store change reads the search again, quietly.
    QJsonArray directory { skillsEntry(u"acme/tools"_s, u"pdf"_s, 900), skillsEntry(u"new/kit"_s, u"pdf-forms"_s, 800) };
    // The new directory has a skill that the first search could not have found, so its id in the
    // kept results shows that the held answer was stored and not the earlier one.
    catalog.setDirectory(directory);
    store().remove(SkillsExplore::searchKey(u"pdf"_s));
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("GET", skillsSearchPath);
    store().raiseGeneration();
    ASSERT_TRUE(until([&] { return held->waiting() >= 1; }));

    // Leaving the page does not stop it: its answer is kept for the next opening.
    shown->hide();
    // Gives the hidden page time to stop what it stops on leaving, before the answer is released.
    // Otherwise the answer might land while the page still counted as open.
    settle();
    held->release();
    EXPECT_TRUE(until([&] {
        // Looks in the store and not at the page, since the results are meant for the next
        // opening.
        const std::optional<QList<DirectorySkill>> kept = store().peek<QList<DirectorySkill>>(key);
        return kept && skillsIds(*kept).contains(u"new/kit/pdf-forms"_s);
    }));
}

TEST_F(SkillsExploreTest, LeavingThePageStopsItsLoads)
{
    stockedCatalog();
    // With the front already kept and fresh, opening the page starts no storefront read, and the
    // typing wait is the only one that can be sleeping.
    runTask(SkillsExplore::front(*platform, loader));
    auto shown = view();
    settle();
    shown->setSearch(u"pdf"_s);
    EXPECT_EQ(time.sleeping(), 1);
    shown->hide();
    settle();
    EXPECT_EQ(time.sleeping(), 0) << "the wait ended with the page";
    // Moves the time past the full wait. Had the wait only been put aside on hiding, the search
    // for "pdf" would go out now. This differs from a quiet reload already under way, which is
    // allowed to finish.
    time.advance(250ms);
    settle();
    EXPECT_FALSE(searched().contains(u"pdf"_s));
    EXPECT_TRUE(shown->results().isEmpty());
}

// ---- What the page draws ---------------------------------------------------------------------

TEST_F(SkillsExploreTest, TheGridPinsResultsOfTheRecommendedShelfAndCountsTheirInstalls)
{
    Front front;
    front.shelf = { skillsCatalog(u"acme/tools"_s, u"skills/pdf"_s, u"pdf"_s),
        skillsCatalog(u"acme/tools"_s, u"skills/docx"_s, u"docx"_s) };
    store().keep(SkillsExplore::frontKey(), front);
    SkillsExplore::Asked asked;
    asked.search = u"pdf"_s;
    // The verified filter is turned off so that the publishers of these made-up repositories do
    // not decide which results remain.
    asked.verified = false;
    store().keep(SkillsExplore::askedKey(), asked);
    // The first result names the shelf's pdf skill in other letter cases, so the two can be
    // matched only by a comparison that ignores case.
    store().keep(SkillsExplore::resultsKey(u"pdf"_s, std::nullopt),
        QList<DirectorySkill> { skillsDirectory(u"ACME/Tools"_s, u"PDF"_s, 12345),
            skillsDirectory(u"other/kit"_s, u"pdf-forms"_s, 7) });
    auto shown = view(std::nullopt, false);

    const QList<CatalogSkill> listed = shown->catalogList();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.constFirst().name, u"pdf"_s);
    // What the catalog list already shows is left out of the directory list, so a recommended
    // skill appears once, pinned, and not a second time among the results.
    EXPECT_EQ(skillsIds(shown->directoryList(listed)), QStringList { u"other/kit/pdf-forms"_s });
    const SkillsResultsGrid::Props &grid = shown->grid()->props();
    ASSERT_EQ(grid.catalog.size(), 1);
    // The catalog skill has no installs of its own. The number is taken from the directory result
    // that matched it, which is why the two have to be matched before that result is dropped.
    EXPECT_EQ(grid.catalog.constFirst().installs, 12345);
    EXPECT_EQ(grid.title, u"Results"_s);

    shown->setCategory(Category::data);
    EXPECT_TRUE(shown->catalogList().isEmpty()) << "a category lists no catalog skills";
    EXPECT_EQ(shown->grid()->props().title, u"Data"_s);
}

TEST_F(SkillsExploreTest, TheGridsEmptySentenceFollowsTheText)
{
    Front front;
    front.shelf = { skillsCatalog(u"acme/tools"_s, u"skills/xlsx"_s, u"xlsx"_s) };
    store().keep(SkillsExplore::frontKey(), front);
    auto shown = view(std::nullopt, false);
    // One page goes through all the texts in turn, so each row also shows that the sentence
    // changes with the text and is not left over from the row before.
    const struct
    {
        QString text;
        qsizetype catalog;
        QString sentence;
    } cases[] = {
        { u"q"_s, 0, u"Type at least two letters to search."_s },
        { u" q\t"_s, 0, u"Type at least two letters to search."_s },
        { u"x"_s, 1, u"Type at least two letters to search."_s },
        { u"zzzz"_s, 0, u"Nothing matches. Try other words, or paste owner/repo."_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The shelf is filtered on the page itself, even by one letter: "x" matches xlsx and lists
        // one skill although no search is made. The blanks around "q" do not count towards the two
        // letters.
        shown->setSearch(c.text);
        const SkillsResultsGrid::Props &grid = shown->grid()->props();
        EXPECT_EQ(grid.catalog.size(), c.catalog);
        EXPECT_EQ(grid.emptySentence, c.sentence);
        // The page is never shown, so isVisible() would be false in every row. isVisibleTo asks
        // whether the line would appear if its grid did, which must be so only when no catalog
        // skill is listed.
        EXPECT_EQ(shown->grid()->emptyLine()->isVisibleTo(shown->grid()), c.catalog == 0);
    }
}

TEST_F(SkillsExploreTest, TheLookupIsShownUnfiltered)
{
    // A skill that runs code, from a publisher who is not verified: either filter would remove it
    // from an ordinary list.
    catalog.putRepository(u"nobody/code"_s, std::nullopt, u"1a2b3c4d5e"_s,
        { skillsCatalogJSON(u"nobody/code"_s, u"run"_s, u"run"_s, true) });
    auto shown = view(u"nobody/code"_s);
    shown->setRunsCode(Marketplace::RunsCodeFilter::no);
    time.advance(300ms);
    ASSERT_TRUE(until([&] { return shown->lookup().has_value(); }));
    const SkillsRepositoryView::Props &repository = shown->repository()->props();
    ASSERT_EQ(repository.skills.size(), 1) << "neither the runs-code filter nor the verified test applies";
    EXPECT_FALSE(repository.skills.constFirst().verified);
    // The commit is cut to seven characters and shown in capitals, so 1a2b3c4d5e reads 1A2B3C4,
    // and a count of one takes the singular.
    EXPECT_EQ(shown->repository()->headerLine()->text(), u"1A2B3C4 · 1 SKILL"_s);
}

TEST_F(SkillsExploreTest, ADirectorySkillIsOwnedByNameAndRepository)
{
    const auto skill = [](const QByteArray &text) {
        const std::optional<PlatformSkill> read = PlatformSkill::fromJSON(*json(text).object());
        // The helper returns a value, so it cannot use a fatal check. An unreadable text is
        // reported, and an empty skill keeps the test running.
        EXPECT_TRUE(read);
        return read.value_or(PlatformSkill());
    };
    // Sets up the skills the user has: pdf from acme/tools, docx from another repository, and
    // notes, which was uploaded and so has no repository at all.
    PlatformModel::Context(*platform).setSkills({
        skill(R"({"id":"pdf","name":"pdf","description":"","source":{"kind":"github","repo":"acme/tools","path":"skills/pdf","commit":"c0"}})"),
        skill(R"({"id":"docx","name":"docx","description":"","source":{"kind":"github","repo":"other/kit","path":"docx","commit":"c0"}})"),
        skill(R"({"id":"notes","name":"notes","description":"","source":{"kind":"upload"}})"),
    });
    auto shown = view(std::nullopt, false);
    const struct
    {
        DirectorySkill skill;
        bool owned;
    } cases[] = {
        { skillsDirectory(u"acme/tools"_s, u"pdf"_s), true },
        // The same name from another repository, an uploaded one, a case apart: not owned.
        { skillsDirectory(u"acme/tools"_s, u"docx"_s), false },
        { skillsDirectory(u"acme/tools"_s, u"notes"_s), false },
        { skillsDirectory(u"ACME/tools"_s, u"pdf"_s), false },
        { skillsDirectory(u"acme/tools"_s, u"PDF"_s), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.skill.id().toStdString());
        // Both the repository and the name must match, and letter case counts. That is stricter
        // than the pinning in the grid, which accepts ACME/Tools for acme/tools, so the two
        // comparisons should not be merged.
        EXPECT_EQ(shown->owned(c.skill), c.owned);
    }
}

} // namespace
