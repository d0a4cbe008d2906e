/*
 * Drives a whole skill browser widget against a fake loader, a seeded platform model and a virtual
 * clock, so a test decides when an answer arrives and when time passes. The fixture owns the mode,
 * the shelf count and the list of finished ids, and the browser reads and writes them through the
 * bindings and callback handed over in open(). A test sets up the loader first, calls open(), acts
 * on the widgets, lets the event loop settle and then reads rows, foot and model state. The
 * default shelf holds one skill that can be added, one already in the library and one with a
 * problem, and many of the expectations rest on that order.
 */
#include "Shell/SkillSheet/SkillCatalogBrowser.h"

#include "Design/ScopedAppearance.h"
#include "Library/PlatformSkill.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/SkillSheet/SkillCatalogFoot.h"
#include "Shell/SkillSheet/SkillCatalogResultRow.h"
#include "Shell/SkillSheet/SkillCatalogResults.h"
#include "Shell/SkillSheet/SkillSheetToolbar.h"
#include "Support/JSONValue.h"

#include "Fakes/Marketplace/HeldSkillCatalogLoader.h"
#include "Support/VirtualSleep.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::test {
namespace {

CatalogSkill viewSkill(const QString &repo, const QString &name, std::optional<QString> problem = std::nullopt)
{
    // The commit is the same one the fixture's lookup reports and the foot test expects, so change
    // them together. For the name pdf the path becomes skills/pdf.
    return CatalogSkill(repo, u"abcdef1234"_s, u"skills/"_s + name, name, u"About "_s + name, std::nullopt, false, 1,
        10, std::nullopt, std::move(problem));
}

// Builds the library's copy of a catalog skill by writing a JSON document and parsing it back. The
// source block repeats the repo, path and commit of the catalog skill, which ties the two
// together.
PlatformSkill viewLibrarySkill(const CatalogSkill &skill)
{
    const QJsonObject document { { u"schema"_s, 1 }, { u"id"_s, skill.name }, { u"name"_s, skill.name },
        { u"description"_s, u""_s }, { u"runsCode"_s, false }, { u"files"_s, QJsonArray() },
        { u"source"_s,
            QJsonObject { { u"kind"_s, u"github"_s }, { u"repo"_s, skill.repo }, { u"path"_s, skill.path },
                { u"commit"_s, skill.commit } } } };
    // Both results are dereferenced without a check, so the document has to stay one that the
    // parser accepts.
    return *PlatformSkill::fromJSON(
        *JSONValue::fromJSON(QJsonDocument(document).toJson(QJsonDocument::Compact)).object());
}

// Runs the event loop a fixed number of turns instead of waiting on real time. One turn is not
// enough, because handling an event can post further events that need a later turn.
void viewSettle()
{
    for (int turn = 0; turn < 50; ++turn)
        QCoreApplication::processEvents();
}

class SkillCatalogBrowserTest : public ::testing::Test
{
public:
    SkillCatalogBrowserTest()
    {
        // The callbacks read the shelf when they are called, not when they are set, so a change to
        // the shelf made before open() is what the browser gets.
        held.recommended() = [this] { return shelf; };
        held.lookUp() = [this](QString repo, std::optional<QString>) {
            SkillLookup found;
            found.repo = repo;
            found.commit = u"abcdef1234"_s;
            found.skills = shelf;
            return found;
        };
        // Puts docx, the second skill of the shelf, into the library. That is why its row reads
        // Added, has no tick box in a lookup and leaves the add button disabled.
        PlatformModel::Context(platform).setSkills({ viewLibrarySkill(shelf.at(1)) });
    }

    // `onScreen` shows it as a real window, active, so that its shortcuts work.
    SkillCatalogBrowser &open(AddSkillSheetMode opened, QString search = {}, bool onScreen = false)
    {
        mode = opened;
        browser = std::make_unique<SkillCatalogBrowser>(SkillCatalogBrowser::Props { .platform = &platform,
            .loader = held.loader(),
            .mode = { [this] { return mode; }, [this](const AddSkillSheetMode &next) { mode = next; } },
            .shelfCount = { [this] { return count; }, [this](const std::optional<qsizetype> &next) { count = next; } },
            .done = [this](std::optional<QString> id) { finished.append(id.value_or(u"<none>"_s)); },
            .seed = { std::move(search), std::nullopt },
            .sleep = sleeps.sleep() });
        // Has to come before show(), since the attribute decides whether showing puts a window on
        // the screen.
        browser->setAttribute(Qt::WA_DontShowOnScreen, !onScreen);
        browser->resize(SkillCatalogBrowser::idealSheet);
        browser->show();
        if (onScreen) {
            browser->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(browser.get()));
        }
        // Lets the first load finish, so a test starts from a filled list unless it told the
        // loader to hold its answers.
        viewSettle();
        return *browser;
    }

    // Asks the results widget afresh on each call. Filtering changes the list, so call it again
    // after a settle rather than keeping an old copy.
    [[nodiscard]] QList<SkillCatalogResultRow *> rows() const { return browser->results()->rows(); }

    // Declared first, so the pin is in place before the browser is built and is released after the
    // browser is gone.
    const KitMotion::Pin still { false };
    // The order matters: index 0 can be added, index 1 is in the library and index 2 has a
    // problem. Tests address them by these numbers.
    QList<CatalogSkill> shelf { viewSkill(u"acme/a"_s, u"pdf"_s), viewSkill(u"acme/a"_s, u"docx"_s),
        viewSkill(u"acme/a"_s, u"broken"_s, u"too_large"_s) };
    HeldSkillCatalogLoader held;
    PlatformModel platform { PlatformModel::Services { .seeded = true } };
    VirtualSleep sleeps;
    AddSkillSheetMode mode = AddSkillSheetMode::recommended;
    std::optional<qsizetype> count;
    QStringList finished;
    // Declared last so that it is destroyed first, while the loader, platform, clock and bound
    // values it was given still exist.
    std::unique_ptr<SkillCatalogBrowser> browser;
};

// Checks both directions of the bindings: the count travels from the browser out to the fixture
// and back into the first segment, and a click travels from a segment into the mode.
TEST_F(SkillCatalogBrowserTest, TheToolbarShowsTheFourModesWithTheShelfCountAndWritesTheMode)
{
    SkillCatalogBrowser &shown = open(AddSkillSheetMode::recommended);
    KitSegmented *segments = shown.toolbar()->segments();
    ASSERT_EQ(segments->count(), 4);
    QStringList titles;
    for (qsizetype index = 0; index < segments->count(); ++index)
        titles.append(segments->props().segments[index].title);
    EXPECT_EQ(titles, (QStringList { u"Recommended"_s, u"All"_s, u"Write your own"_s, u"Upload"_s }));
    // Three, because the skill already added and the one with a problem are counted too.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(segments->props().segments[0].count, 3) << "the segment did not take the shelf's count";
    EXPECT_EQ(segments->onIndex(), 0);
    // Every title whole: the control is as wide as its widest segment needs, four times.
    for (qsizetype index = 0; index < segments->count(); ++index)
        EXPECT_GE(segments->button(index)->width(), segments->button(index)->sizeHint().width()) << index;

    // Index 2 is Write your own in the list of titles above.
    segments->button(2)->click();
    EXPECT_EQ(mode, AddSkillSheetMode::write);
}

TEST_F(SkillCatalogBrowserTest, TheSearchFieldIsNamedForItsTabAndShowsTheBranchForAnAddress)
{
    struct Case
    {
        AddSkillSheetMode mode;
        QString search;
        QString label;
        QString prompt;
        KitGlyph glyph;
    };
    // The last two cases differ just in the words: pdf is a plain search and keeps the search
    // glyph, while acme/a has the owner/name shape of a repository and gets the branch glyph.
    // Label and prompt follow the tab, not the words.
    const Case cases[] = {
        { AddSkillSheetMode::recommended, u""_s, u"Search skills"_s, SkillCatalog::shelfPlaceholder(),
            KitGlyph::search },
        { AddSkillSheetMode::all, u"pdf"_s, u"Search the skills directory, or a GitHub repository"_s,
            SkillCatalog::allPlaceholder(), KitGlyph::search },
        { AddSkillSheetMode::all, u"acme/a"_s, u"Search the skills directory, or a GitHub repository"_s,
            SkillCatalog::allPlaceholder(), KitGlyph::branch },
    };
    // Each case opens a browser of its own, seeded with the search text rather than typed, so
    // nothing carries over from the case before.
    for (const Case &one : cases) {
        SCOPED_TRACE(one.search.toStdString());
        SkillCatalogBrowser &shown = open(one.mode, one.search);
        EXPECT_EQ(shown.searchEditor()->accessibleName(), one.label);
        EXPECT_EQ(shown.searchEditor()->placeholderText(), one.prompt);
        EXPECT_EQ(shown.searchFrame()->leadingGlyph(), one.glyph);
        EXPECT_EQ(shown.searchEditor()->text(), one.search);
    }
}

TEST_F(SkillCatalogBrowserTest, TypingFiltersTheShelfAndAPressChoosesARow)
{
    SkillCatalogBrowser &shown = open(AddSkillSheetMode::recommended);
    ASSERT_EQ(rows().size(), 3);
    EXPECT_TRUE(rows()[0]->props().chosen) << "the first row is chosen by default";
    EXPECT_TRUE(rows()[0]->isChecked());
    EXPECT_EQ(rows()[1]->props().kind, u"Added"_s);

    QTest::keyClicks(shown.searchEditor(), u"doc"_s);
    viewSettle();
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0]->titleText(), u"docx"_s);
    // The count line puts the typed words in capitals, while the line for an empty result further
    // down keeps them as typed.
    EXPECT_EQ(shown.results()->countLine()->text(), u"1 OF 3 FOR \u201CDOC\u201D"_s);
    EXPECT_TRUE(held.made(u"search"_s).isEmpty()) << "the shelf tab asked the directory";

    shown.searchEditor()->clear();
    QTest::keyClicks(shown.searchEditor(), u"zz"_s);
    viewSettle();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(shownIn(shown, shown.results()->emptyLine()));
    EXPECT_EQ(shown.results()->emptyLine()->text(), u"Nothing on the shelf matches \u201Czz\u201D. Try All."_s);

    // Two key presses take back the two letters of zz. With the field empty the filter is off and
    // the three rows return.
    QTest::keyClick(shown.searchEditor(), Qt::Key_Backspace);
    QTest::keyClick(shown.searchEditor(), Qt::Key_Backspace);
    viewSettle();
    ASSERT_EQ(rows().size(), 3);
    // Kept to compare addresses after the click: a changed choice must update the existing row
    // widgets, not rebuild them.
    SkillCatalogResultRow *pdf = rows()[0];
    // This is the skill with a problem. It can still be chosen, which lets its details be read
    // even though it can't be added.
    rows()[2]->click();
    viewSettle();
    EXPECT_EQ(shown.model().state().picked, shelf[2].id());
    EXPECT_TRUE(rows()[2]->props().chosen);
    EXPECT_FALSE(rows()[0]->props().chosen);
    EXPECT_EQ(rows()[0], pdf) << "a row was made again for a change of choice";
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(rows()[2]);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->state().checked);
}

// Covers rows made in steps: a first batch that fills the view and one screen more, further
// batches on scrolling, and a fresh start when the answer changes.
TEST_F(SkillCatalogBrowserTest, ALongDirectoryAnswerMakesItsRowsAsTheyComeIntoView)
{
    const auto answer = [](const QString &repo) {
        QList<DirectorySkill> found;
        // The last number falls from 400 to 1, so the list is already in descending order by it
        // and skill-0 comes first.
        for (int n = 0; n < 400; ++n)
            found.append(DirectorySkill(repo, u"skill-"_s + QString::number(n), 400 - n));
        return found;
    };
    // Just the full word other gets the second answer. Partly typed words such as oth still give
    // acme/many, so the ids at the end show that the finished word was searched.
    held.search() = [answer](QString words) { return answer(words == u"other"_s ? u"acme/other"_s : u"acme/many"_s); };
    // Spells out the ids expected of directory rows, for example dir:acme/many/skill-0, to compare
    // with what the rows themselves report.
    const auto idsOf = [](const QList<DirectorySkill> &found) {
        QStringList ids;
        for (const DirectorySkill &skill : found)
            ids.append(u"dir:"_s + skill.repo + u'/' + skill.skill);
        return ids;
    };
    const auto made = [this] {
        QStringList ids;
        for (const SkillCatalogResultRow *row : rows())
            ids.append(SkillCatalogBrowserModel::Row { row->props().row }.id());
        return ids;
    };
    // The seeded search answers without the clock being moved, unlike the typed search at the end
    // of this test.
    SkillCatalogBrowser &shown = open(AddSkillSheetMode::all, u"pdf"_s);
    SkillCatalogResults &results = *shown.results();
    const QStringList many = idsOf(answer(u"acme/many"_s));

    // What shows and a screen below it, from the top of the answer: not four hundred rows.
    ASSERT_FALSE(rows().isEmpty());
    EXPECT_LT(rows().size(), 100) << "every row of the answer was made at once";
    EXPECT_EQ(made(), many.mid(0, rows().size()));
    const SkillCatalogResultRow *last = rows().constLast();
    // Measures the bottom edge of the last row in the coordinates of the scrolled content. With
    // the view at the top, twice the viewport height is the visible part plus one screen.
    EXPECT_GE(last->mapTo(results.widget(), QPoint(0, last->height())).y(), 2 * results.viewport()->height())
        << "the rows made do not reach a screen below what shows";

    // Scrolling down makes the rest, in the answer's order.
    for (int turn = 0; turn < 400 && rows().size() < many.size(); ++turn) {
        // New rows make the content longer, so the maximum has to be read again each turn. The
        // limit of 400 turns ends the loop if rows stop coming, and the comparison after it then
        // fails.
        results.verticalScrollBar()->setValue(results.verticalScrollBar()->maximum());
        viewSettle();
    }
    EXPECT_EQ(made(), many);

    // Another answer starts again from its own first rows.
    results.verticalScrollBar()->setValue(0);
    shown.searchEditor()->clear();
    QTest::keyClicks(shown.searchEditor(), u"other"_s);
    viewSettle();
    // A typed search waits on the virtual clock. The settle before lets the typing be handled, the
    // advance ends the wait, and the settle after brings in the answer and its rows.
    sleeps.advance(1s);
    viewSettle();
    const QStringList other = idsOf(answer(u"acme/other"_s));
    ASSERT_FALSE(rows().isEmpty());
    EXPECT_LT(rows().size(), 100);
    EXPECT_EQ(made(), other.mid(0, rows().size()));
}

// A repository name in the search field turns the list into a lookup, where skills are ticked
// instead of chosen one at a time. What can be added starts ticked.
TEST_F(SkillCatalogBrowserTest, ALookupTicksWhatCanBeAddedAndKeepsThePlaceOfWhatCannot)
{
    SkillCatalogBrowser &shown = open(AddSkillSheetMode::all, u"acme/a"_s);
    ASSERT_EQ(rows().size(), 3);
    struct Expect
    {
        QString name;
        bool tickable;
        bool ticked;
    };
    // docx is already in the library and broken has a problem, so neither offers a tick box.
    const Expect expected[] = { { u"pdf"_s, true, true }, { u"docx"_s, false, false }, { u"broken"_s, false, false } };
    for (qsizetype index = 0; index < 3; ++index) {
        SCOPED_TRACE(expected[index].name.toStdString());
        SkillCatalogResultRow *row = rows()[index];
        EXPECT_EQ(row->titleText(), expected[index].name);
        EXPECT_EQ(shownIn(shown, row->tickBox()), expected[index].tickable);
        EXPECT_EQ(row->props().ticked, expected[index].ticked);
    }
    EXPECT_EQ(rows()[0]->tickBox()->accessibleName(), u"Add pdf"_s);
    // With a tick box or its clear place, the names of all rows start at one edge.
    const auto nameLeft = [&shown](SkillCatalogResultRow *row) {
        // Takes the first label found in the row as its name. A row without labels gives -1, which
        // fails the greater-than check for the first row instead of letting three missing names
        // pass as equal.
        QLabel *name = row->findChildren<QLabel *>().value(0);
        return name ? name->mapTo(&shown, QPoint(0, 0)).x() : -1;
    };
    EXPECT_GT(nameLeft(rows()[0]), rows()[0]->mapTo(&shown, QPoint(0, 0)).x() + SkillCatalogResultRow::tickWidth);
    EXPECT_EQ(nameLeft(rows()[1]), nameLeft(rows()[0]));
    EXPECT_EQ(nameLeft(rows()[2]), nameLeft(rows()[0]));

    rows()[0]->tickBox()->click();
    viewSettle();
    // Checks the model, the row's props and the box itself, so that a box which changes on its own
    // without the model would show up.
    EXPECT_TRUE(shown.model().state().ticked.isEmpty());
    EXPECT_FALSE(rows()[0]->props().ticked);
    EXPECT_FALSE(rows()[0]->tickBox()->isChecked());
    rows()[0]->tickBox()->click();
    viewSettle();
    EXPECT_EQ(shown.model().tickedSkills(), QList<CatalogSkill> { shelf[0] });
}

TEST_F(SkillCatalogBrowserTest, AFailedListShowsItsSentenceAndTryAgainReadsAgainAtOnce)
{
    int failures = 1;
    held.recommended() = [&failures, this] {
        // With failures at 1 the first call throws and leaves 0, and the second call finds 0 and
        // returns the shelf.
        if (failures-- > 0)
            throw std::runtime_error("The shelf is closed.");
        return shelf;
    };
    SkillCatalogBrowser &shown = open(AddSkillSheetMode::recommended);
    ASSERT_TRUE(shownIn(shown, shown.results()->failureLine()));
    EXPECT_EQ(shown.results()->failureLine()->text(), u"The shelf is closed."_s);
    EXPECT_FALSE(shownIn(shown, shown.results()->emptyLine()));
    ASSERT_TRUE(shownIn(shown, shown.results()->retryButton()));
    EXPECT_EQ(shown.results()->retryButton()->props().title, u"Try again"_s);

    shown.results()->retryButton()->click();
    viewSettle();
    // One call for the failed read and one for the retry. The virtual clock was not moved in
    // between, so the retry did not wait for it.
    EXPECT_EQ(held.made(u"recommended"_s).size(), 2);
    EXPECT_FALSE(shownIn(shown, shown.results()->failureLine()));
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(SkillCatalogBrowserTest, ProgressShowsWhileTheShelfLoadsAndNoEmptyLineMeanwhile)
{
    // Set before open(), so the very first read of the shelf is the one held back. The search zz
    // matches nothing, which would bring up the empty line if an unfinished load were taken for an
    // empty shelf.
    held.setHold(true);
    SkillCatalogBrowser &shown = open(AddSkillSheetMode::recommended, u"zz"_s);
    EXPECT_TRUE(shownIn(shown, shown.results()->progress()));
    EXPECT_FALSE(shownIn(shown, shown.results()->emptyLine()));
    EXPECT_FALSE(shownIn(shown, shown.results()->countLine()));
    held.releaseAll();
    viewSettle();
    EXPECT_FALSE(shownIn(shown, shown.results()->progress()));
    EXPECT_TRUE(shownIn(shown, shown.results()->emptyLine()));
}

TEST_F(SkillCatalogBrowserTest, TheFootSaysWhatAddingWillDoAndOffersOnlyWhatCanBeAdded)
{
    struct Case
    {
        const char *name;
        AddSkillSheetMode mode;
        QString search;
        // The row picked; none keeps the first.
        std::optional<qsizetype> pick;
        QString title;
        bool enabled;
        // A function rather than a string, so the expected sentence is worked out from the
        // platform's skills at the time of the check.
        std::function<QString()> sentence;
    };
    const QList<Case> cases {
        { "a new skill", AddSkillSheetMode::recommended, u""_s, std::nullopt, u"Add pdf"_s, true,
            [this] { return SkillCatalog::foot(shelf[0], platform.skills()); } },
        { "one already added here", AddSkillSheetMode::recommended, u""_s, 1, u"Add docx"_s, false,
            [this] { return SkillCatalog::foot(shelf[1], platform.skills()); } },
        { "one that can't be added", AddSkillSheetMode::recommended, u""_s, 2, u"Add broken"_s, false,
            [this] { return SkillCatalog::foot(shelf[2], platform.skills()); } },
        { "nothing chosen", AddSkillSheetMode::recommended, u"nothing at all"_s, std::nullopt, u"Add"_s, false,
            [this] { return SkillCatalog::foot(std::nullopt, platform.skills()); } },
        { "a lookup with one tick", AddSkillSheetMode::all, u"acme/a"_s, std::nullopt, SkillCatalog::lookupAddTitle(1),
            true, [] { return SkillCatalog::lookupFoot(1, u"abcdef1234"_s); } },
    };
    for (const Case &one : cases) {
        SCOPED_TRACE(one.name);
        SkillCatalogBrowser &shown = open(one.mode, one.search);
        // Tests whether a row was given, not its value, so a pick of 0 would be clicked as well.
        if (one.pick) {
            rows()[*one.pick]->click();
            viewSettle();
        }
        SkillCatalogFoot *foot = shown.foot();
        EXPECT_EQ(foot->addButton()->props().title, one.title);
        EXPECT_EQ(foot->addButton()->isEnabled(), one.enabled);
        EXPECT_EQ(foot->sentence(), one.sentence());
        EXPECT_FALSE(foot->failed());
    }

    // Untick the only skill of the lookup: nothing to add.
    SkillCatalogBrowser &lookup = open(AddSkillSheetMode::all, u"acme/a"_s);
    // Only pdf could be ticked, so this takes the count from one to zero and the foot changes its
    // title, sentence and button together.
    rows()[0]->tickBox()->click();
    viewSettle();
    EXPECT_EQ(lookup.foot()->sentence(), u"Tick the skills to add."_s);
    EXPECT_EQ(lookup.foot()->addButton()->props().title, SkillCatalog::lookupAddTitle(0));
    EXPECT_FALSE(lookup.foot()->addButton()->isEnabled());
}

TEST_F(SkillCatalogBrowserTest, AddingDisablesTheButtonCancelStillClosesAndAFailureShowsInTheFoot)
{
    held.add()
        = [](CatalogSkill, std::optional<qint64>) -> QString { throw std::runtime_error("The library is full."); };
    // Shown as a real, active window because the Escape key is tested below.
    SkillCatalogBrowser &shown = open(AddSkillSheetMode::recommended, QString(), true);
    // Set after open(), so the shelf has already loaded and the add is the call that waits.
    held.setHold(true);
    SkillCatalogFoot *foot = shown.foot();
    foot->addButton()->click();
    viewSettle();
    EXPECT_EQ(foot->addButton()->props().title, u"Adding\u2026"_s);
    EXPECT_FALSE(foot->addButton()->isEnabled());
    EXPECT_TRUE(foot->cancelButton()->isEnabled());
    shown.searchEditor()->setFocus();
    QTest::keyClick(shown.searchEditor(), Qt::Key_Escape);
    // The done callback just records the id, so the browser stays alive and the failure can still
    // reach it afterwards.
    EXPECT_EQ(finished, QStringList { u"<none>"_s }) << "Escape did not close while adding";

    held.releaseAll();
    viewSettle();
    EXPECT_TRUE(foot->failed());
    EXPECT_EQ(foot->sentence(), u"The library is full."_s);
    EXPECT_EQ(foot->sentenceLabel()->text(), u"The library is full."_s);
    EXPECT_TRUE(foot->addButton()->isEnabled()) << "after a failure the person can add again";
    // The press made one call, and neither Escape nor the failure made another.
    EXPECT_EQ(held.made(u"add"_s).size(), 1);
    foot->cancelButton()->click();
    EXPECT_EQ(finished, (QStringList { u"<none>"_s, u"<none>"_s }));
}

} // namespace
} // namespace quenby::test
