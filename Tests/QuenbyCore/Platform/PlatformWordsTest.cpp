/*
 * Pins the sentences and labels shown for agents: runtime names, durations, ages, start failures,
 * refusals, connection status, and the texts for ending or deleting an agent. Input that is not
 * recognised is either passed through unchanged, answered with a general sentence, or given no
 * text at all, and the tables fix which of these applies where. Some expected values are taken
 * from CloudWords instead of being spelled out, because those sentences belong to its table. Times
 * and zones are passed in, so the results do not depend on the clock or the zone of the machine.
 */
#include "Platform/PlatformWords.h"

#include "Cloud/CloudWords.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// An id that is not an exact match comes back untouched, with its case and blanks, so an unlisted
// runtime still shows something a person can recognise.
TEST(PlatformWordsTest, RuntimeNamesMatchTheIdExactly)
{
    const std::pair<QString, QString> cases[] = {
        { u"claude-code"_s, u"Claude Code"_s },
        { u"codex"_s, u"Codex"_s },
        { u"opencode"_s, u"OpenCode"_s },
        { u"Claude-Code"_s, u"Claude-Code"_s },
        { u"codex "_s, u"codex "_s },
        { u"gemini"_s, u"gemini"_s },
        { QString(), QString() },
    };
    for (const auto &[id, name] : cases) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(PlatformWords::runtime(id), name);
    }
}

// A duration is reworded only when it is a whole number directly followed by s, m or h; otherwise
// the text is returned as written.
TEST(PlatformWordsTest, DurationsNameTheirUnitOrStayAsWritten)
{
    // The number is parsed and printed again, which drops leading zeros and a plus sign: "007h"
    // becomes "7 h". Digits outside ASCII are not accepted, and twenty nines do not fit in 64
    // bits, so both rows stay as they are. Days and a capital M are not units here.
    const std::pair<QString, QString> cases[] = {
        { u"15m"_s, u"15 min"_s },
        { u"30s"_s, u"30 s"_s },
        { u"2h"_s, u"2 h"_s },
        { u"007h"_s, u"7 h"_s },
        { u"-5m"_s, u"-5 min"_s },
        { u"+5m"_s, u"5 min"_s },
        { u"0s"_s, u"0 s"_s },
        { u"5d"_s, u"5d"_s },
        { u"15M"_s, u"15M"_s },
        { u"15"_s, u"15"_s },
        { u"m"_s, u"m"_s },
        { u"-m"_s, u"-m"_s },
        { u" 5m"_s, u" 5m"_s },
        { u"5 m"_s, u"5 m"_s },
        { u"1.5h"_s, u"1.5h"_s },
        { u"٣m"_s, u"٣m"_s },
        { u"99999999999999999999m"_s, u"99999999999999999999m"_s },
        { QString(), QString() },
    };
    for (const auto &[text, words] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(PlatformWords::duration(text), words);
    }
}

// Ages are cut down, never rounded: 59'999 ms is one millisecond short of a minute and still reads
// "59 s".
TEST(PlatformWordsTest, AgesCountWholeUnitsBackFromNow)
{
    const QDateTime now(QDate(2025, 3, 4), QTime(12, 0), QTimeZone::utc());
    // Negative values are dates after now, as when two clocks disagree, and read "now" instead of
    // a negative age.
    const std::pair<qint64, QString> cases[] = {
        { 9'900, u"now"_s },
        { 0, u"now"_s },
        { -30'000, u"now"_s },
        { 10'000, u"10 s"_s },
        { 59'000, u"59 s"_s },
        { 59'999, u"59 s"_s },
        { 60'000, u"1 min"_s },
        { 3'599'000, u"59 min"_s },
        { 3'600'000, u"1 h"_s },
        { 86'399'000, u"23 h"_s },
        { 86'400'000, u"1 d"_s },
        { 10LL * 86'400'000, u"10 d"_s },
    };
    for (const auto &[millisecondsAgo, words] : cases) {
        SCOPED_TRACE(millisecondsAgo);
        EXPECT_EQ(PlatformWords::ago(now.addMSecs(-millisecondsAgo), now), words);
    }
}

// Three sources are tried in turn: the sentences specific to starting a machine, then the shared
// failure table, then a general sentence about the last start. Matching is case-sensitive, so
// "Provision_failed" ends at the general one.
TEST(PlatformWordsTest, StartFailuresHaveTheirOwnSentenceOrTheTablesOrAGeneralOne)
{
    const QString setUpFailed = u"Setting up its machine failed. Start it again."_s;
    const std::pair<QString, QString> cases[] = {
        { u"provision_unhealthy"_s, u"Its machine didn’t come up. Start it again."_s },
        { u"provision_step_failed"_s, setUpFailed },
        { u"provision_failed"_s, setUpFailed },
        { u"supervisor_bundle_missing"_s, u"This server can’t set up agents yet. Try again later."_s },
        { u"workspace_restore_failed"_s,
            u"Its saved work couldn’t be put back on its new machine. Nothing was lost; start it again."_s },
        { u"credits_exhausted"_s, CloudWords::sentence(u"credits_exhausted"_s) },
        { u"no_such_code_anywhere"_s, u"Its last start didn’t work. Start it again."_s },
        { u"Provision_failed"_s, u"Its last start didn’t work. Start it again."_s },
    };
    for (const auto &[code, sentence] : cases) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(PlatformWords::reason(code), sentence);
    }
    // A code the failure table knows keeps the table's own sentence, not the general one.
    EXPECT_NE(CloudWords::sentence(u"credits_exhausted"_s), CloudWords::defaultSentence());
    // No code means no sentence at all, which differs from an unknown code.
    EXPECT_EQ(PlatformWords::reason(std::nullopt), std::nullopt);
}

// The action and the agent's name appear in the sentence only when the answer was a bare
// "not_found" or "Not Found". Codes listed in the table use the table's sentence, which does not
// mention either of them.
TEST(PlatformWordsTest, ARefusalIsASentenceThatBlamesTheConnectionOnlyForCodesWithoutOne)
{
    const struct
    {
        QStringView action;
        QString code;
        QString sentence;
    } rows[] = {
        { u"move", u"not_found"_s, u"Larkwell couldn't move Board builder: the platform doesn't know this agent."_s },
        { u"fork", u"Not Found"_s, u"Larkwell couldn't fork Board builder: the platform doesn't know this agent."_s },
        // A code with a sentence of its own keeps it.
        { u"move", u"agent_not_found"_s, CloudWords::sentence(u"agent_not_found"_s) },
        { u"move", u"move_in_progress"_s, CloudWords::sentence(u"move_in_progress"_s) },
        // A code the table does not list gets its general sentence, never the code.
        { u"merge", u"some_new_refusal"_s, CloudWords::defaultSentence() },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.code.toStdString());
        const QString shown = PlatformWords::refusal(row.action, u"Board builder"_s, row.code);
        EXPECT_EQ(shown, row.sentence);
        // Whatever the code, the raw text must not reach the person reading.
        EXPECT_NE(shown, row.code);
    }
    // Without this check the agent_not_found row would prove nothing: if its sentence were the
    // general one, a lookup that missed the code would pass as well.
    EXPECT_NE(CloudWords::sentence(u"agent_not_found"_s), CloudWords::defaultSentence());
}

// A status needs both a missing connection and a state in which the agent can be reached: idle,
// running, waitingUser or suspended. In other states there is nothing to connect to, so
// "Connecting…" would promise something that is not happening.
TEST(PlatformWordsTest, ConnectionStatusShowsOnlyWhileAReachableAgentIsNotConnected)
{
    using S = PlatformAgentState;
    struct Case
    {
        bool connected;
        PlatformAgentState state;
        std::optional<QString> status;
    };
    // A suspended agent reads "Asleep" and not "Connecting…". The unknown state "idling" gives no
    // status, although its text begins like a known one.
    const Case cases[] = {
        { false, S::idle, u"Connecting…"_s },
        { false, S::running, u"Connecting…"_s },
        { false, S::waitingUser, u"Connecting…"_s },
        { false, S::suspended, u"Asleep"_s },
        { true, S::running, std::nullopt },
        { true, S::suspended, std::nullopt },
        { false, S::waitingAgent, std::nullopt },
        { false, S::starting, std::nullopt },
        { false, S::archived, std::nullopt },
        { false, S::terminated, std::nullopt },
        { false, PlatformAgentState::fromRaw(u"idling"_s), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.raw().toStdString() + (c.connected ? " connected" : ""));
        EXPECT_EQ(PlatformWords::connection(c.connected, c.state), c.status);
    }
}

// Looks at a change of state, not at a state alone: the agent must come from one that could not be
// reached and arrive in one that can. Moving between two reachable states, such as idle to
// running, must not reopen a conversation.
TEST(PlatformWordsTest, ConversationsReopenOnlyWhenAnAgentBecomesReachable)
{
    using S = PlatformAgentState;
    using Maybe = std::optional<PlatformAgentState>;
    struct Case
    {
        Maybe from;
        Maybe to;
        bool reconnects;
    };
    // The reachable targets are the four states that can show a connection status. waitingAgent is
    // not among them, and archived to running does not count either. An unknown earlier state
    // counts as unreachable, but a missing one on either side gives false, because no change can
    // be told from it.
    const Case cases[] = {
        { S::starting, S::running, true },
        { S::moving, S::idle, true },
        { PlatformAgentState::fromRaw(u"rebooting"_s), S::waitingUser, true },
        { S::failed, S::suspended, true },
        { S::created, S::starting, false },
        { S::idle, S::running, false },
        { S::suspended, S::running, false },
        { S::archived, S::running, false },
        { S::starting, S::waitingAgent, false },
        { std::nullopt, S::running, false },
        { S::starting, std::nullopt, false },
    };
    for (const Case &c : cases) {
        // A missing state is printed as "none", so the trace never reads an empty optional.
        SCOPED_TRACE((c.from ? c.from->raw() : u"none"_s).toStdString() + " -> "
            + (c.to ? c.to->raw() : u"none"_s).toStdString());
        EXPECT_EQ(PlatformWords::reconnects(c.from, c.to), c.reconnects);
    }
}

// States that explain the silence have a sentence saying what to do or wait for. The rest, unknown
// ones included, share the general sentence.
TEST(PlatformWordsTest, NotTalkingSentencesFollowTheState)
{
    using S = PlatformAgentState;
    const QString cannot = u"This agent can't talk right now."_s;
    // "failed " with its trailing blank is a different raw text from the known state, so it gets
    // the general sentence and not the advice to start again.
    const std::pair<PlatformAgentState, QString> cases[] = {
        { S::created, u"This agent hasn't been started yet. Start it to talk to it."_s },
        { S::starting, u"Its machine is being set up. The conversation opens when it's ready."_s },
        { S::archived,
            u"This agent was archived after a long time asleep. Restore it to continue: its project files and "
            u"conversation come back on a new machine, and installed packages and caches are rebuilt."_s },
        { S::moving, u"This agent is moving. The conversation comes back when it arrives."_s },
        { S::failed, u"This agent stopped because of a problem. Start it again to continue."_s },
        { S::terminated, u"This agent has been ended. Launch a new one from its profile."_s },
        { S::running, cannot },
        { S::idle, cannot },
        { S::suspended, cannot },
        { S::waitingUser, cannot },
        { S::waitingAgent, cannot },
        { PlatformAgentState::fromRaw(u"failed "_s), cannot },
    };
    for (const auto &[state, sentence] : cases) {
        SCOPED_TRACE(state.raw().toStdString());
        EXPECT_EQ(PlatformWords::notTalking(state), sentence);
    }
}

// The same texts are offered in two shapes, a struct of plain words and the DeleteWords used for a
// dialog; the two must agree for each action.
TEST(PlatformWordsTest, EndAndDeleteConfirmationsNameTheAgent)
{
    const QString endBody = u"Its files are kept for 30 days; you can start it again until then."_s;
    const QString deleteBody = u"Its saved files and its conversation go now, and it can’t be started again."_s;
    // The body above spells out 30 days as literal text, so changing the constant means changing
    // the expected sentence too.
    EXPECT_EQ(PlatformWords::endedRetentionDays, 30);

    EXPECT_EQ(PlatformWords::endAgent(u"Scout"_s),
        (PlatformWords::EndAgentWords { u"End Scout?"_s, endBody, u"Cancel"_s, u"End agent"_s }));
    EXPECT_EQ(
        PlatformWords::endDialog(u"Scout"_s), (DeleteWords { u"End Scout?"_s, endBody, {}, false, u"End agent"_s }));
    EXPECT_EQ(PlatformWords::deleteAgent(u"Scout"_s),
        (PlatformWords::DeleteAgentWords { u"Delete Scout?"_s, deleteBody, u"Cancel"_s, u"Delete agent"_s }));
    // Besides its texts, this dialog differs from the one for ending in its flag: true here, false
    // there.
    EXPECT_EQ(PlatformWords::deleteAgentDialog(u"Scout"_s),
        (DeleteWords { u"Delete Scout?"_s, deleteBody, {}, true, u"Delete agent"_s }));

    // A name is used as it is, blanks and all.
    EXPECT_EQ(PlatformWords::endAgent(u" a?b "_s).title, u"End  a?b ?"_s);
    EXPECT_EQ(PlatformWords::deleteAgentDialog(QString()).title, u"Delete ?"_s);
    EXPECT_EQ(PlatformWords::endSaving, u"Saving its last changes…");
}

// A notice appears only when the last changes are reported as "unsaved". What it then says depends
// on what is known about the last save: no information, never saved, or saved at a given time.
TEST(PlatformWordsTest, EndedNoticeTellsHowMuchWasKept)
{
    // The offset is in seconds, so this zone is one hour ahead of UTC.
    const QTimeZone plusOne(3600);
    const QDateTime now(QDate(2025, 3, 6), QTime(18, 0), plusOne);
    const QDateTime earlierDay(QDate(2025, 3, 4), QTime(9, 15), plusOne);
    const QDateTime earlierToday(QDate(2025, 3, 6), QTime(7, 5), plusOne);
    const LastChanges unsaved(u"unsaved"_s);
    struct Case
    {
        const char *label;
        std::optional<LastChanges> changes;
        std::optional<LastSaved> saved;
        std::optional<QString> notice;
    };
    // An absent save time and LastSaved::never() are different facts: the first leads to a vaguer
    // sentence, the second to the statement that no saved version exists. In the last row the same
    // instant is given as 08:15 UTC and must still be shown as 09:15, the wall time of the zone
    // passed in.
    const Case cases[] = {
        { "saved", LastChanges(u"saved"_s), LastSaved::never(), std::nullopt },
        { "nothing to save", LastChanges(u"none"_s), std::nullopt, std::nullopt },
        { "an unknown word", LastChanges(u"partial"_s), std::nullopt, std::nullopt },
        { "not said", std::nullopt, LastSaved::never(), std::nullopt },
        { "unsaved, no save time", unsaved, std::nullopt, u"Ended. Its last changes couldn’t be saved."_s },
        { "unsaved, never saved", unsaved, LastSaved::never(),
            u"Ended. Nothing it did could be saved: it has no saved version."_s },
        { "unsaved, saved on an earlier day", unsaved, LastSaved::at(earlierDay),
            u"Ended. Its last saved version is from Mar 4, 09:15; what it did after that couldn’t be saved."_s },
        { "unsaved, saved today", unsaved, LastSaved::at(earlierToday),
            u"Ended. Its last saved version is from today 07:05; what it did after that couldn’t be saved."_s },
        { "the save time in another zone", unsaved, LastSaved::at(earlierDay.toTimeZone(QTimeZone::utc())),
            u"Ended. Its last saved version is from Mar 4, 09:15; what it did after that couldn’t be saved."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The zone argument decides both the printed time and whether the save counts as today.
        EXPECT_EQ(PlatformWords::ended(c.changes, c.saved, now, plusOne), c.notice);
    }
}

} // namespace
