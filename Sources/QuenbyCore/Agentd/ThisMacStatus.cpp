/*
 * Turns an `Outline` into a full status record, reading the words, colours and button styles from
 * two constant tables. The constructor takes the plain facts from the outline, settles the list of
 * actions, then asks `look()` for the appearance and copies the parts the sidebar rule allows.
 * `actionTitle()` and `actionStyle()` read the action table separately, when a button is drawn up
 * from an `Action`. Both tables are searched from the top, so row order matters wherever two rows
 * could match.
 */
#include "ThisMacStatus.h"

#include <QStringView>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using StatusPhase = ThisMacStatus::Phase;
using StatusAction = ThisMacStatus::Action;
using StatusStyle = ThisMacStatus::ActionStyle;
using StatusTint = ThisMacStatus::BadgeTone;
using StatusLook = ThisMacStatus::Look;

// One button's words and style. The views point at string literals, which live as long as the
// program, so the table can be constexpr and own nothing.
struct ThisMacActionRow
{
    StatusAction action;
    QStringView title;
    StatusStyle style;
};

// The connect action's title is built around the account, so its row holds only the lead.
constexpr ThisMacActionRow thisMacActionRows[] = {
    { StatusAction::none, u"", StatusStyle::outline },
    { StatusAction::setUp, u"Set up This Computer", StatusStyle::glow },
    { StatusAction::openLoginItems, u"Open Startup Applications", StatusStyle::ink },
    { StatusAction::restartService, u"Restart it", StatusStyle::outline },
    { StatusAction::connectHere, u"Connect to ", StatusStyle::outline },
    { StatusAction::tryAgain, u"Try again", StatusStyle::outline },
    { StatusAction::open, u"Open", StatusStyle::outline },
    { StatusAction::whatHappened, u"What happened?", StatusStyle::ghost },
    { StatusAction::seeStorage, u"See what uses it", StatusStyle::outline },
    { StatusAction::moveToCloud, u"Move an agent to the cloud", StatusStyle::ghost },
};

const ThisMacActionRow &thisMacActionRow(StatusAction action)
{
    for (const ThisMacActionRow &row : thisMacActionRows) {
        if (row.action == action)
            return row;
    }
    // An action without a row gets the `none` row, an empty title in outline style, so that row
    // has to stay first.
    return thisMacActionRows[0];
}

struct ThisMacLookRow
{
    StatusPhase phase;
    // The row applies to these looks only; none means any look.
    std::optional<StatusLook> onlyLook;
    QStringView badge;
    QStringView title;
    // `tint` colours the badge and `tone` the page; they are separate because phases share one
    // without the other, as `unsupported` and `ready` differ in both.
    StatusTint tint;
    ThisMacTone tone;
};

// First matching row wins. `preparing` takes its tone from whether the person is needed,
// which the table cannot hold, so `look()` settles that one case.
constexpr ThisMacLookRow thisMacLookRows[] = {
    { StatusPhase::unsupported, {}, u"Can’t run agents", u"Can’t run agents", StatusTint::soft, ThisMacTone::none },
    { StatusPhase::notSetUp, {}, u"Not set up", u"Set up", StatusTint::soft, ThisMacTone::none },
    { StatusPhase::moveToApplications, {}, u"Needs moving", u"Move Larkwell to Applications", StatusTint::warn,
        ThisMacTone::amber },
    { StatusPhase::requiresApproval, {}, u"Needs your OK", u"Needs approval in Settings", StatusTint::warn,
        ThisMacTone::amber },
    { StatusPhase::starting, {}, u"Getting ready", u"Getting ready", StatusTint::moving, ThisMacTone::coral },
    { StatusPhase::notAnswering, {}, u"Not answering", u"Not answering", StatusTint::warn, ThisMacTone::amber },
    { StatusPhase::tooOld, {}, u"Needs a restart", u"Needs a restart", StatusTint::warn, ThisMacTone::amber },
    { StatusPhase::otherAccount, {}, u"Not connected", u"Connected to another account", StatusTint::warn,
        ThisMacTone::amber },
    { StatusPhase::refused, {}, u"Reconnecting", u"Reconnecting", StatusTint::moving, ThisMacTone::coral },
    { StatusPhase::preparing, {}, u"Getting ready", u"Getting ready", StatusTint::moving, ThisMacTone::coral },
    { StatusPhase::imageFailed, {}, u"Couldn’t get ready", u"Couldn’t get ready", StatusTint::warn,
        ThisMacTone::amber },
    { StatusPhase::diskLow, {}, u"Out of space", u"Out of space", StatusTint::bad, ThisMacTone::red },
    { StatusPhase::offline, StatusLook::connecting, u"Connecting", u"Connecting", StatusTint::moving,
        ThisMacTone::coral },
    { StatusPhase::offline, {}, u"Offline", u"Offline", StatusTint::warn, ThisMacTone::amber },
    { StatusPhase::ready, StatusLook::spaceLow, u"Space low", u"Space getting low", StatusTint::warn,
        ThisMacTone::amber },
    { StatusPhase::ready, {}, u"Ready", u"Ready", StatusTint::ok, ThisMacTone::green },
};

} // namespace

ThisMacStatus::ThisMacStatus(Outline outline)
    : phase(outline.phase)
    , headline(std::move(outline.headline))
    , detail(std::move(outline.detail))
    , notes(std::move(outline.notes))
    , summary(std::move(outline.summary))
    , showsInSidebar(outline.showsInSidebar)
    , needsPerson(outline.needsPerson)
    , device(std::move(outline.device))
    , actionNote(std::move(outline.actionNote))
    , steps(std::move(outline.steps))
    , whatHappened(std::move(outline.whatHappened))
{
    // A given list wins over the single `action`, even when it is empty: an empty list leaves the
    // record with no action at all.
    if (outline.actions)
        actions = std::move(*outline.actions);
    else if (outline.action != Action::none)
        actions = { outline.action };
    // Taken from the settled list and not from the outline, so `{ tryAgain, whatHappened }` makes
    // `tryAgain` the main action whatever `outline.action` held.
    action = actions.isEmpty() ? Action::none : actions.constFirst();

    const Appearance appearance = look(phase, outline.look, needsPerson);
    // Set outside the sidebar test, so a record without a place in the sidebar still has its
    // phase's badge colour, while its badge, title and tone keep their defaults.
    badgeTone = appearance.tint;
    if (showsInSidebar) {
        badge = appearance.badge;
        title = appearance.title;
        tone = appearance.tone;
    }

    spaceLow = outline.look == Look::spaceLow;
    // A ready computer normally needs no panel; low space is the exception that brings it back.
    // `spaceLow` has to be set before this line.
    showsPanel = spaceLow || phase != Phase::ready;
}

ThisMacStatus ThisMacStatus::hidden()
{
    // Equal to a default-constructed record as long as the `unsupported` row keeps the soft tint,
    // which is also the default of `badgeTone`.
    return ThisMacStatus(Outline { .phase = Phase::unsupported, .showsInSidebar = false });
}

ThisMacStatus::Appearance ThisMacStatus::look(Phase phase, std::optional<Look> look, bool needsPerson)
{
    for (const ThisMacLookRow &row : thisMacLookRows) {
        // A row with `onlyLook` needs that exact look, so it must stand above its phase's general
        // row. `offline` with `connecting` stops at "Connecting"; with no look, or with
        // `spaceLow`, it falls through to "Offline".
        if (row.phase != phase || (row.onlyLook && row.onlyLook != look))
            continue;
        Appearance appearance { row.badge.toString(), row.title.toString(), row.tint, row.tone };
        // Only the tone turns amber; the badge keeps its moving tint and its words.
        if (phase == Phase::preparing && needsPerson)
            appearance.tone = ThisMacTone::amber;
        return appearance;
    }
    // Every phase has a row without `onlyLook`, so a listed phase never gets here. A new phase
    // needs such a row too, or its badge and title come out empty.
    return {};
}

QString ThisMacStatus::actionTitle(Action action, const std::optional<QString> &account)
{
    const QString title = thisMacActionRow(action).title.toString();
    // Without an account this reads "Connect to your account". Only an absent account gets the
    // fallback; an empty string would leave the bare lead.
    if (action == Action::connectHere)
        return title + account.value_or(u"your account"_s);
    return title;
}

ThisMacStatus::ActionStyle ThisMacStatus::actionStyle(Action action)
{
    return thisMacActionRow(action).style;
}

bool ThisMacStatus::showsDetails() const
{
    // Compares positions in the enum, so a phase inserted after `refused` shows the details too,
    // and moving one across `refused` changes its panel.
    return phase >= Phase::refused;
}

bool ThisMacStatus::emptyPanel() const
{
    return phase == Phase::notSetUp;
}

} // namespace quenby
