/*
 * Drives the catalog browser's model without its widgets and checks what it asks of its loader, in
 * what order, and which rows, lines and failures it shows. The first fixture puts a recording
 * loader and a virtual sleep under the model, so a test decides when a typing pause ends and when
 * a held answer arrives; the event queue is drained after a change so that the model can react.
 * The second fixture uses the live loader over a fake platform to check the requests themselves.
 * The platform model and shelf count last for a whole test, while each new browser replaces the
 * one before.
 */
#include "Shell/SkillSheet/SkillCatalogBrowserModel.h"

#include "Cloud/CloudFailure.h"
#include "Library/PlatformSkill.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/JSONValue.h"

#include "Fakes/Marketplace/HeldSkillCatalogLoader.h"
#include "Fakes/Platform/FakeSkillCatalogArea.h"
#include "Quenby/Shell/PlatformModelFixture.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::test {
namespace {

using Mode = AddSkillSheetMode;
using Model = SkillCatalogBrowserModel;

// The fixed default commit lets tests spell out ids by hand: repo acme/tools with path skills/pdf
// gives acme/tools@c0ffee1234/skills/pdf. Passing a problem makes a skill that a lookup lists but
// doesn't tick.
CatalogSkill browserSkill(const QString &repo, const QString &path, const QString &name,
    std::optional<QString> problem = std::nullopt, const QString &commit = u"c0ffee1234"_s)
{
    return CatalogSkill(
        repo, commit, path, name, u"Does "_s + name, std::nullopt, false, 2, 100, std::nullopt, std::move(problem));
}

// The file count and size are literals that repeat those in browserSkill, so the two have to
// change together. The problem is not carried over.
QJsonObject browserSkillJson(const CatalogSkill &skill)
{
    return QJsonObject { { u"repo"_s, skill.repo }, { u"commit"_s, skill.commit }, { u"path"_s, skill.path },
        { u"name"_s, skill.name }, { u"description"_s, skill.description }, { u"runsCode"_s, skill.runsCode },
        { u"fileCount"_s, 2 }, { u"size"_s, 100 } };
}

// A library skill added from GitHub at the given folder and commit.
PlatformSkill librarySkill(const QString &id, const QString &repo, const QString &path, const QString &commit)
{
    const QJsonObject document { { u"schema"_s, 1 }, { u"id"_s, id }, { u"name"_s, id }, { u"description"_s, u""_s },
        { u"runsCode"_s, false }, { u"files"_s, QJsonArray() },
        { u"source"_s,
            QJsonObject {
                { u"kind"_s, u"github"_s }, { u"repo"_s, repo }, { u"path"_s, path }, { u"commit"_s, commit } } } };
    // Going through JSON text builds the skill with the library's own parser. Both results are
    // dereferenced unchecked, so the document above must stay one that the parser accepts.
    const QByteArray text = QJsonDocument(document).toJson(QJsonDocument::Compact);
    return *PlatformSkill::fromJSON(*JSONValue::fromJSON(text).object());
}

// Answers with the same ref and commit whatever was asked. The commit equals browserSkill's
// default, which keeps the lookup and its skills in agreement.
SkillLookup browserLookup(const QString &repo, QList<CatalogSkill> skills)
{
    SkillLookup found;
    found.repo = repo;
    found.ref = u"main"_s;
    found.commit = u"c0ffee1234"_s;
    found.skills = std::move(skills);
    return found;
}

QStringList rowIds(const Model &model)
{
    QStringList ids;
    for (const Model::Row &row : model.rows())
        ids.append(row.id());
    return ids;
}

// Lets queued wake-ups and answers run without moving the time.
void drainEvents()
{
    // A handler can post further events, such as an answer that leads to a file read, so several
    // rounds are run to let short chains finish.
    for (int round = 0; round < 8; ++round)
        QCoreApplication::processEvents();
}

class SkillCatalogBrowserModelTest : public PlatformModelFixture
{
public:
    // Sets default answers: searching for pdf finds one directory skill, pdf in acme/pdf, and
    // looking up acme/tools finds tools-a and tools-b. A test that assigns a new loader to held
    // loses these and must set its own where it needs them.
    SkillCatalogBrowserModelTest()
    {
        held.search()
            = [](QString words) { return QList<DirectorySkill> { DirectorySkill(u"acme/"_s + words, words, 10) }; };
        held.lookUp() = [](QString repo, std::optional<QString>) {
            return browserLookup(repo,
                { browserSkill(repo, u"skills/a"_s, repo.section(u'/', 1) + u"-a"_s),
                    browserSkill(repo, u"skills/b"_s, repo.section(u'/', 1) + u"-b"_s) });
        };
    }

    // A browser over the held loader and a seeded platform model holding `library`.
    Model &browser(Mode mode, QString search = {}, QList<PlatformSkill> library = {})
    {
        // The platform model is made once per test. A later call keeps it and ignores its library
        // argument, so the library has to be given in the first call.
        if (!model) {
            make(PlatformModel::Services { .seeded = true });
            PlatformModel::Context(*model).setSkills(std::move(library));
        }
        return browserOver(held.loader(), mode, std::move(search));
    }

    // Starts a browser and drains the queue before returning, so answers that aren't held have had
    // a chance to arrive. The previous browser is destroyed when subject is assigned, which ends
    // any reference returned by an earlier call.
    Model &browserOver(SkillCatalogLoader loader, Mode mode, QString search = {})
    {
        Model::Props props;
        props.platform = model.get();
        props.loader = std::move(loader);
        props.mode = mode;
        // Binds the model's count to the fixture's member, so the value can still be read after
        // the browser that wrote it has been replaced.
        props.shelfCount
            = { [this] { return shelfCount; }, [this](const std::optional<qsizetype> &n) { shelfCount = n; } };
        // A finish without an id is recorded as a placeholder, which keeps it distinct from never
        // having finished.
        props.done = [this](std::optional<QString> id) { finished.append(id.value_or(u"<none>"_s)); };
        props.seed = { std::move(search), std::nullopt };
        props.sleep = sleeps.sleep();
        subject = std::make_unique<Model>(std::move(props));
        subject->start();
        drainEvents();
        return *subject;
    }

    // Moves the virtual clock, then drains so that code woken by it can run. A wait must already
    // have been asked for to be ended here, which is why tests drain after changing the text.
    void wait(std::chrono::milliseconds step)
    {
        sleeps.advance(step);
        drainEvents();
    }

    HeldSkillCatalogLoader held;
    std::optional<qsizetype> shelfCount;
    QStringList finished;
    // Declared last so that it is destroyed first, while the count and the list its callbacks
    // write to still exist.
    std::unique_ptr<Model> subject;
};

TEST_F(SkillCatalogBrowserModelTest, TypingSendsOneRequestPerPauseAndTheFirstAtOnce)
{
    struct Step
    {
        std::chrono::milliseconds after;
        QString text;
    };
    struct Script
    {
        const char *name;
        QString seed;
        QList<Step> steps;
        // The requests at the end, and the waits asked for on the way.
        QStringList requests;
        QList<std::chrono::milliseconds> waits;
        // How long after the last step the last request goes; none when it went at once.
        std::optional<std::chrono::milliseconds> due;
    };
    // In the second script, pd asks for a 350 ms wait, and pdf replaces it 250 ms later with a
    // wait of its own. Only search(pdf) goes, 600 ms after the first letters. Words wait 350 ms
    // and an address 500 ms, while a seeded text doesn't wait at all.
    const QList<Script> scripts {
        { "a seeded text loads at once", u"pdf"_s, {}, { u"search(pdf)"_s }, {}, std::nullopt },
        { "pd then pdf within 0.25 s", u""_s, { { 0ms, u"pd"_s }, { 250ms, u"pdf"_s } }, { u"search(pdf)"_s },
            { 350ms, 350ms }, 350ms },
        { "one letter sends nothing", u""_s, { { 0ms, u"p"_s } }, {}, {}, std::nullopt },
        { "spaces only read as empty", u"   "_s, {}, {}, {}, std::nullopt },
        { "an address 0.3 s after words waits 0.5 s", u""_s, { { 0ms, u"pd"_s }, { 300ms, u"acme/tools@main"_s } },
            { u"lookUp(acme/tools|main)"_s }, { 350ms, 500ms }, 500ms },
        { "back to a one-letter text drops the waiting search", u""_s, { { 0ms, u"pd"_s }, { 100ms, u"p"_s } }, {},
            { 350ms }, std::nullopt },
    };
    for (const Script &script : scripts) {
        SCOPED_TRACE(script.name);
        held = HeldSkillCatalogLoader();
        Model &made = browser(Mode::all, script.seed);
        // The sleep record runs on across scripts, so only the waits asked for after this point
        // belong to this script's steps.
        const qsizetype asked = sleeps.asked().size();
        for (const Step &step : script.steps) {
            wait(step.after);
            made.setSearch(step.text);
            drainEvents();
        }
        QStringList before = held.made(u"search"_s) + held.made(u"lookUp"_s);
        if (script.due) {
            // Stops 1 ms before the request is due, at 349 ms for a 350 ms wait, to catch one that
            // goes early. The last millisecond then reaches the due time.
            wait(*script.due - 1ms);
            EXPECT_EQ(held.made(u"search"_s) + held.made(u"lookUp"_s), before) << "sent before its wait ended";
            wait(1ms);
        }
        // Two seconds is longer than any wait in the scripts, so a replaced or dropped text that
        // still had a running wait would show up as an extra request.
        wait(2s);
        EXPECT_EQ(held.made(u"search"_s) + held.made(u"lookUp"_s), script.requests);
        EXPECT_EQ(sleeps.asked().mid(asked), script.waits);
        EXPECT_FALSE(made.state().loading);
    }
}

TEST_F(SkillCatalogBrowserModelTest, AnAnswerForAnOlderTextChangesNothing)
{
    struct Case
    {
        const char *name;
        QString first;
        QString second;
        std::chrono::milliseconds wait;
        QStringList rows;
    };
    const Case cases[] = {
        { "search after search", u"abc"_s, u"xyz"_s, 350ms, { u"dir:acme/xyz/xyz"_s } },
        { "lookup after lookup", u"acme/old"_s, u"acme/new"_s, 500ms,
            { u"acme/new@c0ffee1234/skills/a"_s, u"acme/new@c0ffee1234/skills/b"_s } },
        { "lookup after search", u"abc"_s, u"acme/new"_s, 500ms,
            { u"acme/new@c0ffee1234/skills/a"_s, u"acme/new@c0ffee1234/skills/b"_s } },
    };
    for (const Case &one : cases) {
        SCOPED_TRACE(one.name);
        held = HeldSkillCatalogLoader();
        held.search()
            = [](QString words) { return QList<DirectorySkill> { DirectorySkill(u"acme/"_s + words, words, 10) }; };
        held.lookUp() = [](QString repo, std::optional<QString>) {
            return browserLookup(
                repo, { browserSkill(repo, u"skills/a"_s, u"a"_s), browserSkill(repo, u"skills/b"_s, u"b"_s) });
        };
        // Holding starts before the browser does, so its requests stay open until released by
        // index and the test can answer them out of order.
        held.setHold(true);
        Model &made = browser(Mode::all);
        made.setSearch(one.first);
        wait(one.wait);
        // The newest call is the last in the list, and its index is kept as the handle for
        // releasing it later. Other calls, such as the browser's shelf read, also take up indexes,
        // so the number isn't fixed.
        const qsizetype old = held.calls().size() - 1;
        ASSERT_GE(old, 0);
        made.setSearch(one.second);
        wait(one.wait);
        const qsizetype current = held.calls().size() - 1;
        // Makes sure the second text sent a request of its own; otherwise both releases below
        // would concern the same call.
        ASSERT_GT(current, old);
        // The newer request is answered first and the older one afterwards. This is the order in
        // which a model that didn't check whom an answer belongs to would overwrite the current
        // rows.
        held.release(current);
        drainEvents();
        EXPECT_EQ(rowIds(made), one.rows);
        held.release(old);
        drainEvents();
        EXPECT_EQ(rowIds(made), one.rows) << "the old answer replaced the newer one";
        EXPECT_FALSE(made.state().allFailure.has_value());
        // The chosen row's detail reads are held too: let them go before the next case.
        held.setHold(false);
        held.releaseAll();
        drainEvents();
    }
}

TEST_F(SkillCatalogBrowserModelTest, ALookupTicksItsTickableSkillsAndANewAddressClearsThem)
{
    const QString repo = u"acme/tools"_s;
    const CatalogSkill fresh = browserSkill(repo, u"skills/pdf"_s, u"pdf"_s);
    const CatalogSkill broken = browserSkill(repo, u"skills/broken"_s, u"broken"_s, u"too_large"_s);
    const CatalogSkill kept = browserSkill(repo, u"skills/kept"_s, u"kept"_s);
    const CatalogSkill newer = browserSkill(repo, u"skills/newer"_s, u"newer"_s);
    // Any repository but acme/tools is refused, which lets the same browser go from a good lookup
    // to a failed one.
    held.lookUp() = [&](QString asked, std::optional<QString>) {
        if (asked != repo)
            throw CloudFailure(u"catalog_skill_repo_not_found"_s, std::nullopt);
        return browserLookup(repo, { fresh, broken, kept, newer });
    };
    // "kept" is in the library at this very commit; "newer" came from an older one.
    Model &made = browser(Mode::all, repo,
        { librarySkill(u"kept"_s, repo, u"skills/kept"_s, u"c0ffee1234"_s),
            librarySkill(u"newer"_s, repo, u"skills/newer"_s, u"0ld0ld0ld0"_s) });
    ASSERT_TRUE(made.isLookup());
    // Of the four skills, broken is left out for its problem and kept because this commit is
    // already in the library. The other two are ticked: fresh is new, and newer would replace an
    // older commit.
    EXPECT_EQ(made.state().ticked, (QSet<QString> { fresh.id(), newer.id() }));
    // The set has no order, while this list follows the order of the lookup.
    EXPECT_EQ(made.tickedSkills(), (QList<CatalogSkill> { fresh, newer }));
    // The line is in capitals, cuts the commit c0ffee1234 to its first seven characters, and
    // counts all four skills, including those that can't be ticked.
    EXPECT_EQ(made.countLine(), u"MAIN \u2192 C0FFEE1 \u00B7 4 SKILLS"_s);
    EXPECT_EQ(made.kind(kept), u"Added"_s);

    // The ticks have to go as soon as the text changes, before the 500 ms wait for an address
    // ends. Otherwise an add made in that gap would still take skills from the old repository.
    made.setSearch(u"acme/other"_s);
    EXPECT_TRUE(made.state().ticked.isEmpty()) << "the old repository's ticks outlived its address";
    EXPECT_TRUE(made.tickedSkills().isEmpty());
    // The old lookup's rows stay listed while the new address waits, but none is ticked.
    EXPECT_EQ(made.rows().size(), 4);
    wait(500ms);
    EXPECT_FALSE(made.state().lookup.has_value());
    EXPECT_EQ(made.state().allFailure,
        u"Nothing found at acme/other. Check the address; private repositories don\u2019t work yet."_s);
    EXPECT_TRUE(made.rows().isEmpty());
}

TEST_F(SkillCatalogBrowserModelTest, LookupFailuresReadAsTheirSentences)
{
    struct Case
    {
        const char *name;
        QString search;
        std::function<void()> fail;
        QString sentence;
    };
    // Known codes have a sentence of their own, and the ref comes from the address: @v9 gives v9.
    // An unknown code and an ordinary exception both fall back to the general sentence, so the
    // text "short and stout" isn't shown.
    const Case cases[] = {
        { "ref not found", u"acme/tools@v9"_s,
            [] { throw CloudFailure(u"catalog_skill_ref_not_found"_s, std::nullopt); },
            u"acme/tools has no branch or tag called v9."_s },
        { "too large", u"acme/tools"_s, [] { throw CloudFailure(u"catalog_skill_repo_too_large"_s, std::nullopt); },
            u"acme/tools is too big to read here. Point at the skill\u2019s folder in a smaller repository, or upload it."_s },
        { "an unknown code", u"acme/tools"_s, [] { throw CloudFailure(u"teapot"_s, u"short and stout"_s); },
            u"GitHub didn\u2019t answer. Try again."_s },
        { "not a refusal at all", u"acme/tools"_s, [] { throw std::runtime_error("socket closed"); },
            u"GitHub didn\u2019t answer. Try again."_s },
    };
    for (const Case &one : cases) {
        SCOPED_TRACE(one.name);
        // The return type is written out because the empty braces give the compiler nothing to
        // deduce it from. That return is never reached, since each case's function throws.
        held.lookUp() = [&one](QString, std::optional<QString>) -> SkillLookup {
            one.fail();
            return {};
        };
        // An address given as the seed is looked up without a pause, so the failure can be checked
        // without moving the clock.
        Model &made = browser(Mode::all, one.search);
        EXPECT_EQ(made.state().allFailure, one.sentence);
        EXPECT_EQ(made.failure(), one.sentence);
        EXPECT_FALSE(made.state().lookup.has_value());
    }
}

TEST_F(SkillCatalogBrowserModelTest, AnAddressFolderNarrowsTheRowsToItselfAndBelow)
{
    const QString repo = u"acme/tools"_s;
    held.lookUp() = [&](QString, std::optional<QString>) {
        return browserLookup(repo,
            { browserSkill(repo, u"pdf"_s, u"top"_s), browserSkill(repo, u"skills/pdf"_s, u"pdf"_s),
                browserSkill(repo, u"skills/pdf/inner"_s, u"inner"_s), browserSkill(repo, u"skills/pdf2"_s, u"pdf2"_s),
                browserSkill(repo, u"other/pdf"_s, u"other"_s) });
    };
    struct Case
    {
        QString search;
        QStringList names;
    };
    // For the folder skills/pdf, the rows are skills/pdf and skills/pdf/inner. The path
    // skills/pdf2 begins with the same text but isn't inside that folder, and pdf and other/pdf
    // share only the last name, so neither a plain prefix test nor a name test would do.
    const Case cases[] = {
        { u"acme/tools"_s, { u"top"_s, u"pdf"_s, u"inner"_s, u"pdf2"_s, u"other"_s } },
        { u"https://github.com/acme/tools/tree/main/skills/pdf"_s, { u"pdf"_s, u"inner"_s } },
        { u"https://github.com/acme/tools/tree/main/other/pdf"_s, { u"other"_s } },
    };
    for (const Case &one : cases) {
        SCOPED_TRACE(one.search.toStdString());
        Model &made = browser(Mode::all, one.search);
        QStringList names;
        // Reading catalogSkill unchecked relies on these rows coming from a lookup, where each one
        // is a catalog skill.
        for (const Model::Row &row : made.rows())
            names.append(row.catalogSkill()->name);
        EXPECT_EQ(names, one.names);
    }
}

TEST_F(SkillCatalogBrowserModelTest, TheLinesFollowTheTabTheTextAndTheAnswers)
{
    // Three of the twenty skills have pdf in their names, which is where the expected 3 OF 20
    // comes from.
    QList<CatalogSkill> shelf;
    for (int i = 0; i < 20; ++i)
        shelf.append(browserSkill(u"acme/shelf"_s, u"s"_s + QString::number(i),
            i < 3 ? u"pdf-"_s + QString::number(i) : u"tool-"_s + QString::number(i)));
    held.recommended() = [&] { return shelf; };
    // Only git finds anything, twelve skills; other words give an empty answer, which is a result
    // and not a failure.
    held.search() = [](QString words) {
        QList<DirectorySkill> found;
        if (words == u"git"_s) {
            for (int i = 0; i < 12; ++i)
                found.append(DirectorySkill(u"acme/git"_s, u"git-"_s + QString::number(i), 5));
        }
        return found;
    };
    // Stands for a line the model doesn't give, so that a missing line and an empty one compare as
    // different.
    const QString none = u"<none>"_s;
    struct Case
    {
        const char *name;
        Mode mode;
        QString search;
        QString lead;
        QString count;
        QString empty;
    };
    // The text is trimmed before use, so the padded xyz is quoted without its spaces. The count
    // line puts it in capitals, while the empty line keeps it as typed. On All the lead line is
    // there only for a blank text, but on the shelf it stays during a search.
    const QList<Case> cases {
        { "shelf, blank", Mode::recommended, u""_s, SkillCatalog::shelfLine(), none,
            u"Nothing on the shelf matches \u201C\u201D. Try All."_s },
        { "shelf, pdf", Mode::recommended, u"pdf"_s, SkillCatalog::shelfLine(), u"3 OF 20 FOR \u201CPDF\u201D"_s,
            u"Nothing on the shelf matches \u201Cpdf\u201D. Try All."_s },
        { "shelf, padded xyz", Mode::recommended, u"  xyz "_s, SkillCatalog::shelfLine(),
            u"0 OF 20 FOR \u201CXYZ\u201D"_s, u"Nothing on the shelf matches \u201Cxyz\u201D. Try All."_s },
        { "all, blank", Mode::all, u""_s, SkillCatalog::directoryLine(), none, none },
        { "all, one letter", Mode::all, u"g"_s, none, none, SkillCatalog::searchPrompt() },
        { "all, git", Mode::all, u"git"_s, none,
            u"12 FROM "_s + SkillCatalog::directorySite().toUpper() + u" FOR \u201CGIT\u201D"_s,
            u"Nothing in the directory matches \u201Cgit\u201D."_s },
        { "all, zzz", Mode::all, u"zzz"_s, none, none, u"Nothing in the directory matches \u201Czzz\u201D."_s },
    };
    for (const Case &one : cases) {
        SCOPED_TRACE(one.name);
        Model &made = browser(one.mode, one.search);
        EXPECT_EQ(made.leadLine().value_or(none), one.lead);
        EXPECT_EQ(made.countLine().value_or(none), one.count);
        // The empty line follows from the tab and the text even when there are rows, as for git
        // with its twelve results, so its presence alone doesn't mean that the list is empty.
        EXPECT_EQ(made.emptyLine().value_or(none), one.empty);
    }
    EXPECT_EQ(shelfCount, 20) << "the shelf counts the Recommended segment";
}

TEST_F(SkillCatalogBrowserModelTest, TheShelfWhileLoadingShowsNoCountAndOnAllItLeavesLoadingAlone)
{
    held.setHold(true);
    held.recommended() = [] { return QList<CatalogSkill> { browserSkill(u"acme/a"_s, u"x"_s, u"x"_s) }; };
    Model &shelf = browser(Mode::recommended);
    EXPECT_TRUE(shelf.state().loading);
    EXPECT_FALSE(shelf.countLine().has_value());
    // Until the shelf has answered there is no way to know whether anything matches, so neither a
    // count nor an empty line may be given.
    EXPECT_FALSE(shelf.emptyLine().has_value());
    held.releaseAll();
    drainEvents();
    EXPECT_FALSE(shelf.state().loading);
    EXPECT_EQ(rowIds(shelf), QStringList { u"acme/a@c0ffee1234/x"_s });

    // Replaces the first browser, so the shelf reference must not be used after this line.
    Model &all = browser(Mode::all);
    EXPECT_FALSE(all.state().loading) << "the shelf's read on the All tab holds the list up";
    EXPECT_EQ(held.made(u"recommended"_s).size(), 2) << "every browser reads its own shelf";
    held.releaseAll();
    drainEvents();
    EXPECT_EQ(shelfCount, 1);
}

TEST_F(SkillCatalogBrowserModelTest, ADirectoryRowResolvesOnceAndAGoneSkillSaysSo)
{
    held.search() = [](QString) {
        return QList<DirectorySkill> { DirectorySkill(u"acme/tools"_s, u"pdf"_s, 10),
            DirectorySkill(u"acme/tools"_s, u"gone"_s, 3) };
    };
    held.lookUp() = [](QString repo, std::optional<QString>) {
        return browserLookup(repo, { browserSkill(repo, u"skills/pdf"_s, u"pdf"_s) });
    };
    held.files() = [](CatalogSkill) {
        return QList<CatalogSkillFile> { CatalogSkillFile(u"SKILL.md"_s, 20, u"---\nname: pdf\n---\n"_s, false) };
    };
    Model &made = browser(Mode::all, u"pdf"_s);
    ASSERT_EQ(rowIds(made), (QStringList { u"dir:acme/tools/pdf"_s, u"dir:acme/tools/gone"_s }));
    // The first row is chosen without a pick. A directory row names only a repository and a skill,
    // so it becomes a catalog skill by looking the repository up, and its files are read after
    // that.
    ASSERT_TRUE(made.chosen().has_value());
    EXPECT_EQ(made.chosen()->id(), u"acme/tools@c0ffee1234/skills/pdf"_s);
    // Nothing follows the bar because a directory row carries no ref; an address such as
    // acme/tools@main would put main there.
    EXPECT_EQ(held.made(u"lookUp"_s), QStringList { u"lookUp(acme/tools|)"_s });
    EXPECT_EQ(held.made(u"files"_s), QStringList { u"files(acme/tools@c0ffee1234/skills/pdf)"_s });

    made.pick(u"dir:acme/tools/gone"_s);
    drainEvents();
    EXPECT_FALSE(made.chosen().has_value());
    // The failure is stored under the repository and skill name, without the dir: that starts the
    // row's id.
    EXPECT_EQ(made.state().resolveFailure.value(u"acme/tools/gone"_s), u"acme/tools no longer has gone."_s);

    // Back to the resolved row: neither the lookup nor the files are read again; to the gone
    // one again: its repository is looked up again.
    made.pick(u"dir:acme/tools/pdf"_s);
    drainEvents();
    made.pick(u"dir:acme/tools/gone"_s);
    drainEvents();
    // One lookup for pdf and one for each of the two picks of gone make three. The answer for pdf
    // isn't reused for gone, though both are in the same repository, and a failed resolve is tried
    // again on the next pick.
    EXPECT_EQ(held.made(u"lookUp"_s).size(), 3);
    EXPECT_EQ(held.made(u"files"_s).size(), 1);
}

TEST_F(SkillCatalogBrowserModelTest, FilesAreReadOnceAndAgainOnlyAfterAFailure)
{
    // Built by hand because browserSkill always fills in a description, and this skill needs an
    // empty one for the model to take it from the file.
    const CatalogSkill bare(u"acme/a"_s, u"c0ffee1234"_s, u"one"_s, u"one"_s, QString(), std::nullopt, false, 1, 10,
        std::nullopt, std::nullopt);
    const CatalogSkill two = browserSkill(u"acme/a"_s, u"two"_s, u"two"_s);
    held.recommended() = [&] { return QList<CatalogSkill> { bare, two }; };
    int failures = 1;
    held.files() = [&failures](CatalogSkill skill) {
        // The counter goes down only when the name is two, because the right side of the && isn't
        // evaluated otherwise. The first read of two therefore throws and the second succeeds,
        // however often the other skill is read.
        if (skill.name == u"two"_s && failures-- > 0)
            throw CloudFailure(u"unavailable"_s, std::nullopt);
        return QList<CatalogSkillFile> { CatalogSkillFile(
            u"SKILL.md"_s, 40, u"---\nname: "_s + skill.name + u"\ndescription: From the file\n---\nBody"_s, false) };
    };
    Model &made = browser(Mode::recommended);
    ASSERT_TRUE(made.chosen().has_value());
    EXPECT_EQ(made.chosen()->description, u"From the file"_s) << "a skill without one takes its SKILL.md's";
    // The description is filled in, but the id stays the same, so the read files can still be
    // found under it.
    EXPECT_EQ(made.chosen()->id(), bare.id());

    made.pick(two.id());
    drainEvents();
    EXPECT_TRUE(made.state().filesFailure.has_value());
    EXPECT_FALSE(made.state().files.contains(two.id()));
    made.pick(bare.id());
    drainEvents();
    // The failure belongs to the chosen row and goes when another one is picked. It would
    // otherwise stand beside files that were read without trouble.
    EXPECT_FALSE(made.state().filesFailure.has_value());
    made.pick(two.id());
    drainEvents();
    EXPECT_TRUE(made.state().files.contains(two.id()));
    // The second pick of bare adds no read, since its files are kept. The second pick of two does,
    // because a failure leaves nothing stored.
    EXPECT_EQ(held.made(u"files"_s),
        (QStringList { u"files("_s + bare.id() + u')', u"files("_s + two.id() + u')', u"files("_s + two.id() + u')' }));
}

TEST_F(SkillCatalogBrowserModelTest, WithNoRowsNothingIsResolvedOrRead)
{
    Model &made = browser(Mode::recommended);
    EXPECT_FALSE(made.chosenRow().has_value());
    EXPECT_FALSE(made.chosen().has_value());
    // An id that matches no row must neither fail nor send a request, which the full list of calls
    // below confirms.
    made.pick(u"nothing-here"_s);
    drainEvents();
    EXPECT_EQ(held.made(), QStringList { u"recommended()"_s });
}

TEST_F(SkillCatalogBrowserModelTest, ABrowserThatGoesMidLoadIsNeverWrittenTo)
{
    held.setHold(true);
    Model &made = browser(Mode::all, u"pdf"_s);
    // Leaves two things open at once: the seeded search for pdf, which is sent but held, and the
    // search for pdfs, which is still in its pause.
    made.setSearch(u"pdfs"_s);
    // The browser goes before either can finish, and the made reference ends with it. The held
    // answer is then released with no browser to receive it, and one second passes, well beyond
    // the 350 ms pause.
    subject.reset();
    held.releaseAll();
    wait(1s);
    EXPECT_EQ(held.made(u"search"_s), QStringList { u"search(pdf)"_s }) << "the waiting search went after the browser";
}

// Adding against the live loader, over the fake platform's catalog and library.
class SkillCatalogBrowserAddTest : public SkillCatalogBrowserModelTest
{
public:
    Model &liveBrowser(const QString &repo)
    {
        // This has to come first, because the loader on the next line is built from the platform
        // model.
        live();
        return browserOver(SkillCatalogLoader::live(*model), Mode::all, repo);
    }

    // Keeps the add and library requests in the order they were sent and leaves out the rest, such
    // as the lookup. The prefix also matches the read of a single skill, GET
    // /v1/platform/skills/two.
    [[nodiscard]] QStringList catalogAndLibrary() const
    {
        QStringList lines;
        for (const QString &line : sent()) {
            if (line.contains(u"/catalog/skills/add"_s) || line.startsWith(u"GET /v1/platform/skills"_s))
                lines.append(line);
        }
        return lines;
    }

    // Refers to an area inside the fixture's fake platform. Tests set up its repositories and
    // refusals before the browser starts, since the browser looks up its address at once.
    FakeSkillCatalogArea &catalog = fake.area<FakeSkillCatalogArea>();
};

TEST_F(SkillCatalogBrowserAddTest, ThreeAddsStopAtTheSecondRefusalKeepingTheFirst)
{
    const QString repo = u"acme/tools"_s;
    catalog.putRepository(repo, u"main"_s, u"c0ffee1234"_s,
        QJsonArray { browserSkillJson(browserSkill(repo, u"skills/one"_s, u"one"_s)),
            browserSkillJson(browserSkill(repo, u"skills/two"_s, u"two"_s)),
            browserSkillJson(browserSkill(repo, u"skills/three"_s, u"three"_s)) });
    // The last argument lets one add through before the refusal: one is added, two gets the 409,
    // and three must not be tried.
    catalog.refuse(FakeSkillCatalogArea::Route::add, 409, u"catalog_skill_conflict"_s, 1);
    Model &made = liveBrowser(repo);
    ASSERT_TRUE(spinFor([&] { return made.state().lookup.has_value(); }));
    ASSERT_EQ(made.tickedSkills().size(), 3);
    // Drops the requests made while starting, so that the order checked below begins with the
    // first add.
    fake.clearRequests();

    made.addChosen();
    EXPECT_TRUE(made.state().adding);
    // Waits for the library read as well as the end of adding, because the order below needs both.
    ASSERT_TRUE(spinFor([&] { return !made.state().adding && sentCount(u"GET /v1/platform/skills"_s) > 0; }));
    ASSERT_EQ(catalog.added().size(), 1);
    EXPECT_EQ(catalog.added().first().value(u"path"_s).toString(), u"skills/one"_s);
    ASSERT_TRUE(made.state().addFailure.has_value());
    // The message starts with the skill's name, since with several ticked the reader couldn't tell
    // which one was refused.
    EXPECT_TRUE(made.state().addFailure->startsWith(u"two: "_s)) << made.state().addFailure->toStdString();
    EXPECT_TRUE(finished.isEmpty()) << "the sheet closed after a failure";
    const QStringList order = catalogAndLibrary();
    ASSERT_GE(order.size(), 3) << lines(order);
    EXPECT_EQ(order[0], u"POST /v1/platform/catalog/skills/add"_s);
    EXPECT_EQ(order[1], u"POST /v1/platform/catalog/skills/add"_s);
    EXPECT_EQ(order[2], u"GET /v1/platform/skills"_s) << "the library was not refreshed after the failure";
    EXPECT_EQ(order.count(u"POST /v1/platform/catalog/skills/add"_s), 2) << "the third was tried";
}

TEST_F(SkillCatalogBrowserAddTest, AReplacingAddSendsTheVersionReadJustBeforeAndDoneGetsTheLastId)
{
    const QString repo = u"acme/tools"_s;
    catalog.putRepository(repo, u"main"_s, u"c0ffee1234"_s,
        QJsonArray { browserSkillJson(browserSkill(repo, u"skills/one"_s, u"one"_s)),
            browserSkillJson(browserSkill(repo, u"skills/two"_s, u"two"_s)) });
    // "two" is in the library from an older commit, at version 4.
    skills.putSkill(QJsonObject { { u"schema"_s, 1 }, { u"id"_s, u"two"_s }, { u"name"_s, u"two"_s },
                        { u"description"_s, u""_s }, { u"runsCode"_s, false }, { u"files"_s, QJsonArray() },
                        { u"source"_s,
                            QJsonObject { { u"kind"_s, u"github"_s }, { u"repo"_s, repo },
                                { u"path"_s, u"skills/two"_s }, { u"commit"_s, u"0ld0ld0ld0"_s } } } },
        4);
    Model &made = liveBrowser(repo);
    // Loads the library into the platform model before the check below, because whether an add
    // replaces something is judged against the skills held there.
    runTask(model->refresh());
    ASSERT_TRUE(spinFor([&] { return made.state().lookup.has_value(); }));
    ASSERT_EQ(made.inLibrary(made.state().lookup->skills[1]), SkillCatalog::InLibrary::replaces);
    fake.clearRequests();

    made.addChosen();
    ASSERT_TRUE(spinFor([&] { return !finished.isEmpty(); }));
    // Finishing is reported once for the whole batch, with the id of the last skill added, and not
    // once for each skill.
    EXPECT_EQ(finished, QStringList { u"two"_s });
    ASSERT_EQ(catalog.added().size(), 2);
    // A new skill is sent with no version. Only the one that replaces a library skill carries a
    // version, here the stored 4.
    EXPECT_TRUE(catalog.added()[0].value(u"version"_s).isNull());
    EXPECT_EQ(catalog.added()[1].value(u"version"_s).toInt(), 4);
    const QStringList order = catalogAndLibrary();
    ASSERT_GE(order.size(), 4) << lines(order);
    EXPECT_EQ(order[0], u"POST /v1/platform/catalog/skills/add"_s);
    // The version is read between the two adds, just before the add that needs it and not for both
    // in advance, so it is as recent as it can be when sent.
    EXPECT_EQ(order[1], u"GET /v1/platform/skills/two"_s);
    EXPECT_EQ(order[2], u"POST /v1/platform/catalog/skills/add"_s);
    EXPECT_EQ(order[3], u"GET /v1/platform/skills"_s);
    EXPECT_FALSE(made.state().adding);
}

TEST_F(SkillCatalogBrowserModelTest, ASeededModelAddsWithoutReadingAVersion)
{
    const QString repo = u"acme/tools"_s;
    held.lookUp() = [&](QString, std::optional<QString>) {
        return browserLookup(repo, { browserSkill(repo, u"skills/two"_s, u"two"_s) });
    };
    // The library holds this skill from an older commit, so the add is a replacing one, the kind
    // that reads a version first on the live platform.
    Model &made = browser(Mode::all, repo, { librarySkill(u"two"_s, repo, u"skills/two"_s, u"0ld0ld0ld0"_s) });
    ASSERT_EQ(made.tickedSkills().size(), 1);
    made.addChosen();
    ASSERT_TRUE(spinFor([&] { return !finished.isEmpty(); }));
    // Nothing follows the bar because a seeded model has no stored version to send.
    EXPECT_EQ(held.made(u"add"_s), QStringList { u"add(acme/tools@c0ffee1234/skills/two|)"_s });
    EXPECT_EQ(finished, QStringList { u"two"_s });
}

} // namespace
} // namespace quenby::test
