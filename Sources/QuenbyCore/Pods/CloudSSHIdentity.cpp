/*
 * Creates the application's ssh key pair on demand and builds the ssh commands that use it.
 * `prepare` goes through a process-wide table of running preparations, guarded by a mutex, so
 * overlapping calls for one folder wait on one future. The command builders all rest on `base`,
 * which checks the grant, writes the session's known-hosts file and returns the shared options;
 * each builder then adds its own options, destination and remote command. They do not create the
 * key, so `prepare` has to have succeeded before ssh can log in with their output.
 */
#include "CloudSSHIdentity.h"

#include "Agentd/NativeCommand.h"
#include "Cloud/CloudFailure.h"
#include "Pods/CloudSSHGrant.h"
#include "Pods/CloudTerminal.h"
#include "Pods/CloudTerminals.h"
#include "Pods/InvalidCloudTerminal.h"
#include "Support/AtomicFile.h"
#include "Support/Failure.h"
#include "Support/PosixError.h"
#include "Support/PrivateFolder.h"
#include "Support/WholeMatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QFutureInterface>
#include <QHash>
#include <QUuid>

#include <QCoroFuture>

#include <cerrno>
#include <exception>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const QString sshProgram = u"/usr/bin/ssh"_s;
const QString sshKeygenProgram = u"/usr/bin/ssh-keygen"_s;
constexpr double sshKeygenTimeLimit = 15;
// A public key line is under a hundred bytes; anything far larger is not ours.
constexpr qsizetype publicKeyFileLimit = 64 * 1024;
// Type "ssh-ed25519" (length-prefixed) and the 32-byte key (length-prefixed).
constexpr qsizetype ed25519BlobSize = 51;
// The length is given explicitly because the bytes begin with zeros, at which a plain C string
// would end. It covers 4 + 11 + 4 = 19 bytes; the 32 key bytes that follow make up the 51.
const QByteArray ed25519BlobHead = QByteArray("\x00\x00\x00\x0bssh-ed25519\x00\x00\x00\x20", 19);

[[noreturn]] void refuseGrant()
{
    throw CloudFailure(u"invalid_gateway"_s, std::nullopt);
}

[[noreturn]] void refuseIdentity()
{
    throw CloudFailure(u"invalid_identity"_s, std::nullopt);
}

QString sessionText(const QUuid &session)
{
    // One lower-case spelling for the alias and the file name, so a session finds the same pinned
    // key each time.
    return session.toString(QUuid::WithoutBraces).toLower();
}

// Strict Base64: the standard alphabet, padded to a multiple of four, no line breaks, and
// padding only at the end.
std::optional<QByteArray> strictBase64(const QString &text)
{
    if (text.isEmpty() || text.size() % 4 != 0)
        return std::nullopt;
    // Once a "=" has been seen, any other character refuses the text: "ab=c" fails in the loop,
    // while "A===" gets through it and fails on its three padding characters.
    qsizetype padding = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t unit = text[index].unicode();
        if (unit == u'=') {
            ++padding;
            continue;
        }
        const bool alphabet = (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z')
            || (unit >= u'0' && unit <= u'9') || unit == u'+' || unit == u'/';
        if (!alphabet || padding > 0)
            return std::nullopt;
    }
    if (padding > 2)
        return std::nullopt;
    // By now the text holds only ASCII characters, so the conversion to Latin-1 loses nothing.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// The option pair "-o", key=value, with the value in double quotes when it holds a space:
// ssh splits an option's value on white space unless it is quoted.
QStringList sshOption(const QString &key, const QString &value)
{
    // The known-hosts path needs this, since the default folder is named "Cloud SSH": unquoted,
    // ssh would read it as two files.
    if (value.contains(u' '))
        return { u"-o"_s, key + u"=\""_s + value + u'"' };
    return { u"-o"_s, key + u'=' + value };
}

QByteArray readPublicKeyFile(const QString &path)
{
    // O_NONBLOCK keeps the open from hanging when the path is a named pipe without a writer.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        throw PosixError(errno);
    QByteArray bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            // Saved first, because close may overwrite errno.
            const int error = errno;
            ::close(descriptor);
            throw PosixError(error);
        }
        if (count == 0)
            break;
        bytes.append(chunk, count);
        // Checked after each chunk, so an oversized file is given up at most 4096 bytes past the
        // limit; one of exactly 65536 bytes still passes.
        if (bytes.size() > publicKeyFileLimit) {
            ::close(descriptor);
            refuseIdentity();
        }
    }
    ::close(descriptor);
    return bytes;
}

// Whether anything, a dangling link included, is at `path`. Kept out of the coroutine below:
// gcc 12 cannot keep a `struct stat` in a coroutine frame.
bool fileExists(const QString &path)
{
    struct stat status
    {
    };
    // `lstat` does not follow links, so a dangling one counts as present and ssh-keygen is not
    // started over it. Errors other than ENOENT are thrown, as they leave open whether a key
    // exists.
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0)
        return true;
    if (errno != ENOENT)
        throw PosixError(errno);
    return false;
}

// Takes the identity by value: the coroutine can outlive the caller's object while ssh-keygen
// runs.
QCoro::Task<QString> prepareIdentityFolder(CloudSSHIdentity identity)
{
    if (const int error = PrivateFolder::ensure(identity.directory, ::getuid())) {
        // A link could send the key somewhere the person never chose.
        if (error == ELOOP)
            refuseIdentity();
        throw PosixError(error);
    }

    // Only the private key decides whether a pair is made. If it is there but its public file is
    // missing, the read below throws PosixError and no new key is generated.
    if (!fileExists(identity.privateKey())) {
        // Built before the co_await: gcc 12 cannot put an initializer list's array into one.
        QStringList arguments { u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, QString(), u"-f"_s, identity.privateKey() };
        const NativeCommand::Result made = co_await NativeCommand::run(
            sshKeygenProgram, std::move(arguments), std::nullopt, sshKeygenTimeLimit, false);
        if (made.status != 0)
            throw CloudFailure(u"identity_unavailable"_s, std::nullopt);
    }

    const QString text = QString::fromUtf8(readPublicKeyFile(identity.publicKey()));
    static const QRegularExpression whiteSpace(u"\\s+"_s);
    const QStringList pieces = text.split(whiteSpace, Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        refuseIdentity();
    // Drops the comment that may follow the key, since `validKey` accepts exactly two words:
    // "ssh-ed25519 AAAA... me@host" is cut to its first two.
    const QString line = pieces[0] + u' ' + pieces[1];
    if (!CloudSSHIdentity::validKey(line))
        refuseIdentity();
    co_return line;
}

// One preparation per identity folder at a time: ssh-keygen asked to write over a key it
// finds there stops at its "Overwrite?" question and fails, so a second run must never start
// while a first one is still making the pair. Overlapping callers wait for the same result.
struct IdentityPreparation
{
    QFuture<QString> future;
    // Tells this run from others for the same folder; the first run gets 1.
    quint64 number = 0;
};

struct IdentityPreparations
{
    // Guards both the table and the counter, and is not recursive.
    std::mutex lock;
    QHash<QString, IdentityPreparation> running;
    quint64 started = 0;
};

IdentityPreparations &identityPreparations()
{
    static IdentityPreparations preparations;
    return preparations;
}

void endIdentityPreparation(const QString &key, quint64 number)
{
    IdentityPreparations &preparations = identityPreparations();
    std::lock_guard guard(preparations.lock);
    const auto found = preparations.running.constFind(key);
    // Removes the slot only while it still belongs to this run, so a late ending cannot take away
    // another run's entry.
    if (found != preparations.running.cend() && found->number == number)
        preparations.running.erase(found);
}

// The slot is cleared before the result goes out, so a call that comes after it starts
// afresh (and finds the key pair made).
QCoro::Task<void> runIdentityPreparation(
    CloudSSHIdentity identity, QString key, quint64 number, QFutureInterface<QString> promise)
{
    try {
        const QString line = co_await prepareIdentityFolder(std::move(identity));
        endIdentityPreparation(key, number);
        promise.reportResult(line);
    } catch (...) {
        // A failure clears the slot as well, so the next call tries again and does not inherit the
        // old error. Callers already waiting receive the exception through the future.
        endIdentityPreparation(key, number);
        promise.reportException(std::current_exception());
    }
    promise.reportFinished();
}

} // namespace

CloudSSHIdentity::CloudSSHIdentity(QString directory)
    : directory(std::move(directory))
{ }

CloudSSHIdentity CloudSSHIdentity::inDataFolder(const QString &dataFolder)
{
    return CloudSSHIdentity(QDir(dataFolder).filePath(u"Larkwell/Cloud SSH"_s));
}

QString CloudSSHIdentity::privateKey() const
{
    return QDir(directory).filePath(u"identity"_s);
}

QString CloudSSHIdentity::publicKey() const
{
    return privateKey() + u".pub"_s;
}

QString CloudSSHIdentity::knownHosts(const QUuid &session) const
{
    return QDir(directory).filePath(u"known_hosts-"_s + sessionText(session));
}

QCoro::Task<QString> CloudSSHIdentity::prepare(std::stop_token stop) const
{
    if (stop.stop_requested())
        throw CancelledError();
    // The table's key is the absolute, tidied path, so "keys/./pod" and "keys/pod" share one
    // preparation. Symbolic links are not resolved.
    const QString key = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    QFuture<QString> future;
    std::optional<QFutureInterface<QString>> started;
    quint64 number = 0;
    {
        IdentityPreparations &preparations = identityPreparations();
        std::lock_guard guard(preparations.lock);
        const auto found = preparations.running.constFind(key);
        if (found != preparations.running.cend()) {
            future = found->future;
        } else {
            started.emplace();
            // Reported as started before the future is handed out, so a caller that finds it in
            // the table waits for a result still to come.
            started->reportStarted();
            future = started->future();
            number = ++preparations.started;
            preparations.running.insert(key, { future, number });
        }
    }
    // Started after the lock is released: the coroutine runs at once up to its first suspension,
    // and a failure or an existing key can take it straight to `endIdentityPreparation`, which
    // locks the same mutex. The returned task is dropped and the coroutine runs on by itself,
    // reporting through the promise.
    if (started)
        runIdentityPreparation(*this, key, number, *started);
    // Rethrows the preparation's own error, which therefore comes ahead of the stop check below.
    QString line = co_await future;
    if (stop.stop_requested())
        throw CancelledError();
    co_return line;
}

bool CloudSSHIdentity::validKey(const QString &line)
{
    // Splits on the space character alone, so a tab or line break stays inside a word and fails
    // the comparison or the Base64 check.
    const QStringList pieces = line.split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() != 2 || pieces[0] != u"ssh-ed25519")
        return false;
    const std::optional<QByteArray> blob = strictBase64(pieces[1]);
    // Size and head together fix the algorithm name and both length fields, leaving just the 32
    // key bytes free.
    return blob && blob->size() == ed25519BlobSize && blob->startsWith(ed25519BlobHead);
}

QString CloudSSHIdentity::alias(const QUuid &session)
{
    return u"larkwell-"_s + sessionText(session);
}

QString CloudSSHIdentity::shellLine(const QStringList &words)
{
    QStringList quoted;
    quoted.reserve(words.size());
    for (const QString &word : words)
        quoted.append(NativeCommand::quote(word));
    return quoted.join(u' ');
}

// Every check comes before the write, so a refused grant leaves the session's pinned key as it
// was.
QStringList CloudSSHIdentity::base(const CloudSSHGrant &grant, const QUuid &session) const
{
    // The first character must be a letter or digit because the host becomes a bare ssh argument,
    // and one starting with "-" would be taken for an option. The length may be 1 to 253
    // characters.
    static const WholeMatch hostRule(u"[a-zA-Z0-9][a-zA-Z0-9.-]{0,252}"_s);
    static const WholeMatch uuidRule(u"[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"_s);
    static const WholeMatch sessionRule(u"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"_s);
    if (!hostRule.matches(grant.host))
        refuseGrant();
    if (grant.port < 1 || grant.port > 65535)
        refuseGrant();
    if (!uuidRule.matches(grant.user))
        refuseGrant();
    // The key goes into the known-hosts file as text; this check also rules out a line break,
    // which would add a second entry.
    if (!validKey(grant.hostKey))
        refuseGrant();
    if (!sessionRule.matches(sessionText(session)))
        refuseIdentity();

    const QString pinned = knownHosts(session);
    // The entry is filed under the alias, not the host name, and must match the HostKeyAlias
    // option below; with strict checking on, ssh refuses the connection otherwise.
    AtomicFile::write(pinned, (alias(session) + u' ' + grant.hostKey + u'\n').toUtf8(), 0600);
    if (::chmod(QFile::encodeName(pinned).constData(), 0600) != 0)
        throw PosixError(errno);

    // For most options ssh keeps the first value it meets, so one set here cannot be overridden by
    // a builder appending it again. ForwardAgent is left to the builders for that reason.
    QStringList block { u"-F"_s, u"/dev/null"_s, u"-i"_s, privateKey(), u"-p"_s, QString::number(grant.port), u"-l"_s,
        grant.user };
    for (const QString &option : { u"BatchMode=yes"_s, u"IdentitiesOnly=yes"_s, u"IdentityAgent=none"_s,
             u"EscapeChar=none"_s, u"ControlMaster=no"_s, u"StrictHostKeyChecking=yes"_s, u"CheckHostIP=no"_s,
             QString(u"HostKeyAlias="_s + alias(session)) })
        block += { u"-o"_s, option };
    block += sshOption(u"UserKnownHostsFile"_s, pinned);
    // Order matters: IgnoreUnknown must precede WarnWeakCrypto, or an ssh that does not know the
    // latter stops with an error. The alive settings end a silent connection after about 10 x 3 =
    // 30 seconds.
    for (const QString &option :
        { u"GlobalKnownHostsFile=/dev/null"_s, u"ServerAliveInterval=10"_s, u"ServerAliveCountMax=3"_s,
            u"IgnoreUnknown=WarnWeakCrypto"_s, u"WarnWeakCrypto=no"_s, u"LogLevel=ERROR"_s })
        block += { u"-o"_s, option };
    return block;
}

QString CloudSSHIdentity::gitCommand(const CloudSSHGrant &grant, const QUuid &session) const
{
    QStringList words { sshProgram };
    words += base(grant, session);
    words += { u"-o"_s, u"ForwardAgent=no"_s, u"-o"_s, u"ClearAllForwardings=yes"_s };
    return shellLine(words);
}

QStringList CloudSSHIdentity::forwardArguments(
    const CloudSSHGrant &grant, const QUuid &session, int local, int remote) const
{
    const auto inRange = [](int port) { return port >= 1 && port <= 65535; };
    // Tested before `base` runs, so a bad port does not touch the known-hosts file.
    if (!inRange(local) || !inRange(remote))
        throw CloudFailure(u"invalid_port"_s, std::nullopt);
    QStringList arguments { u"-N"_s };
    arguments += base(grant, session);
    // ExitOnForwardFailure makes ssh exit when it cannot bind the local port, where it would
    // otherwise stay up without a forward. ClearAllForwardings, used by the other builders, is
    // absent because it would cancel this `-L`.
    arguments += { u"-o"_s, u"ForwardAgent=no"_s, u"-o"_s, u"ExitOnForwardFailure=yes"_s, u"-L"_s,
        u"127.0.0.1:%1:127.0.0.1:%2"_s.arg(local).arg(remote), grant.host };
    return arguments;
}

QStringList CloudSSHIdentity::sftpArguments(const CloudSSHGrant &grant, const QUuid &session) const
{
    QStringList arguments = base(grant, session);
    // With `-s`, ssh takes the word after the host as the name of a subsystem, not as a command to
    // run.
    arguments
        += { u"-o"_s, u"ForwardAgent=no"_s, u"-o"_s, u"ClearAllForwardings=yes"_s, u"-s"_s, grant.host, u"sftp"_s };
    return arguments;
}

QStringList CloudSSHIdentity::acpArguments(const CloudSSHGrant &grant, const QUuid &session) const
{
    QStringList arguments = base(grant, session);
    arguments += { u"-o"_s, u"ForwardAgent=no"_s, u"-o"_s, u"ClearAllForwardings=yes"_s, grant.host, u"acp"_s };
    return arguments;
}

QString CloudSSHIdentity::command(const CloudSSHGrant &grant, const QUuid &session, bool forwardKeys,
    const std::optional<CloudTerminal> &terminal) const
{
    // The doubled `-t` asks for a terminal on the pod even when ssh's own input is not one.
    QStringList words { sshProgram, u"-tt"_s };
    words += base(grant, session);
    // Quoted like every word, "$SSH_AUTH_SOCK" reaches ssh as written and ssh expands it.
    words += { u"-o"_s, u"ForwardAgent="_s + (forwardKeys ? u"$SSH_AUTH_SOCK"_s : u"no"_s), u"-o"_s,
        u"ClearAllForwardings=yes"_s };
    words += CloudTerminals::sshOptions(terminal);
    words += grant.host;
    return shellLine(words);
}

QString CloudSSHIdentity::listTerminalsCommand(const CloudSSHGrant &grant, const QUuid &session) const
{
    // `gitCommand` is already quoted, so only the added words are quoted here; quoting the whole
    // line again would turn it into a single word. The remote command stays one argument for the
    // local shell and is split on the pod.
    return gitCommand(grant, session) + u' ' + NativeCommand::quote(grant.host) + u' '
        + NativeCommand::quote(CloudTerminals::listCommand.toString());
}

QString CloudSSHIdentity::closeTerminalCommand(
    const CloudSSHGrant &grant, const QUuid &session, const QString &terminal) const
{
    const std::optional<QString> close = CloudTerminals::closeCommand(terminal);
    if (!close)
        throw InvalidCloudTerminal();
    return gitCommand(grant, session) + u' ' + NativeCommand::quote(grant.host) + u' ' + NativeCommand::quote(*close);
}

} // namespace quenby
