/*
 * Saves and deletes the library's connections, credentials and keys, deletes and reads skills, and
 * signs connections in and out. PlatformModel's members pass through the area to free coroutines
 * that hold their own copy of the context. Plain changes run through libraryChange, which turns a
 * failure into a sentence and refreshes the model either way. Sign-in is driven by McpSignIn::run,
 * which reports through hooks that write to the model. An entry in signingIn holds the opened
 * address and also marks the run as wanted, so cancelSignIn ends a run by taking it out.
 */
#include "Shell/Models/PlatformLibraryOperations.h"

#include "Desktop/UrlOpener.h"

#include "Cloud/CloudFailure.h"
#include "Library/LibraryEndpoints.h"
#include "Library/McpSignIn.h"
#include "Platform/CredentialEndpoints.h"
#include "Pods/KeyEndpoints.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcPlatformLibrary, "platform.library")

using Context = PlatformModel::Context;

// Needed before a write that follows a co_await: the model may have ended, or its generation moved
// on, during the wait.
bool libraryCurrent(const Context &context, const QPointer<PlatformModel> &self, quint64 generation)
{
    return self && context.generation() == generation;
}

// The connection's sign-in state, or none to take its entry out.
void keepSignInState(const Context &context, const QString &id, std::optional<McpSignInState> state)
{
    // The setter takes the whole map, so one entry is changed in a copy. No co_await lies between
    // the read and the write, so no other coroutine on this thread can change the map in between.
    QMap<QString, McpSignInState> states = context.model().signInStates();
    if (state)
        states.insert(id, *state);
    else
        states.remove(id);
    context.setSignInStates(std::move(states));
}

// The entry is more than a record of the address: hooks.marked looks for it, so removing it with
// nullopt tells a waiting sign-in to end.
void keepSigningIn(const Context &context, const QString &id, std::optional<QUrl> address)
{
    QMap<QString, QUrl> signingIn = context.model().signingIn();
    if (address)
        signingIn.insert(id, *address);
    else
        signingIn.remove(id);
    context.setSigningIn(std::move(signingIn));
}

// Set by the run's unsupported hook and taken back once a token has been stored for the
// connection.
void keepUnsupported(const Context &context, const QString &id, bool unsupported)
{
    QSet<QString> ids = context.model().signInUnsupported();
    if (unsupported)
        ids.insert(id);
    else
        ids.remove(id);
    context.setSignInUnsupported(std::move(ids));
}

QCoro::Task<void> refreshIfThere(QPointer<PlatformModel> self)
{
    if (self)
        co_await self->refresh();
}

// One change of the library: the call's sentence when it (or building the client) failed,
// and always a refresh afterwards.
QCoro::Task<std::optional<QString>> libraryChange(
    Context context, std::function<QCoro::Task<void>(CloudHTTPClient)> call)
{
    const QPointer<PlatformModel> self = context.weak();
    std::optional<QString> result;
    try {
        const CloudHTTPClient client = context.client();
        // call is a parameter and so lives in this frame until the change is over, and with it
        // everything the lambda captured.
        QCoro::Task<void> changing = call(client);
        co_await std::move(changing);
    } catch (const std::exception &error) {
        result = PlatformModel::sentence(error);
        qCInfo(lcPlatformLibrary) << "A library change did not go through:" << *result;
    }
    // Stands outside the handler, where a co_await is allowed, and runs after a failure too, since
    // a failed change may still have altered something on the platform.
    co_await refreshIfThere(self);
    co_return result;
}

// Adapts deleteKey, which answers a bool, to the void task that libraryChange expects.
QCoro::Task<void> libraryDropKey(CloudHTTPClient client, QString name)
{
    // "deleted": false means there was nothing to delete, which is what was wanted.
    QCoro::Task<bool> deleting = KeyEndpoints::deleteKey(std::move(client), std::move(name));
    const bool deleted = co_await std::move(deleting);
    Q_UNUSED(deleted);
}

QCoro::Task<void> libraryStoreValue(CloudHTTPClient client, QString key, QString value, std::optional<QByteArray> file)
{
    // A file wins over the text: with both given, value is not sent. A file that is present but
    // empty still counts as a file.
    if (file) {
        QCoro::Task<CloudKey> saving = KeyEndpoints::saveFileKey(std::move(client), std::move(key), std::move(*file));
        co_await std::move(saving);
    } else {
        QCoro::Task<CloudKey> saving = KeyEndpoints::saveKey(std::move(client), std::move(key), std::move(value));
        co_await std::move(saving);
    }
}

// Takes back what one save made before it failed, newest first: the credentials it described
// and the keys it created. Both were made only-if-new, so nothing that was there before the
// save is touched. A step that fails is noted and the rest still run.
QCoro::Task<void> libraryUndoSecrets(CloudHTTPClient client, QStringList credentials, QStringList keys)
{
    // Credentials go before keys, because a credential names its key. Each delete has a try of its
    // own, so one failure is logged and the loop goes on.
    for (auto it = credentials.crbegin(); it != credentials.crend(); ++it) {
        try {
            QCoro::Task<void> deleting = CredentialEndpoints::deleteCredential(client, *it);
            co_await std::move(deleting);
        } catch (const std::exception &error) {
            qCWarning(lcPlatformLibrary) << "A credential a failed save made stays:" << *it
                                         << PlatformModel::sentence(error);
        }
    }
    for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
        try {
            QCoro::Task<bool> deleting = KeyEndpoints::deleteKey(client, *it);
            co_await std::move(deleting);
        } catch (const std::exception &error) {
            qCWarning(lcPlatformLibrary) << "A key a failed save made stays:" << *it << PlatformModel::sentence(error);
        }
    }
}

// Stores each secret's key, then the credential that names it, and the connection last, so a
// failure among the secrets comes before the connection is sent at all. It throws on failure;
// libraryChange makes the sentence.
QCoro::Task<void> libraryStoreConnection(CloudHTTPClient client, PlatformMcp server, std::optional<qint64> version,
    QList<McpDraft::SecretCredential> secrets)
{
    // What this attempt made: a save that fails takes them back, so trying again does not
    // stop at "a key with that name already exists".
    QStringList madeKeys;
    // With two secrets, if the second credential fails after its key was made, the lists hold keys
    // K1 and K2 and credential C1. The undoing then deletes C1, K2 and K1 in that order, and the
    // failure is thrown on.
    QStringList madeCredentials;
    std::exception_ptr failure;
    try {
        for (const McpDraft::SecretCredential &secret : std::as_const(secrets)) {
            // A value kept elsewhere (on this computer) is not the account's to store.
            if (!secret.entry.key)
                continue;
            QCoro::Task<CloudKey> creating = KeyEndpoints::createKey(client, *secret.entry.key, secret.value);
            co_await std::move(creating);
            // Noted after the await, not before: when createKey throws because the name is taken,
            // the older key of that name must not land on the list of things to delete.
            madeKeys.append(*secret.entry.key);
            // Saved with no version, the credential is made only when none has its id.
            QCoro::Task<qint64> describing = CredentialEndpoints::saveCredential(client, secret.entry, std::nullopt);
            co_await std::move(describing);
            madeCredentials.append(secret.entry.id);
        }
        QCoro::Task<qint64> saving = LibraryEndpoints::saveMcp(client, std::move(server), version);
        co_await std::move(saving);
    } catch (...) {
        // The exception pointer keeps the failure alive past the handler, so it can be thrown on
        // once the undoing is done.
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // No co_await inside a handler: the undoing runs after it, then the failure goes on.
    QCoro::Task<void> undoing = libraryUndoSecrets(client, std::move(madeCredentials), std::move(madeKeys));
    co_await std::move(undoing);
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<QString>> librarySaveMcp(
    Context context, PlatformMcp server, std::optional<qint64> version, QList<McpDraft::SecretCredential> secrets)
{
    return libraryChange(std::move(context),
        [server = std::move(server), version, secrets = std::move(secrets)](
            CloudHTTPClient client) { return libraryStoreConnection(std::move(client), server, version, secrets); });
}

QCoro::Task<std::optional<QString>> librarySignIn(Context context, PlatformMcp connection, std::stop_token stop)
{
    const QPointer<PlatformModel> self = context.weak();
    // Copied out first, because connection is moved into the run while the hooks and the last
    // check still need the id.
    const QString id = connection.id;
    const quint64 generation = context.generation();
    // The run stops for the caller or for a change of person, whichever comes first.
    std::stop_source either;
    // The lambdas copy either, and the copies share one stop state, so a request through one of
    // them reaches the token given to the run. If the watched token is already stopped, the
    // callback runs at once in the constructor and the run starts out stopped.
    const std::stop_callback forCaller(stop, [either]() mutable { either.request_stop(); });
    const std::stop_callback forAccount(context.accountStop(), [either]() mutable { either.request_stop(); });
    // Whether this run reached the wait, having marked the connection as signing in.
    const auto opened = std::make_shared<std::optional<QUrl>>();
    std::optional<CloudHTTPClient> client;
    try {
        client = context.client();
    } catch (const std::exception &) {
        // McpSignIn::run answers "Sign in to Larkwell first." without a client.
        client.reset();
    }

    // The run calls no hook once the person changed or the model ended (both stop
    // accountStop); the checks of `self` keep the hooks safe on their own.
    McpSignIn::RunHooks hooks;
    hooks.refreshed = [self] { return refreshIfThere(self); };
    hooks.unsupported = [context, self, id] {
        if (self)
            keepUnsupported(context, id, true);
    };
    // The mark is set before the address is opened, so marked can already find it when the wait
    // begins. Without an opener the connection is marked all the same. opened is shared with the
    // outer frame, because the hooks are moved into the run and the check after it still reads the
    // value.
    hooks.open = [context, self, id, opened](const QUrl &address) {
        if (!self)
            return;
        *opened = address;
        keepSigningIn(context, id, address);
        keepSignInState(context, id, McpSignInState::pending());
        if (const std::shared_ptr<UrlOpener> &opener = context.services().opener)
            opener->open(address);
    };
    // Whoever started it, a sign-in of this connection ends once its mark is gone.
    hooks.marked = [context, self, id] { return self && context.model().signingIn().contains(id); };
    hooks.answered = [context, self, id](const McpSignInState &state) {
        if (self)
            keepSignInState(context, id, state);
    };
    // Takes out the mark alone; the sign-in state is left as it was last set.
    hooks.ended = [context, self, id] {
        if (self)
            keepSigningIn(context, id, std::nullopt);
    };
    QCoro::Task<std::optional<QString>> running = McpSignIn::run(std::move(client), std::move(connection),
        context.model().credentials(), context.model().mcps(), std::move(hooks), context.services().clock,
        context.sleep(), either.get_token());
    std::optional<QString> answer = co_await std::move(running);
    // Stopped by its caller: the run calls no hook once stopped, so the mark would stay and the
    // connection would read as waiting for good. The mark goes, whoever set it last, as when
    // two sign-ins overlap and one ends; the state read last stays as it is.
    if (stop.stop_requested() && libraryCurrent(context, self, generation) && *opened
        && context.model().signingIn().contains(id))
        keepSigningIn(context, id, std::nullopt);
    co_return answer;
}

QCoro::Task<std::optional<QString>> librarySignOut(Context context, PlatformMcp connection)
{
    // Without a signIn there is no credential to delete, so nothing is asked and nothing
    // refreshed.
    if (!connection.signIn)
        co_return std::nullopt;
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    std::optional<QString> result;
    try {
        const CloudHTTPClient client = context.client();
        QCoro::Task<void> deleting = CredentialEndpoints::deleteCredential(client, *connection.signIn);
        co_await std::move(deleting);
    } catch (const std::exception &error) {
        result = PlatformModel::sentence(error);
    }
    // Marked as needing sign-in only when the delete went through; after a failure the old state
    // stands.
    if (!result && libraryCurrent(context, self, generation))
        keepSignInState(context, connection.id, McpSignInState::needsSignIn());
    co_await refreshIfThere(self);
    co_return result;
}

QCoro::Task<std::optional<QString>> libraryUseToken(Context context, PlatformMcp connection, QString token)
{
    std::optional<CloudHTTPClient> client;
    try {
        client = context.client();
    } catch (const std::exception &) {
        // A co_return, unlike a co_await, is allowed inside a handler. There is no refresh, since
        // nothing has been changed yet.
        co_return McpSignIn::accountNeeded();
    }
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    std::optional<LibraryEndpoints::VersionedMcp> read;
    try {
        // The connection is read anew and the token put into that record, not into the caller's
        // copy, which may be older. The version read with it goes into the save: a record read at
        // version 7 is saved with 7.
        QCoro::Task<LibraryEndpoints::VersionedMcp> reading = LibraryEndpoints::mcp(*client, connection.id);
        read = co_await std::move(reading);
    } catch (const std::exception &error) {
        co_return PlatformModel::sentence(error);
    }
    std::optional<McpSignIn::TokenUse> use = McpSignIn::withToken(read->server, token);
    if (!use)
        co_return McpSignIn::tokenNeeded();
    if (!self)
        co_return std::nullopt;

    QList<McpDraft::SecretCredential> secrets { McpDraft::SecretCredential {
        std::move(use->secret.entry), std::move(use->secret.value) } };
    // Saved the same way as an edited connection, so a failure part-way sets off the undoing of
    // the key and credential made for the token, and the refresh is included.
    QCoro::Task<std::optional<QString>> saving
        = librarySaveMcp(context, std::move(use->server), read->version, std::move(secrets));
    const std::optional<QString> failure = co_await std::move(saving);
    if (failure)
        co_return failure;
    // Once the token is stored, what earlier sign-ins found no longer counts: the unsupported mark
    // goes, and nullopt removes the state entry altogether. This runs after the refresh inside
    // libraryChange.
    if (libraryCurrent(context, self, generation)) {
        keepUnsupported(context, connection.id, false);
        keepSignInState(context, connection.id, std::nullopt);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> librarySetValue(
    Context context, PlatformCredential credential, QString value, std::optional<QByteArray> file)
{
    // A credential without a key has its value kept on this computer, so it is refused before a
    // client is made, and the model is not refreshed.
    if (!credential.key)
        co_return CloudFailure(u"local_value_not_sent"_s, std::nullopt).userText();
    QCoro::Task<std::optional<QString>> changing = libraryChange(std::move(context),
        [key = *credential.key, value = std::move(value), file = std::move(file)](
            CloudHTTPClient client) { return libraryStoreValue(std::move(client), key, value, file); });
    const std::optional<QString> result = co_await std::move(changing);
    co_return result;
}

QCoro::Task<std::optional<QMap<QString, QString>>> librarySkillFiles(Context context, QString id)
{
    // A model that is not seeded and has a client answers with what the server says; a failed read
    // there is absent, not replaced by seeded files. A seeded model, or one with no client, falls
    // through to the seeded files below.
    if (!context.model().seeded()) {
        std::optional<CloudHTTPClient> client;
        try {
            client = context.client();
        } catch (const std::exception &) {
            client.reset();
        }
        if (client) {
            std::optional<QMap<QString, QString>> files;
            try {
                QCoro::Task<QMap<QString, QString>> reading = LibraryEndpoints::skillFiles(*client, id);
                files = co_await std::move(reading);
            } catch (const std::exception &) {
                files.reset();
            }
            co_return files;
        }
    }
    // The reference into the model holds, because the paths that reach this line have awaited
    // nothing; the answer itself is a copy.
    const QMap<QString, QMap<QString, QString>> &seeded = context.model().seededSkillFiles();
    const auto found = seeded.constFind(id);
    if (found == seeded.constEnd())
        co_return std::nullopt;
    co_return *found;
}

} // namespace

PlatformLibraryOperations::PlatformLibraryOperations(PlatformModel::Context context)
    : m_context(context)
{ }

// Every operation runs in a coroutine of its own that holds a copy of the context, never this
// area: the area ends with the model, possibly while a request is out.

QCoro::Task<std::optional<QString>> PlatformLibraryOperations::saveMcp(
    PlatformMcp server, std::optional<qint64> version, QList<McpDraft::SecretCredential> secrets)
{
    return librarySaveMcp(m_context, std::move(server), version, std::move(secrets));
}

QCoro::Task<std::optional<QString>> PlatformLibraryOperations::signIn(PlatformMcp connection, std::stop_token stop)
{
    return librarySignIn(m_context, std::move(connection), std::move(stop));
}

QCoro::Task<std::optional<QString>> PlatformLibraryOperations::signOut(PlatformMcp connection)
{
    return librarySignOut(m_context, std::move(connection));
}

// Ends a sign-in from outside: the run finds its mark gone through hooks.marked. Only a pending
// state is set back to needing sign-in; a connection in another state, or with no entry, keeps
// what it has.
void PlatformLibraryOperations::cancelSignIn(const QString &id)
{
    keepSigningIn(m_context, id, std::nullopt);
    const auto state = m_context.model().signInStates().constFind(id);
    if (state != m_context.model().signInStates().constEnd() && state->value == McpSignInState::Case::pending)
        keepSignInState(m_context, id, McpSignInState::needsSignIn());
}

QCoro::Task<std::optional<QString>> PlatformLibraryOperations::useToken(PlatformMcp connection, QString token)
{
    return libraryUseToken(m_context, std::move(connection), std::move(token));
}

QCoro::Task<std::optional<QString>> PlatformLibraryOperations::deleteCredential(QString id)
{
    return libraryChange(m_context, [id = std::move(id)](CloudHTTPClient client) {
        return CredentialEndpoints::deleteCredential(std::move(client), id);
    });
}

QCoro::Task<std::optional<QString>> PlatformLibraryOperations::deleteValue(QString name)
{
    // Goes through libraryDropKey, so a name that no longer exists counts as deleted, not as a
    // failure.
    return libraryChange(m_context,
        [name = std::move(name)](CloudHTTPClient client) { return libraryDropKey(std::move(client), name); });
}

QCoro::Task<std::optional<QString>> PlatformLibraryOperations::setValue(
    PlatformCredential credential, QString value, std::optional<QByteArray> file)
{
    return librarySetValue(m_context, std::move(credential), std::move(value), std::move(file));
}

QCoro::Task<std::optional<QString>> PlatformLibraryOperations::deleteMcp(QString id)
{
    return libraryChange(m_context,
        [id = std::move(id)](CloudHTTPClient client) { return LibraryEndpoints::deleteMcp(std::move(client), id); });
}

QCoro::Task<std::optional<QString>> PlatformLibraryOperations::deleteSkill(QString id)
{
    return libraryChange(m_context,
        [id = std::move(id)](CloudHTTPClient client) { return LibraryEndpoints::deleteSkill(std::move(client), id); });
}

QCoro::Task<std::optional<QMap<QString, QString>>> PlatformLibraryOperations::skillFiles(QString id)
{
    return librarySkillFiles(m_context, std::move(id));
}

// ---- PlatformModel's members of this area ------------------------------------------------

QCoro::Task<std::optional<QString>> PlatformModel::saveMcp(
    PlatformMcp server, std::optional<qint64> version, QList<McpDraft::SecretCredential> secrets)
{
    return area<PlatformLibraryOperations>().saveMcp(std::move(server), version, std::move(secrets));
}

QCoro::Task<std::optional<QString>> PlatformModel::signIn(PlatformMcp connection, std::stop_token stop)
{
    return area<PlatformLibraryOperations>().signIn(std::move(connection), std::move(stop));
}

QCoro::Task<std::optional<QString>> PlatformModel::signOut(PlatformMcp connection)
{
    return area<PlatformLibraryOperations>().signOut(std::move(connection));
}

void PlatformModel::cancelSignIn(const QString &id)
{
    // Unlike the operations beside it, this one is no task: mark and state are changed by the time
    // it returns.
    area<PlatformLibraryOperations>().cancelSignIn(id);
}

QCoro::Task<std::optional<QString>> PlatformModel::useToken(PlatformMcp connection, QString token)
{
    return area<PlatformLibraryOperations>().useToken(std::move(connection), std::move(token));
}

QCoro::Task<std::optional<QString>> PlatformModel::deleteCredential(QString id)
{
    return area<PlatformLibraryOperations>().deleteCredential(std::move(id));
}

QCoro::Task<std::optional<QString>> PlatformModel::deleteValue(QString name)
{
    return area<PlatformLibraryOperations>().deleteValue(std::move(name));
}

QCoro::Task<std::optional<QString>> PlatformModel::setValue(
    PlatformCredential credential, QString value, std::optional<QByteArray> file)
{
    return area<PlatformLibraryOperations>().setValue(std::move(credential), std::move(value), std::move(file));
}

QCoro::Task<std::optional<QString>> PlatformModel::deleteMcp(QString id)
{
    return area<PlatformLibraryOperations>().deleteMcp(std::move(id));
}

QCoro::Task<std::optional<QString>> PlatformModel::deleteSkill(QString id)
{
    return area<PlatformLibraryOperations>().deleteSkill(std::move(id));
}

QCoro::Task<std::optional<QMap<QString, QString>>> PlatformModel::skillFiles(QString id)
{
    // An absent answer covers both a failed read and an id missing from the seeded files; the
    // caller cannot tell the two apart.
    return area<PlatformLibraryOperations>().skillFiles(std::move(id));
}

} // namespace quenby
