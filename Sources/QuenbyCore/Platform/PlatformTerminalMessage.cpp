/*
 * Writes and reads the small JSON messages of an agent's terminal, words refusals for the user,
 * and resolves typed text to one live agent. read() turns a frame into an exit or a refusal, and a
 * refusal's reason can then go to words(). That lookup uses one hash per stream, built on first
 * use from a single table and unchanged afterwards. agent() stands apart: it works only on the
 * list it is given and answers with an agent or an error to show.
 */
#include "PlatformTerminalMessage.h"

#include "Cloud/CloudWords.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <cstddef>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using RefusalStream = PlatformTerminalMessage::Stream;

struct Wording
{
    // Also the array index in sentenceByReason(), which has room for two streams; a value above 1
    // would make at() throw std::out_of_range.
    RefusalStream stream;
    // Reasons that share a sentence; each becomes a key of its own in the index.
    QStringList reasons;
    // Empty: the platform's failure table words the reason, so a plan refusal on a web card
    // reads as it does everywhere else in the application.
    QString sentence;
};

// One table for both streams. A port stream's own rows come first in its lookup; every reason
// it does not word itself falls to the terminal's rows.
const QList<Wording> &wordings()
{
    static const QList<Wording> table = {
        { RefusalStream::terminal, { u"credits_exhausted"_s },
            u"This account is out of cloud credits. Add credits or change plan, then try again."_s },
        { RefusalStream::terminal, { u"subscription_required"_s },
            u"Agents need a plan. Choose one, then try again."_s },
        { RefusalStream::terminal, { u"billing_review_required"_s },
            u"Hosted spending is paused on this account. Please contact support."_s },
        { RefusalStream::terminal, { u"no_terminal"_s }, u"This agent's machine has no terminal."_s },
        { RefusalStream::terminal, { u"not_started"_s, u"created"_s, u"starting"_s },
            u"This agent hasn't started yet. Start it in Larkwell, then try again."_s },
        { RefusalStream::terminal, { u"ended"_s, u"failed"_s, u"terminated"_s },
            u"This agent has ended. Its record stays; launch a new one from its profile."_s },
        { RefusalStream::terminal, { u"unreachable"_s },
            u"This agent's machine didn't answer. Try again in a moment."_s },
        { RefusalStream::terminal, { u"not_found"_s },
            u"This account has no such agent. The app's Agents page lists them."_s },
        { RefusalStream::terminal, { u"turn_running"_s },
            u"This agent is working. Its terminal would stop the turn."_s },
        { RefusalStream::terminal, { u"archived"_s },
            u"This agent was archived after a long time asleep. Restore it in Larkwell, then try again."_s },
        { RefusalStream::terminal, { u"moving"_s },
            u"This agent is moving. Its terminal opens again when it arrives."_s },

        { RefusalStream::port, { u"port_not_allowed"_s }, u"Larkwell can’t open that port. Choose another one."_s },
        { RefusalStream::port, { u"port_closed"_s },
            u"Nothing is listening on that port in this agent’s machine yet. Start the server, then try again."_s },
        { RefusalStream::port, { u"no_ports"_s }, u"This agent’s machine can’t open its ports."_s },
        { RefusalStream::port, { u"invalid_request"_s },
            u"This copy of Larkwell and the cloud disagree about this card. Update Larkwell, then try again."_s },
        { RefusalStream::port, { u"unreachable"_s }, u"This agent’s machine didn’t answer. Try again in a moment."_s },
        { RefusalStream::port, { u"moving"_s }, u"This agent is moving. It opens again once the move is done."_s },
        { RefusalStream::port, { u"too_many_streams"_s },
            u"Too many web pages from your agents are open at once. Close some, then try again."_s },
        { RefusalStream::port,
            { u"credits_exhausted"_s, u"subscription_required"_s, u"billing_review_required"_s,
                u"hosted_test_access_required"_s },
            QString() },
    };
    return table;
}

// The rows of one stream by reason.
const QHash<QString, QString> &sentenceByReason(RefusalStream stream)
{
    // Separate hashes let "unreachable" and "moving" have a sentence in each stream. Within one
    // stream insert() replaces, so a reason listed twice would keep the sentence of its last row.
    static const std::array<QHash<QString, QString>, 2> indexes = [] {
        std::array<QHash<QString, QString>, 2> result;
        for (const Wording &wording : wordings()) {
            for (const QString &reason : wording.reasons)
                result.at(std::size_t(wording.stream)).insert(reason, wording.sentence);
        }
        return result;
    }();
    return indexes.at(std::size_t(stream));
}

// Every state but these two counts as live, so a state added to the enum is live until it is
// listed here.
bool isLive(const PlatformAgent &agent)
{
    return agent.state != PlatformAgentState::terminated && agent.state != PlatformAgentState::failed;
}

QStringList idsOf(const QList<PlatformAgent> &agents)
{
    QStringList ids;
    for (const PlatformAgent &agent : agents)
        ids.append(agent.id);
    return ids;
}

} // namespace

// An absent code stays absent, which keeps an exit without a readable code distinct from exit code
// 0.
PlatformTerminalMessage PlatformTerminalMessage::exited(std::optional<qint64> code)
{
    return PlatformTerminalMessage(Exited { code });
}

PlatformTerminalMessage PlatformTerminalMessage::refused(QString reason)
{
    return PlatformTerminalMessage(Refused { std::move(reason) });
}

QString PlatformTerminalMessage::resize(int cols, int rows)
{
    // Integers need no JSON escaping, so the text is joined directly: 80 and 24 give
    // {"type":"resize","cols":80,"rows":24}.
    return u"{\"type\":\"resize\",\"cols\":"_s + QString::number(cols) + u",\"rows\":"_s + QString::number(rows) + u'}';
}

// Absent covers text that is not JSON, a frame without a string "type", and any type other than
// "exit" and "refused".
std::optional<PlatformTerminalMessage> PlatformTerminalMessage::read(const QString &text)
{
    JSONValue frame;
    try {
        frame = JSONValue::fromJSON(text.toUtf8());
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    const std::optional<JSONValue> typeValue = frame.member(u"type"_s);
    const std::optional<QString> type = typeValue ? typeValue->string() : std::nullopt;
    if (!type)
        return std::nullopt;
    if (*type == u"exit"_s) {
        // A code that is not a whole number within 64 bits counts as no code.
        const std::optional<JSONValue> code = frame.member(u"code"_s);
        return exited(code ? code->integer() : std::nullopt);
    }
    if (*type == u"refused"_s) {
        // A refusal is kept even without a readable reason. "unavailable" has no row in either
        // stream, so words() answers it with its general sentence.
        const std::optional<JSONValue> reason = frame.member(u"reason"_s);
        return refused(reason ? reason->string().value_or(u"unavailable"_s) : u"unavailable"_s);
    }
    return std::nullopt;
}

// Always gives a sentence. On the port stream "unreachable" uses the port's own row, while "ended"
// has none there and takes the terminal's.
QString PlatformTerminalMessage::words(const QString &reason, Stream stream)
{
    if (stream == Stream::port) {
        // Whether a row exists is tested before whether its sentence is empty. "credits_exhausted"
        // has an empty port row and so goes to CloudWords; treating empty as not found would show
        // the terminal's sentence instead.
        const auto own = sentenceByReason(Stream::port).constFind(reason);
        if (own != sentenceByReason(Stream::port).constEnd())
            return own->isEmpty() ? CloudWords::sentence(reason) : *own;
    }
    const auto found = sentenceByReason(Stream::terminal).constFind(reason);
    if (found != sentenceByReason(Stream::terminal).constEnd())
        return *found;
    // Reached by reasons without a row, such as "hosted_test_access_required" on the terminal
    // stream, whose only row is the port's. The raw reason is included so the user can still tell
    // which refusal it was.
    return u"This agent's terminal can't be opened right now ("_s + reason + u")."_s;
}

// Tries the exact id, then the whole name, then the start of an id, and stops at the first rule
// that matches. The order matters: a full id wins even when another agent bears it as a name, and
// a name wins over ids that start with the same text.
std::variant<PlatformAgent, CloudCLIUsageError> PlatformTerminalMessage::agent(
    const QString &query, const QList<PlatformAgent> &agents)
{
    // Agents that are over drop out before any matching, so they can neither be chosen nor make a
    // query ambiguous. With two agents named "build", one of them terminated, "build" picks the
    // other.
    QList<PlatformAgent> candidates;
    for (const PlatformAgent &agent : agents) {
        if (isLive(agent))
            candidates.append(agent);
    }

    for (const PlatformAgent &candidate : candidates) {
        if (candidate.id == query)
            return candidate;
    }

    // Letter case is ignored, but the whole name must match: "Build" finds "build", "bui" does
    // not.
    QList<PlatformAgent> named;
    for (const PlatformAgent &candidate : candidates) {
        if (candidate.name.compare(query, Qt::CaseInsensitive) == 0)
            named.append(candidate);
    }
    if (named.size() == 1)
        return named.constFirst();
    // A shared name ends the search here, without trying id starts, and the ids are listed so the
    // user can pick one.
    if (named.size() > 1) {
        return CloudCLIUsageError(
            u"Several agents are called "_s + query + u". Name one by its id: "_s + idsOf(named).join(u", "_s) + u'.');
    }

    // An empty query is the start of every id, so it names no agent by its id's start:
    // taken as a prefix it would pick the only live agent although none was named.
    const QString withPrefix = u"agt-"_s + query;
    // The start may be typed with or without "agt-": both "agt-7f" and "7f" match the id
    // "agt-7f3c". Both forms are tested in one condition, so an agent is added at most once and
    // cannot make itself ambiguous.
    QList<PlatformAgent> prefixed;
    for (const PlatformAgent &candidate : candidates) {
        if (!query.isEmpty() && (candidate.id.startsWith(query) || candidate.id.startsWith(withPrefix)))
            prefixed.append(candidate);
    }
    if (prefixed.size() == 1)
        return prefixed.constFirst();
    // Unlike the error for a shared name, this one does not list the ids; a longer start narrows
    // the match.
    if (prefixed.size() > 1)
        return CloudCLIUsageError(query + u" is the start of several agents' ids. Give more of it."_s);
    return CloudCLIUsageError(u"No agent is called "_s + query + u". The app's Agents page lists them."_s);
}

} // namespace quenby
