#pragma once

#include "Board/PlatformPorts.h"
#include "Cloud/CloudHTTPClient.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformEnded.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace quenby {

class CloudFailure;

// The platform's agents under "/v1/platform/agents", the addresses of an agent's streams,
// and the request helpers the other "/v1/platform" families share.
//
// Every identifier that goes into a path or an address is held to its pattern first; a
// mismatch fails with CloudFailure "invalid_request" (no detail) before the token is asked
// or anything is built. Every failure of the send path reaches the caller unchanged, and so
// does the JSON reader's DecodingError for an answer that is not JSON; nothing is retried.
namespace AgentEndpoints {

// ---- Shared request helpers -------------------------------------------------------------

// "/v1/platform/" + collection + "/" + id, for an id of another platform object (profiles,
// credentials) matching ^[a-z][a-z0-9-]{0,39}$; the collection goes in unchanged.
[[nodiscard]] QString platformPath(const QString &collection, const QString &id);
// "/v1/platform/agents/" + id, for an agent id: "agt-" and exactly 12 lower-case hex digits.
[[nodiscard]] QString agentPath(const QString &id);
// Whether the text is an agent id / a shell session name ("shell", or "shell-" and 1..999
// without a leading zero). Both match the whole text.
[[nodiscard]] bool isAgentID(const QString &id);
[[nodiscard]] bool isShellSession(const QString &session);

// The object elements of the array under `key` of the answer, in order; an empty list when
// the answer is not an object or `key` holds no array. Throws DecodingError for non-JSON.
[[nodiscard]] QList<JSONValue> objects(const QByteArray &data, const QString &key);
// Whether a listing that reads its entries one by one goes on without an entry whose read
// failed this way: only the entry's own refusals ("<kind>_invalid", "<kind>_not_found") and
// "invalid_request" speak of that one entry. Anything else (an expired sign-in, a server
// failure, a dropped connection) would make a short list look complete, with entries
// seemingly deleted, so the listing fails instead.
[[nodiscard]] bool leavesOnlyThatEntryOut(const CloudFailure &failure, QStringView kind);
// The agent record under the answer's "agent"; CloudFailure "unavailable" when there is
// none or it makes no record. Throws DecodingError for non-JSON.
[[nodiscard]] PlatformAgent agent(const QByteArray &data);

// ---- Agents -----------------------------------------------------------------------------

struct AgentList
{
    // The listed objects that make a record, in order.
    QList<PlatformAgent> agents;
    // The string "id" of every listed object, also of those that make no record, so callers
    // know every agent the platform listed.
    QSet<QString> ids;
};

struct Restart
{
    PlatformAgent agent;
    // The answer's "when" when it is a string, else "now".
    QString when;
};

[[nodiscard]] QCoro::Task<AgentList> platformAgentList(CloudHTTPClient client);
// The body of the agent list's answer, for a caller that decodes it elsewhere.
[[nodiscard]] QCoro::Task<QByteArray> agentListBody(CloudHTTPClient client);
// The list in the body of the agent list's answer. Throws DecodingError for non-JSON. Reads
// nothing shared, so it may run on any thread.
[[nodiscard]] AgentList agentList(const QByteArray &data);
[[nodiscard]] QCoro::Task<QList<PlatformAgent>> platformAgents(CloudHTTPClient client);
// "name" is sent only when given and not empty; "placement" only for a placement on a
// device; "board" whenever given (also empty). An unknown placement fails with
// "placement_invalid" before anything is sent.
[[nodiscard]] QCoro::Task<PlatformAgent> createAgent(CloudHTTPClient client, QString profile,
    std::optional<QString> name, std::optional<PlatformPlacement> placement, std::optional<QString> board);
[[nodiscard]] QCoro::Task<PlatformAgent> startAgent(CloudHTTPClient client, QString id);
[[nodiscard]] QCoro::Task<PlatformAgent> endAgent(CloudHTTPClient client, QString id);
// Starts the agent where it was placed, or, with `inCloud`, in the cloud whatever its
// placement; ended agents start again this way.
[[nodiscard]] QCoro::Task<PlatformAgent> startAgent(CloudHTTPClient client, QString id, bool inCloud);
// Ends the agent while the platform saves its last changes, over the long-wait settings since
// the save may take minutes. A "lastChanges" or "lastSavedAt" that does not read is left
// absent rather than failing the call: the agent has ended either way.
[[nodiscard]] QCoro::Task<PlatformEnded> endAgentSaving(CloudHTTPClient client, QString id);
[[nodiscard]] QCoro::Task<Restart> restartAgent(CloudHTTPClient client, QString id);
// The answer's body is ignored.
[[nodiscard]] QCoro::Task<void> purgeAgent(CloudHTTPClient client, QString id);
[[nodiscard]] QCoro::Task<PlatformPorts> platformPorts(CloudHTTPClient client, QString agent);

// The current access token, without the "Bearer " prefix; the token source's failure
// passes through. Openers of the streams send it on the upgrade request: the addresses
// carry no credential.
[[nodiscard]] QCoro::Task<QString> bearer(CloudHTTPClient client);

// ---- Stream addresses -------------------------------------------------------------------
// "wss" for an https origin, "ws" for any other; host, port and path prefix as in the origin.
// Each fails with CloudFailure "invalid_request" for an agent id that does not match.

struct TerminalOptions
{
    int cols = 80;
    int rows = 24;
    // Outside shell mode only; `force` counts only together with `hold`.
    bool hold = false;
    bool force = false;
    // Shell mode: one of the agent's shells instead of its runtime's terminal.
    bool shell = false;
    // Shell mode only. Sent only when it names a shell: never "shell-1", and "shell" only to
    // end it; any other name is left out while the address is still built.
    std::optional<QString> session;
    bool end = false;
};

[[nodiscard]] QUrl conversationURL(const CloudHTTPClient &client, const QString &agent);
[[nodiscard]] QUrl terminalURL(const CloudHTTPClient &client, const QString &agent, const TerminalOptions &options);
[[nodiscard]] QUrl portStreamURL(const CloudHTTPClient &client, const QString &agent, quint16 port);

// How long endShell waits for the platform to close the stream.
inline constexpr std::chrono::milliseconds endShellLimit { 15'000 };

// Ends one of an agent's extra shells ("shell-2" .. "shell-999") by opening its terminal
// stream with "end" set and waiting, at most `limit`, for the platform to close it. Never
// fails: a first shell, a name or agent id that does not match, a failed token and a refused
// or dropped socket all end the call quietly.
[[nodiscard]] QCoro::Task<void> endShell(
    CloudHTTPClient client, QString agent, QString session, std::chrono::milliseconds limit = endShellLimit);

} // namespace AgentEndpoints
} // namespace quenby
