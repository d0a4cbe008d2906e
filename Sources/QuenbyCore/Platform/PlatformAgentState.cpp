/*
 * Maps the platform's state texts to a fixed set of cases and answers questions about a state from
 * one constant table. fromRaw() picks the case, and the other accessors index the table by it,
 * except tone(), which has its own switch. For `unknown`, raw() and words() work from the text
 * stored in the object instead of the row. A new state therefore needs an enumerator, a row at the
 * same position and a place in tone().
 */
#include "PlatformAgentState.h"

#include "Support/WordTable.h"

#include <QHashFunctions>
#include <QStringList>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// What one case answers. canStart holds for created, archived and failed, isEnded for terminated
// alone: a failed agent can be started again, a terminated one cannot.
struct AgentStateRow
{
    PlatformAgentState::Case value;
    QStringView raw;
    QStringView words;
    // Filled even where canStart is false, so startWords() has a text for each state; only
    // archived differs, with "Restore".
    QStringView startWords;
    bool isEnded;
    bool canStart;
    bool waitingForYou;
    bool canTalk;
};

// The unknown row's raw text and words are never read: an unknown state keeps its own text.
constexpr std::array<AgentStateRow, 12> kAgentStateRows { {
    { PlatformAgentState::created, u"created", u"Idle", u"Start", false, true, false, false },
    { PlatformAgentState::starting, u"starting", u"Starting", u"Start", false, false, false, false },
    { PlatformAgentState::running, u"running", u"Running", u"Start", false, false, false, true },
    { PlatformAgentState::waitingUser, u"waiting-user", u"Waiting for you", u"Start", false, false, true, true },
    { PlatformAgentState::waitingAgent, u"waiting-agent", u"Waiting for another agent", u"Start", false, false, false,
        false },
    { PlatformAgentState::idle, u"idle", u"Idle", u"Start", false, false, false, true },
    { PlatformAgentState::suspended, u"suspended", u"Asleep", u"Start", false, false, false, true },
    { PlatformAgentState::archived, u"archived", u"Asleep", u"Restore", false, true, false, false },
    { PlatformAgentState::moving, u"moving", u"Moving", u"Start", false, false, false, false },
    { PlatformAgentState::failed, u"failed", u"Stopped by a problem", u"Start", false, true, false, false },
    { PlatformAgentState::terminated, u"terminated", u"Ended", u"Start", true, false, false, false },
    { PlatformAgentState::unknown, u"", u"", u"Start", false, false, false, false },
} };

// Lookups index the table by case, so it must list the cases in declaration order.
static_assert(listsCasesInOrder(kAgentStateRows));

// The enumerator's number is the row index: idle is 5 and reads the sixth row without a search.
const AgentStateRow &row(PlatformAgentState::Case state)
{
    return kAgentStateRows[static_cast<size_t>(state)];
}

// "needs_review" and "needs-review" both show as "Needs Review".
QString wordsOfUnknown(QString raw)
{
    raw.replace(u'-', u' ');
    raw.replace(u'_', u' ');
    // split() keeps empty parts, so doubled separators stay doubled spaces: "a--b" becomes "A  B".
    // Capitals inside a word are lost: "inReview" becomes "Inreview".
    QStringList words = raw.split(u' ');
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(u' ');
}

} // namespace

PlatformAgentState PlatformAgentState::fromRaw(const QString &raw)
{
    // An empty text can match the unknown row's empty raw text; the second test keeps that from
    // counting as a known state.
    if (const std::optional<Case> known = caseOf(kAgentStateRows, raw); known && *known != unknown)
        return *known;
    PlatformAgentState state(unknown);
    state.m_unknownRaw = raw;
    return state;
}

QString PlatformAgentState::raw() const
{
    if (m_value == unknown)
        return m_unknownRaw;
    return row(m_value).raw.toString();
}

QString PlatformAgentState::words() const
{
    if (m_value == unknown)
        return wordsOfUnknown(m_unknownRaw);
    return row(m_value).words.toString();
}

QString PlatformAgentState::startWords() const
{
    return row(m_value).startWords.toString();
}

bool PlatformAgentState::isEnded() const
{
    return row(m_value).isEnded;
}

bool PlatformAgentState::canStart() const
{
    return row(m_value).canStart;
}

bool PlatformAgentState::waitingForYou() const
{
    return row(m_value).waitingForYou;
}

bool PlatformAgentState::canTalk() const
{
    return row(m_value).canTalk;
}

// Does not follow the table's flags: suspended is `stopped` here although canTalk() is true for
// it, and waitingUser shares `attention` with failed.
AgentRow::Tone PlatformAgentState::tone() const
{
    switch (m_value) {
    case starting:
    case running:
    case moving:
        return AgentRow::Tone::working;
    case waitingAgent:
    case idle:
        return AgentRow::Tone::idle;
    case waitingUser:
    case failed:
        return AgentRow::Tone::attention;
    case created:
    case suspended:
    case archived:
    case terminated:
    case unknown:
        return AgentRow::Tone::stopped;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new case is left out.
    return AgentRow::Tone::stopped;
}

size_t qHash(const PlatformAgentState &state, size_t seed) noexcept
{
    // Equality compares the case and the stored unknown text. raw() follows from the case for
    // named states, so equal states hash alike, while two unknown states with different texts can
    // differ.
    return qHashMulti(seed, static_cast<int>(state.value()), state.raw());
}

} // namespace quenby
