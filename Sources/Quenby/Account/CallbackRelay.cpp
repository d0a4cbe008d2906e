#include "Account/CallbackRelay.h"

#include "Account/AccountAuthorization.h"
#include "Support/Failure.h"
#include "Support/LockFile.h"
#include "Support/PrivateFolder.h"
#include "Support/TextRules.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>

#include <cstring>
#include <optional>
#include <sys/socket.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcRelay, "account")

constexpr QByteArrayView acceptedAnswer = "ok\n";
constexpr QByteArrayView refusedAnswer = "refused\n";
constexpr QByteArrayView notTakenAnswer = "not-taken\n";
// The whole line of a second launch that asks the running copy to come forward.
constexpr QByteArrayView showLine = "show";
// The lock is held only for a probe and a listen, so a copy waits for another's briefly.
constexpr std::chrono::milliseconds lockPause { 10 };
constexpr std::chrono::milliseconds lockWait { 5000 };

// The callback scheme with its colon, taken from the redirect address the sign-in uses.
QString callbackPrefix()
{
    const QString redirect = AccountAuthorization::redirectAddress.toString();
    return redirect.left(redirect.indexOf(u':') + 1);
}

// The uid of the process at the other end of a local socket, as the kernel recorded it
// when that process connected.
std::optional<uid_t> peerUid(qintptr descriptor)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

} // namespace

CallbackRelay::CallbackRelay(QString name, uid_t owner, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_owner(owner)
{ }

CallbackRelay::~CallbackRelay() = default;

CallbackRelay &CallbackRelay::shared()
{
    // Kept for the life of the process: a socket server must not be torn down after the
    // application object, which is what a static object's destructor would do.
    static CallbackRelay *relay = new CallbackRelay();
    return *relay;
}

QString CallbackRelay::defaultName()
{
    return nameIn(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/larkwell-runtime"_s);
}

QString CallbackRelay::nameIn(const QString &runtime, const QString &fallback, uid_t owner)
{
    if (!runtime.isEmpty())
        return runtime + u"/larkwell-signin"_s;
    // Qt refuses a runtime folder that is not the user's alone, and another local user can
    // make the one it would use in /tmp first; a folder in the user's own cache folder
    // cannot be taken that way, and is checked all the same.
    if (const int error = PrivateFolder::ensure(fallback, owner)) {
        qCWarning(lcRelay, "No private folder for the sign-in callback socket: %s", std::strerror(error));
        return {};
    }
    return fallback + u"/larkwell-signin"_s;
}

quint64 CallbackRelay::setTaker(Taker taker)
{
    m_taker = std::move(taker);
    return ++m_ticket;
}

void CallbackRelay::dropTaker(quint64 ticket)
{
    if (ticket == m_ticket)
        m_taker = nullptr;
}

bool CallbackRelay::offer(const QString &address)
{
    // The taker may drop itself while it decides, so it runs from a copy.
    const Taker taker = m_taker;
    return taker && taker(address);
}

bool CallbackRelay::accepts(const QString &text)
{
    if (!text.startsWith(callbackPrefix(), Qt::CaseInsensitive))
        return false;
    if (text.toUtf8().size() > maxLength)
        return false;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool CallbackRelay::isListening() const
{
    return m_server != nullptr && m_server->isListening();
}

void CallbackRelay::close()
{
    if (m_server != nullptr)
        m_server->close();
}

bool CallbackRelay::listen()
{
    if (isListening())
        return true;
    if (m_name.isEmpty()) {
        qCWarning(lcRelay) << "No private runtime folder for the sign-in callback socket";
        return false;
    }
    if (m_server == nullptr) {
        m_server = new QLocalServer(this);
        // Only this user may connect: the socket file is made 0600.
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server->nextPendingConnection())
                serve(socket);
        });
    }
    // Listening with access options puts the socket in place by renaming over whatever is
    // at the path, so a copy that is already listening has to be found first, or the
    // second copy would silently take its callbacks away. Two copies started together
    // would both find nobody; the lock makes the probe, the removal and the listen one
    // step, so the second copy probes only once the first one listens.
    std::optional<LockFile> lock;
    try {
        lock.emplace(LockFile::open(m_name + u".lock"_s));
        lock->lock({ lockPause, lockWait, {} });
    } catch (const Failure &failure) {
        qCWarning(lcRelay).noquote() << u"Cannot take the sign-in callback lock ("_s + failure.code() + u"):"_s
                                     << failure.userText();
        return false;
    }
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(500)) {
        qCWarning(lcRelay) << "Another copy of Larkwell receives the sign-in callbacks";
        return false;
    }
    // Nobody answers: anything at the path is what a copy that died left behind.
    QLocalServer::removeServer(m_name);
    if (m_server->listen(m_name)) {
        qCInfo(lcRelay, "Sign-in callbacks are received at %s", qUtf8Printable(m_name));
        return true;
    }
    qCWarning(lcRelay) << "Cannot listen for the sign-in callback:" << m_server->errorString();
    return false;
}

void CallbackRelay::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    const std::optional<uid_t> uid = peerUid(socket->socketDescriptor());
    if (!uid || *uid != m_owner) {
        qCWarning(lcRelay) << "Refused a sign-in callback connection from another user";
        socket->abort();
        socket->deleteLater();
        return;
    }
    // A peer that connects and never finishes its line does not keep the connection.
    QTimer::singleShot(connectionLimit, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    if (socket->bytesAvailable() > 0)
        readFrom(socket);
}

void CallbackRelay::readFrom(QLocalSocket *socket)
{
    const auto answer = [socket](QByteArrayView reply) {
        socket->disconnect(socket, &QLocalSocket::readyRead, nullptr, nullptr);
        socket->write(reply.toByteArray());
        socket->flush();
        socket->disconnectFromServer();
    };
    if (!socket->canReadLine()) {
        // The line and its line feed must fit in the limit; without a line feed yet, wait
        // unless the limit has been passed.
        if (socket->bytesAvailable() > maxLength + 1) {
            qCWarning(lcRelay) << "Refused an over-long sign-in callback";
            answer(refusedAnswer);
        }
        return;
    }
    QByteArray line = socket->readLine(maxLength + 2);
    if (!line.endsWith('\n')) {
        qCWarning(lcRelay) << "Refused an over-long sign-in callback";
        answer(refusedAnswer);
        return;
    }
    line.chop(1);
    if (line == showLine) {
        answer(acceptedAnswer);
        Q_EMIT showRequested();
        return;
    }
    const std::optional<QString> text = TextRules::strictUtf8(line);
    if (!text || !accepts(*text)) {
        // The text itself is not logged: it may hold an authorization code.
        qCWarning(lcRelay) << "Refused a sign-in callback that is not one";
        answer(refusedAnswer);
        return;
    }
    answer(offer(*text) ? acceptedAnswer : notTakenAnswer);
}

CallbackRelay::Delivery CallbackRelay::send(const QString &text, const QString &name, std::chrono::milliseconds limit)
{
    if (!accepts(text))
        return Delivery::refused;
    return exchangeLine(text.toUtf8(), name, limit);
}

CallbackRelay::Delivery CallbackRelay::askToShow(const QString &name, std::chrono::milliseconds limit)
{
    return exchangeLine(showLine.toByteArray(), name, limit);
}

CallbackRelay::Delivery CallbackRelay::exchangeLine(
    const QByteArray &line, const QString &name, std::chrono::milliseconds limit)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(limit.count())))
        return Delivery::noListener;
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(int(limit.count())))
        return Delivery::refused;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(int(limit.count())))
            return Delivery::refused;
    }
    const QByteArray reply = socket.readLine(64);
    if (reply == acceptedAnswer)
        return Delivery::delivered;
    return reply == notTakenAnswer ? Delivery::notTaken : Delivery::refused;
}

} // namespace quenby
