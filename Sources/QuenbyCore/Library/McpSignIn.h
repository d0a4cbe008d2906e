#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Library/McpSignInState.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformCredential.h"
#include "Support/Pause.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class Clock;

// A connection's sign-in to an outside service, held by the platform rather than on this
// computer: the two platform calls, how long and how often the app asks, the credential a
// sign-in or a pasted token makes, and the sentences the pages show about it.
namespace McpSignIn {

// Between two status questions, on the monotonic clock.
inline constexpr std::chrono::milliseconds pollEvery { 2000 };
// How long a sign-in is followed after the browser opened.
inline constexpr std::chrono::seconds pollFor { 300 };
inline constexpr QStringView unsupportedCode = u"mcp_sign_in_unsupported";

// Only a remote connection over "streamable-http" signs in through the browser.
[[nodiscard]] bool canSignIn(const PlatformMcp &connection);
// The vault credential a browser sign-in makes: "mcp-" + id, cut to 40 characters.
[[nodiscard]] QString credential(const QString &connectionId);
// The connection naming its sign-in credential: the one it names already, else credential()
// when no credential has that id and no other connection names it as its sign-in, else the
// first such free variant within 40 characters by McpCatalog::freeId's rule ("-2" up to "-99",
// then a random tail). Two ids that share their first 36 characters cut to one credential();
// sharing it would send one server's token to the other and sign both out at once.
[[nodiscard]] PlatformMcp signingIn(
    PlatformMcp connection, const QList<PlatformCredential> &credentials, const QList<PlatformMcp> &connections);
// Ask again while the last state is pending (or there is none yet) and fewer than pollFor
// seconds have passed since the sign-in started.
[[nodiscard]] bool keepsAsking(const std::optional<McpSignInState> &last, double elapsedSeconds);
// The service the sentences name: the connection's title.
[[nodiscard]] QString provider(const PlatformMcp &connection);
[[nodiscard]] bool unsupported(const std::optional<QString> &code);

// The token fallback for servers that cannot sign in through the browser: the connection
// sending the token as its "Authorization" header through a vault credential.
struct TokenUse
{
    struct Secret
    {
        PlatformCredential entry;
        // The header value: "Bearer " + the token, unless it already starts with that word.
        QString value;
        bool operator==(const Secret &) const = default;
    };

    // The connection with "Authorization" referring to the entry and no browser sign-in.
    PlatformMcp server;
    Secret secret;
    bool operator==(const TokenUse &) const = default;
};
// None when the trimmed token is empty, and when the connection's id gives a vault key name
// the vault refuses (CloudKeys::isValidName): the connection would otherwise be saved naming a
// credential whose value can never be stored.
[[nodiscard]] std::optional<TokenUse> withToken(const PlatformMcp &connection, const QString &token);
// "A GitHub personal access token works here." for GitHub's own servers.
[[nodiscard]] std::optional<QString> tokenHint(const PlatformMcp &connection);

// The platform calls. Both go through the client's send path with no extra headers and pass
// its failures on unchanged.
//
// POST "/v1/platform/mcp/oauth/start" {"mcp": id}; yields the sign-in page's address. An
// answer without a string "url" fails with the reader's DecodingError. The address must be
// https, or http to a loopback host (a sign-in page over plain http anywhere else would let
// anyone on the way read or change what the person types), with a host; any other answer
// fails with CloudFailure "unavailable".
[[nodiscard]] QCoro::Task<QUrl> startMcpSignIn(CloudHTTPClient client, QString connectionId, std::stop_token stop = {});
// GET "/v1/platform/mcp/oauth/status?mcp=<id>". The id is refused with CloudFailure
// "mcp_invalid" before anything is sent when McpConnectionId::canTravel refuses it, and
// travels as McpConnectionId::escaped gives it. A body that is not JSON fails with
// DecodingError; one that gives no state fails with CloudFailure "unavailable".
[[nodiscard]] QCoro::Task<McpSignInState> mcpSignInStatus(
    CloudHTTPClient client, QString connectionId, std::stop_token stop = {});
// The query the status call sends for an id; none for an id it refuses.
[[nodiscard]] std::optional<QString> statusQuery(const QString &connectionId);

// One browser sign-in, run by the platform model on the main thread. The hooks let the model
// keep its per-connection state and never run once `stop` is requested.
struct RunHooks
{
    // The definition now names its sign-in credential: reload the library. Awaited, so the
    // sign-in starts only once the library is read again.
    std::function<QCoro::Task<void>()> refreshed;
    // The server cannot sign in through the browser: offer the token box.
    std::function<void()> unsupported;
    // The sign-in is under way: mark it, make the state pending and open `address`.
    std::function<void(const QUrl &address)> open;
    // Whether the mark still stands; the person cancels by removing it.
    std::function<bool()> marked;
    // A state for the connection, to keep at once.
    std::function<void(const McpSignInState &state)> answered;
    // The run is over: remove the mark.
    std::function<void()> ended;
};
// Waits for the given time; throws CancelledError when the token is stopped.
using Pause = quenby::Sleep;

// Names the sign-in credential in the definition first when it names none (signingIn over the
// account's `credentials` and `connections`), starts the
// sign-in, opens the browser, then asks every pollEvery while keepsAsking holds. Yields the
// sentence to show, or none: signed in, the server refused sign-in (after `unsupported`),
// cancelled (by the token or by removing the mark). Never fails. With no client the run ends
// at once with accountNeeded. With no clock, the system's; with no pause,
// pauseFor.
[[nodiscard]] QCoro::Task<std::optional<QString>> run(std::optional<CloudHTTPClient> client, PlatformMcp connection,
    QList<PlatformCredential> credentials, QList<PlatformMcp> connections, RunHooks hooks, std::shared_ptr<Clock> clock = {}, Pause pause = {}, std::stop_token stop = {});

// Sentences.
[[nodiscard]] QString button(const PlatformMcp &connection);
[[nodiscard]] QString explain(const PlatformMcp &connection);
[[nodiscard]] QString waiting();
[[nodiscard]] QString waitingFoot(const PlatformMcp &connection);
[[nodiscard]] QString tookTooLong();
[[nodiscard]] QString notSignedIn();
[[nodiscard]] QString accountNeeded();
[[nodiscard]] QString tokenNeeded();
[[nodiscard]] QString signedIn(const std::optional<QString> &who);
[[nodiscard]] QString savedHint(const QString &credentialName);
[[nodiscard]] QString needsSignIn();
// The words of a connection's row; none without a state.
[[nodiscard]] std::optional<QString> rowWords(const std::optional<McpSignInState> &state);
[[nodiscard]] QString signOut();
[[nodiscard]] QString reconnect();
[[nodiscard]] QString signOutQuestion(const PlatformMcp &connection);
[[nodiscard]] QString signOutDetail(const PlatformMcp &connection);
[[nodiscard]] QString unsupportedLine();
[[nodiscard]] QString useToken();
[[nodiscard]] QString tokenPlaceholder();
[[nodiscard]] QString tokenSave();
[[nodiscard]] QString addOptionalKey();
[[nodiscard]] QString keyPlaceholder();
[[nodiscard]] QString keySave();
[[nodiscard]] QString tokenFoot();
[[nodiscard]] QString credentialLine();

} // namespace McpSignIn
} // namespace quenby
