/*
 * Drives ThisMacPage through a seeded ThisMacPageWorld and checks what it shows and how it answers
 * clicks, keys and changes to its models. Most tests set the model and read the page's parts back,
 * because the page follows the model; dialogs that belong to the page are opened with choose() and
 * confirmFolder(). Many parts are null when they don't apply, so presence is often tested by
 * pointer before anything is read from them. Tests that press keys in the page's own dialogs
 * activate the window first, while message boxes are sent their keys directly.
 */
#include "Shell/ThisMac/ThisMacPage.h"
#include "Shell/ThisMac/ThisMacCommandsSection.h"
#include "Shell/ThisMac/ThisMacFoldersSection.h"

#include "Agentd/ThisMac.h"
#include "Agentd/ThisMacTexts.h"
#include "Design/WorkspaceTheme.h"
#include "Placement/PlatformPlacement.h"
#include "Presentation/EmptyWords.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitKebab.h"
#include "Shell/Kit/KitMeter.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/ThisMac/FolderConfirmView.h"
#include "Shell/ThisMac/ThisMacActionButton.h"
#include "Shell/ThisMac/ThisMacDevicesTable.h"
#include "Shell/ThisMac/ThisMacDisconnectDialog.h"
#include "Shell/ThisMac/ThisMacReadyBoxes.h"
#include "Shell/ThisMac/ThisMacStatePanel.h"
#include "Support/WidgetProbe.h"
#include "ThisMacPageWorld.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Phase = ThisMacStatus::Phase;
using Action = ThisMacStatus::Action;

// A missing table reads as an empty list, so a case without rows can expect `{}` and needs no
// check of its own.
QStringList pageRowIDs(const ThisMacDevicesTable *table)
{
    return table ? table->order() : QStringList();
}

// Keeps the order of the actions, so comparing the result also fixes the order of the menu.
QStringList pageMenuTitles(const QList<RowAction> &actions)
{
    QStringList titles;
    for (const RowAction &action : actions)
        titles.append(action.title());
    return titles;
}

// Shows `page` as an active window, so the keys of the surface holding the focus answer;
// the widget with the focus then.
bool activate(QWidget &page)
{
    page.resize(1100, 800);
    page.show();
    page.activateWindow();
    // Activation comes from the window system some time after the request, so this waits for it
    // and returns false if it doesn't come. Callers assert on the result, because keys sent to an
    // inactive window would prove nothing.
    return QTest::qWaitForWindowActive(&page);
}

// The widget with the focus once the surface just opened has taken it.
QWidget *settledFocus()
{
    // The first pass may queue further events, such as a change of focus after a show; the second
    // delivers those.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return QApplication::focusWidget();
}

} // namespace

TEST(ThisMacPageTest, ThePhaseDecidesWhatThePageShows)
{
    // `others` false empties the account's list of computers, and `device` false takes away the
    // model's record of this computer. `rows` is the expected order from top to bottom, and for
    // the main body its first entry must be this computer.
    struct Case
    {
        const char *name;
        Phase phase;
        bool others;
        bool device;
        ThisMacPage::Body body;
        QStringList rows;
        bool ready;
        QStringList menu;
    };
    // The account lists studio before attic, yet the rows put attic first, so the expected order
    // is the table's own and not that of the list.
    const QString studio = u"dev-00000000bb02"_s;
    const QString attic = u"dev-00000000cc03"_s;
    const QString here = ThisMacPageWorld::hereID;
    // The invitation leaves this computer out of the rows. In the last case the model has no
    // device for it, so a row under Devices::localID stands in at the top, and the account's entry
    // with hereID becomes an ordinary row at the end.
    const QList<Case> cases {
        { "invitation alone", Phase::notSetUp, false, false, ThisMacPage::Body::invitation, {}, false, {} },
        { "invitation with others", Phase::notSetUp, true, true, ThisMacPage::Body::invitation, { attic, studio },
            false, {} },
        { "starting", Phase::starting, true, true, ThisMacPage::Body::main, { here, attic, studio }, false,
            { u"Check again"_s } },
        { "ready", Phase::ready, true, true, ThisMacPage::Body::main, { here, attic, studio }, true,
            { ThisMac::disconnectItem.toString(), u"Check again"_s } },
        { "attached without a device", Phase::offline, true, false, ThisMacPage::Body::main,
            { Devices::localID.toString(), attic, studio, here }, true,
            { ThisMac::disconnectItem.toString(), u"Check again"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ThisMacPageWorld world;
        // Everything is seeded first and then taken away case by case. The status comes last, so
        // that the phase under test replaces the ready one.
        world.seedReady();
        if (!c.others)
            world.model.setDevices({});
        if (!c.device)
            world.model.setDevice(std::nullopt);
        world.model.setStatus(ThisMacPageWorld::status(c.phase, { Action::tryAgain }));
        ThisMacPage &page = world.shown();

        EXPECT_EQ(page.body(), c.body);
        EXPECT_EQ(pageRowIDs(page.devicesTable()), c.rows);
        // These parts exist exactly while this computer is attached. Offline still counts as
        // attached, as the last case shows, but starting does not.
        EXPECT_EQ(page.readyBoxes() != nullptr, c.ready);
        EXPECT_EQ(page.awayBanner() != nullptr, c.ready);
        EXPECT_EQ(page.foldersSection() != nullptr, c.ready);
        // No agent has asked to run commands here.
        EXPECT_EQ(page.commandsSection(), nullptr);
        EXPECT_EQ(page.checkedLabel() != nullptr, c.ready);
        // The invitation takes the place of the state panel and of this computer's row, so the
        // checks after this block don't apply and the case ends here.
        if (c.body == ThisMacPage::Body::invitation) {
            ASSERT_NE(page.emptyPanel(), nullptr);
            EXPECT_EQ(page.statePanel(), nullptr);
            if (ThisMacDevicesTable *table = page.devicesTable()) {
                EXPECT_NE(table->findChild<QLabel *>(), nullptr);
                EXPECT_EQ(table->findChild<QLabel *>()->text(), Devices::othersTitle.toString());
            }
            continue;
        }
        // Whether the panel belongs on the page is read from the status itself rather than from
        // the case, so the page is held to the status's own answer.
        EXPECT_EQ(page.statePanel() != nullptr, world.model.status().showsPanel);
        // The introduction is hidden rather than removed, so its visibility is checked and not its
        // pointer.
        EXPECT_EQ(page.introduction()->isVisibleTo(&page), c.ready);
        if (c.ready) {
            EXPECT_EQ(page.checkedLabel()->props().text, u"Checked just now"_s);
        }
        // first() needs a row to exist; the cases that get this far list at least three.
        ThisMacDeviceRow *mine = page.devicesTable()->row(c.rows.first());
        ASSERT_NE(mine, nullptr);
        EXPECT_TRUE(mine->look().row.isThis);
        EXPECT_NE(mine->badge(), nullptr);
        EXPECT_EQ(pageMenuTitles(mine->menuButton()->props().actions), c.menu);
        // The identifier sits on the row's menu button, and it stays there while starting, when
        // the menu holds "Check again" and no way to disconnect.
        EXPECT_EQ(byIdentifier(page, u"this-mac-disconnect"_s), mine->menuButton());
    }
}

TEST(ThisMacPageTest, HostCommandsShowOnceAnAgentHasAskedAndOnlyWhileAttached)
{
    ThisMacPageWorld world;
    world.seedReady();
    HostAccess asked;
    asked.agent = u"agt-000000000001"_s;
    asked.state = HostAccess::State(u"asked"_s);
    // One request that is still unanswered is enough to bring up the section, with a button to
    // allow that agent.
    world.model.setHostAccess({ asked });
    ThisMacPage &page = world.shown();
    ASSERT_NE(page.commandsSection(), nullptr);
    EXPECT_NE(byIdentifier(page, u"this-mac-commands-allow-agt-000000000001"_s), nullptr);

    // Leaving the attached phases takes both sections away, though the request stays in the model.
    world.model.setStatus(ThisMacPageWorld::status(Phase::starting, {}));
    EXPECT_EQ(page.commandsSection(), nullptr);
    EXPECT_EQ(page.foldersSection(), nullptr);

    // The section returns without the access being set again, so the page must have built it from
    // what the model still holds.
    world.model.setStatus(ThisMacPageWorld::status(Phase::ready, {}));
    ASSERT_NE(page.commandsSection(), nullptr);
    // With no requests left the commands section goes, while the folders section depends on the
    // phase alone and stays.
    world.model.setHostAccess({});
    EXPECT_EQ(page.commandsSection(), nullptr);
    EXPECT_NE(page.foldersSection(), nullptr);
}

TEST(ThisMacPageTest, TheInvitationShowsTheFailureAndTheParticularHeadline)
{
    struct Case
    {
        const char *name;
        QString headline;
        QString message;
    };
    // The general introduction gives way to the empty panel's standard message, while any more
    // particular headline is shown word for word.
    const QList<Case> cases {
        { "general introduction", ThisMac::introduction.toString(), EmptyWords::thisMac().message },
        { "particular headline", u"It is set up but not connected."_s, u"It is set up but not connected."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ThisMacPageWorld world;
        world.model.setStatus(ThisMacPageWorld::status(Phase::notSetUp, { Action::setUp }, c.headline));
        world.model.setFailure(u"The service did not start."_s);
        ThisMacPage &page = world.shown();
        ASSERT_NE(page.emptyPanel(), nullptr);
        ASSERT_NE(page.emptyPanel()->message(), nullptr);
        EXPECT_EQ(page.emptyPanel()->message()->text(), c.message);
        EXPECT_TRUE(page.invitationFailure()->isVisibleTo(&page));
        EXPECT_EQ(page.invitationFailure()->text(), u"The service did not start."_s);
        // The failure's label outlives the failure and is merely hidden, so this looks at
        // visibility and not for null.
        world.model.setFailure(std::nullopt);
        EXPECT_FALSE(page.invitationFailure()->isVisibleTo(&page));
    }
}

TEST(ThisMacPageTest, StateCellsReadTheBadgeOrWhenTheComputerWasSeen)
{
    // A fixed moment is passed in as "now", so the wording doesn't depend on the clock.
    const QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc());
    struct Case
    {
        const char *name;
        bool online;
        std::optional<QDateTime> lastSeen;
        QString words;
    };
    // Being online wins over a last sighting 40 days back, and no sighting at all reads as never
    // connected. 7200 seconds back gives "2 hours ago", one day back "1 day ago".
    const QList<Case> cases {
        { "online, seen long ago", true, now.addDays(-40), u"Online"_s },
        { "never connected", false, std::nullopt, u"Never connected"_s },
        { "seen two hours ago", false, now.addSecs(-7200), u"Last seen 2 hours ago"_s },
        { "seen yesterday", false, now.addDays(-1), u"Last seen 1 day ago"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ThisMacPage::seen(c.online, c.lastSeen, now), c.words);
    }

    // The words were checked on their own above; from here the same rule is read off the rows of a
    // real page, along with the tone of the cell.
    ThisMacPageWorld world;
    world.seedReady();
    ThisMacPage &page = world.shown();
    ThisMacDeviceRow *attic = page.devicesTable()->row(u"dev-00000000cc03"_s);
    ASSERT_NE(attic, nullptr);
    ASSERT_NE(attic->stateView(), nullptr);
    EXPECT_EQ(attic->stateView()->text(), u"Last seen 2 hours ago"_s);
    EXPECT_EQ(attic->stateView()->tone(), LibraryState::Tone::none);
    EXPECT_EQ(page.devicesTable()->row(u"dev-00000000bb02"_s)->stateView()->tone(), LibraryState::Tone::ok);

    auto *status = byIdentifier<LibraryState>(page, u"this-mac-status"_s);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), world.model.status().badge);

    // An empty badge leaves this computer's cell blank, with no identifier to find.
    ThisMacStatus blank = world.model.status();
    // The badge is cleared on a copy, which then goes back through setStatus so that the page
    // hears of the change.
    blank.badge.clear();
    world.model.setStatus(blank);
    EXPECT_EQ(byIdentifier(page, u"this-mac-status"_s), nullptr);
    EXPECT_EQ(page.devicesTable()->row(ThisMacPageWorld::hereID)->stateView(), nullptr);
}

TEST(ThisMacPageTest, RemovalAsksWithTheNounOfTheComputersSystem)
{
    struct Case
    {
        const char *name;
        std::optional<QString> os;
        QString button;
    };
    // A device that names no system is called a Mac, while one that names an unfamiliar system is
    // called a computer. The two cases must not be merged into one fallback.
    const QList<Case> cases {
        { "Mac", u"macos"_s, u"Delete Mac"_s },
        { "no system named", std::nullopt, u"Delete Mac"_s },
        { "PC", u"windows"_s, u"Delete PC"_s },
        { "Linux", u"linux"_s, u"Delete Linux computer"_s },
        { "unknown system", u"haiku"_s, u"Delete computer"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PlatformDevice device = ThisMacPageWorld::device(u"dev-00000000dd04"_s, u"Den"_s, c.os);
        const DeleteWords words = ThisMacPage::removalWords(device);
        EXPECT_EQ(words.title, u"Delete Den?"_s);
        EXPECT_EQ(words.button, c.button);
        EXPECT_EQ(words.message, ThisMac::removeDeviceMessage.toString());
        EXPECT_FALSE(words.permanent);
        EXPECT_TRUE(words.dependents.isEmpty());
    }
}

TEST(ThisMacPageTest, RemoveOpensTheDialogOnlyForADeviceStillOnTheAccount)
{
    ThisMacPageWorld world;
    world.seedReady();
    ThisMacPage &page = world.shown();

    // The account has no device with this ID, so the choice is dropped: no dialog opens and no
    // removal is left pending.
    page.choose(u"dev-00000000ee05"_s, RowAction(RowAction::removeItem));
    EXPECT_EQ(page.removalDialog(), nullptr);
    EXPECT_FALSE(page.removingMac().has_value());

    page.choose(u"dev-00000000cc03"_s, RowAction(RowAction::removeItem));
    ASSERT_NE(page.removalDialog(), nullptr);
    EXPECT_EQ(page.removalDialog()->props().words.button, u"Delete PC"_s);
    // The dialog covers the whole page, so the rows beneath it are out of reach while it asks.
    EXPECT_EQ(page.removalDialog()->geometry(), page.rect());
    page.removalDialog()->cancelButton()->click();
    // Cancelling may finish in the event loop, so it gets a turn before the check. The
    // confirmation below gets none and has to close the dialog at once.
    QCoreApplication::processEvents();
    EXPECT_EQ(page.removalDialog(), nullptr);
    EXPECT_FALSE(page.removingMac().has_value());

    // Confirming closes the dialog before the removal is under way.
    page.choose(u"dev-00000000cc03"_s, RowAction(RowAction::removeItem));
    ASSERT_NE(page.removalDialog(), nullptr);
    page.removalDialog()->confirmButton()->click();
    EXPECT_EQ(page.removalDialog(), nullptr);
    EXPECT_FALSE(page.removingMac().has_value());
}

TEST(ThisMacPageTest, EscapeInTheDisconnectDialogIsCancel)
{
    ThisMacPageWorld world;
    world.seedReady();
    // Uses page() instead of shown(), because activate() shows the page itself as an active
    // window, which the key presses need.
    ThisMacPage &page = world.page();
    ASSERT_TRUE(activate(page));
    page.choose(ThisMacPageWorld::hereID, RowAction::customTitled(ThisMac::disconnectItem.toString()));
    EXPECT_TRUE(world.model.confirmingDisconnect());
    // Removing the files is off when the dialog opens, so it takes a deliberate choice.
    EXPECT_FALSE(page.removeFiles());
    ThisMacDisconnectDialog *dialog = byIdentifier<ThisMacDisconnectDialog>(page, u"this-mac-disconnect-dialog"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->geometry(), page.rect());
    // Agents still run here, so the dialog offers to move them first.
    EXPECT_EQ(dialog->props().offer.moving.size(), 2);

    QWidget *focus = settledFocus();
    // The focus must lie inside the dialog. Otherwise the keys below would go to the page and the
    // test would say nothing about the dialog.
    ASSERT_TRUE(focus && dialog->isAncestorOf(focus));
    // Return neither confirms nor closes the dialog: disconnecting must not follow from a stray
    // key. Escape then goes to the same widget and does close it.
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_TRUE(world.model.confirmingDisconnect());
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(world.model.confirmingDisconnect());
    // No turn of the event loop is given here, so the dialog has to be gone as soon as the model's
    // flag falls.
    EXPECT_EQ(page.disconnectDialog(), nullptr);

    // The dialog follows the model's flag, so the model can open it too.
    world.model.setConfirmingDisconnect(true);
    EXPECT_NE(page.disconnectDialog(), nullptr);
}

TEST(ThisMacPageTest, ReturnOnTheReplaceAlertCancels)
{
    ThisMacPageWorld world;
    world.seedReady();
    ThisMacPage &page = world.shown();
    // The page opens the alert because the model's flag is raised; no click is involved.
    world.model.setAskingToReplace(true);
    QMessageBox *box = page.replaceAlert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), ThisMac::replaceTitle.toString());
    EXPECT_EQ(box->informativeText(),
        u"Agents of another Larkwell account run on this computer. Connecting it to your account ends them here; "
        u"their folders stay as they are."_s);
    // Cancel is both the default and the escape button, so Return and Escape alike leave the other
    // account's agents running.
    EXPECT_EQ(box->defaultButton()->objectName(), u"this-mac-replace-cancel"_s);
    EXPECT_EQ(box->escapeButton()->objectName(), u"this-mac-replace-cancel"_s);
    EXPECT_EQ(
        box->buttonRole(byIdentifier<QPushButton>(*box, u"this-mac-replace-connect"_s)), QMessageBox::DestructiveRole);

    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->clickedButton()->objectName(), u"this-mac-replace-cancel"_s);
    // Closing the alert must also lower the model's flag, or the page and the model would disagree
    // about whether the question is still open.
    EXPECT_FALSE(world.model.askingToReplace());
    EXPECT_EQ(page.replaceAlert(), nullptr);
}

TEST(ThisMacPageTest, ClosingTheFolderAlertClearsTheFailure)
{
    ThisMacPageWorld world;
    world.seedReady();
    ThisMacPage &page = world.shown();
    // Setting a failure on the model is what brings up the alert, with the failure's sentence as
    // its text.
    world.model.setFolderFailure(
        ThisMacModel::FolderFailure { .sentence = u"That isn't a folder. Choose a folder."_s });
    QMessageBox *box = page.folderAlert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), u"That isn't a folder. Choose a folder."_s);
    // QMessageBox treats a lone button as its escape button, which is why Escape works below. A
    // second button would need an escape button named explicitly.
    EXPECT_EQ(box->buttons().size(), 1);
    QTest::keyClick(box, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(world.model.folderFailure().has_value());
    EXPECT_EQ(page.folderAlert(), nullptr);
}

TEST(ThisMacPageTest, WhileWorkingOnlyTheExplanationStaysAvailable)
{
    ThisMacPageWorld world;
    world.seedReady();
    // The order of the actions decides the identifiers: the first button is "this-mac-action", and
    // the following ones end in -1 and -2.
    world.model.setStatus(ThisMacPageWorld::status(
        Phase::offline, { Action::restartService, Action::whatHappened, Action::moveToCloud }));
    world.model.setWorking(ThisMacModel::Working::restarting);
    ThisMacPage &page = world.shown();

    const QStringList ids { u"this-mac-action"_s, u"this-mac-action-1"_s, u"this-mac-action-2"_s };
    QList<bool> enabled;
    for (const QString &id : ids) {
        auto *button = byIdentifier<KitButton>(page, id);
        ASSERT_NE(button, nullptr) << id.toStdString();
        enabled.append(button->isEnabled());
    }
    // In the order of the actions, restarting is off, the explanation is on and moving to the
    // cloud is off. Reading about the problem can't disturb the work under way.
    EXPECT_EQ(enabled, (QList<bool> { false, true, false }));
    EXPECT_FALSE(byIdentifier(page, u"this-mac-disconnect"_s)->isEnabled());
    EXPECT_EQ(page.statePanel()->workingLabel()->text(), u"Restarting Larkwell’s agent service…"_s);

    // Ending the work must enable the buttons again on the page that is already showing, including
    // the row's menu.
    world.model.setWorking(std::nullopt);
    for (const QString &id : ids)
        EXPECT_TRUE(byIdentifier<KitButton>(page, id)->isEnabled()) << id.toStdString();
    EXPECT_TRUE(byIdentifier(page, u"this-mac-disconnect"_s)->isEnabled());
}

TEST(ThisMacPageTest, NamesWithMarkupShowAsWritten)
{
    const QString name = u"<b>Den</b> & <i>attic</i>"_s;
    ThisMacPageWorld world;
    world.seedReady();
    // Keeps this computer's own device and adds one whose name has markup and whose system is
    // unfamiliar.
    world.model.setDevices(
        { world.model.devices().first(), ThisMacPageWorld::device(u"dev-00000000dd04"_s, name, u"beos"_s) });
    // This computer's row takes its name from the model, so it needs the marked-up name separately
    // from the device list.
    world.model.setMacName(name);
    ThisMacPage &page = world.shown();
    for (const QString &id : { ThisMacPageWorld::hereID, u"dev-00000000dd04"_s }) {
        ThisMacDeviceRow *row = page.devicesTable()->row(id);
        ASSERT_NE(row, nullptr);
        // The name line draws its text as text, never as markup.
        EXPECT_EQ(row->nameLabel()->props().text, name);
    }
    ThisMacDeviceRow *other = page.devicesTable()->row(u"dev-00000000dd04"_s);
    // Qt draws a tooltip as rich text when it looks like markup. The check fails if the tooltip
    // would be read that way and still holds a raw <b>; plain and escaped text both pass.
    EXPECT_FALSE(Qt::mightBeRichText(other->menuButton()->kebab()->toolTip())
        && other->menuButton()->kebab()->toolTip().contains(u"<b>"_s));
    // An unknown system is named as reported and removed as a "computer".
    EXPECT_EQ(other->look().row.system, u"beos"_s);
    page.choose(u"dev-00000000dd04"_s, RowAction(RowAction::removeItem));
    ASSERT_NE(page.removalDialog(), nullptr);
    EXPECT_EQ(page.removalDialog()->props().words.button, u"Delete computer"_s);
    EXPECT_EQ(page.removalDialog()->props().words.title, u"Delete "_s + name + u'?');
}

TEST(ThisMacPageTest, RedrawsOnlyTheRowsThatChanged)
{
    ThisMacPageWorld world;
    world.seedReady();
    ThisMacPage &page = world.shown();
    ThisMacDevicesTable *table = page.devicesTable();
    // Taken after the first showing, so later counts tell what an update made and not what the
    // first build did.
    const int made = table->rowsMade();
    ThisMacDeviceRow *studio = table->row(u"dev-00000000bb02"_s);

    // A failure concerns the page but none of the rows, so the table must make and redraw nothing.
    world.model.setFailure(u"Something went wrong."_s);
    EXPECT_EQ(table->rowsMade(), made);
    EXPECT_EQ(table->rowsRedrawn(), 0);

    QList<PlatformDevice> devices = world.model.devices();
    // Index 2 is attic, which was last seen two hours ago. Going online changes its state cell and
    // no other row.
    devices[2].online = true;
    world.model.setDevices(devices);
    EXPECT_EQ(table->rowsMade(), made);
    EXPECT_EQ(table->rowsRedrawn(), 1);
    EXPECT_EQ(table->row(u"dev-00000000cc03"_s)->stateView()->text(), u"Online"_s);
    // The same pointer means the row's widget was kept. Replacing it would drop whatever focus or
    // open menu it had.
    EXPECT_EQ(table->row(u"dev-00000000bb02"_s), studio);

    devices.append(ThisMacPageWorld::device(u"dev-00000000aa00"_s, u"Annex"_s));
    world.model.setDevices(devices);
    EXPECT_EQ(table->rowsMade(), made + 1);
    // Annex is added at the end of the list but takes its place by name: after this computer,
    // which stays first, and before attic and studio.
    EXPECT_EQ(table->order().value(1), u"dev-00000000aa00"_s);
    EXPECT_EQ(table->row(u"dev-00000000bb02"_s), studio);
}

TEST(ThisMacPageTest, TheDiskMeterFillsBadWhenTheDiskIsOut)
{
    ThisMacPageWorld world;
    world.seedReady();
    AgentdStatus full = ThisMacPageWorld::agentd();
    // The free space and the low flag are changed together, so the figures and the flag tell the
    // same story.
    full.disk->freeBytes = 1'000'000'000;
    full.disk->low = true;
    world.model.setAgentd(full);
    world.model.setStatus(ThisMacPageWorld::status(Phase::diskLow, { Action::seeStorage }));
    ThisMacPage &page = world.shown();
    ASSERT_NE(page.readyBoxes(), nullptr);
    KitMeter *meter = page.readyBoxes()->meter();
    // Settles first that the data calls for the "out" fill, so a failure further down points at
    // the meter and not at the numbers behind it.
    ASSERT_EQ(page.readyBoxes()->ready().diskFill, ThisMacReady::Fill::out);
    EXPECT_EQ(meter->props().fill, KitMeter::Fill::bad);
    const QRectF bar = meter->bar();
    ASSERT_FALSE(bar.isEmpty());
    const QImage image = picture(*meter, WorkspaceTheme::surface());
    // With so little space free the fill reaches past the middle of the bar, so the centre pixel
    // shows the fill and not the empty track. The tolerance of 3 allows for small differences in
    // drawing.
    EXPECT_TRUE(sameColor(image.pixelColor(bar.center().toPoint()), WorkspaceTheme::bad(), 3));
}

TEST(ThisMacPageTest, TheFolderSheetUsesOrCancelsAndAbbreviatesTheHomeFolder)
{
    // The home folder at the start of the path becomes "~", so /home/me/Work/site reads
    // ~/Work/site.
    EXPECT_EQ(FolderConfirmView::question(u"/home/me/Work/site"_s, u"/home/me"_s),
        u"Another folder is now at ~/Work/site. Let agents work in it?"_s);
    // /home/meg begins with the letters of /home/me but lies outside it, so the path stays whole.
    // Home must match as a full folder name, here even when it ends in a slash.
    EXPECT_EQ(FolderConfirmView::question(u"/home/meg/site"_s, u"/home/me/"_s),
        u"Another folder is now at /home/meg/site. Let agents work in it?"_s);

    ThisMacPageWorld world;
    world.seedReady();
    ThisMacPage &page = world.page();
    ASSERT_TRUE(activate(page));
    // The path is left empty on purpose, to reach the wording that falls back to the folder's
    // name.
    FolderGrant grant;
    grant.id = u"fld-000000000001"_s;
    grant.name = u"site"_s;
    page.confirmFolder(grant);
    FolderConfirmView *view = page.folderConfirmView();
    ASSERT_NE(view, nullptr);
    // Without a path the sheet names the folder.
    EXPECT_TRUE(view->questionLabel()->text().contains(u"now at site."_s));
    QWidget *focus = settledFocus();
    ASSERT_TRUE(focus && (focus == view || view->isAncestorOf(focus)));
    QTest::keyClick(focus, Qt::Key_Escape);
    // Closing has to clear both the pending folder and the sheet. If one outlived the other, the
    // page would hold a question that nobody can see or answer.
    EXPECT_FALSE(page.confirmingFolder().has_value());
    EXPECT_EQ(page.folderSheet(), nullptr);

    grant.path = u"/srv/site"_s;
    page.confirmFolder(grant);
    ASSERT_NE(page.folderConfirmView(), nullptr);
    // Agreeing closes the sheet just as cancelling does, with nothing left pending.
    page.folderConfirmView()->useButton()->click();
    EXPECT_FALSE(page.confirmingFolder().has_value());
    EXPECT_EQ(page.folderSheet(), nullptr);
}

TEST(ThisMacPageTest, ShowingAndHidingPairsEachWatchWithOneRelease)
{
    ThisMacPageWorld world;
    world.seedReady();
    ThisMacPage &page = world.page();
    page.setAttribute(Qt::WA_DontShowOnScreen);
    // The second round shows that a page which has released its watch can take a new one.
    for (int round = 0; round < 2; ++round) {
        page.show();
        EXPECT_TRUE(page.watching());
        // Showing a page that is already visible must not take a second watch, since the single
        // hide below would then release just one of the two.
        page.show();
        EXPECT_TRUE(page.watching());
        page.hide();
        EXPECT_FALSE(page.watching());
        page.hide();
        EXPECT_FALSE(page.watching());
    }
    // Shown, it hands the model the catalogue's runtime names first.
    EXPECT_EQ(world.model.runtimeNames(), (QStringList { u"Claude Code"_s, u"Codex"_s }));
}

// The live model counts watchers (the seeded one never watches).
TEST(ThisMacPageTest, ShowingAndHidingTwiceLeavesTheWatcherCountWhereItWas)
{
    ThisMacModel model(ThisMacModel::Services {});
    PlatformModel platform;
    // The test holds one watch of its own, so the page's share stands out: 2 while it is shown and
    // 1 while it is hidden.
    model.watch();
    ASSERT_EQ(model.watchers(), 1);
    {
        // The inner scope ends the page's life while it is still shown. The model and the platform
        // are declared outside it, so they outlive the page that points to them.
        ThisMacPage page({ .model = &model, .platform = &platform });
        page.setAttribute(Qt::WA_DontShowOnScreen);
        for (int round = 0; round < 2; ++round) {
            page.show();
            EXPECT_EQ(model.watchers(), 2);
            page.hide();
            EXPECT_EQ(model.watchers(), 1);
        }
        page.show();
        EXPECT_EQ(model.watchers(), 2);
    }
    // A page that goes while shown releases its watch too.
    EXPECT_EQ(model.watchers(), 1);
    model.unwatch();
    // One release more than there were watches: the count stops at 0 and doesn't go negative.
    model.unwatch();
    EXPECT_EQ(model.watchers(), 0);
}

TEST(ThisMacPageTest, TheDevicesHeadKeepsInsideTheTablesRoundedCorners)
{
    ThisMacPageWorld world;
    world.seedReady();
    ThisMacPage &page = world.shown();
    QWidget *table = page.devicesTable()->table();
    const QColor ground = WorkspaceTheme::background();
    // The table is painted over a known ground, so a pixel it leaves uncovered shows exactly that
    // colour.
    const QImage image = picture(*table, ground);
    // One pixel in from the top corners lies outside the rounding. A head drawn with square
    // corners would cover these two points.
    EXPECT_TRUE(sameColor(image.pixelColor(1, 1), ground));
    EXPECT_TRUE(sameColor(image.pixelColor(table->width() - 2, 1), ground));
    // The middle of the head, 8 pixels down, proves that the head is drawn at all. Its colour is
    // laid over the ground before comparing, so a translucent head colour still matches.
    EXPECT_TRUE(sameColor(image.pixelColor(table->width() / 2, 8), over(WorkspaceTheme::surfaceHead(), ground)));
}

TEST(ThisMacPageTest, APopoverWhoseButtonWentStaysClosed)
{
    ThisMacPageWorld world;
    world.seedReady();
    world.model.setStatus(ThisMacPageWorld::status(Phase::offline, { Action::whatHappened, Action::moveToCloud }));
    ThisMacPage &page = world.shown();
    // The buttons follow the order of the actions: the first opens the explanation and the second
    // the choice of agent to move.
    byIdentifier<KitButton>(page, u"this-mac-action"_s)->click();
    byIdentifier<KitButton>(page, u"this-mac-action-1"_s)->click();
    EXPECT_TRUE(page.explaining());
    EXPECT_TRUE(page.choosingAgent());

    // This status offers neither action, so both buttons go, and the page must forget that their
    // popovers were open.
    world.model.setStatus(ThisMacPageWorld::status(Phase::offline, { Action::tryAgain }));
    EXPECT_FALSE(page.explaining());
    EXPECT_FALSE(page.choosingAgent());
    // The same two buttons return. Had the page kept its flags, the popovers would open again
    // without a click.
    world.model.setStatus(ThisMacPageWorld::status(Phase::offline, { Action::whatHappened, Action::moveToCloud }));
    for (ThisMacActionButton *button : page.statePanel()->buttons())
        EXPECT_EQ(button->popover(), nullptr);
}

TEST(ThisMacPageTest, TheAgentsBoxCountsTheAgentsTheDevicesRowCounts)
{
    ThisMacPageWorld world;
    world.seedReady();
    // The daemon's units say two; the account has three agents here, one of them asleep.
    PlatformAgent asleep = ThisMacPageWorld::agent(u"agt-000000000004"_s, u"Dozer"_s, ThisMacPageWorld::hereID);
    asleep.state = PlatformAgentState::suspended;
    QList<PlatformAgent> agents = world.platform.agents();
    // publishAgents takes the whole list, so Dozer is appended to a copy of the seeded two. Being
    // last, it can be changed through last() further down.
    agents.append(asleep);
    PlatformModel::Context(world.platform).publishAgents(agents);
    ThisMacPage &page = world.shown();
    ASSERT_NE(page.readyBoxes(), nullptr);
    ThisMacDeviceRow *mine = page.devicesTable()->row(ThisMacPageWorld::hereID);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->look().row.agents, u"3 agents"_s);
    EXPECT_EQ(page.readyBoxes()->ready().agents, u"3"_s);
    // The suspended agent is counted in the total but listed as asleep, so 3 splits into 2 running
    // and 1 asleep.
    EXPECT_EQ(page.readyBoxes()->ready().agentsLine, u"2 running · 1 asleep"_s);

    // Woken, it runs in the box at once, while the daemon's units still say one asleep.
    agents.last().state = PlatformAgentState::running;
    PlatformModel::Context(world.platform).publishAgents(agents);
    // Gives the page a turn of the event loop to take up the new agents before the row and the box
    // are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(mine->look().row.agents, u"3 agents"_s);
    EXPECT_EQ(page.readyBoxes()->ready().agents, u"3"_s);
    EXPECT_EQ(page.readyBoxes()->ready().agentsLine, u"3 running"_s);

    // Moved to the cloud, it leaves the row and the box together.
    agents.last().placement = PlatformPlacement::cloud();
    PlatformModel::Context(world.platform).publishAgents(agents);
    QCoreApplication::processEvents();
    // Placement decides who counts here: the agent is still running, but no longer on this
    // computer, so the total falls from 3 to 2 in both places.
    EXPECT_EQ(mine->look().row.agents, u"2 agents"_s);
    EXPECT_EQ(page.readyBoxes()->ready().agents, u"2"_s);
}
