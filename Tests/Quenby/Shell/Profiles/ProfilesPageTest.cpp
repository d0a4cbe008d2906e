/*
 * Tests the profiles page together with its model: the list, the item page, the dialogs and
 * saving. The model holds the one open draft that they all work on, so a test changes the model
 * and reads the page, or acts on the page and reads the model. An edit made from a test takes
 * fixed steps: copy the draft, change the copy, hand it back with setDraft(), then call edited().
 * The first fixture uses a sample account where saves fail; the second puts the page over a fake
 * platform where they go through.
 */
#include "Shell/Profiles/ProfilesPage.h"

#include "AgentWorkspace.h"
#include "Agentd/PlatformDevice.h"
#include "Cloud/CloudFailure.h"
#include "Platform/PlatformJSON.h"
#include "Presentation/RestartAsks.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/BufferedText.h"
#include "Shell/Kit/EditBuffer.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitRenameDialog.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Library/LibraryGroup.h"
#include "Shell/Library/LibraryHeader.h"
#include "Shell/Library/LibraryItemPage.h"
#include "Shell/Library/LibraryRow.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Profiles/ProfileEditorForm.h"
#include "Shell/Profiles/ProfileItemPage.h"

#include "Quenby/Shell/EveryStateAgents.h"
#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Quenby/Shell/Profiles/ProfilesPageWorld.h"
#include "Support/RunTask.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class ProfilesPageTest : public ::testing::Test
{
protected:
    // tableOrder() reads the table, so the list layout is chosen before any page is made.
    ProfilesPageTest() { LibraryLayouts::render().insert(LibraryViews::Section::profiles, LibraryViews::Layout::list); }

    // The ids of the table's content in order, "|" for the Bases group.
    [[nodiscard]] QString tableOrder() const
    {
        QStringList ids;
        // Without a table the result is an empty string, the same as for a table with no rows.
        if (!world.page->table())
            return QString();
        for (QWidget *piece : world.page->table()->content()) {
            if (qobject_cast<LibraryGroup *>(piece))
                ids.append(u"|"_s);
            else
                ids.append(piece->objectName().mid(QStringLiteral("profile-row-").size()));
        }
        // Rows "profile-row-writer" and "profile-row-odd" followed by the group and
        // "profile-row-team-base" give "writer odd | team-base".
        return ids.join(u' ');
    }

    // Runs the task to its end, so the draft can be used on return.
    void openBuilder() { runTask(world.profiles().open(u"builder"_s)); }

    // Edits the open draft without going through the form's fields, so nothing is held back as
    // typing. A profile has to be open, as the draft is dereferenced unchecked.
    void describe(const QString &text)
    {
        ProfileDraft draft = *world.profiles().draft();
        draft.document.setDescription(text);
        world.profiles().setDraft(std::move(draft));
        world.profiles().edited();
    }

    ProfilesPageWorld world;
};

} // namespace

// ---- The frame ---------------------------------------------------------------------------------

TEST_F(ProfilesPageTest, AnEmptyAccountShowsTheEmptyPageWithoutTheSwitchOrTheAddButton)
{
    world.seed(false);
    ProfilesPage &page = world.make();
    EXPECT_TRUE(page.listEmpty());
    EXPECT_EQ(page.content()->objectName(), u"profiles-empty"_s);
    EXPECT_FALSE(page.header()->findChild<QWidget *>(u"profiles-new"_s));
    // The command works even though its button is absent from the header.
    page.newProfile();
    ASSERT_TRUE(page.item());
    // A draft without a version is one that has not been stored yet.
    EXPECT_FALSE(world.profiles().draft()->version);
}

TEST_F(ProfilesPageTest, TheShellsNewProfileCommandIsServedOnceWhenThePageComesOnScreen)
{
    world.seed();
    ProfilesPage &page = world.make();
    // The request is only a flag on the shell. The page exists but is not on screen, so no draft
    // appears until show().
    world.shell.shell->setNewProfileRequested(true);
    EXPECT_FALSE(world.profiles().draft());
    page.show();
    QCoreApplication::processEvents();
    // Cleared once served, or showing the page again would start another new profile.
    EXPECT_FALSE(world.shell.shell->newProfileRequested());
    ASSERT_TRUE(world.profiles().draft());
    EXPECT_EQ(MarketplaceCrumb::shared().profiles().parts.last().text(), u"New profile"_s);
}

TEST_F(ProfilesPageTest, NewProfileAsksBeforeDroppingEditsAndNotOtherwise)
{
    world.seed();
    ProfilesPage &page = world.make();
    // An open profile without edits, so there is nothing to ask about.
    openBuilder();
    page.newProfile();
    // Nothing to lose: replaced at once.
    ASSERT_TRUE(world.profiles().draft());
    EXPECT_FALSE(world.profiles().draft()->version);
    EXPECT_FALSE(page.discardDialog());

    openBuilder();
    describe(u"Edited"_s);
    // With edits the call only raises the question; the draft stays as it is until an answer
    // comes.
    page.newProfile();
    ASSERT_TRUE(page.discardDialog());
    EXPECT_EQ(page.discardDialog()->props().words.title, u"Discard your changes to Builder?"_s);
    // Calls what the dialog's button would call. The dialog is looked up again afterwards, since
    // answering takes it away.
    page.discardDialog()->props().cancel();
    EXPECT_EQ(world.profiles().draft()->document.description(), u"Edited"_s);
    EXPECT_FALSE(page.discardDialog());

    page.newProfile();
    page.discardDialog()->props().confirm();
    EXPECT_FALSE(world.profiles().draft()->version);
    // The empty name shows that a new draft replaced Builder, not just that the edits were
    // dropped.
    EXPECT_EQ(world.profiles().draft()->document.name(), QString());
}

TEST_F(ProfilesPageTest, BackClosesAtOnceUnlessEditsWouldBeLost)
{
    world.seed();
    ProfilesPage &page = world.make();
    openBuilder();
    page.back();
    EXPECT_FALSE(world.profiles().draft());

    openBuilder();
    describe(u"Edited"_s);
    // The draft has to stay open behind the question, so that staying on the page loses nothing.
    page.back();
    ASSERT_TRUE(page.leaveDialog());
    EXPECT_TRUE(world.profiles().draft());
    page.leaveDialog()->props().confirm();
    EXPECT_FALSE(world.profiles().draft());
    EXPECT_FALSE(page.leaveDialog());
}

// ---- The list ----------------------------------------------------------------------------------

TEST_F(ProfilesPageTest, TheTableListsOwnProfilesThenTheBasesWithTheirWords)
{
    world.seed();
    ProfilesPage &page = world.make();
    // Last used first; never-used ones keep the platform's order; the base apart at the end.
    EXPECT_EQ(tableOrder(), u"builder writer researcher odd markup | team-base"_s);
    const LibraryItem &builder = page.row(u"builder"_s)->item();
    EXPECT_EQ(builder.chips.shown, (QStringList { u"house-style"_s, u"review"_s }));
    // Two chips are shown and two more are only counted, so this profile has four in all.
    EXPECT_EQ(builder.chips.more, 2);
    EXPECT_EQ(builder.menu.size(), 4);
    // The title keeps its characters exactly as stored, neither escaped nor read as markup.
    EXPECT_EQ(page.row(u"markup"_s)->item().title, u"<b>Bold</b> & co"_s);

    page.setPill(LibraryViews::ProfilePill::runtime(u"codex"_s));
    // The filter takes out the base as well, and the group's mark goes with it.
    EXPECT_EQ(tableOrder(), u"writer"_s);
    // Set back to all, so that the search alone decides what is left.
    page.setPill(LibraryViews::ProfilePill::all());
    page.setSearch(u"PAPERS sums"_s);
    EXPECT_EQ(tableOrder(), u"researcher"_s);
    page.setSearch(u"nothing like this"_s);
    EXPECT_TRUE(tableOrder().isEmpty());
    page.setSearch(QString());
    page.setSort(LibraryViews::Sort::name);
    QString named = tableOrder();
    // The title of this row starts with "<", and where that sorts among letters is left out of the
    // check.
    named.remove(u"markup "_s);
    EXPECT_EQ(named, u"builder odd researcher writer | team-base"_s);
}

TEST_F(ProfilesPageTest, AProfilesLineCountsItsAgentsAsTheAgentsPageAndTheSidebarDo)
{
    world.seed();
    // Some agents count as paused because of their computer, so the devices have to be known as
    // well as the agents.
    PlatformModel::Context(world.shell.platform).setDevices(EveryStateAgents::devices());
    // Looks the row up anew each time, as a publish may replace it. A missing row or a state view
    // of another type gives an empty string, which fails the comparison instead of crashing.
    const auto stateOf = [this](const QString &id) {
        const LibraryRow *row = world.page->row(id);
        const auto *state = row ? qobject_cast<const LibraryState *>(row->views().state) : nullptr;
        return state ? state->text() : QString();
    };
    struct Case
    {
        const char *what;
        // Names of the agents to publish; an empty list publishes them all.
        QStringList names;
        QString line;
    };
    // The cases show which words win. An agent that needs you comes first, so two sleeping agents
    // with one question read "1 needs you". Next come the agents that are up: of four with one
    // failed, "3 running". When none is up, asleep or paused, the line falls back to the plain
    // total, as in "2 agents".
    const Case cases[] = {
        // The sidebar's badge and the Needs-you page count these three.
        { "every state", {}, u"3 need you"_s },
        // Failed asks nothing; idle and starting are up, as under the Running pill.
        { "failed beside running, starting and idle", { u"Failed"_s, u"Running"_s, u"Starting"_s, u"Idle"_s },
            u"3 running"_s },
        { "only failed and created", { u"Failed"_s, u"Created"_s }, u"2 agents"_s },
        // Asleep with a question: it needs you before it is asleep.
        { "asleep, one asking", { u"Asleep"_s, u"Asleep asking"_s }, u"1 needs you"_s },
        { "paused by its computer", { u"Away running"_s, u"Asleep"_s }, u"2 paused"_s },
    };
    ProfilesPage &page = world.make();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<PlatformAgent> agents;
        for (const PlatformAgent &agent : EveryStateAgents::agents()) {
            if (c.names.isEmpty() || c.names.contains(agent.name))
                agents.append(agent);
        }
        PlatformModel::Context(world.shell.platform).publishAgents(agents);
        // The page has to redraw itself on each publish; a page made anew would prove nothing
        // about that.
        ASSERT_EQ(world.page.get(), &page);
        EXPECT_EQ(stateOf(u"builder"_s), c.line);
        // The base counts the agents of the profiles that build on it the same way.
        EXPECT_EQ(stateOf(u"team-base"_s), c.line);
    }
}

TEST_F(ProfilesPageTest, ARedrawRemakesOnlyTheRowsWhoseWordsChanged)
{
    world.seed();
    ProfilesPage &page = world.make();
    // Making the page has already built every row once, so later counts are compared with this
    // number.
    const int first = page.itemsMade();
    LibraryRow *writer = page.row(u"writer"_s);
    // A change the rows do not show: nothing is made.
    PlatformModel::Context(world.shell.platform).setRestartAsks(RestartAsks {});
    PlatformDevice device;
    device.id = u"dev-000000000001"_s;
    device.online = true;
    PlatformModel::Context(world.shell.platform).setDevices({ device });
    // Neither the restart questions nor this device alters a word in any row, so the count stands
    // still.
    EXPECT_EQ(page.itemsMade(), first);

    // One agent of the builder ends: the builder and the base it builds on change, nothing else.
    QList<PlatformAgent> agents = world.shell.platform.agents();
    // This agent belongs to the builder. Its end changes the builder's count and that of
    // team-base, which includes agents of profiles built on it, hence exactly two rows more.
    agents[1].state = PlatformAgentState::terminated;
    PlatformModel::Context(world.shell.platform).publishAgents(agents);
    EXPECT_EQ(page.itemsMade(), first + 2);
    // The same pointer shows that the row's widget was kept, which the count alone would not.
    EXPECT_EQ(page.row(u"writer"_s), writer);
}

TEST_F(ProfilesPageTest, WhileTheOpenProfileHasEditsOnlyItsRowKeepsAMenu)
{
    world.seed();
    ProfilesPage &page = world.make();
    openBuilder();
    describe(u"Edited"_s);
    EXPECT_EQ(page.menu({ .id = u"builder"_s, .name = u"Builder"_s }).size(), 4);
    // An action on another row opens that row's profile first, which would replace the draft being
    // edited.
    EXPECT_TRUE(page.menu({ .id = u"writer"_s, .name = u"Writer"_s }).isEmpty());
}

TEST_F(ProfilesPageTest, ARowsRenameOpensTheProfileAsksThenSavesAndAFailedSaveKeepsTheName)
{
    world.seed();
    ProfilesPage &page = world.make();
    // The task ends once the profile is open and the question is up; the save starts only when the
    // dialog is answered.
    runTask(page.run(RowAction::rename, u"writer"_s));
    EXPECT_EQ(world.profiles().selected(), u"writer"_s);
    ASSERT_TRUE(page.renameDialog());
    EXPECT_EQ(page.renameDialog()->props().initial, u"Writer"_s);
    page.renameDialog()->props().save(u"Scribe"_s);
    EXPECT_FALSE(page.renameDialog());
    // A sample account reaches no platform: the save fails and the name stays as an edit.
    EXPECT_TRUE(spinFor([&] { return world.profiles().failure().has_value(); }));
    EXPECT_EQ(world.profiles().draft()->document.name(), u"Scribe"_s);
    // Still marked as changed, so the new name can be saved again later.
    EXPECT_TRUE(world.profiles().draft()->changed());
}

TEST_F(ProfilesPageTest, ARowActionWhoseOpenFailedIsDropped)
{
    world.seed();
    ProfilesPage &page = world.make();
    // Each of these actions needs the profile open first. If one stayed pending after a failed
    // open, its question could come up over the next profile that is opened.
    for (const RowAction &action :
        { RowAction(RowAction::duplicate), RowAction(RowAction::rename), RowAction(RowAction::delete_) }) {
        runTask(page.run(action, u"missing"_s));
        EXPECT_FALSE(world.profiles().draft());
        EXPECT_FALSE(page.renaming());
        EXPECT_FALSE(page.renameDialog());
        EXPECT_FALSE(page.confirmingDelete());
    }
}

// ---- The item page -----------------------------------------------------------------------------

TEST_F(ProfilesPageTest, TheFooterAndTheSaveButtonFollowTheDraft)
{
    world.seed();
    ProfilesPage &page = world.make();
    openBuilder();
    ProfileItemPage *item = page.item();
    ASSERT_TRUE(item);
    // Without edits the line only tells who uses the profile. With edits it also tells whom a save
    // would reach, and the button's title says the same.
    EXPECT_EQ(item->footerLine(), u"2 agents use this profile."_s);
    EXPECT_FALSE(item->saveButton()->isEnabled());
    describe(u"Edited"_s);
    EXPECT_EQ(
        item->footerLine(), u"Unsaved changes. Saved, they apply to the 2 agents that use it at their next start."_s);
    EXPECT_EQ(item->saveButton()->props().title, u"Save \u00B7 applies to 2 agents at their next start"_s);
    EXPECT_TRUE(item->saveButton()->isEnabled());

    ProfileDraft over = *world.profiles().draft();
    // One character more than the limit: 20,001 against 20,000 gives "1 character over". The draft
    // has changes, but the save button is disabled as long as this problem stands.
    over.document.set({ u"software"_s, u"setup"_s }, JSONValue(QString(ProfileDraft::setupLimit + 1, u'x')));
    world.profiles().setDraft(std::move(over));
    world.profiles().edited();
    EXPECT_EQ(item->saveProblem(), u"1 character over the 20,000 limit"_s);
    EXPECT_FALSE(item->saveButton()->isEnabled());

    page.newProfile();
    // The draft still has edits, so the new profile has to be confirmed before it replaces them.
    page.discardDialog()->props().confirm();
    // Fetched again, because the item page for the new profile need not be the same widget.
    item = page.item();
    EXPECT_EQ(item->saveButton()->props().title, u"Create profile"_s);
    // A new profile cannot be created without a name; the button comes on below once one is set.
    EXPECT_FALSE(item->saveButton()->isEnabled());
    EXPECT_EQ(item->footerLine(), u"Unsaved changes."_s);
    // The name field keeps 60 characters of 70.
    item->page()->props().name->set(QString(70, u'n'));
    EXPECT_EQ(world.profiles().draft()->document.name(), QString(60, u'n'));
    EXPECT_TRUE(item->saveButton()->isEnabled());
}

TEST_F(ProfilesPageTest, TheMenuOfANewProfileOffersOnlyTheJSON)
{
    world.seed();
    ProfilesPage &page = world.make();
    page.newProfile();
    auto *menu = page.item()->findChild<RowMenuButton *>(u"profile-menu"_s);
    ASSERT_TRUE(menu);
    // Compares the whole list, so any further action for a new profile would fail here.
    EXPECT_EQ(menu->props().actions, QList<RowAction> { RowAction::customTitled(u"Edit as JSON"_s) });
    openBuilder();
    QList<RowAction> actions;
    // More than one menu of this name may be found at this moment, so the last one's actions
    // count. The number found is printed if the check fails.
    for (RowMenuButton *shown : page.item()->findChildren<RowMenuButton *>(u"profile-menu"_s))
        actions = shown->props().actions;
    EXPECT_EQ(actions.size(), 3) << page.item()->findChildren<RowMenuButton *>(u"profile-menu"_s).size();
}

TEST_F(ProfilesPageTest, TheJSONEditorShowsTheEditsAndTakesOnlyThisProfile)
{
    world.seed();
    ProfilesPage &page = world.make();
    openBuilder();
    ProfileItemPage *item = page.item();
    // Typed a moment ago and still held by the field.
    QPointer<ProfilesModel> model(&world.profiles());
    // Stores an edit under the field's name without running it, as a field does while someone
    // types. toggleJSON() has to run it first, or the JSON would lack "Held" and using that JSON
    // would lose the typing.
    world.profiles().typing().hold(u"description"_s, [model] {
        ProfileDraft draft = *model->draft();
        draft.document.setDescription(u"Held"_s);
        model->setDraft(std::move(draft));
        model->edited();
    });
    item->toggleJSON();
    EXPECT_TRUE(item->advanced());
    EXPECT_TRUE(item->advancedText().contains(u"\"description\": \"Held\""_s)) << item->advancedText().toStdString();

    // The whole draft is kept for comparison, so a refused text that changed any part of it would
    // be noticed.
    const std::optional<ProfileDraft> before = world.profiles().draft();
    // Four ways to be refused: not JSON at all, JSON that is not an object, the id of another
    // profile, and no id. All four give the same message.
    for (const QString &text : { u"not json"_s, u"[1, 2]"_s, u"{\"id\": \"writer\"}"_s, u"{\"name\": \"No id\"}"_s }) {
        SCOPED_TRACE(text.toStdString());
        item->setAdvancedText(text);
        item->useJSON();
        EXPECT_EQ(item->advancedError(), u"That isn't a profile with the id builder. Check the JSON and try again."_s);
        EXPECT_EQ(world.profiles().draft(), before);
    }

    // Made from the current draft with only the description changed, so the id still matches and
    // the text is accepted.
    item->setAdvancedText(PlatformJSON::text(before->document).replace(u"Held"_s, u"From JSON"_s));
    item->useJSON();
    EXPECT_EQ(item->advancedError(), std::nullopt);
    EXPECT_EQ(world.profiles().draft()->document.description(), u"From JSON"_s);
    EXPECT_TRUE(world.profiles().draft()->changed());
    item->toggleJSON();
    EXPECT_FALSE(item->advanced());
    // The field must not hold on to typed text of its own, which would hide the description that
    // came from the JSON.
    EXPECT_EQ(item->descriptionField()->typed(), std::nullopt);
}

TEST_F(ProfilesPageTest, TheDeleteQuestionNamesWhatBuildsOnTheProfile)
{
    world.seed();
    ProfilesPage &page = world.make();
    openBuilder();
    QStringList lines;
    for (const DeleteWords::Dependent &dependent : page.item()->dependents())
        lines.append(dependent.line());
    // The dialog below has to list the same number, so the question leaves out nothing that the
    // item page knows of.
    EXPECT_EQ(lines.size(), 3);
    page.setConfirmingDelete(true);
    ASSERT_TRUE(page.deleteDialog());
    EXPECT_EQ(page.deleteDialog()->props().words.title, u"Delete Builder?"_s);
    EXPECT_EQ(page.deleteDialog()->props().words.button, u"Delete profile"_s);
    EXPECT_EQ(page.deleteDialog()->props().words.dependents.size(), 3);
}

TEST_F(ProfilesPageTest, TypingTheNameAndDescriptionKeepsTheFocusAndReachesTheDraft)
{
    world.seed();
    ProfilesPage &page = world.make();
    page.resize(1200, 900);
    page.show();
    page.newProfile();
    QCoreApplication::processEvents();
    auto *name = page.item()->findChild<QLineEdit *>(u"item-name-field"_s);
    ASSERT_TRUE(name);
    name->setFocus();
    QTest::keyClicks(name, u"Release Scribe"_s);
    // Hands the typed text to the draft now instead of waiting for the field to do so.
    world.profiles().typing().flush();
    EXPECT_EQ(world.profiles().draft()->document.name(), u"Release Scribe"_s);
    EXPECT_EQ(name->text(), u"Release Scribe"_s);
    // "Release Scribe" has 14 characters, so the cursor is still at the end. A redraw that put the
    // text in again could have moved it.
    EXPECT_EQ(name->cursorPosition(), 14);
    // The crumb follows the name in the draft while the profile is still unsaved.
    EXPECT_EQ(MarketplaceCrumb::shared().profiles().parts.last().text(), u"Release Scribe"_s);

    auto *description = page.item()->descriptionField()->findChild<QLineEdit *>();
    ASSERT_TRUE(description);
    description->setFocus();
    QTest::keyClicks(description, u"Writes notes"_s);
    world.profiles().typing().flush();
    EXPECT_EQ(world.profiles().draft()->document.description(), u"Writes notes"_s);
    EXPECT_EQ(description->text(), u"Writes notes"_s);
    // "Writes notes" has 12 characters, so here too the cursor stayed at the end.
    EXPECT_EQ(description->cursorPosition(), 12);
}

TEST_F(ProfilesPageTest, LibraryListsChangingUnderAnOpenProfileRebuildTheFormOnceAndKeepTheDraft)
{
    world.seed();
    ProfilesPage &page = world.make();
    page.resize(1200, 900);
    page.show();
    openBuilder();
    describe(u"Edited"_s);
    ProfileItemPage *item = page.item();
    // Kept only to be compared with the later form; do not dereference it once the form has been
    // rebuilt.
    ProfileEditorForm *before = item->form();
    PlatformSkill skill;
    skill.id = u"review"_s;
    skill.name = u"Review"_s;
    PlatformModel::Context(world.shell.platform).setSkills({ skill });
    // The rebuild may wait for the event loop, so the form is compared only after events have run.
    QCoreApplication::processEvents();
    // The item page stays and only the form inside it is new. The draft lives in the model, which
    // is why the edit survives.
    EXPECT_EQ(page.item(), item);
    EXPECT_NE(item->form(), before);
    EXPECT_EQ(world.profiles().draft()->document.description(), u"Edited"_s);
    // Closing after that leaves the list on screen.
    world.profiles().close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.item());
    // Either layout will do; what matters is that a list came back.
    EXPECT_TRUE(page.table() || page.grid());
}

namespace {

// The page over a platform model of the fake platform, where saves go through.
class ProfilesPageSavingTest : public PlatformAreaFixture
{
protected:
    ProfilesPageSavingTest()
    {
        LibraryLayouts::render().insert(LibraryViews::Section::profiles, LibraryViews::Layout::list);
        // In the library before refresh() below, which is what brings it into the model.
        library.putProfile(jsonObject(R"({"schema": 1, "id": "builder", "name": "Builder",
            "runtime": {"type": "claude-code"}})"),
            2);
        shown();
        runTask(model->refresh());
        // The shell gets plain pointers to the model and to thisMac, so both have to outlive it.
        shell = std::make_unique<AppShell>(
            workspace, AppShell::Services { .platform = model.get(), .thisMac = &thisMac });
        page = std::make_unique<ProfilesPage>(ProfilesPage::Props { .platform = model.get(), .shell = shell.get() });
        // The page counts as shown and is laid out, but no window appears on the screen.
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1200, 900);
        page->show();
        QCoreApplication::processEvents();
    }
    ~ProfilesPageSavingTest() override
    {
        // The page goes first because it holds a plain pointer to the shell.
        page.reset();
        shell.reset();
        // The layout choice is shared by the whole process, so it is put back for the tests that
        // follow.
        LibraryLayouts::resetForTests();
    }

    AgentWorkspace workspace;
    ThisMacModel thisMac;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<ProfilesPage> page;
};

} // namespace

TEST_F(ProfilesPageSavingTest, ANewProfileOnceCreatedClosesAndTheListShowsIt)
{
    page->newProfile();
    ProfileItemPage *item = page->item();
    ASSERT_TRUE(item);
    // The id comes from the name: "Release Scribe" is stored as "release-scribe", which the checks
    // below look up.
    item->page()->props().name->set(u"Release Scribe"_s);
    runTask(item->pressSave());
    // Gives the page time to swap the item for the list. The item pointer is not used after this,
    // since its page has closed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shell->profiles().draft());
    EXPECT_TRUE(library.profile(u"release-scribe"_s));
    ASSERT_TRUE(page->table());
    EXPECT_TRUE(page->row(u"release-scribe"_s));
}

TEST_F(ProfilesPageSavingTest, ASavedProfileStaysOpenWithItsNotice)
{
    // Opening a stored profile is what sets this apart from the test above: a new profile closes
    // after its save, this one stays.
    runTask(shell->profiles().open(u"builder"_s));
    ProfileItemPage *item = page->item();
    ASSERT_TRUE(item);
    ProfileDraft draft = *shell->profiles().draft();
    draft.document.setDescription(u"Builds"_s);
    shell->profiles().setDraft(std::move(draft));
    shell->profiles().edited();
    runTask(item->pressSave());
    QCoreApplication::processEvents();
    ASSERT_TRUE(shell->profiles().draft());
    // The same item page is still there, so the save did not close and reopen it.
    EXPECT_EQ(page->item(), item);
    // No agent uses the profile, so the notice stops at "Saved." with no word about a next start.
    EXPECT_EQ(shell->profiles().notice(), u"Saved."_s);
    // The line no longer speaks of unsaved changes, so the stored draft counts as unchanged again.
    EXPECT_EQ(item->footerLine(), u"No agents use this profile yet."_s);
}
