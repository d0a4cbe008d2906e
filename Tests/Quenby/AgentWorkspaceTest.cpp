/*
 * Checks the shared window state that AgentWorkspace keeps: the open panel, two sheets, the
 * appearance, the anchor of a panel and the settings action. Each test builds its own workspace,
 * drives it through setters or named properties, and reads back both the value and the number of
 * signals. The rule that ties the parts together is that raising a sheet closes the open panel,
 * while lowering one leaves it alone. No test runs the event loop, so the signals have to arrive
 * within the call that causes them.
 */
#include "AgentWorkspace.h"

#include <QSignalSpy>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(AgentWorkspaceTest, StartsWithNothingOpenAndTheLightAppearance)
{
    const AgentWorkspace workspace;
    EXPECT_EQ(workspace.activePopover(), std::nullopt);
    EXPECT_FALSE(workspace.showFirstRun());
    EXPECT_FALSE(workspace.showTour());
    EXPECT_FALSE(workspace.settingsHost());
    EXPECT_EQ(workspace.appearance(), AppAppearance::light);
}

TEST(AgentWorkspaceTest, APanelsAnchorIsTheLastPublishedAndOnlyItsOwnerWithdrawsIt)
{
    AgentWorkspace workspace;
    // The spy is attached before the first publish, so its count runs across the whole test: 1
    // after the same widget is published twice, 2 after the floating one replaces it, 3 after the
    // owner withdraws. The withdrawal by the replaced widget adds nothing.
    QSignalSpy changed(&workspace, &AgentWorkspace::popoverAnchorChanged);
    QWidget docked;
    QWidget floating;
    EXPECT_EQ(workspace.popoverAnchor(WorkspacePopover::profile), nullptr);

    workspace.publishPopoverAnchor(WorkspacePopover::profile, &docked);
    workspace.publishPopoverAnchor(WorkspacePopover::profile, &docked);
    EXPECT_EQ(workspace.popoverAnchor(WorkspacePopover::profile), &docked);
    EXPECT_EQ(changed.count(), 1);

    workspace.publishPopoverAnchor(WorkspacePopover::profile, &floating);
    // The replaced footer stops anchoring: the newer anchor stays.
    workspace.withdrawPopoverAnchor(WorkspacePopover::profile, &docked);
    EXPECT_EQ(workspace.popoverAnchor(WorkspacePopover::profile), &floating);
    EXPECT_EQ(changed.count(), 2);

    workspace.withdrawPopoverAnchor(WorkspacePopover::profile, &floating);
    EXPECT_EQ(workspace.popoverAnchor(WorkspacePopover::profile), nullptr);
    EXPECT_EQ(changed.count(), 3);
}

TEST(AgentWorkspaceTest, ADestroyedAnchorIsGoneAndSaysSo)
{
    AgentWorkspace workspace;
    // Held by a unique_ptr so that the widget can be destroyed while it is still published, with
    // no withdrawal first.
    auto anchor = std::make_unique<QWidget>();
    workspace.publishPopoverAnchor(WorkspacePopover::profile, anchor.get());
    // Attached after the publish, so the single signal counted below is the one caused by the
    // destruction.
    QSignalSpy changed(&workspace, &AgentWorkspace::popoverAnchorChanged);

    anchor.reset();

    // The lookup has to give null here; returning the old address would hand callers a dangling
    // pointer.
    EXPECT_EQ(workspace.popoverAnchor(WorkspacePopover::profile), nullptr);
    EXPECT_EQ(changed.count(), 1);
}

TEST(AgentWorkspaceTest, ShowingEitherSheetClosesTheOpenPanel)
{
    using Setter = void (AgentWorkspace::*)(bool);
    using Getter = bool (AgentWorkspace::*)() const;
    // Member pointers let both sheets go through the same steps, each with a fresh workspace so
    // that the first row can't influence the second.
    const std::pair<Setter, Getter> sheets[] = {
        { &AgentWorkspace::setShowFirstRun, &AgentWorkspace::showFirstRun },
        { &AgentWorkspace::setShowTour, &AgentWorkspace::showTour },
    };
    for (const auto &[set, get] : sheets) {
        SCOPED_TRACE(set == &AgentWorkspace::setShowTour ? "tour" : "first run");
        AgentWorkspace workspace;
        workspace.setActivePopover(WorkspacePopover::profile);
        // Opening the panel happens before the spy exists, which leaves exactly one signal to
        // count: the closing.
        QSignalSpy closed(&workspace, &AgentWorkspace::activePopoverChanged);

        (workspace.*set)(true);

        EXPECT_TRUE((workspace.*get)());
        EXPECT_EQ(workspace.activePopover(), std::nullopt);
        EXPECT_EQ(closed.count(), 1);
    }
}

TEST(AgentWorkspaceTest, ShowingASheetAlreadyUpStillClosesAPanelOpenedSince)
{
    AgentWorkspace workspace;
    workspace.setShowTour(true);
    workspace.setActivePopover(WorkspacePopover::profile);
    // Starts once the tour is already up, so a count of 0 shows that the second call was no
    // change. The panel must close all the same, so a setter that returns early on an equal value
    // has to close the panel before it does.
    QSignalSpy tour(&workspace, &AgentWorkspace::showTourChanged);

    workspace.setShowTour(true);

    EXPECT_EQ(workspace.activePopover(), std::nullopt);
    EXPECT_EQ(tour.count(), 0);
}

TEST(AgentWorkspaceTest, HidingASheetKeepsThePanelOpen)
{
    AgentWorkspace workspace;
    // Both sheets go up before the panel opens, because raising one afterwards would close it.
    workspace.setShowFirstRun(true);
    workspace.setShowTour(true);
    workspace.setActivePopover(WorkspacePopover::profile);

    workspace.setShowFirstRun(false);
    workspace.setShowTour(false);

    EXPECT_EQ(workspace.activePopover(), WorkspacePopover::profile);
    EXPECT_FALSE(workspace.showFirstRun());
    EXPECT_FALSE(workspace.showTour());
}

TEST(AgentWorkspaceTest, SignalsFireOnlyOnRealChanges)
{
    AgentWorkspace workspace;
    QSignalSpy popover(&workspace, &AgentWorkspace::activePopoverChanged);
    QSignalSpy firstRun(&workspace, &AgentWorkspace::showFirstRunChanged);
    QSignalSpy tour(&workspace, &AgentWorkspace::showTourChanged);
    QSignalSpy appearance(&workspace, &AgentWorkspace::appearanceChanged);

    // These four calls repeat the values a new workspace starts with, so none may signal.
    workspace.setActivePopover(std::nullopt);
    workspace.setShowFirstRun(false);
    workspace.setShowTour(false);
    workspace.setAppearance(AppAppearance::light);
    EXPECT_EQ(popover.count() + firstRun.count() + tour.count() + appearance.count(), 0);

    workspace.setActivePopover(WorkspacePopover::profile);
    workspace.setActivePopover(WorkspacePopover::profile);
    workspace.setAppearance(AppAppearance::system);
    workspace.setAppearance(AppAppearance::system);
    workspace.setShowFirstRun(true);
    workspace.setShowFirstRun(true);

    // An assertion rather than an expectation, since the lines below index entries 0 and 1. The
    // first open gives one signal, its repeat none, the sheet's closing the second, and the
    // repeated sheet call none.
    ASSERT_EQ(popover.count(), 2); // opened, then closed by the sheet
    EXPECT_EQ(popover.at(0).at(0).value<std::optional<WorkspacePopover>>(), WorkspacePopover::profile);
    EXPECT_EQ(popover.at(1).at(0).value<std::optional<WorkspacePopover>>(), std::nullopt);
    ASSERT_EQ(appearance.count(), 1);
    EXPECT_EQ(appearance.at(0).at(0).value<AppAppearance>(), AppAppearance::system);
    EXPECT_EQ(firstRun.count(), 1);
    EXPECT_EQ(tour.count(), 0);
}

TEST(AgentWorkspaceTest, PropertiesAreReadableAndWritableByName)
{
    AgentWorkspace workspace;
    ASSERT_TRUE(workspace.setProperty("appearance", QVariant::fromValue(AppAppearance::dark)));
    // The value is wrapped as an optional, not as the bare enum, to match the type the property is
    // read back with in the signal test.
    ASSERT_TRUE(workspace.setProperty(
        "activePopover", QVariant::fromValue(std::optional<WorkspacePopover>(WorkspacePopover::profile))));
    // Written last on purpose: the panel opened just above must be closed again, which shows that
    // a write by name follows the same rule as the setter.
    ASSERT_TRUE(workspace.setProperty("showTour", true));

    EXPECT_EQ(workspace.appearance(), AppAppearance::dark);
    EXPECT_EQ(workspace.activePopover(), std::nullopt);
    EXPECT_TRUE(workspace.property("showTour").toBool());
}

TEST(AgentWorkspaceTest, TheSettingsActionRunsOnlyOnceInstalled)
{
    AgentWorkspace workspace;
    workspace.openSettings(); // nothing installed yet: nothing happens

    int opened = 0;
    workspace.setSettingsHost([&opened] { ++opened; });
    workspace.openSettings();
    EXPECT_EQ(opened, 1);

    // An empty callable removes the action, so the next call does nothing and the count stays at
    // 1.
    workspace.setSettingsHost({});
    workspace.openSettings();
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace quenby
