/*
 * Pins down what ThisMacStatus derives from the few facts it is built from. An Outline goes into
 * the constructor, which fills in the badge, title, tones, panel flags and main action; the tests
 * compare those with hand-written values. The static functions for looks, action titles and action
 * styles are also called directly, and the look table is checked by both routes so that they
 * cannot drift apart. The tests share no state and can run in any order.
 */
#include "Agentd/ThisMacStatus.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using MacPhase = ThisMacStatus::Phase;
using MacAction = ThisMacStatus::Action;
using MacLook = ThisMacStatus::Look;
using MacTint = ThisMacStatus::BadgeTone;

// Each row is checked twice: first through the static look function, then through a status built
// from the same phase, look and needsPerson. A change that reaches just one of the two paths fails
// here.
TEST(ThisMacStatusTest, EveryPhaseAndLookHasItsBadgeTitleAndColours)
{
    struct Case
    {
        MacPhase phase;
        // Empty means the phase speaks for itself. A look changes the words within a phase:
        // offline with connecting reads "Connecting" in coral, and offline with no look reads
        // "Offline" in amber.
        std::optional<MacLook> look;
        // Among these rows it matters for preparing alone, where it turns the tone from coral to
        // amber while the badge keeps its moving tint. A ready computer stays green even when it
        // is true.
        bool needsPerson;
        ThisMacStatus::Appearance appearance;
    };
    const Case cases[] = {
        { MacPhase::unsupported, {}, false,
            { u"Can’t run agents"_s, u"Can’t run agents"_s, MacTint::soft, ThisMacTone::none } },
        { MacPhase::notSetUp, {}, false, { u"Not set up"_s, u"Set up"_s, MacTint::soft, ThisMacTone::none } },
        { MacPhase::moveToApplications, {}, true,
            { u"Needs moving"_s, u"Move Larkwell to Applications"_s, MacTint::warn, ThisMacTone::amber } },
        { MacPhase::requiresApproval, {}, true,
            { u"Needs your OK"_s, u"Needs approval in Settings"_s, MacTint::warn, ThisMacTone::amber } },
        { MacPhase::starting, {}, false,
            { u"Getting ready"_s, u"Getting ready"_s, MacTint::moving, ThisMacTone::coral } },
        { MacPhase::notAnswering, {}, true,
            { u"Not answering"_s, u"Not answering"_s, MacTint::warn, ThisMacTone::amber } },
        { MacPhase::tooOld, {}, true,
            { u"Needs a restart"_s, u"Needs a restart"_s, MacTint::warn, ThisMacTone::amber } },
        { MacPhase::otherAccount, {}, true,
            { u"Not connected"_s, u"Connected to another account"_s, MacTint::warn, ThisMacTone::amber } },
        { MacPhase::refused, {}, false, { u"Reconnecting"_s, u"Reconnecting"_s, MacTint::moving, ThisMacTone::coral } },
        { MacPhase::preparing, {}, false,
            { u"Getting ready"_s, u"Getting ready"_s, MacTint::moving, ThisMacTone::coral } },
        { MacPhase::preparing, {}, true,
            { u"Getting ready"_s, u"Getting ready"_s, MacTint::moving, ThisMacTone::amber } },
        { MacPhase::imageFailed, {}, true,
            { u"Couldn’t get ready"_s, u"Couldn’t get ready"_s, MacTint::warn, ThisMacTone::amber } },
        { MacPhase::diskLow, {}, true, { u"Out of space"_s, u"Out of space"_s, MacTint::bad, ThisMacTone::red } },
        { MacPhase::offline, MacLook::connecting, false,
            { u"Connecting"_s, u"Connecting"_s, MacTint::moving, ThisMacTone::coral } },
        { MacPhase::offline, MacLook::spaceLow, false,
            { u"Offline"_s, u"Offline"_s, MacTint::warn, ThisMacTone::amber } },
        { MacPhase::offline, {}, false, { u"Offline"_s, u"Offline"_s, MacTint::warn, ThisMacTone::amber } },
        { MacPhase::ready, MacLook::spaceLow, false,
            { u"Space low"_s, u"Space getting low"_s, MacTint::warn, ThisMacTone::amber } },
        { MacPhase::ready, MacLook::connecting, false, { u"Ready"_s, u"Ready"_s, MacTint::ok, ThisMacTone::green } },
        { MacPhase::ready, {}, true, { u"Ready"_s, u"Ready"_s, MacTint::ok, ThisMacTone::green } },
    };
    for (const Case &c : cases) {
        // The suffix tells the two preparing rows apart, since their titles are the same.
        SCOPED_TRACE(c.appearance.title.toStdString() + (c.needsPerson ? " needing the person" : ""));
        EXPECT_EQ(ThisMacStatus::look(c.phase, c.look, c.needsPerson), c.appearance);

        const ThisMacStatus status(
            ThisMacStatus::Outline { .phase = c.phase, .needsPerson = c.needsPerson, .look = c.look });
        EXPECT_EQ(status.badge, c.appearance.badge);
        EXPECT_EQ(status.title, c.appearance.title);
        EXPECT_EQ(status.badgeTone, c.appearance.tint);
        EXPECT_EQ(status.tone, c.appearance.tone);
        // Follows the look and not the phase, so the offline row with spaceLow expects true
        // although its badge says nothing about space.
        EXPECT_EQ(status.spaceLow, c.look == MacLook::spaceLow);
        // Ready is the one phase that can go without a panel, and low space brings the panel back.
        // Ready with the connecting look therefore expects false.
        EXPECT_EQ(status.showsPanel, c.phase != MacPhase::ready || c.look == MacLook::spaceLow);
        // Compares phases by their order in the enum, so moving a Phase enumerator across refused
        // changes which phases show details.
        EXPECT_EQ(status.showsDetails(), c.phase >= MacPhase::refused);
        EXPECT_EQ(status.emptyPanel(), c.phase == MacPhase::notSetUp);
    }
}

TEST(ThisMacStatusTest, LeftOutOfTheSidebarItKeepsOnlyItsTint)
{
    // diskLow has a badge, a title and a red tone of its own, so empty values below prove that
    // leaving the sidebar cleared them.
    const ThisMacStatus status(
        ThisMacStatus::Outline { .phase = MacPhase::diskLow, .summary = u"Out of space"_s, .showsInSidebar = false });
    EXPECT_EQ(status.badge, QString());
    EXPECT_EQ(status.title, QString());
    EXPECT_EQ(status.tone, ThisMacTone::none);
    // The tint still comes from the phase, although there is no badge text left for it to colour.
    EXPECT_EQ(status.badgeTone, MacTint::bad);
    EXPECT_EQ(status.summary, u"Out of space"_s);

    const ThisMacStatus hidden = ThisMacStatus::hidden();
    EXPECT_EQ(hidden.phase, MacPhase::unsupported);
    EXPECT_TRUE(hidden.headline.isEmpty());
    EXPECT_TRUE(hidden.summary.isEmpty());
    // Tests whether the optionals hold anything, so a present but empty string would fail too.
    EXPECT_FALSE(hidden.detail || hidden.device || hidden.actionNote);
    EXPECT_TRUE(
        hidden.actions.isEmpty() && hidden.notes.isEmpty() && hidden.steps.isEmpty() && hidden.whatHappened.isEmpty());
    EXPECT_EQ(hidden.action, MacAction::none);
    EXPECT_FALSE(hidden.showsInSidebar || hidden.needsPerson || hidden.spaceLow);
    EXPECT_TRUE(hidden.badge.isEmpty() && hidden.title.isEmpty());
    EXPECT_EQ(hidden.badgeTone, MacTint::soft);
    EXPECT_EQ(hidden.tone, ThisMacTone::none);
    // The panel flag depends on phase and look, not on the sidebar: unsupported is not ready, so
    // it stays true.
    EXPECT_TRUE(hidden.showsPanel);
    // A default-constructed status must equal the hidden one, so a new field needs the same value
    // in both.
    EXPECT_EQ(hidden, ThisMacStatus());
}

TEST(ThisMacStatusTest, TheMainActionIsTheFirstOfTheActions)
{
    // Passes both the single action and the optional list, because the point is which one wins. No
    // list and an empty list mean different things.
    const auto made = [](MacAction action, std::optional<QList<MacAction>> actions) {
        return ThisMacStatus(ThisMacStatus::Outline { .phase = MacPhase::ready, .action = action, .actions = actions });
    };

    // A given list overrides the single action: open is dropped and the first entry, whatHappened,
    // becomes the main action.
    const ThisMacStatus given = made(MacAction::open, QList { MacAction::whatHappened, MacAction::tryAgain });
    EXPECT_EQ(given.action, MacAction::whatHappened);
    EXPECT_EQ(given.actions, (QList { MacAction::whatHappened, MacAction::tryAgain }));

    // An empty list is still a given list, so it leaves no main action and does not fall back to
    // open.
    const ThisMacStatus emptied = made(MacAction::open, QList<MacAction> {});
    EXPECT_EQ(emptied.action, MacAction::none);
    EXPECT_TRUE(emptied.actions.isEmpty());

    // Without a list, one is made from the single action. The value none gives an empty list, not
    // a list that holds none.
    EXPECT_EQ(made(MacAction::seeStorage, std::nullopt).actions, QList { MacAction::seeStorage });
    EXPECT_TRUE(made(MacAction::none, std::nullopt).actions.isEmpty());
}

TEST(ThisMacStatusTest, ActionsHaveTheirTitlesAndStyles)
{
    using Style = ThisMacStatus::ActionStyle;
    struct Case
    {
        MacAction action;
        QString title;
        Style style;
    };
    // The same account is passed for every action, which shows that connectHere is the one title
    // here that includes it.
    const std::optional<QString> account = u"ada@example.com"_s;
    const Case cases[] = {
        { MacAction::none, u""_s, Style::outline },
        { MacAction::setUp, u"Set up This Computer"_s, Style::glow },
        { MacAction::openLoginItems, u"Open Startup Applications"_s, Style::ink },
        { MacAction::restartService, u"Restart it"_s, Style::outline },
        { MacAction::connectHere, u"Connect to ada@example.com"_s, Style::outline },
        { MacAction::tryAgain, u"Try again"_s, Style::outline },
        { MacAction::open, u"Open"_s, Style::outline },
        { MacAction::whatHappened, u"What happened?"_s, Style::ghost },
        { MacAction::seeStorage, u"See what uses it"_s, Style::outline },
        { MacAction::moveToCloud, u"Move an agent to the cloud"_s, Style::ghost },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(ThisMacStatus::actionTitle(c.action, account), c.title);
        EXPECT_EQ(ThisMacStatus::actionStyle(c.action), c.style);
    }
    // With no account known, connectHere falls back to general wording, while a title that doesn't
    // use the account stays as it was.
    EXPECT_EQ(ThisMacStatus::actionTitle(MacAction::connectHere, std::nullopt), u"Connect to your account"_s);
    EXPECT_EQ(ThisMacStatus::actionTitle(MacAction::open, std::nullopt), u"Open"_s);
}

} // namespace
