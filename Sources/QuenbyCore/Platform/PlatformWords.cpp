/*
 * Turns states, codes, ages and names into the English sentences the agent pages show, mostly by
 * searching small constant tables and using a general answer when no row matches. Failure codes
 * without a row here go on to CloudWords. ago and agoChangesAt read the same step table, so a
 * label and the moment it next changes stay in agreement. The two forms of each confirmation
 * likewise share their title and body. No function here reads the clock: the present time is
 * passed in.
 */
#include "PlatformWords.h"

#include "Cloud/CloudWords.h"
#include "Presentation/AgentClock.h"
#include "Support/WholeMatch.h"

#include <QDateTime>
#include <QTimeZone>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformWords {
namespace {

struct RuntimeNameRow
{
    QStringView id;
    QStringView name;
};

constexpr std::array<RuntimeNameRow, 3> kRuntimeNames { {
    { u"claude-code", u"Claude Code" },
    { u"codex", u"Codex" },
    { u"opencode", u"OpenCode" },
} };

struct DurationUnitRow
{
    QChar letter;
    // Starts with a space, so it can be appended straight to the number.
    QStringView words;
};

constexpr std::array<DurationUnitRow, 3> kDurationUnits { {
    { u's', u" s" },
    { u'm', u" min" },
    { u'h', u" h" },
} };

struct AgeStepRow
{
    // The step applies from this many seconds on; the count is the seconds divided by `per`.
    qint64 from;
    // Equal to `from` except in the seconds row, where the label starts at 10 but still goes up
    // one by one.
    qint64 per;
    QStringView unit;
};

// Largest step first.
constexpr std::array<AgeStepRow, 4> kAgeSteps { {
    { 86'400, 86'400, u" d" },
    { 3'600, 3'600, u" h" },
    { 60, 60, u" min" },
    { 10, 1, u" s" },
} };

struct StartFailureRow
{
    QStringView code;
    QStringView sentence;
};

// reason() searches these rows before it asks CloudWords, so a sentence here wins over the general
// one for the same code.
constexpr std::array<StartFailureRow, 5> kStartFailures { {
    { u"provision_unhealthy", u"Its machine didn’t come up. Start it again." },
    { u"provision_step_failed", u"Setting up its machine failed. Start it again." },
    { u"provision_failed", u"Setting up its machine failed. Start it again." },
    { u"supervisor_bundle_missing", u"This server can’t set up agents yet. Try again later." },
    { u"workspace_restore_failed",
        u"Its saved work couldn’t be put back on its new machine. Nothing was lost; start it again." },
} };

constexpr QStringView kStartFailedFallback = u"Its last start didn’t work. Start it again.";

struct NotTalkingRow
{
    PlatformAgentState::Case state;
    QStringView sentence;
};

// These sentences keep the straight apostrophe the conversation area has always shown.
constexpr std::array<NotTalkingRow, 6> kNotTalking { {
    { PlatformAgentState::created, u"This agent hasn't been started yet. Start it to talk to it." },
    { PlatformAgentState::starting, u"Its machine is being set up. The conversation opens when it's ready." },
    { PlatformAgentState::archived,
        u"This agent was archived after a long time asleep. Restore it to continue: its project files and "
        u"conversation come back on a new machine, and installed packages and caches are rebuilt." },
    { PlatformAgentState::moving, u"This agent is moving. The conversation comes back when it arrives." },
    { PlatformAgentState::failed, u"This agent stopped because of a problem. Start it again to continue." },
    { PlatformAgentState::terminated, u"This agent has been ended. Launch a new one from its profile." },
} };

// Covers the states without a row above, among them the four in which a conversation can be open.
constexpr QStringView kCannotTalk = u"This agent can't talk right now.";

// The states in which an agent's conversation can be open.
bool isConnectableState(const PlatformAgentState &state)
{
    // A state not named here falls to the default, so a new state counts as not connectable until
    // it is listed.
    switch (state.value()) {
    case PlatformAgentState::idle:
    case PlatformAgentState::running:
    case PlatformAgentState::waitingUser:
    case PlatformAgentState::suspended:
        return true;
    default:
        return false;
    }
}

QString endAgentTitle(const QString &name)
{
    return u"End "_s + name + u'?';
}

QString endAgentBody()
{
    // The number comes from the shared constant, so both end confirmations follow when it changes.
    return u"Its files are kept for "_s + QString::number(endedRetentionDays)
        + u" days; you can start it again until then."_s;
}

QString deleteAgentTitle(const QString &name)
{
    return u"Delete "_s + name + u'?';
}

const QString kDeleteAgentBody = u"Its saved files and its conversation go now, and it can’t be started again."_s;

} // namespace

QString runtime(const QString &id)
{
    for (const RuntimeNameRow &row : kRuntimeNames) {
        if (row.id == id)
            return row.name.toString();
    }
    return id;
}

QString duration(const QString &text)
{
    // back() and chopped(1) below need at least one character.
    if (text.isEmpty())
        return text;
    const QChar unit = text.back();
    const QString number = text.chopped(1);
    // Only an optional sign and ASCII digits: toLongLong alone would also take blanks around
    // the number.
    static const WholeMatch wholeNumber(u"[+-]?[0-9]+"_s);
    if (!wholeNumber.matches(number))
        return text;
    bool ok = false;
    const qlonglong value = number.toLongLong(&ok);
    // Digits that pass the pattern can still be too large for 64 bits; such a text is returned as
    // it came.
    if (!ok)
        return text;
    for (const DurationUnitRow &row : kDurationUnits) {
        // The number is written anew from its value, so "+05m" becomes "5 min". "15d" matches no
        // row and comes back unchanged.
        if (row.letter == unit)
            return QString::number(value) + row.words;
    }
    return text;
}

QString ago(const QDateTime &date, const QDateTime &now)
{
    // Integer division truncates toward zero, as the count of whole seconds must.
    const qint64 seconds = date.msecsTo(now) / 1000;
    // The first row that fits gives the largest unit, which is why the table's order matters. An
    // age of 7300 seconds fails the day row, passes the hour row and gives 7300 / 3600 = 2, so "2
    // h".
    for (const AgeStepRow &step : kAgeSteps) {
        if (seconds >= step.from)
            return QString::number(seconds / step.per) + step.unit;
    }
    return u"now"_s;
}

QDateTime agoChangesAt(const QDateTime &date, const QDateTime &now)
{
    const qint64 seconds = date.msecsTo(now) / 1000;
    // Under the first step the words are "now" until the age reaches it, a date ahead included.
    qint64 next = kAgeSteps.back().from;
    for (const AgeStepRow &step : kAgeSteps) {
        if (seconds >= step.from) {
            // At 130 seconds the label is "2 min", and (130 / 60 + 1) * 60 = 180 is the age at
            // which it turns to "3 min". The result also meets the start of the next larger step:
            // 59 seconds gives 60, where minutes take over.
            next = (seconds / step.per + 1) * step.per;
            break;
        }
    }
    // The age counts whole seconds: it reaches `next` once that many have fully passed.
    return date.addMSecs(next * 1000);
}

QString refusal(QStringView action, const QString &agent, const QString &code)
{
    // Both spellings are compared exactly, letter case included; any other form goes to the
    // general table.
    if (code == u"not_found"_s || code == u"Not Found"_s)
        return u"Larkwell couldn't "_s + action + u' ' + agent + u": the platform doesn't know this agent."_s;
    return CloudWords::sentence(code);
}

std::optional<QString> reason(const std::optional<QString> &code)
{
    if (!code)
        return std::nullopt;
    for (const StartFailureRow &row : kStartFailures) {
        if (row.code == *code)
            return row.sentence.toString();
    }
    // sentence() returns text alone, so an unknown code is noticed by comparing its sentence with
    // the one a made-up code gets. That made-up code must never gain a sentence of its own, or
    // unknown codes would no longer reach the fallback for starts.
    const QString sentence = CloudWords::sentence(*code);
    // The failure table answers a code it does not know with its general sentence, which says
    // nothing about a start.
    if (sentence == CloudWords::sentence(u"unknown_code_for_fallback"_s))
        return kStartFailedFallback.toString();
    return sentence;
}

std::optional<QString> connection(bool connected, const PlatformAgentState &state)
{
    // A state that allows no conversation gets no status either, even while disconnected;
    // notTalking has the sentence for it.
    if (!isConnectableState(state) || connected)
        return std::nullopt;
    if (state == PlatformAgentState::suspended)
        return u"Asleep"_s;
    return u"Connecting…"_s;
}

bool reconnects(const std::optional<PlatformAgentState> &from, const std::optional<PlatformAgentState> &to)
{
    if (!from || !to)
        return false;
    // Going from starting to idle gives true and from idle to running false. archived is named
    // separately because it is not connectable, yet leaving it must give false too.
    if (isConnectableState(*from) || *from == PlatformAgentState::archived)
        return false;
    return isConnectableState(*to);
}

QString notTalking(const PlatformAgentState &state)
{
    for (const NotTalkingRow &row : kNotTalking) {
        if (row.state == state.value())
            return row.sentence.toString();
    }
    return kCannotTalk.toString();
}

EndAgentWords endAgent(const QString &name)
{
    return EndAgentWords { endAgentTitle(name), endAgentBody(), u"Cancel"_s, u"End agent"_s };
}

DeleteWords endDialog(const QString &name)
{
    // Asks the same question as endAgent, but leaves the third value empty and passes false where
    // deleteAgentDialog passes true.
    return DeleteWords { endAgentTitle(name), endAgentBody(), {}, false, u"End agent"_s };
}

DeleteAgentWords deleteAgent(const QString &name)
{
    return DeleteAgentWords { deleteAgentTitle(name), kDeleteAgentBody, u"Cancel"_s, u"Delete agent"_s };
}

DeleteWords deleteAgentDialog(const QString &name)
{
    return DeleteWords { deleteAgentTitle(name), kDeleteAgentBody, {}, true, u"Delete agent"_s };
}

std::optional<QString> ended(const std::optional<LastChanges> &lastChanges, const std::optional<LastSaved> &lastSaved,
    const QDateTime &now, const QTimeZone &zone)
{
    if (!lastChanges || lastChanges->value() != LastChanges::unsaved)
        return std::nullopt;
    // Without word of the last save, the sentence makes no claim about what was kept.
    if (!lastSaved)
        return u"Ended. Its last changes couldn’t be saved."_s;
    // Must stay ahead of the last return, which dereferences date() and so counts on a save that
    // did happen.
    if (lastSaved->isNever())
        return u"Ended. Nothing it did could be saved: it has no saved version."_s;
    return u"Ended. Its last saved version is from "_s + AgentClock::saved(*lastSaved->date(), now, zone)
        + u"; what it did after that couldn’t be saved."_s;
}

QString unreadableCredentials(int count)
{
    // Only 1 takes the singular; 3 gives "3 credentials" and "them".
    const QString many = count == 1 ? u"One credential"_s : QString::number(count) + u" credentials"_s;
    return many + u" can't be shown by this Larkwell. Update it to see "_s + (count == 1 ? u"it"_s : u"them"_s)
        + u"."_s;
}

} // namespace quenby::PlatformWords
