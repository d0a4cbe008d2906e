/*
 * Turns cloud session records into list rows, then derives the banner and the summary line from
 * those rows rather than from the records. A row is filled from its record, the known session
 * types and the moment `now`, which the caller passes in so that a whole list is read at one time.
 * The banner and the summary count rows by the action and tone chosen while the state is filled
 * in, so changing those choices also changes what is counted. No state is kept between calls.
 */
#include "AgentsList.h"

#include "Cloud/CloudWords.h"
#include "CommandLine/CloudCLI.h"
#include "Pods/CloudInstance.h"
#include "Pods/CloudInstances.h"
#include "Pods/CloudSessionRecord.h"
#include "Pods/CloudType.h"

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentsList {

namespace {

// Serves both to join words and to find the first join in the command-line state, so it has to
// match the separator used there.
constexpr QStringView kAgentsListJoin = u" \u00b7 ";

std::optional<QString> sessionErrorDetail(const CloudSessionRecord &session)
{
    // Without an error the detail stays absent rather than becoming an empty text.
    if (!session.error)
        return std::nullopt;
    return CloudWords::sentenceOrCode(*session.error);
}

// A parked session keeps its files; the rest of the command-line words (its stop cause and
// when it is archived) follow.
QString parkedDetail(const CloudSessionRecord &session, const QDateTime &now)
{
    const QString state = CloudCLI::state(session, now);
    // The cut keeps the join itself: a state "parked · idle" would give "files kept · idle", and a
    // state without a join gives "files kept" alone.
    const qsizetype rest = state.indexOf(kAgentsListJoin);
    return u"files kept"_s + (rest < 0 ? QStringView() : QStringView(state).sliced(rest));
}

QString upperFirstLetter(QString text)
{
    // An empty text has no first character to index, so it goes back unchanged.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Sets state, tone and action together for a phase, and leaves the detail unset where a phase has
// nothing to add. The action matters beyond the row: `banner` sorts older sessions by it.
void fillSessionState(AgentRow &row, const CloudSessionRecord &session, const CloudInstance &instance,
    const QDateTime &now)
{
    using Tone = AgentRow::Tone;
    using Action = AgentRow::Action;
    switch (session.phase.value()) {
    case CloudPhase::preparing:
    case CloudPhase::ready:
    case CloudPhase::starting:
        row.state = u"Starting"_s;
        if (session.progress && session.progress->stage == u"building"_s)
            row.stateDetail = u"building its setup"_s;
        row.tone = Tone::working;
        row.action = Action::none;
        return;
    case CloudPhase::cloud:
        row.state = u"Running"_s;
        // A row has one detail, so the hint to update wins over the shell note when both hold.
        if (session.behind == true)
            row.stateDetail = u"Stop it to update"_s;
        else if (session.agentRunning == false && !session.isShell())
            row.stateDetail = u"at its shell"_s;
        row.tone = Tone::working;
        row.action = Action::open;
        return;
    case CloudPhase::stopping:
    case CloudPhase::returning:
        row.state = u"Stopping"_s;
        row.tone = Tone::idle;
        row.action = Action::none;
        return;
    case CloudPhase::local:
        if (instance.canResume()) {
            row.state = u"Stopped"_s;
            // An error replaces the parked words, so a stopped session shows one or the other.
            row.stateDetail = session.error ? sessionErrorDetail(session) : parkedDetail(session, now);
            row.tone = Tone::stopped;
            row.action = Action::start;
            return;
        }
        break;
    case CloudPhase::failed:
        // Words people read take the typographic apostrophe, as everywhere in the app.
        row.state = u"Didn\u2019t start"_s;
        row.stateDetail = sessionErrorDetail(session);
        row.tone = Tone::attention;
        row.action = Action::none;
        return;
    case CloudPhase::unknown:
        break;
    }
    // Reached by an unknown phase and by a local session that can't resume; both borrow the
    // command-line wording and offer no action.
    row.state = upperFirstLetter(CloudCLI::state(session, now));
    row.tone = Tone::idle;
    row.action = Action::none;
}

QString sessionKind(const CloudSessionRecord &session, const QList<CloudType> &types)
{
    const QString agent = session.agentName();
    // A missing definition and "root" both mean there is no type to name, so the agent stands
    // alone.
    if (!session.definition || *session.definition == u"root"_s)
        return agent;
    QString type = *session.definition;
    for (const CloudType &candidate : types) {
        if (candidate.name == *session.definition) {
            if (candidate.title)
                type = *candidate.title;
            // The first type of that name decides, even when it has no title; the definition's own
            // text is then shown.
            break;
        }
    }
    return type + kAgentsListJoin + agent;
}

// Spelled for the small counts people read at a glance; larger ones stay digits.
QString spelledSessionCount(qsizetype count)
{
    static constexpr std::array<QStringView, 10> words { u"zero", u"one", u"two", u"three", u"four", u"five",
        u"six", u"seven", u"eight", u"nine" };
    // Ten words cover 0 to 9, so 9 gives "nine" and 10 gives "10".
    if (count >= 0 && count < qsizetype(words.size()))
        return words[size_t(count)].toString();
    return QString::number(count);
}

} // namespace

QString repositoryName(const QString &url)
{
    QString name = url;
    // The scheme is looked for before a bare colon, so a port after the host is not mistaken for
    // the colon of the short ssh form.
    const qsizetype scheme = url.indexOf(u"://"_s);
    if (scheme >= 0) {
        const QString rest = url.mid(scheme + 3);
        name = rest;
        // The host is the first non-empty piece; whatever follows its slash is the path.
        qsizetype start = 0;
        // For "host/owner/name.git" the slash at 4 ends the host and leaves "owner/name.git".
        // Leading slashes only move `start` on, so an empty piece is not taken for the host.
        for (qsizetype i = 0; i < rest.size(); ++i) {
            if (rest[i] != u'/')
                continue;
            if (i > start) {
                // A host alone ("host/") is one piece: the text stays whole.
                if (i + 1 < rest.size())
                    name = rest.mid(i + 1);
                break;
            }
            start = i + 1;
        }
    } else if (const qsizetype colon = url.indexOf(u':'); colon >= 0) {
        name = url.mid(colon + 1);
    }
    if (name.endsWith(u".git"_s))
        name.chop(4);
    // Trims slashes at both ends without copying; the bounds check comes first, so an empty text
    // or one of slashes alone ends as an empty name.
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && name[first] == u'/')
        ++first;
    while (last > first && name[last - 1] == u'/')
        --last;
    return name.mid(first, last - first);
}

AgentRow row(const CloudSessionRecord &session, const QList<CloudType> &types, const QDateTime &now)
{
    const CloudInstance instance(session);
    AgentRow row;
    row.id = session.id;
    row.name = session.project;
    row.kind = sessionKind(session, types);
    row.place = u"CLOUD"_s;
    fillSessionState(row, session, instance, now);
    if (session.repository) {
        row.project = repositoryName(session.repository->url);
        row.projectDetail = session.repository->ref;
    } else {
        row.project = u"Empty project"_s;
        row.projectDetail = session.folder;
    }
    const auto elapsed = instance.elapsed(now);
    // A session without an elapsed time shows a dash instead of a blank.
    row.time = elapsed ? CloudInstances::describeElapsed(*elapsed) : u"\u2014"_s;
    row.cost = CloudCLI::cost(session, now);
    row.behind = session.behind == true;
    return row;
}

QList<AgentRow> rows(const QList<CloudSessionRecord> &sessions, const QList<CloudType> &types,
    const QDateTime &now)
{
    QList<AgentRow> result;
    result.reserve(sessions.size());
    for (const CloudSessionRecord &session : sessions)
        result.append(row(session, types, now));
    return result;
}

// Counts every row with an older setup in the text, but sorts only those that can be started or
// opened. With three such rows, one stopped, one running and one stopping, the text says 3 while
// `updatable` holds one id and `running` is 1.
std::optional<AgentsBanner> banner(const QList<AgentRow> &rows)
{
    qsizetype behind = 0;
    AgentsBanner result;
    for (const AgentRow &candidate : rows) {
        if (!candidate.behind)
            continue;
        ++behind;
        if (candidate.action == AgentRow::Action::start)
            result.updatable.append(candidate.id);
        else if (candidate.action == AgentRow::Action::open)
            ++result.running;
    }
    if (behind == 0)
        return std::nullopt;
    result.text = behind == 1 ? u"1 session uses an older setup of its agent."_s
                              : QString::number(behind) + u" sessions use an older setup of their agent."_s;
    return result;
}

QString summary(const QList<AgentRow> &rows)
{
    const qsizetype total = rows.size();
    if (total == 0)
        return u"No sessions yet."_s;
    // Starting and running sessions both carry the working tone, so both count here.
    const auto working = qsizetype(std::count_if(rows.begin(), rows.end(),
        [](const AgentRow &candidate) { return candidate.tone == AgentRow::Tone::working; }));
    const QString head = total == 1 ? u"One session"_s : upperFirstLetter(spelledSessionCount(total)) + u" sessions"_s;
    if (working == 0)
        return head + u'.';
    if (working < total)
        return head + u", "_s + spelledSessionCount(working) + u" of them working right now."_s;
    // A single session needs its own sentence, since "all of them" would not fit one.
    if (total == 1)
        return u"One session, working right now."_s;
    return head + u", all of them working right now."_s;
}

} // namespace quenby::AgentsList
