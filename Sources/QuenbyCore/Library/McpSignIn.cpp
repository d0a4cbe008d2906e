/*
 * Runs a connection's browser sign-in against the platform and builds the alternative, a
 * connection that sends a pasted token. run leads the first path: it has signingIn name a
 * credential where the definition has none, gets the page address from startMcpSignIn, hands it to
 * the open hook, then puts mcpSignInStatus questions for as long as keepsAsking allows. withToken
 * stands apart and sends nothing; it returns the changed connection together with the secret for
 * the caller to store. No function keeps state between calls: what a run must remember lives in
 * its coroutine frame or behind the caller's hooks.
 */
#include "McpSignIn.h"

#include "Board/BrowserAddress.h"
#include "Cloud/CloudFailure.h"
#include "Credentials/CloudKeys.h"
#include "Library/LibraryEndpoints.h"
#include "Library/McpCatalog.h"
#include "Library/McpConnectionId.h"
#include "Support/Clock.h"
#include "Support/DecodingError.h"
#include "Support/Failure.h"
#include "Support/JSONValue.h"
#include "Support/LinkPolicy.h"
#include "Support/Pause.h"
#include "Support/TextRules.h"

#include <QSet>
#include <QStringView>

#include <exception>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace quenby::McpSignIn {
namespace {

// Shared by the sign-in credential and the pasted token's entry, so both kinds of credential id
// are cut at the same length.
constexpr qsizetype kMcpSignInNameLength = 40;
const QString kMcpSignInStartPath = u"/v1/platform/mcp/oauth/start"_s;
const QString kMcpSignInStatusPath = u"/v1/platform/mcp/oauth/status"_s;

// The hosts whose servers take a GitHub personal access token: GitHub's web domain and its
// Copilot service's.
const QString kMcpGitHubDomain = u"github.com"_s;
const QString kMcpCopilotDomain = u"githubcopilot.com"_s;

// "MCP_" + the text upper-cased, every character that is neither a letter nor a digit of any
// script turned into "_".
QString mcpKeyName(const QString &text)
{
    QString key = u"MCP_"_s;
    // Walks whole code points, not UTF-16 units: a letter outside the basic plane would otherwise
    // be seen as two surrogates and become "__". "my-server_AUTHORIZATION" gives
    // "MCP_MY_SERVER_AUTHORIZATION".
    for (const char32_t c : text.toUpper().toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            key.append(TextRules::scalarText(c));
        else
            key.append(u'_');
    }
    return key;
}

// The sentence for a failure of the start: the platform's sentence for a refusal, the
// failure's own text otherwise.
QString mcpSignInFailureText(const std::exception &error)
{
    if (const auto *failure = dynamic_cast<const Failure *>(&error))
        return failure->userText();
    return QString::fromUtf8(error.what());
}

} // namespace

bool canSignIn(const PlatformMcp &connection)
{
    // get_if gives null for another kind of run, so the transport is read only on a remote one.
    // The match is exact, case included.
    const auto *remote = std::get_if<PlatformMcp::Run::Remote>(&connection.run.value);
    return remote && remote->transport == u"streamable-http"_s;
}

QString credential(const QString &connectionId)
{
    return TextRules::firstCharacters(u"mcp-"_s + connectionId, kMcpSignInNameLength);
}

PlatformMcp signingIn(
    PlatformMcp connection, const QList<PlatformCredential> &credentials, const QList<PlatformMcp> &connections)
{
    // A name already present stays even when it differs from credential(), so calling this again
    // on its own result changes nothing.
    if (connection.signIn)
        return connection;
    QSet<QString> taken;
    for (const PlatformCredential &entry : credentials)
        taken.insert(entry.id);
    // Names used by other connections count even when the credentials list has no such entry; the
    // connection's own row is skipped by id. With "mcp-notes" taken, the id "notes" gets
    // "mcp-notes-2".
    for (const PlatformMcp &other : connections) {
        if (other.id != connection.id && other.signIn)
            taken.insert(*other.signIn);
    }
    // Only an equal name collides here, so no credential id is tested as a prefix.
    connection.signIn = McpCatalog::freeId(credential(connection.id), taken, {});
    return connection;
}

bool keepsAsking(const std::optional<McpSignInState> &last, double elapsedSeconds)
{
    // An answer other than pending ends the asking whatever the time. While it is pending, 299.9
    // seconds goes on and 300.0 stops.
    const bool open = !last || last->value == McpSignInState::Case::pending;
    return open && elapsedSeconds < double(pollFor.count());
}

QString provider(const PlatformMcp &connection)
{
    return connection.title;
}

bool unsupported(const std::optional<QString> &code)
{
    // An absent code compares unequal, so a failure without a code is not taken for this refusal.
    return code == unsupportedCode;
}

std::optional<TokenUse> withToken(const PlatformMcp &connection, const QString &token)
{
    // A space or line break pasted around the token would otherwise become part of the header
    // value.
    const QString trimmed = TextRules::trimmedWhiteSpace(token).toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString key = mcpKeyName(connection.id + u"_AUTHORIZATION"_s);
    if (!CloudKeys::isValidName(key))
        return std::nullopt;
    // The test ignores case but the person's spelling is kept: "bearer abc" stays as it is, "abc"
    // becomes "Bearer abc".
    const QString value = trimmed.toLower().startsWith(u"bearer "_s) ? trimmed : u"Bearer "_s + trimmed;

    // The suffix takes 14 of the 40 characters, so an id longer than 26 loses the suffix's end.
    // The key name is built from the uncut id.
    PlatformCredential entry(TextRules::firstCharacters(connection.id + u"-authorization"_s, kMcpSignInNameLength),
        u"Authorization for "_s + connection.title, std::nullopt, PlatformCredential::Kind::token, u"mcp"_s, key);
    PlatformMcp server = connection;
    // The definition gets only the entry's id; the secret travels beside it in TokenUse::Secret.
    // The id has to be read here, before the entry is moved into the result.
    server.headers.insert(u"Authorization"_s, PlatformMcp::Input::credential(entry.id));
    server.signIn.reset();
    return TokenUse { std::move(server), TokenUse::Secret { std::move(entry), value } };
}

namespace {

// The host is the domain itself or a name beneath it: a bare suffix would take "evilgithub.com".
bool mcpHostWithin(const QString &host, const QString &domain)
{
    return host == domain || host.endsWith(u'.' + domain);
}

} // namespace

std::optional<QString> tokenHint(const PlatformMcp &connection)
{
    // A title is the catalog's or the person's free text, so it never vouches for the server: only
    // the platform's id and the address the token would be sent to do.
    bool github = connection.id == u"github"_s;
    if (!github) {
        if (const auto *remote = std::get_if<PlatformMcp::Run::Remote>(&connection.run.value)) {
            // QUrl gives the host in lower case and without port or path, so plain comparison is
            // enough: "api.githubcopilot.com" passes as a name beneath its domain.
            const QUrl address(remote->url);
            const QString host = address.host();
            github = address.isValid()
                && (mcpHostWithin(host, kMcpGitHubDomain) || mcpHostWithin(host, kMcpCopilotDomain));
        }
    }
    if (!github)
        return std::nullopt;
    return u"A GitHub personal access token works here."_s;
}

QCoro::Task<QUrl> startMcpSignIn(CloudHTTPClient client, QString connectionId, std::stop_token stop)
{
    // The id travels inside a JSON string here, so it needs none of the escaping that statusQuery
    // does for an address.
    const JSONValue::Object body { { u"mcp"_s, JSONValue(connectionId) } };
    const QByteArray reply
        = co_await client.send(kMcpSignInStartPath, "POST", JSONValue(body).toJSON(), std::nullopt, {}, false, stop);
    const std::optional<JSONValue> url = JSONValue::fromJSON(reply).member(u"url"_s);
    const std::optional<QString> text = url ? url->string() : std::nullopt;
    if (!text)
        throw DecodingError(u"url"_s, u"expected a string"_s);

    // The scheme is compared as written: QUrl lower-cases it.
    const QUrl address(*text, QUrl::StrictMode);
    // An answer beginning "HTTPS:" is therefore refused, although QUrl would read it as https.
    const bool https = text->startsWith(u"https:"_s);
    const bool http = text->startsWith(u"http:"_s);
    if (!address.isValid() || !LinkPolicy::isWeb(address) || !(https || http))
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    if (http && !BrowserAddress::isLoopback(address.host()))
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    co_return address;
}

std::optional<QString> statusQuery(const QString &connectionId)
{
    // The send path takes the query as written and refuses one an address cannot carry
    // unescaped, so letters of other scripts are escaped too.
    const std::optional<QString> id = McpConnectionId::escaped(connectionId);
    if (!id)
        return std::nullopt;
    return u"mcp="_s + *id;
}

QCoro::Task<McpSignInState> mcpSignInStatus(CloudHTTPClient client, QString connectionId, std::stop_token stop)
{
    const std::optional<QString> query = statusQuery(connectionId);
    if (!query)
        throw CloudFailure(u"mcp_invalid"_s, std::nullopt);
    const QByteArray reply = co_await client.send(kMcpSignInStatusPath, "GET", std::nullopt, query, {}, false, stop);
    const std::optional<JSONValue::Object> object = JSONValue::fromJSON(reply).object();
    // A reply that is JSON but no object, such as [], ends the same way as an object whose "state"
    // is unknown.
    std::optional<McpSignInState> state = object ? McpSignInState::fromJSON(*object) : std::nullopt;
    if (!state)
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    co_return *state;
}

QCoro::Task<std::optional<QString>> run(std::optional<CloudHTTPClient> client, PlatformMcp connection,
    QList<PlatformCredential> credentials, QList<PlatformMcp> connections, RunHooks hooks,
    std::shared_ptr<Clock> clock, Pause pause, std::stop_token stop)
{
    if (!client)
        co_return accountNeeded();
    if (!clock)
        clock = Clock::system();
    if (!pause)
        pause = pauseFor;
    const QString id = connection.id;

    // When control gets past the try block, exactly one of these is set; the other ways out of it
    // return directly.
    std::optional<QUrl> address;
    std::optional<QString> refusal;
    try {
        if (!connection.signIn) {
            // The definition is read afresh, so the save builds on what the platform holds now and
            // not on the caller's possibly older copy. The version read with it goes back with the
            // save.
            LibraryEndpoints::VersionedMcp current = co_await LibraryEndpoints::mcp(*client, id);
            // The library calls are not given the stop token, so they can finish after a stop;
            // each is followed by its own check.
            if (stop.stop_requested())
                co_return std::nullopt;
            co_await LibraryEndpoints::saveMcp(
                *client, signingIn(std::move(current.server), credentials, connections), current.version);
            if (stop.stop_requested())
                co_return std::nullopt;
            if (hooks.refreshed) {
                QCoro::Task<void> refreshing = hooks.refreshed();
                co_await std::move(refreshing);
                if (stop.stop_requested())
                    co_return std::nullopt;
            }
        }
        address = co_await startMcpSignIn(*client, id, stop);
    } catch (const CancelledError &) {
        co_return std::nullopt;
    } catch (const CloudFailure &failure) {
        // Any call in the try block can bring this code. The run then gives no sentence, since the
        // hook is what tells the model.
        if (unsupported(failure.code())) {
            if (!stop.stop_requested() && hooks.unsupported)
                hooks.unsupported();
            co_return std::nullopt;
        }
        // Kept rather than returned at once, so that the stop check below also silences the
        // sentence of a cancelled run.
        refusal = failure.userText();
    } catch (const std::exception &error) {
        refusal = mcpSignInFailureText(error);
    }
    if (stop.stop_requested())
        co_return std::nullopt;
    if (refusal)
        co_return refusal;

    // The address is set here: each path without one has returned or left a refusal.
    if (hooks.open)
        hooks.open(*address);
    // Read after the browser hook, so the time limit does not include the save, the reload or the
    // start call. A monotonic clock is unaffected by changes to the computer's time.
    const std::chrono::nanoseconds started = clock->monotonic();
    // Starting as pending keeps `last` filled, which the switch after the loop relies on when
    // every question failed.
    std::optional<McpSignInState> last = McpSignInState::pending();
    const auto elapsed
        = [&clock, started] { return std::chrono::duration<double>(clock->monotonic() - started).count(); };

    while (keepsAsking(last, elapsed())) {
        try {
            // The wait comes before the question, so the first one goes out after 2 seconds, and
            // at most 150 rounds fit into the 300.
            co_await pause(pollEvery, stop);
        } catch (const CancelledError &) {
            co_return std::nullopt;
        }
        // The stop is tested first, so the marked hook is not called after it.
        if (stop.stop_requested() || (hooks.marked && !hooks.marked()))
            co_return std::nullopt;
        try {
            const McpSignInState answer = co_await mcpSignInStatus(*client, id, stop);
            if (stop.stop_requested())
                co_return std::nullopt;
            last = answer;
            if (hooks.answered)
                hooks.answered(answer);
        } catch (const CancelledError &) {
            co_return std::nullopt;
        } catch (const std::exception &) {
            // A question that failed leaves the last state standing; the next one may work.
            if (stop.stop_requested())
                co_return std::nullopt;
        }
    }

    // Reached only when the asking ended by itself. A stopped run must call no hook, and a removed
    // mark needs no removing, so those paths return earlier.
    if (hooks.ended)
        hooks.ended();
    // Pending at this point means the time ran out. The model is then given needsSignIn, or its
    // row would go on saying "Signing in…".
    switch (last->value) {
    case McpSignInState::Case::pending:
        if (hooks.answered)
            hooks.answered(McpSignInState::needsSignIn());
        co_return tookTooLong();
    case McpSignInState::Case::needsSignIn:
        co_return notSignedIn();
    case McpSignInState::Case::signedIn:
        break;
    }
    co_return std::nullopt;
}

QString button(const PlatformMcp &connection)
{
    return u"Sign in with "_s + provider(connection);
}

QString explain(const PlatformMcp &connection)
{
    return u"Opens "_s + provider(connection)
        + u" in your browser. Larkwell keeps the sign-in; the agent\u2019s machine only gets a short-lived token."_s;
}

QString waiting()
{
    return u"Finish signing in in your browser"_s;
}

QString waitingFoot(const PlatformMcp &connection)
{
    return u"Waiting for "_s + provider(connection) + u". This page updates by itself."_s;
}

QString tookTooLong()
{
    return u"Didn\u2019t sign in: it took too long. Try again."_s;
}

QString notSignedIn()
{
    return u"Didn\u2019t sign in. Choose Sign in to try again."_s;
}

QString accountNeeded()
{
    return u"Sign in to Larkwell first."_s;
}

// withToken also gives none for a key name the vault refuses, so none alone does not prove that
// this sentence fits.
QString tokenNeeded()
{
    return u"Paste a token first."_s;
}

QString signedIn(const std::optional<QString> &who)
{
    return who ? u"Signed in as "_s + *who : u"Signed in"_s;
}

QString savedHint(const QString &credentialName)
{
    return u"Saved to Credentials as "_s + credentialName + u". Larkwell renews it; you won\u2019t see it."_s;
}

QString needsSignIn()
{
    return u"Needs sign-in"_s;
}

std::optional<QString> rowWords(const std::optional<McpSignInState> &state)
{
    if (!state)
        return std::nullopt;
    // There is no default, so a compiler can warn when a case is added without words.
    switch (state->value) {
    case McpSignInState::Case::signedIn:
        return signedIn(state->who);
    case McpSignInState::Case::pending:
        return u"Signing in\u2026"_s;
    case McpSignInState::Case::needsSignIn:
        return needsSignIn();
    }
    return std::nullopt;
}

QString signOut()
{
    return u"Sign out"_s;
}

QString reconnect()
{
    return u"Reconnect"_s;
}

QString signOutQuestion(const PlatformMcp &connection)
{
    return u"Sign out of "_s + provider(connection) + u" in Larkwell?"_s;
}

QString signOutDetail(const PlatformMcp &connection)
{
    return u"Agents lose access until you sign in again. Access you gave on "_s + provider(connection)
        + u"\u2019s side stays until you remove it there."_s;
}

// run does not yield this sentence for a server that refuses sign-in; its caller learns of that
// through the unsupported hook.
QString unsupportedLine()
{
    return u"Sign-in isn\u2019t available for this server. If it takes a token, add it as a key instead."_s;
}

QString useToken()
{
    return u"Use a token"_s;
}

QString tokenPlaceholder()
{
    return u"Paste the token"_s;
}

QString tokenSave()
{
    return u"Save token"_s;
}

QString addOptionalKey()
{
    return u"Add a key (optional)"_s;
}

QString keyPlaceholder()
{
    return u"Paste the key"_s;
}

QString keySave()
{
    return u"Save key"_s;
}

QString tokenFoot()
{
    return u"Saved to Credentials and sent as the Authorization header. You won\u2019t see it again."_s;
}

QString credentialLine()
{
    return u"Made by a connection\u2019s sign-in. Larkwell renews it; sign in again from Connections to change it."_s;
}

} // namespace quenby::McpSignIn
