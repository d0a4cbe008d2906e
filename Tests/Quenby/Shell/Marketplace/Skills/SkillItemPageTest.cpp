/*
 * Drives a skill's page over a fake platform and a hand-made catalog loader, then checks its
 * state, words and widgets. The fixture's fields decide what the loader answers, and a list
 * records its calls, so a test sets fields, loads a page and compares. Library skills and profiles
 * reach the page through the model, which is first refreshed from the fake platform or seeded
 * directly. The fixture holds one page at a time, so making the next destroys the one before.
 * Gets, saves and removals finish after their call returns, and tests run events until the result
 * shows.
 */
#include "Shell/Marketplace/Skills/SkillItemPage.h"

#include "Cloud/CloudFailure.h"
#include "Platform/PlatformDocument.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitScrollBarStyle.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Marketplace/Kit/FactLink.h"
#include "Shell/Marketplace/Kit/ItemHeader.h"
#include "Shell/Marketplace/Kit/UseItIn.h"
#include "Shell/Marketplace/Kit/WideButton.h"
#include "Shell/Marketplace/Skills/MarketSkillMarkdown.h"
#include "Shell/Marketplace/Skills/SkillFileRow.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Support/LogCapture.h"
#include "Support/RenderChecks.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFuture>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QPromise>
#include <QScrollArea>
#include <QScrollBar>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The version fact shows the first seven characters, 1a2b3c4, while the GitHub address carries the
// whole commit.
const QString kSkillPageCommit = u"1a2b3c4d5e6f7a8b9c0d"_s;

// The record's own values stay fixed apart from the parameters. The files the page lists come from
// `catalogFiles`, not from the counts given here.
CatalogSkill skillPageSkill(const QString &name, const QString &repo = u"acme/tools"_s, const QString &path = u"skills/pdf"_s,
    bool runsCode = false, std::optional<QString> problem = std::nullopt)
{
    return CatalogSkill(repo, kSkillPageCommit, path, name, u"Reads PDFs."_s, u"MIT"_s, runsCode, 2, 1200, std::nullopt,
        std::move(problem));
}

// `count` includes SKILL.md: 1 gives that file alone, and 12 gives it with step1.py to step11.py.
// Without text SKILL.md is still listed, which makes the page look elsewhere for something to
// read.
QList<CatalogSkillFile> skillPageFiles(int count, bool withText = true)
{
    // The front matter's description differs from the record's "Reads PDFs.", so a test can tell
    // which of the two the page shows.
    QList<CatalogSkillFile> files { CatalogSkillFile(u"SKILL.md"_s, 900,
        withText ? std::optional<QString>(u"---\nname: pdf\ndescription: From the file.\n---\n# PDF\n\nRead it."_s)
                 : std::nullopt,
        false) };
    // Sizes grow with the number, so step3.py has 900 bytes and its row reads 0.9 KB.
    for (int n = 1; n < count; ++n)
        files.append(CatalogSkillFile(u"scripts/step%1.py"_s.arg(n), 300 * n, u"print(%1)"_s.arg(n), false));
    return files;
}

// A library skill document; `source` is its "source" object, none for a skill written here.
QJsonObject skillPageLibrary(const QString &id, std::optional<QJsonObject> source = std::nullopt,
    std::optional<QString> license = std::nullopt, int files = 1)
{
    // The first entry is SKILL.md and the others are numbered notes: 3 files are SKILL.md,
    // notes/1.md and notes/2.md.
    QJsonArray listed;
    for (int n = 0; n < files; ++n)
        listed.append(QJsonObject { { u"path"_s, n == 0 ? u"SKILL.md"_s : u"notes/%1.md"_s.arg(n) },
            { u"sha256"_s, u"00"_s }, { u"size"_s, 400 } });
    QJsonObject made { { u"schema"_s, 1 }, { u"id"_s, id }, { u"name"_s, id }, { u"description"_s, u"Mine."_s },
        { u"runsCode"_s, false }, { u"files"_s, listed } };
    // A missing source or license leaves its key out of the document instead of writing a null.
    if (source)
        made.insert(u"source"_s, *source);
    if (license)
        made.insert(u"license"_s, *license);
    return made;
}

// The library skill a model holds for the document `json`.
PlatformSkill skillPageRecord(const QJsonObject &json)
{
    // Both results are dereferenced unchecked, so `json` has to be a document that parses as a
    // platform skill.
    return *PlatformSkill::fromJSON(*JSONValue::fromJSON(QJsonDocument(json).toJson()).object());
}

// Ties a library skill to a place in a repository. The page takes a catalog skill from that same
// place as owned, and one of the same name from another repository as not.
QJsonObject skillPageOrigin(const QString &repo, const QString &path, const QString &commit = kSkillPageCommit)
{
    return QJsonObject { { u"kind"_s, u"github"_s }, { u"repo"_s, repo }, { u"path"_s, path }, { u"commit"_s, commit } };
}

// The ids in `skills` are what the profile uses, and so what a page shows as ticked for a skill
// the library holds.
QJsonObject skillPageProfile(const QString &id, const QString &name, const QStringList &skills = {})
{
    return QJsonObject { { u"schema"_s, 1 }, { u"id"_s, id }, { u"name"_s, name },
        { u"capabilities"_s, QJsonObject { { u"skills"_s, QJsonArray::fromStringList(skills) } } } };
}

// The page over the fake platform with a hand-made catalog loader that records each call, in
// order, and answers from the fixture's fields as they stand when the call goes on (answering
// copies: a task's return moves from what it is given).
class SkillItemPageTest : public PlatformAreaFixture
{
public:
    // Makes the model before the test body runs. A test that calls shown(true) later gets its
    // following pages over that seeded model, because page() reads `model` when it builds one.
    SkillItemPageTest() { shown(); }

    // The functions given here are coroutines whose captured `this` lives in the function object
    // and not in the coroutine's frame. The loader that holds them, and the fixture, therefore
    // have to outlive a call that is still suspended.
    SkillCatalogLoader loader()
    {
        return SkillCatalogLoader(
            [this]() -> QCoro::Task<QList<CatalogSkill>> {
                calls.append(u"recommended"_s);
                // Thrown inside a coroutine, so the failure comes out where the task is awaited
                // and not where the function is called.
                if (!shelf)
                    throw CloudFailure(u"internal"_s, std::nullopt);
                co_return QList<CatalogSkill>(*shelf);
            },
            [this](QString query) -> QCoro::Task<QList<DirectorySkill>> {
                calls.append(u"search "_s + query);
                co_return QList<DirectorySkill>(found);
            },
            [this](QString repo, std::optional<QString> ref) -> QCoro::Task<SkillLookup> {
                // A missing ref is written as "-", so "lookUp acme/tools|-" means the page asked
                // without naming one.
                calls.append(u"lookUp "_s + repo + u'|' + ref.value_or(u"-"_s));
                if (!lookup)
                    throw CloudFailure(lookupCode, std::nullopt);
                co_return SkillLookup(*lookup);
            },
            [this](CatalogSkill skill) -> QCoro::Task<QList<CatalogSkillFile>> {
                calls.append(u"files "_s + skill.id());
                // Deliberately a plain runtime error and not a CloudFailure: the page has to turn
                // an exception without a code into words too.
                if (!catalogFiles)
                    throw std::runtime_error("socket closed");
                co_return QList<CatalogSkillFile>(*catalogFiles);
            },
            [this](CatalogSkill skill, std::optional<qint64> version) -> QCoro::Task<QString> {
                // Records the version that the add would replace, or "-" when none was sent.
                calls.append(u"add "_s + skill.name + u'|' + (version ? QString::number(*version) : u"-"_s));
                // Holds the add open until the test finishes the promise; without a gate it runs
                // straight on.
                if (addGate) {
                    QFuture<void> opened = addGate->future();
                    co_await std::move(opened);
                }
                if (addFailure)
                    throw CloudFailure(*addFailure, std::nullopt);
                // Stores the added skill on the fake platform with the origin it came from, so
                // that the next refresh finds it and the page can recognise it as owned.
                skills.putSkill(skillPageLibrary(skill.name, skillPageOrigin(skill.repo, skill.path, skill.commit)), 9,
                    { { u"SKILL.md"_s, QJsonValue(u"# added"_s) } });
                co_return skill.name;
            });
    }

    // The new page is built before the old one is destroyed by the assignment. A reference
    // returned earlier must not be used after that.
    SkillItemPage &page(SkillsMarketplaceItem item, Marketplace::Tab tab = Marketplace::Tab::explore)
    {
        made = std::make_unique<SkillItemPage>(SkillItemPage::Props { .platform = model.get(),
            .loader = loader(),
            .item = std::move(item),
            .tab = tab,
            .back = [this] { ++backs; },
            .openLibrary = [this](const QString &id) { opened.append(id); },
            .editSheet = [this](const SkillItemPage::Editing &editing, std::function<void()> done) -> QWidget * {
                // Notes which skill the sheet was asked for and keeps its closing callback, so a
                // test can close the sheet when it chooses.
                sheets.append(editing.id);
                closeSheet = std::move(done);
                return new QWidget;
            } });
        return *made;
    }

    // Returns after load() has ended, with the state settled. A test that needs the page before
    // its reading ends calls page() instead.
    SkillItemPage &loaded(SkillsMarketplaceItem item, Marketplace::Tab tab = Marketplace::Tab::explore)
    {
        SkillItemPage &shownPage = page(std::move(item), tab);
        runTask(shownPage.load());
        return shownPage;
    }

    // Fills the model's library and profiles from the fake platform.
    void refreshed() { runTask(model->refresh()); }

    bool until(const std::function<bool()> &done) { return spinFor(done); }

    // An empty list is a shelf with nothing on it; no value makes the request fail.
    std::optional<QList<CatalogSkill>> shelf = QList<CatalogSkill> {};
    QList<DirectorySkill> found;
    // Without a value the lookup throws a failure that carries `lookupCode`. A lookup whose skill
    // list is empty is different: the repository is there, but the skill is not.
    std::optional<SkillLookup> lookup;
    QString lookupCode = u"catalog_skill_repo_not_found"_s;
    // No value makes the read throw, while an empty list is a read that succeeds and finds no
    // SKILL.md.
    std::optional<QList<CatalogSkillFile>> catalogFiles = skillPageFiles(2);
    // The code an add fails with; none lets it succeed.
    std::optional<QString> addFailure;
    // A promise has to be started and then finished to let a waiting add go on.
    std::shared_ptr<QPromise<void>> addGate;
    QStringList calls;
    std::unique_ptr<SkillItemPage> made;
    int backs = 0;
    QStringList opened;
    QStringList sheets;
    // Empty until a page has asked for an edit sheet, so it is checked before being called.
    std::function<void()> closeSheet;
};

// Finds a fact by its label. The answer for a missing fact cannot be mistaken for a fact whose
// words are empty.
QString skillPageFact(const SkillItemPage &page, const QString &label)
{
    for (const SkillItemPage::Fact &fact : page.facts()) {
        if (fact.label == label)
            return fact.words;
    }
    return u"(none)"_s;
}

// Keeps the page's order, so comparing the list checks which facts are there and how they are
// arranged.
QStringList skillPageFactLabels(const SkillItemPage &page)
{
    QStringList labels;
    for (const SkillItemPage::Fact &fact : page.facts())
        labels.append(fact.label);
    return labels;
}

// Whether the banner about code nobody reviews is the side column's last part.
bool skillPageWarningIsLast(const SkillItemPage &page)
{
    const auto *warning = page.findChild<QWidget *>(u"skill-code-warning"_s);
    // A warning outside a layout has no place in the column to judge, so it counts as not last.
    if (!warning || !warning->parentWidget() || !warning->parentWidget()->layout())
        return false;
    const QLayout *column = warning->parentWidget()->layout();
    // The column has to hold something besides the warning; a warning standing alone does not
    // pass.
    return column->count() > 1 && column->itemAt(column->count() - 1)->widget() == warning;
}

} // namespace

// The expected calls are compared as a whole list, so a request that is missing, extra or out of
// order fails the row.
TEST_F(SkillItemPageTest, EachItemKindReadsItsRecordFilesInstallsAndShelfInOrder)
{
    const CatalogSkill pdf = skillPageSkill(u"pdf"_s);
    const DirectorySkill listed(u"acme/tools"_s, u"pdf"_s, 1234);

    // `arrange` runs inside the loop after the fields have been reset, so a row sets just what
    // differs from the defaults.
    struct Case
    {
        const char *name;
        SkillsMarketplaceItem item;
        std::function<void()> arrange;
        QStringList calls;
        bool skill;
        std::optional<qint64> installs;
        bool recommended;
        std::optional<QString> failure;
    };
    const QList<Case> cases {
        { "a catalog skill on the shelf, counted by the directory", SkillsMarketplaceItem::catalog(pdf),
            [&] {
                // The same name under another repository comes first with 5 installs. The page has
                // to match repository and name together to arrive at 1234.
                shelf = QList<CatalogSkill> { pdf };
                found = { DirectorySkill(u"other/tools"_s, u"pdf"_s, 5), listed };
            },
            { u"files "_s + pdf.id(), u"recommended"_s, u"search pdf"_s }, true, 1234, true, std::nullopt },
        { "a catalog skill the directory does not list and a shelf that fails", SkillsMarketplaceItem::catalog(pdf),
            [&] {
                // The failing shelf leaves the page without a failure and simply not recommended.
                // "pdf-extra" must not pass for "pdf", so there is no install count either.
                shelf = std::nullopt;
                found = { DirectorySkill(u"acme/tools"_s, u"pdf-extra"_s, 7) };
            },
            { u"files "_s + pdf.id(), u"recommended"_s, u"search pdf"_s }, true, std::nullopt, false, std::nullopt },
        { "a directory skill keeps its own count and asks no search", SkillsMarketplaceItem::directory(listed),
            [&] { lookup = SkillLookup { u"acme/tools"_s, u"main"_s, kSkillPageCommit, { skillPageSkill(u"pdf"_s) } }; },
            { u"lookUp acme/tools|-"_s, u"files "_s + pdf.id(), u"recommended"_s }, true, 1234, false, std::nullopt },
        { "a directory skill gone from its repository", SkillsMarketplaceItem::directory(listed),
            [&] { lookup = SkillLookup { u"acme/tools"_s, u"main"_s, kSkillPageCommit, { skillPageSkill(u"docx"_s, u"acme/tools"_s, u"skills/docx"_s) } }; },
            { u"lookUp acme/tools|-"_s }, false, 1234, false, u"pdf wasn\u2019t found in acme/tools. Its repository may have moved it."_s },
        { "a directory skill whose lookup fails with a code of its own", SkillsMarketplaceItem::directory(listed),
            [&] { lookupCode = u"teapot"_s; },
            { u"lookUp acme/tools|-"_s }, false, 1234, false, u"GitHub didn\u2019t answer. Try again."_s },
        { "a directory skill whose repository is not there", SkillsMarketplaceItem::directory(listed), [] {},
            { u"lookUp acme/tools|-"_s }, false, 1234, false,
            u"Nothing found at acme/tools. Check the address; private repositories don\u2019t work yet."_s },
        { "a library id the library lacks", SkillsMarketplaceItem::library(u"gone"_s), [] {}, {}, false,
            std::nullopt, false, std::nullopt },
    };
    // The fields are put back before each row, so one row's answers do not reach the next. A
    // directory skill whose lookup brings no record stops there: neither its files nor the shelf
    // is asked for.
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        shelf = QList<CatalogSkill> {};
        found = {};
        lookup = std::nullopt;
        lookupCode = u"catalog_skill_repo_not_found"_s;
        calls.clear();
        test.arrange();
        const SkillItemPage &shownPage = loaded(test.item);
        EXPECT_EQ(calls, test.calls);
        EXPECT_EQ(shownPage.state().skill.has_value(), test.skill);
        EXPECT_EQ(shownPage.state().installs, test.installs);
        EXPECT_EQ(shownPage.state().recommended, test.recommended);
        // The code for a missing repository has its own sentence, while an unknown code such as
        // "teapot" falls back to the general one about GitHub.
        EXPECT_EQ(shownPage.state().failure, test.failure);
        if (test.skill) {
            // The files are read and the record keeps its own description over the front matter's.
            EXPECT_EQ(shownPage.state().files.size(), 2) << shownPage.state().failure.value_or(u"-"_s).toStdString();
            EXPECT_EQ(shownPage.description(), u"Reads PDFs."_s);
            ASSERT_TRUE(shownPage.markdown());
            EXPECT_TRUE(shownPage.markdown()->startsWith(u"---\nname: pdf"_s));
        }
    }
    // A library id no skill has names the page, which says once it has read that the skill is gone.
    const SkillItemPage &missing = *made;
    // The page is the one from the table's last row, still held by the fixture, so the library id
    // that is missing has to stay last.
    EXPECT_EQ(missing.displayName(), u"gone"_s);
    EXPECT_EQ(missing.owned(), std::nullopt);
    EXPECT_EQ(missing.markdown(), std::nullopt);
    EXPECT_TRUE(missing.gone());
    // With no library copy there is nothing to edit or remove.
    EXPECT_TRUE(missing.menu().isEmpty());
}

TEST_F(SkillItemPageTest, TheReaderSaysReadingWhileThePageReadsOrUnderAFailureAndAGoneSkillKeepsTheGetBox)
{
    // Replaces the model with a seeded one, so the library and the files can be set here without
    // requests to the fake platform.
    PlatformModel &seeded = shown(true);
    PlatformModel::Context(seeded).setSkills({ skillPageRecord(skillPageLibrary(u"notes"_s)) });
    // Gives "notes" a SKILL.md to read. There is nothing for "gone", which is in neither the
    // library nor these files.
    seeded.setSeededSkillFiles({ { u"notes"_s, { { u"SKILL.md"_s, u"# Notes"_s } } } });
    struct Case
    {
        const char *name;
        SkillsMarketplaceItem item;
        std::function<void()> arrange;
        bool load;
        // The identifier of what the reader box shows, and its words when they are a note.
        QString reader;
        std::optional<QString> note;
        // The side column's first box.
        QString box;
        bool gone;
    };
    // The rows run in order and `catalogFiles` is not reset between them, so a row that reads a
    // catalog skill's files sets its own answer. Rows with `load` false stop at the page as built.
    const QList<Case> cases {
        { "a catalog skill before its reading ends", SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)), [] {},
            false, u"skill-reader-reading"_s, u"Reading\u2026"_s, u"skill-get-box"_s, false },
        { "a catalog skill whose files failed", SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)),
            [&] { catalogFiles = std::nullopt; }, true, u"skill-reader-reading"_s, u"Reading\u2026"_s,
            u"skill-get-box"_s, false },
        { "a catalog skill read without a SKILL.md", SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)),
            [&] { catalogFiles = QList<CatalogSkillFile> {}; }, true, u"skill-reader-unread"_s,
            u"SKILL.md couldn\u2019t be read."_s, u"skill-get-box"_s, false },
        { "a catalog skill read whole", SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)),
            [&] { catalogFiles = skillPageFiles(2); }, true, u"skill-reader-markdown"_s, std::nullopt,
            u"skill-get-box"_s, false },
        { "a library skill there", SkillsMarketplaceItem::library(u"notes"_s), [] {}, true,
            u"skill-reader-markdown"_s, std::nullopt, u"skill-library-box"_s, false },
        { "a library skill gone, before its reading ends", SkillsMarketplaceItem::library(u"gone"_s), [] {}, false,
            u"skill-reader-reading"_s, u"Reading\u2026"_s, u"skill-get-box"_s, false },
        { "a library skill gone", SkillsMarketplaceItem::library(u"gone"_s), [] {}, true, u"skill-reader-gone"_s,
            u"This skill isn\u2019t in your library any more."_s, u"skill-get-box"_s, true },
    };
    const QStringList readers { u"skill-reader-reading"_s, u"skill-reader-unread"_s, u"skill-reader-gone"_s,
        u"skill-reader-markdown"_s };
    const QStringList boxes { u"skill-get-box"_s, u"skill-library-box"_s };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        test.arrange();
        SkillItemPage &shownPage = page(test.item, Marketplace::Tab::library);
        if (test.load)
            runTask(shownPage.load());
        // A page settles when its reading ends, whether or not it went well. After failed file
        // reads it is settled while the reader still says "Reading…".
        EXPECT_EQ(shownPage.state().settled, test.load);
        EXPECT_EQ(shownPage.gone(), test.gone);
        // Checks the readers that must be absent along with the one expected, so two shown at once
        // would fail. The boxes below are checked the same way.
        for (const QString &reader : readers)
            EXPECT_EQ(byIdentifier(shownPage, reader) != nullptr, reader == test.reader) << reader.toStdString();
        if (test.note) {
            auto *note = byIdentifier<QLabel>(shownPage, test.reader);
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->text(), *test.note);
        }
        for (const QString &box : boxes)
            EXPECT_EQ(byIdentifier(shownPage, box) != nullptr, box == test.box) << box.toStdString();
        // What follows changes the model's library, and it applies to the row whose skill is gone.
        if (!test.gone)
            continue;
        // Gone: the get box with nothing to get, and the facts column, as for any skill without
        // a library copy; nothing to edit or remove.
        for (const QString &present : { u"Get gone"_s, u"Use it in"_s, u"Runs code"_s, u"Works with"_s })
            EXPECT_TRUE(showsText(shownPage, present)) << present.toStdString();
        auto *get = byIdentifier<QWidget>(shownPage, u"skill-get"_s);
        // Stops before the button is used, as a missing one would be a null pointer.
        ASSERT_NE(get, nullptr);
        EXPECT_FALSE(get->isEnabled());
        EXPECT_TRUE(shownPage.menu().isEmpty());
        EXPECT_EQ(shownPage.state().failure, std::nullopt);
        // The skill coming back (a refresh that finds it) gives the page its library box again.
        PlatformModel::Context(seeded).setSkills(
            { skillPageRecord(skillPageLibrary(u"notes"_s)), skillPageRecord(skillPageLibrary(u"gone"_s)) });
        // No load ran in between, so the page has taken up the change in the model by itself.
        EXPECT_FALSE(shownPage.gone());
        EXPECT_NE(byIdentifier(shownPage, u"skill-library-box"_s), nullptr);
        EXPECT_EQ(byIdentifier(shownPage, u"skill-get-box"_s), nullptr);
        // Takes "gone" out again, which leaves the library as it was before the row.
        PlatformModel::Context(seeded).setSkills({ skillPageRecord(skillPageLibrary(u"notes"_s)) });
    }
}

TEST_F(SkillItemPageTest, AFailedFileReadKeepsAnEarlierFailureAndAnEmptyDescriptionComesFromTheFrontMatter)
{
    catalogFiles = std::nullopt;
    // The lookup succeeds but does not hold the skill, so the page stops before reading files. The
    // failure shown is about the missing skill even though a file read would fail as well.
    lookup = SkillLookup { u"acme/tools"_s, u"main"_s, kSkillPageCommit, {} };
    const SkillItemPage &gone = loaded(SkillsMarketplaceItem::directory(DirectorySkill(u"acme/tools"_s, u"pdf"_s, 3)));
    EXPECT_EQ(gone.state().failure, u"pdf wasn\u2019t found in acme/tools. Its repository may have moved it."_s);

    const SkillItemPage &unread = loaded(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)));
    EXPECT_EQ(unread.state().failure, u"Its files couldn\u2019t be read. Try again."_s);
    // A failed read leaves the list empty and not half filled.
    EXPECT_TRUE(unread.state().files.isEmpty());

    catalogFiles = skillPageFiles(1);
    CatalogSkill bare = skillPageSkill(u"pdf"_s);
    // With the record's description empty, the page takes the one in SKILL.md's front matter.
    bare.description.clear();
    const SkillItemPage &filled = loaded(SkillsMarketplaceItem::catalog(bare));
    EXPECT_EQ(filled.description(), u"From the file."_s);
    EXPECT_EQ(filled.state().failure, std::nullopt);
}

TEST_F(SkillItemPageTest, ALibrarySkillReadsItsFilesTicksAndOffersEditOnlyWhenWrittenHere)
{
    // Work lists "notes" and Docs lists nothing, so Work alone may come up ticked below.
    library.putProfile(skillPageProfile(u"work"_s, u"Work"_s, { u"notes"_s }), 2);
    library.putProfile(skillPageProfile(u"docs"_s, u"Docs"_s), 2);
    skills.putSkill(skillPageLibrary(u"notes"_s), 1, { { u"SKILL.md"_s, QJsonValue(u"# Notes\n\nBody."_s) } });
    skills.putSkill(skillPageLibrary(u"upload"_s, QJsonObject { { u"kind"_s, u"upload"_s } }), 1,
        { { u"SKILL.md"_s, QJsonValue(u"# Up"_s) } });
    // No front matter: the writer's draft cannot be made from it, so it cannot be edited.
    refreshed();

    // Opened from the library tab. There the page offers no way to the library, which the same
    // skill opened from Explore does offer further down.
    SkillItemPage &own = loaded(SkillsMarketplaceItem::library(u"notes"_s), Marketplace::Tab::library);
    ASSERT_TRUE(own.owned());
    EXPECT_EQ(own.state().ticked, QSet<QString> { u"work"_s });
    auto *usedBy = own.findChild<UseItIn *>(u"skill-used-by"_s);
    ASSERT_NE(usedBy, nullptr);
    EXPECT_EQ(usedBy->props().ticked, QSet<QString> { u"work"_s });
    ASSERT_TRUE(own.state().libraryFiles);
    EXPECT_EQ(own.markdown(), u"# Notes\n\nBody."_s);
    // A library skill is read from the platform, so the catalog's shelf is not asked.
    EXPECT_FALSE(calls.contains(u"recommended"_s));
    EXPECT_EQ(own.findChild<QWidget *>(u"skill-open-library"_s), nullptr);
    EXPECT_NE(own.findChild<QWidget *>(u"skill-library-box"_s), nullptr);
    EXPECT_EQ(own.findChild<QWidget *>(u"skill-get-box"_s), nullptr);

    const QString written = u"---\nname: notes\ndescription: Mine.\n---\n# Notes\n"_s;
    // Stored without a refresh of the model: loading the page reads the files anew. This text has
    // front matter, so a draft can be made from it.
    skills.putSkill(skillPageLibrary(u"notes"_s), 2, { { u"SKILL.md"_s, QJsonValue(written) } });
    SkillItemPage &editable = loaded(SkillsMarketplaceItem::library(u"notes"_s));
    ASSERT_TRUE(editable.editDraft());
    QStringList titles;
    for (const RowAction &action : editable.menu())
        titles.append(action.title());
    EXPECT_EQ(titles, (QStringList { u"Edit\u2026"_s, u"Remove from My library\u2026"_s }));
    EXPECT_NE(editable.findChild<QWidget *>(u"skill-open-library"_s), nullptr);

    // The edit sheet opens on the skill; when it closes the files are read again.
    editable.runMenu(editable.menu().first());
    ASSERT_TRUE(editable.state().editing);
    EXPECT_EQ(sheets, QStringList { u"notes"_s });
    const QString saved = u"---\nname: notes\ndescription: Changed.\n---\n# Notes, changed\n"_s;
    // The new text is stored before the sheet closes, because closing is what makes the page read
    // its files again.
    skills.putSkill(skillPageLibrary(u"notes"_s), 3, { { u"SKILL.md"_s, QJsonValue(saved) } });
    ASSERT_TRUE(closeSheet);
    closeSheet();
    // Editing ends at once, but the files arrive later, which is why the next line waits for the
    // new text.
    EXPECT_FALSE(editable.state().editing);
    ASSERT_TRUE(until([&] { return editable.markdown() == saved; }));

    SkillItemPage &uploaded = loaded(SkillsMarketplaceItem::library(u"upload"_s));
    ASSERT_TRUE(uploaded.state().libraryFiles);
    // The files were read, so the missing draft does not come from a failed load.
    EXPECT_EQ(uploaded.editDraft(), std::nullopt);
    // The size is asserted first, since the next line takes the first action from the list.
    ASSERT_EQ(uploaded.menu().size(), 1);
    EXPECT_EQ(uploaded.menu().first().value(), RowAction::remove);
}

TEST_F(SkillItemPageTest, ACatalogSkillAlreadyAddedIsOwnedAndOneFromElsewhereIsNot)
{
    // Uses the id "pdf", which skills from two repositories claim below. Whether the tick shows
    // depends on which of them the library copy came from.
    library.putProfile(skillPageProfile(u"work"_s, u"Work"_s, { u"pdf"_s }), 2);
    skills.putSkill(skillPageLibrary(u"pdf"_s, skillPageOrigin(u"acme/tools"_s, u"skills/pdf"_s)), 3,
        { { u"SKILL.md"_s, QJsonValue(u"# library copy"_s) } });
    refreshed();

    // Leaves the catalog's SKILL.md without text while keeping it in the list.
    catalogFiles = skillPageFiles(2, false);
    const SkillItemPage &same = loaded(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)));
    ASSERT_TRUE(same.owned());
    EXPECT_EQ(same.state().ticked, QSet<QString> { u"work"_s });
    // The catalog's SKILL.md has no text, so the library copy is read.
    EXPECT_EQ(same.markdown(), u"# library copy"_s);
    EXPECT_NE(same.findChild<QWidget *>(u"skill-library-box"_s), nullptr);

    // The same name from another repository: sharing the id "pdf" must not lend this skill Work's
    // tick or the library copy's files.
    const SkillItemPage &elsewhere = loaded(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s, u"other/kit"_s)));
    EXPECT_EQ(elsewhere.owned(), std::nullopt);
    EXPECT_TRUE(elsewhere.state().ticked.isEmpty());
    EXPECT_EQ(elsewhere.state().libraryFiles, std::nullopt);
    EXPECT_NE(elsewhere.findChild<QWidget *>(u"skill-get-box"_s), nullptr);

    // A directory skill is owned through the library copy's origin.
    lookup = SkillLookup { u"acme/tools"_s, u"main"_s, kSkillPageCommit, {} };
    const SkillItemPage &listed
        = loaded(SkillsMarketplaceItem::directory(DirectorySkill(u"acme/tools"_s, u"pdf"_s, 10)));
    ASSERT_TRUE(listed.owned());
    // Being owned does not hide the failed lookup; the page shows both.
    EXPECT_TRUE(listed.state().failure.has_value());
    EXPECT_EQ(listed.state().ticked, QSet<QString> { u"work"_s });
    // The lookup brought no record, so the commit comes from the library copy's origin.
    EXPECT_EQ(skillPageFact(listed, u"Version"_s), u"commit 1a2b3c4"_s);
}

TEST_F(SkillItemPageTest, ASideColumnMadeWhileThePageShowsKeepsItsWholeHeight)
{
    // A page already on screen when its skill loads and again when it is added to the library:
    // each time the side column is made afresh, it is measured whole, with nothing logged.
    SkillItemPage &shownPage = page(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)));
    // Captures the log from before the page is shown, so that messages from its first layout are
    // included.
    const LogCapture log;
    shownPage.resize(1100, 800);
    shownPage.show();
    // Lets the page lay itself out once before the load, so the column made afterwards joins a
    // page that already shows.
    QCoreApplication::processEvents();
    runTask(shownPage.load());
    QWidget *getBox = shownPage.findChild<QWidget *>(u"skill-get-box"_s);
    ASSERT_NE(getBox, nullptr);
    // The column's holder is the widget of the side's fixed width.
    QWidget *holder = getBox;
    // Climbs from the box until a parent's smallest and largest width both equal the side width.
    // If there is none, the walk ends in null and the check below fails.
    while (holder && !(holder->minimumWidth() == SkillItemPage::sideWidth
                         && holder->maximumWidth() == SkillItemPage::sideWidth))
        holder = holder->parentWidget();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->layout(), nullptr);
    EXPECT_GE(holder->minimumHeight(), getBox->sizeHint().height());
    // The width is fixed, so the needed height is what the layout takes at that width. A smaller
    // minimum would let the scrolled page squeeze the column.
    EXPECT_EQ(holder->minimumHeight(), holder->layout()->totalHeightForWidth(SkillItemPage::sideWidth));
    // Qt logs these words when a widget is given a negative minimum or maximum size.
    EXPECT_FALSE(log.text().contains(u"Negative sizes"_s)) << log.text().toStdString();
}

TEST_F(SkillItemPageTest, GetSendsTheReplacedVersionThenSavesExactlyTheTickedProfilesAndOpensTheSkill)
{
    // "pdf" of another repository is in the library and used by Work; the new one replaces it.
    library.putProfile(skillPageProfile(u"work"_s, u"Work"_s, { u"pdf"_s }), 2);
    // Docs does not use the skill yet and Work does. After the get it must be the other way round.
    library.putProfile(skillPageProfile(u"docs"_s, u"Docs"_s), 2);
    // Stored at version 4, the number that the add has to send back.
    skills.putSkill(skillPageLibrary(u"pdf"_s, skillPageOrigin(u"other/kit"_s, u"pdf"_s)), 4);
    refreshed();

    SkillItemPage &shownPage = loaded(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)));
    ASSERT_EQ(shownPage.owned(), std::nullopt);
    // Work uses the "pdf" that is about to be replaced, and that use is not carried over as a tick
    // for the new one.
    EXPECT_TRUE(shownPage.state().ticked.isEmpty());
    shownPage.setTicked({ u"docs"_s });
    // Empties the request log and the loader's calls, so what is checked below belongs to the get
    // and not to the load.
    fake.clearRequests();
    calls.clear();
    shownPage.get();
    // The page is marked as working before get() returns, which blocks a second get while the
    // first runs.
    EXPECT_TRUE(shownPage.state().working);
    EXPECT_EQ(shownPage.getTitle(), u"Getting\u2026"_s);
    EXPECT_FALSE(shownPage.canGet());
    // The page opens the skill as its last step, so this also waits for the refresh and the
    // profile saves.
    ASSERT_TRUE(until([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList { u"pdf"_s });
    EXPECT_EQ(calls, QStringList { u"add pdf|4"_s });
    EXPECT_FALSE(shownPage.state().working);
    EXPECT_EQ(shownPage.state().failure, std::nullopt);
    // Docs gained the skill and Work lost it: the saved profiles match the ticks exactly instead
    // of adding to them.
    EXPECT_EQ(model->profilesUsing(u"pdf"_s, ProfileLists::LibraryList::skills), QSet<QString> { u"docs"_s });
    // The stored copy was read before the add and the profiles saved after the refresh.
    const QStringList log = sent();
    const qsizetype read = log.indexOf(u"GET /v1/platform/skills/pdf"_s);
    // Has to hold before the order is compared. With the read missing its index is -1, and a
    // request at 0 would pass as later.
    EXPECT_GE(read, 0) << log.join(u'\n').toStdString();
    EXPECT_GT(log.indexOf(u"GET /v1/platform/agents"_s), read);
}

// Covers the two ways to an add without a version: a library with no skill of that name, and
// sample data that does hold one from another repository.
TEST_F(SkillItemPageTest, GetWithoutAClashOrOnSampleDataSendsNoVersion)
{
    SkillItemPage &fresh = loaded(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)));
    calls.clear();
    fresh.get();
    ASSERT_TRUE(until([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(calls, QStringList { u"add pdf|-"_s });

    // Later pages use this seeded model. Its library has a clash, yet the add still goes out with
    // "-".
    PlatformModel &seeded = shown(true);
    PlatformModel::Context(seeded).setSkills(
        { skillPageRecord(skillPageLibrary(u"pdf"_s, skillPageOrigin(u"other/kit"_s, u"pdf"_s))) });
    // The first get left an entry here, so it is emptied before the second page is made.
    opened.clear();
    SkillItemPage &sample = loaded(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)));
    calls.clear();
    sample.get();
    // Waits for the work to end and not for the skill to open, as just the add's arguments are
    // checked here.
    ASSERT_TRUE(until([&] { return !sample.state().working; }));
    // Guards the call to first(), which needs a list with something in it.
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.first(), u"add pdf|-"_s);
}

TEST_F(SkillItemPageTest, GetFailuresAreShownAndAProblemOrAMissingRecordDisablesIt)
{
    SkillItemPage &refused = loaded(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)));
    // Set after the page has loaded; the loader reads the field when the add runs.
    addFailure = u"skill_too_large"_s;
    fake.clearRequests();
    refused.get();
    ASSERT_TRUE(until([&] { return !refused.state().working; }));
    // Asserted before the text is read, because the checks below dereference it.
    ASSERT_TRUE(refused.state().failure);
    EXPECT_FALSE(refused.state().failure->isEmpty());
    // Nothing was refreshed after the refused add.
    EXPECT_FALSE(sent().contains(u"GET /v1/platform/agents"_s));
    EXPECT_TRUE(opened.isEmpty());
    // The banner has to repeat the state's failure word for word.
    auto *banner = refused.findChild<KitBanner *>(u"skill-failure"_s);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->props().text, *refused.state().failure);

    // The add goes through but the profiles cannot be saved: the skill stays, the page stays.
    addFailure = std::nullopt;
    library.putProfile(skillPageProfile(u"work"_s, u"Work"_s), 2);
    refreshed();
    SkillItemPage &unsaved = loaded(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)));
    // Refuses the profile save alone, so the add succeeds and the step after it fails.
    library.refuse(FakeLibraryArea::Route::saveProfile, 500, u"internal"_s);
    unsaved.setTicked({ u"work"_s });
    unsaved.get();
    ASSERT_TRUE(until([&] { return !unsaved.state().working; }));
    EXPECT_TRUE(unsaved.state().failure.has_value());
    EXPECT_TRUE(opened.isEmpty());
    // Nothing is rolled back: the skill stays on the platform although its profiles were not
    // saved.
    EXPECT_TRUE(skills.skill(u"pdf"_s).has_value());

    const SkillItemPage &problem = loaded(
        SkillsMarketplaceItem::catalog(skillPageSkill(u"big"_s, u"acme/tools"_s, u"big"_s, false, u"too large"_s)));
    EXPECT_FALSE(problem.canGet());
    // The record's problem takes the place of the usual note about what a get does.
    EXPECT_EQ(problem.getNote(), u"Can\u2019t be added: too large."_s);
    ASSERT_NE(problem.getButton(), nullptr);
    EXPECT_FALSE(problem.getButton()->isEnabled());

    // A directory skill before its record is read.
    SkillItemPage &early = page(SkillsMarketplaceItem::directory(DirectorySkill(u"acme/tools"_s, u"pdf"_s, 0)));
    // Without load() there is no catalog record to add, so a get is not possible, although the
    // title and note already have their words.
    EXPECT_FALSE(early.canGet());
    EXPECT_EQ(early.getTitle(), u"Get pdf"_s);
    EXPECT_EQ(early.getNote(), u"Adds to My library. Nothing restarts."_s);
    // An install count of 0 gives no entry in the header.
    EXPECT_TRUE(early.headerStats().isEmpty());
}

TEST_F(SkillItemPageTest, AGetOutlivingItsPageStillAddsAndSavesTheProfiles)
{
    library.putProfile(skillPageProfile(u"work"_s, u"Work"_s), 2);
    refreshed();
    SkillItemPage &shownPage = loaded(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)));
    // Ticked before the get starts. The save at the end has to use this choice after the page that
    // held it is gone.
    shownPage.setTicked({ u"work"_s });
    addGate = std::make_shared<QPromise<void>>();
    // A started promise has a future that stays unfinished until finish() is called, which is what
    // parks the add.
    addGate->start();
    shownPage.get();
    // Makes sure the add has begun and is waiting on the gate before the page is destroyed.
    ASSERT_TRUE(until([&] { return calls.contains(u"add pdf|-"_s); }));
    // Destroys the page in the middle of its get. The work still to come must not touch it.
    made.reset();
    addGate->finish();
    // The profiles are saved after the page has gone, so the running get has to carry the ticks
    // itself.
    ASSERT_TRUE(until([&] { return model->profilesUsing(u"pdf"_s, ProfileLists::LibraryList::skills).contains(u"work"_s); }));
    // The page had gone: nothing opens the skill.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SkillItemPageTest, TheLibraryBoxSavesTicksAtOnceAndRemovalAsksThenLeavesOrShowsWhy)
{
    library.putProfile(skillPageProfile(u"work"_s, u"Work"_s), 2);
    skills.putSkill(skillPageLibrary(u"notes"_s), 1);
    refreshed();
    SkillItemPage &shownPage = loaded(SkillsMarketplaceItem::library(u"notes"_s));
    auto *usedBy = shownPage.findChild<UseItIn *>(u"skill-used-by"_s);
    ASSERT_NE(usedBy, nullptr);
    // Checked first, as the next line clicks the row through the pointer.
    ASSERT_NE(usedBy->row(u"work"_s), nullptr);
    usedBy->row(u"work"_s)->click();
    // The state changes with the click, before the platform has answered; the wait below is for
    // the saved profile.
    EXPECT_EQ(shownPage.state().ticked, QSet<QString> { u"work"_s });
    ASSERT_TRUE(until([&] { return model->profilesUsing(u"notes"_s, ProfileLists::LibraryList::skills).contains(u"work"_s); }));
    // The save's answer leaves the list in place, showing the tick.
    EXPECT_EQ(shownPage.findChild<UseItIn *>(u"skill-used-by"_s), usedBy);
    EXPECT_EQ(usedBy->props().ticked, QSet<QString> { u"work"_s });
    EXPECT_EQ(shownPage.state().failure, std::nullopt);

    // The platform will refuse the delete, so the confirmed removal has to end in a failure on a
    // page that stays.
    skills.refuse(FakeSkillsArea::Route::deleteSkill, 409, u"skill_in_use"_s);
    shownPage.askRemove();
    EXPECT_TRUE(shownPage.state().removing);
    EXPECT_NE(shownPage.findChild<QWidget *>(u"skill-remove-dialog"_s), nullptr);
    // Cancelling closes the question and sends nothing that would alter the skill or leave the
    // page.
    shownPage.cancelRemove();
    EXPECT_FALSE(shownPage.state().removing);
    shownPage.askRemove();
    shownPage.confirmRemove();
    // The question closes as soon as it is answered; the failure comes later with the platform's
    // reply.
    EXPECT_FALSE(shownPage.state().removing);
    ASSERT_TRUE(until([&] { return shownPage.state().failure.has_value(); }));
    EXPECT_EQ(backs, 0);

    // Clears the refusal, so the same removal now goes through.
    skills.force(FakeSkillsArea::Route::deleteSkill, std::nullopt);
    shownPage.askRemove();
    shownPage.confirmRemove();
    ASSERT_TRUE(until([&] { return backs == 1; }));
    // The failure from the refused attempt is gone after the one that worked.
    EXPECT_EQ(shownPage.state().failure, std::nullopt);
}

TEST_F(SkillItemPageTest, TheFactsFollowTheSkillAndItsLibraryCopy)
{
    skills.putSkill(skillPageLibrary(u"mine"_s));
    skills.putSkill(skillPageLibrary(u"up"_s, QJsonObject { { u"kind"_s, u"upload"_s } }, u"Apache-2.0"_s, 3));
    // An empty path means the skill lies at the repository's top folder, so its GitHub address
    // ends at the commit.
    skills.putSkill(skillPageLibrary(u"pdf"_s, skillPageOrigin(u"acme/tools"_s, u""_s), u"BSD"_s));
    refreshed();

    // `files` is what the loader answers for the row, and `labels` is the complete list of facts
    // in order. "(none)" in a text column means that the fact is left out.
    struct Case
    {
        const char *name;
        SkillsMarketplaceItem item;
        std::optional<QList<CatalogSkillFile>> files;
        bool runs;
        QStringList labels;
        QString runsCode;
        QString version;
        QString license;
        std::optional<QString> github;
        std::optional<QString> directory;
    };
    const QStringList all { u"Works with"_s, u"Runs code"_s, u"Version"_s, u"License"_s, u"Files"_s, u"Links"_s };
    // A skill that runs code has its scripts counted, and that can be 0. One that does not is
    // "instructions only" even with two scripts listed. Version and license follow the catalog
    // record or the library copy, and a fact that nothing is known about disappears, as the rows
    // for the skill written here and the lost one show.
    const QList<Case> cases {
        { "twelve files, one script", SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s, u"acme/tools"_s, u"skills/pdf"_s, true)),
            skillPageFiles(2), true, all, u"Yes \u00B7 1 script"_s, u"commit 1a2b3c4"_s, u"MIT"_s,
            u"https://github.com/acme/tools/tree/1a2b3c4d5e6f7a8b9c0d/skills/pdf"_s, u"https://skills.sh/acme/tools/pdf"_s },
        { "runs code with no scripts", SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s, u"acme/tools"_s, u"a b"_s, true)),
            QList<CatalogSkillFile> { CatalogSkillFile(u"SKILL.md"_s, 10, u"x"_s, false) }, true, all,
            u"Yes \u00B7 0 scripts"_s, u"commit 1a2b3c4"_s, u"MIT"_s,
            u"https://github.com/acme/tools/tree/1a2b3c4d5e6f7a8b9c0d/a%20b"_s, u"https://skills.sh/acme/tools/pdf"_s },
        { "no code although it has scripts", SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)), skillPageFiles(3), false, all,
            u"No \u00B7 instructions only"_s, u"commit 1a2b3c4"_s, u"MIT"_s,
            u"https://github.com/acme/tools/tree/1a2b3c4d5e6f7a8b9c0d/skills/pdf"_s, u"https://skills.sh/acme/tools/pdf"_s },
        { "written here", SkillsMarketplaceItem::library(u"mine"_s), std::nullopt, false,
            { u"Works with"_s, u"Runs code"_s, u"Version"_s, u"Files"_s }, u"No \u00B7 instructions only"_s,
            u"Written here"_s, u"(none)"_s, std::nullopt, std::nullopt },
        { "uploaded", SkillsMarketplaceItem::library(u"up"_s), std::nullopt, false,
            { u"Works with"_s, u"Runs code"_s, u"Version"_s, u"License"_s, u"Files"_s }, u"No \u00B7 instructions only"_s,
            u"Uploaded"_s, u"Apache-2.0"_s, std::nullopt, std::nullopt },
        { "from GitHub at the top folder", SkillsMarketplaceItem::library(u"pdf"_s), std::nullopt, false, all,
            u"No \u00B7 instructions only"_s, u"commit 1a2b3c4"_s, u"BSD"_s,
            u"https://github.com/acme/tools/tree/1a2b3c4d5e6f7a8b9c0d"_s, u"https://skills.sh/acme/tools/pdf"_s },
        { "a directory skill its repository lost",
            SkillsMarketplaceItem::directory(DirectorySkill(u"lost/kit"_s, u"gone"_s, 1)), std::nullopt, false,
            { u"Works with"_s, u"Runs code"_s, u"Links"_s }, u"No \u00B7 instructions only"_s, u"(none)"_s,
            u"(none)"_s, std::nullopt, u"https://skills.sh/lost/kit/gone"_s },
    };
    // Matters to the directory row alone: the catalog and library rows make no lookup.
    lookup = SkillLookup { u"lost/kit"_s, u"main"_s, kSkillPageCommit, {} };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Rows without files get an empty list, which replaces whatever the row before had set.
        catalogFiles = test.files.value_or(QList<CatalogSkillFile> {});
        const SkillItemPage &shownPage = loaded(test.item);
        EXPECT_EQ(shownPage.runsCode(), test.runs);
        EXPECT_EQ(skillPageFactLabels(shownPage), test.labels);
        EXPECT_EQ(skillPageFact(shownPage, u"Runs code"_s), test.runsCode);
        // The warning about code nobody reviews stands under the facts whether the skill runs
        // code or not.
        EXPECT_TRUE(skillPageWarningIsLast(shownPage));
        EXPECT_EQ(skillPageFact(shownPage, u"Version"_s), test.version);
        EXPECT_EQ(skillPageFact(shownPage, u"License"_s), test.license);
        const std::optional<QUrl> github = shownPage.githubAddress();
        // Compared fully encoded, because the space in the path "a b" has to appear as %20.
        EXPECT_EQ(github ? std::optional<QString>(github->toString(QUrl::FullyEncoded)) : std::nullopt, test.github);
        const std::optional<QUrl> directory = shownPage.directoryAddress();
        EXPECT_EQ(directory ? std::optional<QString>(directory->toString()) : std::nullopt, test.directory);
        auto *githubLink = shownPage.findChild<FactLink *>(u"skill-github-link"_s);
        // A link exists exactly when there is an address for it.
        EXPECT_EQ(githubLink != nullptr, test.github.has_value());
        EXPECT_EQ(shownPage.findChild<FactLink *>(u"skill-directory-link"_s) != nullptr, test.directory.has_value());
    }
}

// The two base addresses are handed to the page, so the expected ones are built from them and not
// from the usual sites.
TEST_F(SkillItemPageTest, BothSitesAreSettingsAndOnlyWebAddressesOpen)
{
    const CatalogSkill skill = skillPageSkill(u"pdf"_s);
    struct Case
    {
        QUrl github;
        QUrl directory;
        std::optional<QString> githubAddress;
        std::optional<QString> directoryAddress;
        bool githubOpens;
        bool directoryOpens;
    };
    // The first row shows that an ending slash is not doubled and that a path in the base is kept.
    // The other two give one base a scheme that is not a web address, which takes away that
    // address and leaves the other working.
    const QList<Case> cases {
        { QUrl(u"https://git.example/"_s), QUrl(u"https://dir.example/base/"_s),
            u"https://git.example/acme/tools/tree/1a2b3c4d5e6f7a8b9c0d/skills/pdf"_s,
            u"https://dir.example/base/acme/tools/pdf"_s, true, true },
        { QUrl(u"file:///etc"_s), QUrl(u"https://dir.example"_s), std::nullopt, u"https://dir.example/acme/tools/pdf"_s,
            false, true },
        { QUrl(u"https://git.example"_s), QUrl(u"mailto:someone@example.com"_s),
            u"https://git.example/acme/tools/tree/1a2b3c4d5e6f7a8b9c0d/skills/pdf"_s, std::nullopt, true, false },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.directory.toString().toStdString());
        // Made directly and not through page(), because the bases are extra props. The callbacks
        // are left unset, as the test does not trigger them.
        SkillItemPage shownPage({ .platform = model.get(),
            .loader = loader(),
            .item = SkillsMarketplaceItem::catalog(skill),
            .github = test.github,
            .directory = test.directory });
        runTask(shownPage.load());
        const std::optional<QUrl> github = shownPage.githubAddress();
        EXPECT_EQ(github ? std::optional<QString>(github->toString()) : std::nullopt, test.githubAddress);
        const std::optional<QUrl> directory = shownPage.directoryAddress();
        EXPECT_EQ(directory ? std::optional<QString>(directory->toString()) : std::nullopt, test.directoryAddress);
        auto *githubLink = shownPage.findChild<FactLink *>(u"skill-github-link"_s);
        auto *directoryLink = shownPage.findChild<FactLink *>(u"skill-directory-link"_s);
        // A link that is missing and a link that is disabled both count as not opening.
        EXPECT_EQ(githubLink && githubLink->isEnabled(), test.githubOpens);
        EXPECT_EQ(directoryLink && directoryLink->isEnabled(), test.directoryOpens);
        if (directoryLink) {
            // The title follows the setting: it is the host of the directory base.
            EXPECT_EQ(directoryLink->props().title, test.directory.host());
        }
    }
}

TEST_F(SkillItemPageTest, TwelveFilesListWholeThirteenCountTheRestAndAClickChoosesTheReaderFile)
{
    // The counts include SKILL.md. The list stops at 12 rows, so 12 files need no closing line and
    // 13 give "and 1 more".
    for (const int count : { 12, 13 }) {
        SCOPED_TRACE(count);
        catalogFiles = skillPageFiles(count);
        SkillItemPage &shownPage = loaded(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)));
        const QList<SkillFileRow *> rows = shownPage.findChildren<SkillFileRow *>();
        EXPECT_EQ(rows.size(), 12);
        auto *more = shownPage.findChild<QLabel *>(u"skill-files-more"_s);
        if (count == 12)
            EXPECT_EQ(more, nullptr);
        else {
            ASSERT_NE(more, nullptr);
            EXPECT_EQ(more->text(), u"and 1 more"_s);
        }
    }
    // Goes on with the page for 13 files, the last one that the loop made.
    SkillItemPage &shownPage = *made;
    auto *script = shownPage.findChild<SkillFileRow *>(u"skill-file-scripts/step3.py"_s);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->sizeText(), u"0.9 KB"_s);
    script->click();
    EXPECT_EQ(shownPage.state().viewing, u"scripts/step3.py"_s);
    auto *text = shownPage.findChild<QLabel *>(u"skill-reader-text"_s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), u"print(3)"_s);
    // As plain text the label does not interpret markup that happens to be in a file.
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    auto *back = shownPage.findChild<QAbstractButton *>(u"skill-reader-back"_s);
    ASSERT_NE(back, nullptr);
    back->click();
    // No viewed path means SKILL.md, so going back clears the value instead of naming that file.
    EXPECT_EQ(shownPage.state().viewing, std::nullopt);
    EXPECT_NE(shownPage.findChild<MarketSkillMarkdown *>(u"skill-reader-markdown"_s), nullptr);

    // Chooses a script first, so that clicking SKILL.md has something to clear.
    shownPage.findChild<SkillFileRow *>(u"skill-file-scripts/step1.py"_s)->click();
    shownPage.findChild<SkillFileRow *>(u"skill-file-SKILL.md"_s)->click();
    EXPECT_EQ(shownPage.state().viewing, std::nullopt);
}

TEST_F(SkillItemPageTest, TheReaderFallsBackToSkillMdForAnyFileWithoutText)
{
    // The library copy holds notes/a.md, which the catalog's list lacks, and a SKILL.md with
    // different text. Together they show which source the reader takes.
    skills.putSkill(skillPageLibrary(u"pdf"_s, skillPageOrigin(u"acme/tools"_s, u"skills/pdf"_s)), 1,
        { { u"SKILL.md"_s, QJsonValue(u"# lib"_s) }, { u"notes/a.md"_s, QJsonValue(u"library note"_s) } });
    refreshed();
    QList<CatalogSkillFile> files = skillPageFiles(2);
    // Listed with a size but without text, so there is nothing for the reader to show.
    files.append(CatalogSkillFile(u"logo.png"_s, 5000, std::nullopt, false));
    catalogFiles = files;
    SkillItemPage &shownPage = loaded(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)));

    struct Case
    {
        QString path;
        bool fileView;
        QString shown;
    };
    // `fileView` says whether the path opens as its own text. A file without text and an unknown
    // path both end at SKILL.md, and a note missing from the catalog is taken from the library
    // copy.
    const QList<Case> cases {
        { u"SKILL.md"_s, false, {} },
        { u"logo.png"_s, false, {} },
        { u"nowhere.txt"_s, false, {} },
        { u"notes/a.md"_s, true, u"library note"_s },
        { u"scripts/step1.py"_s, true, u"print(1)"_s },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.path.toStdString());
        shownPage.view(test.path);
        auto *text = shownPage.findChild<QLabel *>(u"skill-reader-text"_s);
        EXPECT_EQ(text != nullptr, test.fileView);
        if (text) {
            EXPECT_EQ(text->text(), test.shown);
        }
        auto *markdown = shownPage.findChild<MarketSkillMarkdown *>(u"skill-reader-markdown"_s);
        EXPECT_EQ(markdown != nullptr, !test.fileView);
        if (markdown) {
            // This is the catalog's SKILL.md and not the library's "# lib": where the catalog has
            // the text, it comes first.
            EXPECT_TRUE(markdown->props().text.startsWith(u"---\nname: pdf"_s));
        }
    }
}

TEST_F(SkillItemPageTest, TheHeaderAndGetLineSayWhatIsKnown)
{
    // Some owners have a display name and others are shown as written. Empty parts are skipped, so
    // a leading slash does no harm, a name without a slash is used whole and an empty string stays
    // empty.
    EXPECT_EQ(SkillItemPage::publisher(u"anthropics/skills"_s), u"Anthropic"_s);
    EXPECT_EQ(SkillItemPage::publisher(u"someone/tools"_s), u"someone"_s);
    EXPECT_EQ(SkillItemPage::publisher(u"loner"_s), u"loner"_s);
    EXPECT_EQ(SkillItemPage::publisher(u"/github/x"_s), u"GitHub"_s);
    EXPECT_EQ(SkillItemPage::publisher(u""_s), u""_s);

    shelf = QList<CatalogSkill> { skillPageSkill(u"pdf"_s) };
    found = { DirectorySkill(u"acme/tools"_s, u"pdf"_s, 1234) };
    const SkillItemPage &counted
        = loaded(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s, u"acme/tools"_s, u"skills/pdf"_s, true), u"Docs"_s));
    QStringList stats;
    for (const CardStats::Fact &fact : counted.headerStats())
        stats.append(fact.text + (fact.warn ? u"!"_s : QString()));
    // The parts come in the order installs, recommendation, code warning, and 1234 is shortened to
    // 1.2K.
    EXPECT_EQ(stats, (QStringList { u"1.2K installs"_s, u"\u2606 Recommended"_s, u"\u25B7 runs code!"_s }));
    // The middle step is the category given with the item.
    EXPECT_EQ(counted.trail(), (QStringList { u"Explore"_s, u"Docs"_s, u"pdf"_s }));
    auto *header = counted.findChild<ItemHeader *>();
    ASSERT_NE(header, nullptr);
    // The library has no copy of this skill, so there is no menu to open.
    EXPECT_EQ(header->menuButton(), nullptr);

    shelf = QList<CatalogSkill> {};
    // The directory lists the skill with 0 installs, which is not worth an entry, and the shelf is
    // empty as well.
    found = { DirectorySkill(u"acme/tools"_s, u"pdf"_s, 0) };
    EXPECT_TRUE(loaded(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s))).headerStats().isEmpty());

    library.putProfile(skillPageProfile(u"backend"_s, u"Backend"_s), 2);
    library.putProfile(skillPageProfile(u"docs"_s, u"Docs"_s), 2);
    refreshed();
    // One page serves the whole table, so its line has to follow the ticks and the model's agents
    // without a new load.
    SkillItemPage &lines = loaded(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)));
    struct Case
    {
        // Profile and state of each live agent of the case.
        QList<std::pair<QString, QString>> agents;
        QSet<QString> ticked;
        QString line;
    };
    // Agents that are idle or running count as restarting, and terminated ones do not. With none
    // to restart the line names the profiles the skill goes to. With one profile it gives that
    // profile's agents, one or several, and with two it names both and adds up their agents.
    const QList<Case> cases {
        { {}, {}, u"Adds to My library. Nothing restarts."_s },
        { { { u"backend"_s, u"idle"_s } }, { u"backend"_s }, u"Backend\u2019s 1 agent restarts to apply."_s },
        { { { u"backend"_s, u"idle"_s }, { u"backend"_s, u"running"_s }, { u"backend"_s, u"idle"_s } }, { u"backend"_s },
            u"Backend\u2019s 3 agents restart to apply."_s },
        { { { u"backend"_s, u"terminated"_s } }, { u"backend"_s }, u"Adds to My library and to Backend. Nothing restarts."_s },
        { { { u"backend"_s, u"idle"_s }, { u"docs"_s, u"idle"_s } }, { u"backend"_s, u"docs"_s },
            u"Adds to My library and to Backend and Docs. Their 2 agents restart to apply."_s },
    };
    // Runs on across the rows so that agent names stay unique: the rows add 0, 1, 3, 1 and 2
    // agents, which makes agent-1 to agent-7.
    int made = 0;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.line.toStdString());
        // The agents of earlier cases end, so only this case's count.
        for (QJsonObject agent : agents.agents()) {
            agent.insert(u"state"_s, u"terminated"_s);
            agents.putAgent(agent);
        }
        for (const auto &[profile, state] : test.agents) {
            QJsonObject agent = agents.addAgent(u"agent-%1"_s.arg(++made), state);
            // Links the new agent to the row's profile; the changed document is then stored again.
            agent.insert(u"profile"_s, QJsonObject { { u"id"_s, profile } });
            agents.putAgent(agent);
        }
        // Brings the changed agents into the model before the line is read.
        refreshed();
        lines.setTicked(test.ticked);
        EXPECT_EQ(lines.getLine(), test.line);
        auto *line = lines.findChild<QLabel *>(u"skill-get-line"_s);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), test.line);
    }
}

TEST_F(SkillItemPageTest, EveryKindAndStateShowsItsWordsItsGetAndItsWarning)
{
    // Sample data serves all the shots, so profiles and library skills are set on the model
    // directly.
    PlatformModel &seeded = shown(true);
    PlatformModel::Context(seeded).setProfileDocuments(
        { PlatformDocument::profile(u"work"_s, u"Work"_s), PlatformDocument::profile(u"review"_s, u"Review"_s) });
    const QString body = u"---\nname: pdf\ndescription: Reads and fills PDF forms.\nlicense: MIT\n---\n# PDF\n\n"
                         u"Use this skill when the person hands you a PDF.\n\n## Steps\n\n1. Read the form with "
                         u"`scripts/read.py`.\n2. Fill each field.\n\n```sh\npython scripts/fill.py form.pdf\n```\n"_s;
    // Mixes scripts with a long folder name, which the file list has to fit at the narrower width
    // too.
    QList<CatalogSkillFile> files { CatalogSkillFile(u"SKILL.md"_s, 2400, body, false),
        CatalogSkillFile(u"scripts/read.py"_s, 1800, u"import sys\nprint(sys.argv)\n"_s, false),
        CatalogSkillFile(u"scripts/fill.py"_s, 5200, u"def fill():\n    pass\n"_s, false),
        CatalogSkillFile(u"reference/a-very-long-folder-name/forms-and-fields.md"_s, 12000, u"# Forms"_s, false) };
    // `shows` lists words that must be readable on the page. `gets` has three meanings: a button
    // that works, one that is disabled, and none at all.
    struct Shot
    {
        QString name;
        SkillsMarketplaceItem item;
        std::function<void()> arrange;
        std::optional<QString> viewing;
        Marketplace::Tab tab = Marketplace::Tab::explore;
        // What the person reads on the page.
        QStringList shows = {};
        // Whether the Get button takes a click; none where the page offers no Get.
        std::optional<bool> gets = std::nullopt;
    };
    // The shots run in order without a reset, so a later one keeps what an earlier one set. The
    // second, for instance, keeps the first's shelf and install count, and the missing library
    // skill relies on the library holding just "notes".
    const QList<Shot> shots {
        { u"catalog-get"_s, SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s, u"anthropics/skills"_s, u"pdf"_s, true), u"Docs and research"_s),
            [&] {
                PlatformModel::Context(seeded).setSkills({});
                shelf = QList<CatalogSkill> { skillPageSkill(u"pdf"_s, u"anthropics/skills"_s, u"pdf"_s, true) };
                found = { DirectorySkill(u"anthropics/skills"_s, u"pdf"_s, 12840) };
                catalogFiles = files;
            },
            std::nullopt, Marketplace::Tab::explore,
            { u"Get pdf"_s, u"Adds to My library. Nothing restarts."_s, u"Work"_s, u"Review"_s, u"scripts/fill.py"_s },
            true },
        { u"catalog-file"_s, SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s, u"anthropics/skills"_s, u"pdf"_s, true)),
            [&] { catalogFiles = files; }, u"scripts/read.py"_s, Marketplace::Tab::explore,
            { u"Back to SKILL.md"_s, u"Get pdf"_s }, true },
        { u"directory-gone"_s, SkillsMarketplaceItem::directory(DirectorySkill(u"someone/tools"_s, u"lint"_s, 3)),
            [&] { lookup = SkillLookup { u"someone/tools"_s, u"main"_s, kSkillPageCommit, {} }; }, std::nullopt,
            Marketplace::Tab::explore,
            { u"lint wasn\u2019t found in someone/tools. Its repository may have moved it."_s, u"Get lint"_s }, false },
        { u"library-own"_s, SkillsMarketplaceItem::library(u"notes"_s),
            [&] {
                PlatformModel::Context(seeded).setSkills(
                    { skillPageRecord(skillPageLibrary(u"notes"_s, std::nullopt, std::nullopt, 3)) });
                seeded.setSeededSkillFiles({ { u"notes"_s, { { u"SKILL.md"_s, u"---\nname: notes\ndescription: Mine.\n---\n# Notes\n\nKeep them short."_s } } } });
            },
            std::nullopt, Marketplace::Tab::library,
            { u"In your library"_s, u"Changes save at once. Agents restart to apply."_s, u"Written here"_s } },
        { u"library-missing"_s, SkillsMarketplaceItem::library(u"gone"_s), [] {}, std::nullopt,
            Marketplace::Tab::library,
            { u"This skill isn\u2019t in your library any more."_s, u"Get gone"_s }, false },
        { u"catalog-problem"_s,
            SkillsMarketplaceItem::catalog(skillPageSkill(u"huge-kit"_s, u"someone/tools"_s, u"kit"_s, false,
                u"it holds more than 800 files"_s)),
            [&] {
                shelf = QList<CatalogSkill> {};
                found = {};
                catalogFiles = skillPageFiles(13);
            },
            std::nullopt, Marketplace::Tab::explore,
            { u"Can\u2019t be added: it holds more than 800 files."_s, u"and 1 more"_s }, false },
    };
    for (const Shot &shot : shots) {
        shot.arrange();
        // Draws each shot narrow and wide, with a new page and sheet for either width; `arrange`
        // has run once for both.
        for (const int width : { 900, 1280 }) {
            SCOPED_TRACE(shot.name.toStdString());
            RenderSheet sheet(u"skill-item-page-%1-%2"_s.arg(shot.name).arg(width));
            // Created with new and handed to the sheet, so this page is not the one the fixture
            // holds.
            auto *shownPage = new SkillItemPage({ .platform = model.get(),
                .loader = loader(),
                .item = shot.item,
                .tab = shot.tab });
            runTask(shownPage->load());
            // Comes after the load, because a file's text can be shown only once the files are
            // there.
            if (shot.viewing)
                shownPage->view(*shot.viewing);
            shownPage->setFixedSize(width, 1100);
            sheet.add(shot.name, shownPage);
            sheet.renderChecked();
            for (const QString &text : shot.shows)
                EXPECT_TRUE(showsText(*shownPage, text)) << text.toStdString() << " is not shown; shown: "
                                                         << shownTexts(*shownPage).join(u" | "_s).toStdString();
            // Every kind, in every state, ends its side column with the warning.
            EXPECT_TRUE(shownIn(*shownPage, byIdentifier(*shownPage, u"skill-code-warning"_s)));
            EXPECT_TRUE(skillPageWarningIsLast(*shownPage));
            QWidget *get = byIdentifier(*shownPage, u"skill-get"_s);
            // Besides checking the table, this stops the test before a missing button is
            // dereferenced below.
            ASSERT_EQ(shownIn(*shownPage, get), shot.gets.has_value());
            if (!shot.gets)
                continue;
            // The Get button is filled as it takes clicks, in the look it is drawn in: the outline's
            // colour when it gets, the disabled ground when not.
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
                // Drawn at scale 1, so positions in the page are pixel positions in the image.
                const QImage image = sheet.render(appearance, 1);
                // The theme's colours are read under the same appearance the image was drawn in,
                // so this has to stand before `fill`.
                const ScopedAppearance pinned(appearance);
                const QRect frame = frameIn(sheet.page(), *get);
                const QColor fill = *shot.gets ? WorkspaceTheme::outline() : WorkspaceTheme::disabledBG();
                // Laid over what the button stands on, the Get box's own ground beside it.
                const QColor ground = image.pixelColor(frame.left() - 3, frame.center().y());
                // Taken a little inside the button's left edge at mid height. The expected colour
                // is the fill laid over the ground, which also holds for a translucent fill, and
                // the comparison allows a small difference.
                const QColor seen = image.pixelColor(frame.left() + 12, frame.center().y());
                EXPECT_TRUE(sameColor(seen, over(fill, ground), 3))
                    << seen.name().toStdString() << " for " << fill.name().toStdString();
            }
        }
    }
}

TEST_F(SkillItemPageTest, ThePageScrollsUnderTheKitsBarNotTheDesktops)
{
    SkillItemPage &shown = page(SkillsMarketplaceItem::catalog(skillPageSkill(u"pdf"_s)));
    // Looks at direct children only, so a scroll area deeper in the page cannot be taken for the
    // page's own.
    auto *scroll = shown.findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(scroll, nullptr);
    // Compares addresses: the bar has to use the one shared style object, not merely one that
    // looks the same.
    EXPECT_EQ(scroll->verticalScrollBar()->style(), &KitScrollBarStyle::shared());
    // The viewport must not paint a ground of its own over what lies behind the page.
    EXPECT_FALSE(scroll->viewport()->autoFillBackground());
}
