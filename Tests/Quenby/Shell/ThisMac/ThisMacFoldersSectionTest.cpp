/*
 * Checks the folders section: the rows made from a model's grants, the entries of their menus and
 * what choosing one does, and which rows are kept when grants change. FoldersPage holds the
 * models, the shell and a recording FileReveal, and its props() ties them to a section. Grants go
 * in through setGrants or setGrant; effects are read from the rows, the reveal's log, the shell or
 * the page's confirming grant. The counters rowsMade and rowsChanged, together with row pointers,
 * show whether a row was reused. Rows out of view are not made yet, so the long-list test scrolls
 * and processes events before it asks for one.
 */
#include "Shell/ThisMac/ThisMacFoldersSection.h"

#include "AgentWorkspace.h"
#include "Agentd/FolderGrantFlow.h"
#include "Desktop/FileReveal.h"
#include "Presentation/RowAction.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitKebab.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/ThisMac/FolderHead.h"
#include "Shell/ThisMac/ThisMacFolderRow.h"
#include "Support/FixedHostFacts.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Paths at or below this folder are shown from the tilde: /home/ann/Projects/site reads
// ~/Projects/site and /home/ann itself reads ~, while /srv/data stays whole.
const QString foldersHome = u"/home/ann"_s;

// The name is the path's last part, so /home/ann/Photos gives Photos. Passing nullopt as the state
// leaves that field as FolderGrant makes it, and a grant without bytes has an empty size cell.
FolderGrant foldersGrant(const QString &id, const QString &path, std::optional<QString> state = u"ok"_s,
    QList<QString> agents = {}, bool readOnly = false, std::optional<qint64> bytes = std::nullopt)
{
    FolderGrant grant;
    grant.id = id;
    grant.name = path.section(u'/', -1);
    grant.path = path;
    grant.readOnlyOnly = readOnly;
    if (state)
        grant.state = FolderGrant::State(*state);
    grant.agents = std::move(agents);
    grant.bytes = bytes;
    return grant;
}

// Reads the actions handed to the menu button, not the QMenu made from them; the menu test
// compares the two.
QStringList foldersEntryTitles(const ThisMacFolderRow &row)
{
    QStringList titles;
    for (const RowAction &action : row.menuButton()->props().actions)
        titles.append(action.title());
    return titles;
}

QStringList foldersRowIDs(const ThisMacFoldersSection &section)
{
    QStringList ids;
    for (const ThisMacFolderRow *row : section.rows())
        ids.append(row->props().grant.id);
    return ids;
}

// Records what would have been shown in the file manager.
class FoldersRevealLog final : public FileReveal
{
public:
    // Answers true without opening anything, so the caller goes on as after a success and the path
    // is left for the test to read.
    bool reveal(const QString &path) override
    {
        shown.append(path);
        return true;
    }
    QStringList shown;
};

// A page's side of the section: the model (live only so that it can carry a reveal, with no
// daemon and no login item, so nothing polls), the platform, the shell and the grant the page
// was asked to confirm.
struct FoldersPage
{
    FoldersPage()
        : model(ThisMacModel::Services { .host = std::make_shared<FixedHostFacts>(), .reveal = reveal })
        , shell(workspace, AppShell::Services { .platform = &platform, .thisMac = &model })
    { }

    // Confirming stores the grant in place of opening a dialog. The lambda and the pointers all
    // refer to this page, so a section made from these props must be gone before the page is.
    ThisMacFoldersSection::Props props()
    {
        return { .model = &model,
            .platform = &platform,
            .shell = &shell,
            .confirm = [this](FolderGrant grant) { confirming = std::move(grant); },
            .home = foldersHome };
    }

    // The order of these members counts. They are initialised from top to bottom, so reveal exists
    // before the model's services copy it, and the model, platform and workspace exist before the
    // shell takes them. Destruction runs the other way, and the shell goes before what it points
    // to.
    std::shared_ptr<FoldersRevealLog> reveal = std::make_shared<FoldersRevealLog>();
    ThisMacModel model;
    PlatformModel platform { PlatformModel::Services {} };
    AgentWorkspace workspace;
    AppShell shell;
    // Empty until a section asks for a confirmation. Tests reset it between choices, since an
    // earlier grant left here would look like a new request.
    std::optional<FolderGrant> confirming;
};

} // namespace

TEST(ThisMacFoldersSectionTest, EachGrantMakesARowOfItsLineWithTheNoteOnlyForAKnownTrouble)
{
    struct Case
    {
        const char *name;
        FolderGrant grant;
        QString path;
        std::optional<QString> note;
        bool badge;
        QString agents;
        QString size;
    };
    // Missing and replaced are the states that bring a note; a word the code does not know and an
    // absent state look just like ok. Sizes count in thousands, so 2'500'000'000 bytes read "2.5
    // GB", and the agents cell changes its wording between none and one.
    const QList<Case> cases {
        { "ok, in the home folder", foldersGrant(u"fld-000000000001"_s, u"/home/ann/Projects/site"_s),
            u"~/Projects/site"_s, std::nullopt, false, u"No agents"_s, QString() },
        { "missing", foldersGrant(u"fld-000000000002"_s, u"/srv/data"_s, u"missing"_s), u"/srv/data"_s,
            u"Moved or deleted"_s, false, u"No agents"_s, QString() },
        { "replaced and read-only",
            foldersGrant(u"fld-000000000003"_s, u"/home/ann/Photos"_s, u"replaced"_s, { u"agt-1"_s }, true,
                2'500'000'000),
            u"~/Photos"_s, u"Replaced: confirm it"_s, true, u"1 agent"_s, u"2.5 GB"_s },
        { "a state this copy does not know", foldersGrant(u"fld-000000000004"_s, u"/opt/x"_s, u"archived"_s),
            u"/opt/x"_s, std::nullopt, false, u"No agents"_s, QString() },
        { "no state", foldersGrant(u"fld-000000000005"_s, u"/home/ann"_s, std::nullopt), u"~"_s, std::nullopt, false,
            u"No agents"_s, QString() },
    };
    FoldersPage page;
    QList<FolderGrant> grants;
    for (const Case &c : cases)
        grants.append(c.grant);
    page.model.setGrants(grants);
    ThisMacFoldersSection section(page.props());
    layOut(section, 900);

    ASSERT_EQ(section.rows().size(), cases.size());
    EXPECT_EQ(section.emptyView(), nullptr);
    // The head is the table's first piece of content, so row n stands at n + 1 there.
    EXPECT_EQ(section.table()->content().first(), section.head());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ThisMacFolderRow *row = section.row(c.grant.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->pathView()->props().text, c.path);
        EXPECT_EQ(row->pathView()->props().truncation, Qt::ElideMiddle);
        EXPECT_EQ(row->agentsView()->props().text, c.agents);
        EXPECT_EQ(row->sizeView()->props().text, c.size);
        EXPECT_EQ(row->badgeView() != nullptr, c.badge);
        if (c.badge) {
            EXPECT_EQ(row->badgeView()->props().text, u"Read-only"_s);
        }
        // Comparing the two truth values also catches a note that should not be there. It is an
        // ASSERT because the block below dereferences the note.
        ASSERT_EQ(row->noteView() != nullptr, c.note.has_value());
        if (c.note) {
            EXPECT_EQ(row->noteView()->text(), *c.note);
            EXPECT_EQ(row->noteView()->tone(), LibraryState::Tone::warn);
        }
        EXPECT_EQ(row->menuButton()->kebab()->accessibleName(), u"Actions for "_s + c.path);
        EXPECT_GE(row->height(), ThisMacFolderRow::minimumHeight);
    }
    // Rows keep the order in which the grants were given; sorted by path, /opt/x would come before
    // /srv/data.
    EXPECT_EQ(foldersRowIDs(section),
        (QStringList { u"fld-000000000001"_s, u"fld-000000000002"_s, u"fld-000000000003"_s, u"fld-000000000004"_s,
            u"fld-000000000005"_s }));
}

TEST(ThisMacFoldersSectionTest, TheMenuOffersWhatEachFolderAllowsAndItsTooltipSaysWhyOrWhatRemovingDoes)
{
    FolderGrant pathless = foldersGrant(u"fld-00000000000c"_s, u"/x"_s);
    // foldersGrant fills in a path whatever it is given, so it is cleared afterwards, and the name
    // taken from that path is replaced.
    pathless.path.reset();
    pathless.name = u"Somewhere"_s;
    struct Case
    {
        const char *name;
        FolderGrant grant;
        QStringList entries;
        bool removable;
    };
    // Three separate rules show in these lists: "Remove" needs a folder without agents, "Confirm
    // this folder…" a replaced one, and "Open in Files" a path. "Show agents" is there in each
    // case.
    const QList<Case> cases {
        { "unused", foldersGrant(u"fld-00000000000a"_s, u"/home/ann/a"_s),
            { u"Open in Files"_s, u"Show agents"_s, u"Remove"_s }, true },
        { "in use", foldersGrant(u"fld-00000000000b"_s, u"/home/ann/b"_s, u"ok"_s, { u"agt-1"_s, u"agt-2"_s }),
            { u"Open in Files"_s, u"Show agents"_s }, false },
        { "replaced and unused", foldersGrant(u"fld-00000000000d"_s, u"/home/ann/d"_s, u"replaced"_s),
            { u"Open in Files"_s, u"Confirm this folder…"_s, u"Show agents"_s, u"Remove"_s }, true },
        { "replaced and in use", foldersGrant(u"fld-00000000000e"_s, u"/home/ann/e"_s, u"replaced"_s, { u"agt-1"_s }),
            { u"Open in Files"_s, u"Confirm this folder…"_s, u"Show agents"_s }, false },
        { "without a path", pathless, { u"Show agents"_s, u"Remove"_s }, true },
    };
    FoldersPage page;
    QList<FolderGrant> grants;
    for (const Case &c : cases)
        grants.append(c.grant);
    page.model.setGrants(grants);
    ThisMacFoldersSection section(page.props());

    const QString inUse
        = u"Another agent is already working in that folder. Choose a different folder, or end that agent first."_s;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ThisMacFolderRow *row = section.row(c.grant.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(foldersEntryTitles(*row), c.entries);
        // The menu itself holds the same entries, in that order.
        QStringList items;
        for (const QAction *item : row->menuButton()->menu()->actions()) {
            // A QMenu's separators are actions too; they are no entries, so they are left out of
            // the comparison.
            if (!item->isSeparator())
                items.append(item->text());
        }
        EXPECT_EQ(items, c.entries);
        EXPECT_EQ(row->menuButton()->props().tooltip,
            c.removable ? u"Agents may no longer use this folder. Its files stay as they are."_s : inUse);
        // Asks for a part of the text, which leaves the kebab free to wrap the tooltip's words in
        // something more.
        EXPECT_TRUE(row->menuButton()->kebab()->toolTip().contains(
            (c.removable ? u"Agents may no longer use this folder."_s : u"Another agent is already working"_s)));
    }
}

TEST(ThisMacFoldersSectionTest, EntriesConfirmRevealAndGoToTheAgentsPageForTheirOwnGrant)
{
    FoldersPage page;
    const FolderGrant replaced = foldersGrant(u"fld-000000000010"_s, u"/home/ann/Photos"_s, u"replaced"_s);
    const FolderGrant plain = foldersGrant(u"fld-000000000011"_s, u"/home/ann/Code"_s);
    page.model.setGrants({ plain, replaced });
    // The shell starts on another page with chosen off, so when both have changed further down,
    // "Show agents" must have done it.
    page.shell.setSection(AppSection::of(AppSection::Page::thisMac));
    page.shell.setChosen(false);
    ThisMacFoldersSection section(page.props());

    // Chosen from the row's own menu, as a person does.
    const auto chooseIn = [&](const QString &id, const QString &title) {
        // Finds the row and its menu anew at each call, because setGrants may have changed them
        // since the last choice. An absent entry gives false, so the ASSERT around the call fails
        // instead of the test going on with nothing chosen.
        for (QAction *item : section.row(id)->menuButton()->menu()->actions()) {
            if (item->text() == title) {
                item->trigger();
                // The entry is carried out once the menu has let go of the item.
                QApplication::processEvents();
                // Leaving at once matters: carrying out the entry may remake the menu, and the
                // remaining pointers of this copied list could then lead to deleted actions.
                return true;
            }
        }
        return false;
    };

    ASSERT_TRUE(chooseIn(replaced.id, u"Confirm this folder…"_s));
    ASSERT_TRUE(page.confirming.has_value());
    // The whole grant is compared, not just its id, so a stale or partly filled copy would fail.
    EXPECT_EQ(*page.confirming, replaced);

    ASSERT_TRUE(chooseIn(plain.id, u"Open in Files"_s));
    EXPECT_EQ(page.reveal->shown, QStringList { u"/home/ann/Code"_s });

    ASSERT_TRUE(chooseIn(plain.id, u"Show agents"_s));
    EXPECT_TRUE(page.shell.chosen());
    EXPECT_EQ(page.shell.section(), AppSection::of(AppSection::Page::platformAgents));

    // A grant that changed since the row was made is confirmed as it is now.
    FolderGrant moved = replaced;
    moved.bytes = 4096;
    page.model.setGrants({ plain, moved });
    page.confirming.reset();
    ASSERT_TRUE(chooseIn(replaced.id, u"Confirm this folder…"_s));
    EXPECT_EQ(page.confirming, moved);

    // Fixed row actions and unknown titles are passed over.
    page.confirming.reset();
    // Handed straight to choose, since no row's menu offers either of them.
    section.choose(replaced, RowAction(RowAction::remove));
    section.choose(replaced, RowAction::customTitled(u"Rename…"_s));
    EXPECT_FALSE(page.confirming.has_value());
    // Still the single path from "Open in Files" above, so neither call revealed anything.
    EXPECT_EQ(page.reveal->shown.size(), 1);
}

TEST(ThisMacFoldersSectionTest, WithoutAShellARevealOrAPathTheEntriesDoNothing)
{
    ThisMacModel seeded;
    const FolderGrant grant = foldersGrant(u"fld-000000000020"_s, u"/home/ann/Code"_s);
    seeded.setGrants({ grant });
    bool confirmed = false;
    // The shell and the platform are left at their defaults, so "Show agents" has nowhere to go
    // and has to return quietly.
    ThisMacFoldersSection section({ .model = &seeded, .confirm = [&](FolderGrant) { confirmed = true; } });
    // Neither throws nor reaches anything: the seeded model reveals nothing, no shell is there.
    section.choose(grant, RowAction::customTitled(u"Open in Files"_s));
    section.choose(grant, RowAction::customTitled(u"Show agents"_s));
    EXPECT_FALSE(confirmed);

    FoldersPage page;
    FolderGrant pathless = grant;
    pathless.path.reset();
    section.choose(pathless, RowAction::customTitled(u"Open in Files"_s));
    EXPECT_TRUE(page.reveal->shown.isEmpty());
}

TEST(ThisMacFoldersSectionTest, NoGrantsShowTheHeadAndTheEmptyLineAndAddFolderStaysOn)
{
    FoldersPage page;
    ThisMacFoldersSection section(page.props());
    layOut(section, 700);
    ASSERT_NE(section.emptyView(), nullptr);
    // The empty line is a piece of the table's content like a row, not something laid over it, so
    // exactly two widgets are expected.
    EXPECT_EQ(section.table()->content(), (QList<QWidget *> { section.head(), section.emptyView() }));
    EXPECT_TRUE(shownIn(section, section.emptyView()));
    const auto *add = byIdentifier<KitButton>(section, u"this-mac-add-folder"_s);
    ASSERT_EQ(add, section.addButton());
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(add->props().title, u"Add folder"_s);
    EXPECT_EQ(add->props().glyph, KitGlyph::plus);
    EXPECT_EQ(add->props().style, KitButton::Style::outline);
    EXPECT_EQ(add->props().size, KitButton::Size::sm);

    // A first grant takes the empty line's place; removing it brings the line back.
    page.model.setGrants({ foldersGrant(u"fld-000000000030"_s, u"/home/ann/a"_s) });
    EXPECT_EQ(section.emptyView(), nullptr);
    // The count is two as before, but the second widget is now the grant's row.
    EXPECT_EQ(section.table()->content().size(), 2);
    page.model.setGrants({});
    QApplication::processEvents();
    // The pointer was null while a grant was listed, so it is asked for again and not kept from
    // above.
    ASSERT_NE(section.emptyView(), nullptr);
    EXPECT_EQ(section.table()->content(), (QList<QWidget *> { section.head(), section.emptyView() }));
}

TEST(ThisMacFoldersSectionTest, TheCheckingWordsShowOnlyWhileTheSystemMayBeAsking)
{
    FoldersPage page;
    ThisMacFoldersSection section(page.props());
    layOut(section, 700);
    EXPECT_FALSE(shownIn(section, section.askingView()));
    // The model's flag alone turns the words on and off, and each check follows its call without a
    // turn of the event loop.
    page.model.setAskingMacOS(true);
    EXPECT_TRUE(shownIn(section, section.askingView()));
    EXPECT_EQ(section.askingView()->text(), FolderGrantFlow::askingWords.toString());
    page.model.setAskingMacOS(false);
    EXPECT_FALSE(shownIn(section, section.askingView()));
}

// Four changes run through one section: one that concerns no grant, one grant's state, a removal
// with an insertion, and a repeated grant. The counters only grow, so each expected number
// includes the steps before it.
TEST(ThisMacFoldersSectionTest, AChangeTouchesOnlyItsRowAndKeepsTheOthersWhereTheyAre)
{
    FoldersPage page;
    QList<FolderGrant> grants;
    for (int n = 0; n < 6; ++n)
        grants.append(foldersGrant(u"fld-0000000001%1"_s.arg(n, 2, 10, QChar(u'0')), u"/home/ann/f%1"_s.arg(n)));
    page.model.setGrants(grants);
    ThisMacFoldersSection section(page.props());
    EXPECT_EQ(section.rowsMade(), 6);
    const QList<ThisMacFolderRow *> before = section.rows();

    // Another property of the model changes: nothing is touched.
    page.model.setMacName(u"Other"_s);
    EXPECT_EQ(section.rowsMade(), 6);
    EXPECT_EQ(section.rowsChanged(), 0);

    // One grant goes missing: only its row takes it.
    grants[2].state = FolderGrant::State(u"missing"_s);
    // The whole list is handed over again with a single grant different, so the section has to
    // find the difference itself.
    page.model.setGrants(grants);
    EXPECT_EQ(section.rowsMade(), 6);
    EXPECT_EQ(section.rowsChanged(), 1);
    // These are pointers: the same six widgets in the same places, so even the row whose state
    // changed was updated and not replaced.
    EXPECT_EQ(section.rows(), before);
    ASSERT_NE(section.rows()[2]->noteView(), nullptr);

    // One is removed and one added at the front: the others are the same rows, in the new order.
    grants.removeAt(4);
    grants.prepend(foldersGrant(u"fld-000000000199"_s, u"/home/ann/new"_s));
    page.model.setGrants(grants);
    QApplication::processEvents();
    // The count does not fall when a row goes: 6 at the start and 1 for the new folder make 7,
    // although 6 rows are left. rowsChanged stays at 1, as a row that merely moves does not count
    // as changed.
    EXPECT_EQ(section.rowsMade(), 7);
    EXPECT_EQ(section.rowsChanged(), 1);
    const QList<ThisMacFolderRow *> after = section.rows();
    ASSERT_EQ(after.size(), 6);
    // The first row is the new one, and before[4] is left out because its grant was removed.
    EXPECT_EQ(after.mid(1), (QList<ThisMacFolderRow *> { before[0], before[1], before[2], before[3], before[5] }));
    // Skips the head, then expects the table to hold the same widgets in the same order as rows().
    EXPECT_EQ(section.table()->content().mid(1), (QList<QWidget *>(after.cbegin(), after.cend())));

    // A grant listed twice shows twice, each its own row.
    grants.append(grants.first());
    page.model.setGrants(grants);
    EXPECT_EQ(section.rows().size(), 7);
    EXPECT_EQ(section.rows().first()->props().grant, section.rows().last()->props().grant);
    EXPECT_NE(section.rows().first(), section.rows().last());
}

// Grants out of view have no row yet: one whose grant changed while it was away is made of the
// grant as it is now, whether the change kept the folders and their order or not.
TEST(ThisMacFoldersSectionTest, ARowMadeLaterShowsItsGrantAsItIsNow)
{
    FoldersPage page;
    QList<FolderGrant> grants;
    // 120 rows are far more than a viewport 300 high can show. The number is written in base 16 to
    // keep it at two digits: 119 becomes 77, and the last id is fld-000000000277.
    for (int n = 0; n < 120; ++n) {
        grants.append(foldersGrant(u"fld-0000000002%1"_s.arg(n, 2, 16, QChar(u'0')), u"/home/ann/g%1"_s.arg(n),
            u"ok"_s, {}, false, qint64(n) * 1024));
    }
    page.model.setGrants(grants);
    auto *section = new ThisMacFoldersSection(page.props());
    QScrollArea area;
    area.setWidgetResizable(true);
    // The scroll area takes ownership of the section. It is declared after page and so is
    // destroyed first, while the model is still there.
    area.setWidget(section);
    area.setAttribute(Qt::WA_DontShowOnScreen);
    area.resize(900, 300);
    area.show();
    QApplication::processEvents();
    const QString last = grants.last().id;
    // Secures the premise: if the last grant already had a row, the rest would say nothing about
    // rows made later.
    ASSERT_EQ(section->row(last), nullptr);

    // The last one's size changes while it is out of view, the order staying.
    grants.last().bytes = qint64(7) << 30;
    grants.last().state = FolderGrant::State(u"missing"_s);
    page.model.setGrants(grants);
    // The counter is about rows, and this grant has none yet, so its change leaves the number at
    // 0.
    EXPECT_EQ(section->rowsChanged(), 0);
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    // Moving the scroll bar is not enough by itself; the row is looked up after the events have
    // been processed.
    QApplication::processEvents();
    ThisMacFolderRow *row = section->row(last);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->props().grant, grants.last());
    EXPECT_NE(row->noteView(), nullptr);

    // A shown one changes, then the order changes: the first one, now out of view, comes back
    // as it was changed.
    grants.first().bytes = qint64(3) << 20;
    page.model.setGrants(grants);
    // Moves the grant that just changed from the first place to the last, and the second one to
    // the front. Passing the size and the order in separate calls tests that the reordering does
    // not bring back the older size.
    std::rotate(grants.begin(), grants.begin() + 1, grants.end());
    page.model.setGrants(grants);
    area.verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    ASSERT_NE(section->row(grants.first().id), nullptr);
    EXPECT_EQ(section->row(grants.first().id)->props().grant, grants.first());
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    QApplication::processEvents();
    ASSERT_NE(section->row(grants.last().id), nullptr);
    // The grant that started at the top is now last and must show the new size, 3 times 1'048'576
    // bytes, not the 0 it began with.
    EXPECT_EQ(section->row(grants.last().id)->props().grant.bytes, qint64(3) << 20);
}

// One grant's change, whether the daemon answered for that folder alone or a refresh read the
// whole list, reaches only its own row: the others keep their rows and what they show.
TEST(ThisMacFoldersSectionTest, OneGrantChangingTouchesOnlyItsRowAloneOrInARefresh)
{
    struct Case
    {
        const char *name;
        // An index into the grants. Place 4 holds a copy of the grant at place 1, so the id alone
        // cannot say which of the two rows is meant.
        qsizetype place;
        bool alone;
    };
    const QList<Case> cases {
        { "alone", 1, true },
        { "in a refresh", 1, false },
        { "the second of a repeated id, alone", 4, true },
        { "the second of a repeated id, in a refresh", 4, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FoldersPage page;
        QList<FolderGrant> grants;
        for (int n = 0; n < 4; ++n) {
            grants.append(foldersGrant(u"fld-0000000003%1"_s.arg(n, 2, 10, QChar(u'0')), u"/home/ann/h%1"_s.arg(n),
                u"ok"_s, {}, false, qint64(n + 1) * 1'000'000));
        }
        grants.append(grants.at(1));
        page.model.setGrants(grants);
        ThisMacFoldersSection section(page.props());
        layOut(section, 900);
        const QList<ThisMacFolderRow *> before = section.rows();
        ASSERT_EQ(before.size(), 5);
        QStringList sizes;
        for (const ThisMacFolderRow *row : before)
            sizes.append(row->sizeView()->props().text);
        // Taken before the change and expected to be the same after it, since neither the folders
        // nor their order change.
        const quint64 shape = page.model.grantsShape();

        FolderGrant grown = grants.at(c.place);
        grown.bytes = 2'500'000'000;
        if (c.alone) {
            // Addressed by place and not by id, which is how the second grant of a repeated id can
            // be reached on its own.
            page.model.setGrant(c.place, grown);
        } else {
            // The refresh goes through a copy of the full list in which one entry differs, so both
            // ways end with the same grants and must give the same counters.
            QList<FolderGrant> read = grants;
            read[c.place] = grown;
            page.model.setGrants(read);
        }
        QApplication::processEvents();

        EXPECT_EQ(page.model.grantsShape(), shape);
        EXPECT_EQ(page.model.grants().size(), grants.size());
        EXPECT_EQ(section.rowsMade(), 5);
        EXPECT_EQ(section.rowsChanged(), 1);
        ASSERT_EQ(section.rows(), before);
        // One expected text changes and the others stay as they were read. When place 4 grows, the
        // row at place 1 has the same id and must go on showing its 2'000'000 bytes.
        sizes[c.place] = u"2.5 GB"_s;
        for (qsizetype n = 0; n < before.size(); ++n) {
            EXPECT_EQ(before[n]->props().grant, page.model.grants().at(n)) << n;
            EXPECT_EQ(before[n]->sizeView()->props().text, sizes.at(n)) << n;
        }
    }
}

// Single changes between refreshes leave nothing behind: the next whole list shows as that list
// shown on a fresh section would, rows and index alike.
TEST(ThisMacFoldersSectionTest, AWholeRefreshAfterSingleChangesShowsWhatAFreshListDoes)
{
    QList<FolderGrant> grants;
    for (int n = 0; n < 6; ++n) {
        grants.append(foldersGrant(u"fld-0000000004%1"_s.arg(n, 2, 10, QChar(u'0')), u"/home/ann/k%1"_s.arg(n), u"ok"_s,
            {}, false, qint64(n) * 4096));
    }
    // Places 2 and 6 now share an id, so an index by id has a repeated entry to deal with.
    grants.append(grants.at(2));
    FoldersPage changed;
    changed.model.setGrants(grants);
    ThisMacFoldersSection section(changed.props());
    layOut(section, 900);

    // A size, a state, the repeated id's second grant, and a place taken by another folder.
    FolderGrant grown = grants.at(0);
    grown.bytes = qint64(9) << 30;
    changed.model.setGrant(0, grown);
    FolderGrant gone = grants.at(3);
    gone.state = FolderGrant::State(u"missing"_s);
    changed.model.setGrant(3, gone);
    FolderGrant again = grants.at(6);
    again.agents = QList<QString> { u"agt-1"_s };
    changed.model.setGrant(6, again);
    // Unlike the three changes before it, this one puts a different id at a place, so the lookup
    // by id has to change along with the row.
    changed.model.setGrant(5, foldersGrant(u"fld-000000000499"_s, u"/home/ann/other"_s));
    QApplication::processEvents();
    ASSERT_EQ(section.rows().size(), grants.size());
    for (qsizetype n = 0; n < grants.size(); ++n)
        EXPECT_EQ(section.rows().at(n)->props().grant, changed.model.grants().at(n)) << n;

    // The whole list read again, in another order with one folder fewer and sizes of its own.
    QList<FolderGrant> read { grants.at(4), grants.at(2), grants.at(0), grants.at(1), grants.at(2), grants.at(3) };
    // The list is taken from the original grants, not from the changed ones, so nothing of the
    // single changes may survive. It has six entries: the folder from place 2 is there twice and
    // the one from place 5 is gone.
    read[0].bytes = 77;
    changed.model.setGrants(read);
    QApplication::processEvents();

    FoldersPage fresh;
    fresh.model.setGrants(read);
    ThisMacFoldersSection freshSection(fresh.props());
    layOut(freshSection, 900);

    EXPECT_EQ(changed.model.grants(), fresh.model.grants());
    // Goes through the original ids, including the folder the new list leaves out, so both models
    // must agree on what is absent as well as on the places.
    for (const FolderGrant &grant : std::as_const(grants))
        EXPECT_EQ(changed.model.grantPlace(grant.id), fresh.model.grantPlace(grant.id)) << grant.id.toStdString();
    // This id came in through setGrant alone; finding it now would mean the index kept an entry
    // from before the refresh.
    EXPECT_EQ(changed.model.grantPlace(u"fld-000000000499"_s), std::nullopt);
    EXPECT_EQ(foldersRowIDs(section), foldersRowIDs(freshSection));
    ASSERT_EQ(section.rows().size(), freshSection.rows().size());
    for (qsizetype n = 0; n < read.size(); ++n) {
        EXPECT_EQ(section.rows().at(n)->props().grant, read.at(n)) << n;
        EXPECT_EQ(section.rows().at(n)->sizeView()->props().text, freshSection.rows().at(n)->sizeView()->props().text)
            << n;
        EXPECT_EQ(section.rows().at(n)->noteView() != nullptr, freshSection.rows().at(n)->noteView() != nullptr) << n;
    }
    EXPECT_EQ(section.table()->content().size(), freshSection.table()->content().size());
}

TEST(ThisMacFoldersSectionTest, AddFolderAndRemoveAskNothingOfTheirOwnAndKeepNoBusyState)
{
    // What the operations do is the model's (its own tests); the view only starts them: no
    // dialog of its own, and "Add folder" stays on while they run.
    FoldersPage page;
    const FolderGrant grant = foldersGrant(u"fld-000000000040"_s, u"/home/ann/a"_s);
    page.model.setGrants({ grant });
    ThisMacFoldersSection section(page.props());
    layOut(section, 700);
    // A dialog opened by the section would be one more top-level widget, so the count before the
    // two choices is held against the count after them.
    const QWidgetList before = QApplication::topLevelWidgets();
    section.addButton()->click();
    section.choose(grant, RowAction::customTitled(u"Remove"_s));
    QApplication::processEvents();
    EXPECT_TRUE(section.addButton()->isEnabled());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before.size());
    EXPECT_FALSE(page.confirming.has_value());
}

TEST(ThisMacFoldersSectionTest, PathsWithMarkupShowAsWritten)
{
    FoldersPage page;
    const FolderGrant grant = foldersGrant(u"fld-000000000050"_s, u"/home/ann/<b>bold</b> & co"_s);
    page.model.setGrants({ grant });
    ThisMacFoldersSection section(page.props());
    layOut(section, 900);
    const ThisMacFolderRow *row = section.row(grant.id);
    ASSERT_NE(row, nullptr);
    // The home folder is shortened and the rest stands letter for letter; read as rich text, the
    // tags would be gone from the shown path.
    EXPECT_EQ(row->pathView()->shownText(), u"~/<b>bold</b> & co"_s);
    EXPECT_EQ(row->menuButton()->kebab()->accessibleName(), u"Actions for ~/<b>bold</b> & co"_s);
}

// At every width a row is one line: the path gives way, cut in its middle, and the badge and
// the note stay beside it at their sizes.
TEST(ThisMacFoldersSectionTest, TheBadgeAndTheNoteStayBesideThePathAtEveryWidth)
{
    FoldersPage page;
    const FolderGrant grant = foldersGrant(u"fld-000000000061"_s,
        u"/home/ann/Photos/2026/Holidays in the mountains/raw exports"_s, u"replaced"_s, {}, true, 12'400'000);
    page.model.setGrants({ grant });
    ThisMacFoldersSection section(page.props());
    // The same section is laid out again at each width, so the row has to adapt and is not made to
    // measure.
    for (const int width : { 420, 560, 900 }) {
        SCOPED_TRACE(width);
        layOut(section, width);
        const ThisMacFolderRow *row = section.row(grant.id);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->badgeView(), nullptr);
        ASSERT_NE(row->noteView(), nullptr);
        // Equality, where other tests accept more than the minimum: a note or path that wrapped to
        // a second line would make the row taller.
        EXPECT_EQ(row->height(), ThisMacFolderRow::minimumHeight);
        const QRect path = frameIn(section, *row->pathView());
        const QRect badge = frameIn(section, *row->badgeView());
        const QRect note = frameIn(section, *row->noteView());
        // Centred on the one line, to the point.
        EXPECT_LE(std::abs(badge.center().y() - path.center().y()), 1);
        // QRect::center rounds to whole points, so items of odd and even height may differ by one
        // and still be centred.
        EXPECT_LE(std::abs(note.center().y() - path.center().y()), 1);
        EXPECT_GT(badge.left(), path.right());
        // The badge keeps the size it asks for, which leaves the path as the part that gives way.
        EXPECT_EQ(badge.size(), row->badgeView()->sizeHint());
    }
}

TEST(ThisMacFoldersSectionTest, TheCellsStandUnderTheFolderHeadsTitles)
{
    FoldersPage page;
    page.model.setGrants({ foldersGrant(u"fld-000000000060"_s, u"/home/ann/a"_s, u"ok"_s, {}, false, 1'000'000) });
    ThisMacFoldersSection section(page.props());
    for (const int width : { 420, 900 }) {
        SCOPED_TRACE(width);
        layOut(section, width);
        const ThisMacFolderRow *row = section.rows().first();
        const QList<QWidget *> &cells = section.head()->cellViews();
        // Checked before indexing up to 4. Cells 1 to 4 stand over the path, the agents, the size
        // and the menu.
        ASSERT_EQ(cells.size(), 5);
        EXPECT_EQ(frameIn(section, *row->pathView()).left(), frameIn(section, *cells[1]).left());
        EXPECT_EQ(frameIn(section, *row->agentsView()).left(), frameIn(section, *cells[2]).left());
        // The size is compared by its right edge and the other cells by their left, because the
        // numbers line up at the end of their column.
        EXPECT_EQ(frameIn(section, *row->sizeView()).right(), frameIn(section, *cells[3]).right());
        EXPECT_EQ(frameIn(section, *row->menuButton()).left(), frameIn(section, *cells[4]).left());
    }
}

// Makes eight sheets, from two contents, two widths and two appearances, with names such as
// this-mac-folders-several-420-light.
TEST(ThisMacFoldersSectionTest, RendersFoldersLightAndDarkNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    FoldersPage page;
    page.model.setGrants({
        foldersGrant(u"fld-000000000071"_s, u"/home/ann/Projects/larkwell-site"_s, u"ok"_s, { u"agt-1"_s, u"agt-2"_s },
            false, 184'000'000),
        foldersGrant(u"fld-000000000072"_s, u"/home/ann/Photos/2026/Holidays in the mountains/raw exports"_s,
            u"replaced"_s, {}, false, 12'400'000'000),
        foldersGrant(u"fld-000000000073"_s, u"/mnt/backup/old-drafts"_s, u"missing"_s),
        foldersGrant(u"fld-000000000074"_s, u"/home/ann/Reference papers"_s, u"ok"_s, {}, true, 930'000),
    });
    // Turned on so that the sheets with several folders also show the checking words; the empty
    // model leaves them off.
    page.model.setAskingMacOS(true);
    ThisMacModel empty;
    for (const bool several : { true, false }) {
        for (const int width : { 420, 900 }) {
            // Inside a page's column, as the page holds it.
            QWidget holder;
            auto *column = new QVBoxLayout(&holder);
            column->setContentsMargins(0, 0, 0, 0);
            auto *shown = new ThisMacFoldersSection(
                several ? page.props() : ThisMacFoldersSection::Props { .model = &empty, .home = foldersHome });
            column->addWidget(shown);
            column->addStretch();
            holder.setAttribute(Qt::WA_DontShowOnScreen);
            holder.resize(width, 600);
            holder.show();
            QApplication::processEvents();
            // The holder first gets a height of 600 to settle at this width and is then cut to
            // what the section asks for. Otherwise the stretch would take up the rest and the
            // table could not end at the holder's last line.
            holder.resize(width, shown->heightForWidth(width));
            QApplication::processEvents();
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                const ScopedAppearance pinned(appearance);
                const QImage image = RenderSheet::grab(holder, 2);
                EXPECT_FALSE(image.isNull());
                // The table ends where the section does: nothing is cut and nothing hangs below.
                EXPECT_EQ(frameIn(holder, *shown->table()).bottom(), holder.height() - 1);
                RenderSheet::save(image,
                    u"this-mac-folders-%1-%2-%3"_s.arg(several ? u"several"_s : u"none"_s)
                        .arg(width)
                        .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
            }
        }
    }
}

TEST(ThisMacFoldersSectionTest, InAPageThatNarrowsTheEmptyLineWrapsAndStaysInsideTheTable)
{
    WorkspaceFont::registerUnbundled();
    ThisMacModel seeded;
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *section = new ThisMacFoldersSection({ .model = &seeded, .home = foldersHome });
    column->addWidget(section);
    column->addStretch();
    page.setAttribute(Qt::WA_DontShowOnScreen);
    // Returns to 900 after 360, so a height that grew when the line wrapped and did not shrink
    // again is caught.
    for (const int width : { 900, 360, 900 }) {
        SCOPED_TRACE(width);
        page.resize(width, 600);
        page.show();
        QApplication::processEvents();
        const QRect table = frameIn(page, *section->table());
        const QRect empty = frameIn(page, *section->emptyView());
        // Its bottom rule's point falls just outside the box, as every last row's does.
        EXPECT_EQ(empty.bottom(), table.bottom() + 1);
        // The height is compared with what the line asks for at the table's width, so it may
        // neither be cut when it wraps nor keep spare room when it does not.
        EXPECT_EQ(empty.height(), section->emptyView()->heightForWidth(table.width()));
    }
}

TEST(ThisMacFoldersSectionTest, AnEntryWhoseEffectRemakesTheRowsMenuAtOnceIsSafe)
{
    // The page confirms at once and the model publishes the confirmed grant, which takes the
    // "Confirm this folder…" entry out of the very menu it was chosen from.
    FoldersPage page;
    const FolderGrant replaced = foldersGrant(u"fld-000000000080"_s, u"/home/ann/Photos"_s, u"replaced"_s);
    page.model.setGrants({ replaced });
    auto props = page.props();
    // Replaces the page's recording callback. It runs while the chosen entry is still being
    // carried out, and its setGrants goes straight to the section whose row owns the menu.
    props.confirm = [&](FolderGrant grant) {
        grant.state = FolderGrant::State(u"ok"_s);
        page.model.setGrants({ grant });
    };
    ThisMacFoldersSection section(props);
    QMenu *menu = section.row(replaced.id)->menuButton()->menu();
    // A copy of the list, which the iterator below points into. The action it finds may be gone
    // once the entry has been carried out, so nothing reads it after trigger.
    const QList<QAction *> items = menu->actions();
    const auto confirm = std::find_if(
        items.cbegin(), items.cend(), [](const QAction *item) { return item->text() == u"Confirm this folder…"_s; });
    ASSERT_NE(confirm, items.cend());
    (*confirm)->trigger();
    QApplication::processEvents();
    // The row is looked up again and not reached through the earlier menu pointer. With the state
    // at ok, "Confirm this folder…" is gone and the other three entries remain.
    EXPECT_EQ(foldersEntryTitles(*section.row(replaced.id)), (QStringList { u"Open in Files"_s, u"Show agents"_s, u"Remove"_s }));
}
