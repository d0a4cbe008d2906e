#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <sys/types.h>
#include <unistd.h>

class QLocalServer;
class QLocalSocket;

namespace quenby {

// Carries the sign-in callback address from the copy of the application that the desktop
// starts for it ("larkwell com.ostwyn.quenby:/oauth/callback?...") to the copy that is
// waiting for it. The waiting copy listens on a local socket in the per-user runtime
// folder; the other copy connects, writes the address as one line, hears whether the
// sign-in that waits took it, and exits. A plain second launch uses the same socket to ask
// the running copy to come forward ("show"), so one copy runs per user.
//
// The callback carries an authorization code, so the relay accepts connections only from
// the same user (the socket file is 0600 in the private runtime folder, and each peer's uid
// is checked again) and only text that looks like a callback: one line, starting with the
// callback scheme, at most `maxLength` bytes.
class CallbackRelay final : public QObject
{
    Q_OBJECT

public:
    // The longest callback accepted, in bytes of UTF-8, without the line feed.
    static constexpr qsizetype maxLength = 8 * 1024;
    // How long a connection may take to deliver its line before it is dropped.
    static constexpr std::chrono::milliseconds connectionLimit { 5000 };

    // What became of an address handed over with `send`.
    enum class Delivery {
        delivered, // the listening copy took it
        noListener, // no copy is listening
        refused, // a copy listened but turned the text down (or did not answer)
        notTaken, // a copy listened, but no sign-in there was waiting for this callback
    };

    // Decides whether a callback that arrived belongs to the sign-in waiting for it; true
    // takes it.
    using Taker = std::function<bool(const QString &address)>;

    // `name` is the socket's path; `owner` the only uid whose connections are served.
    explicit CallbackRelay(QString name = defaultName(), uid_t owner = ::getuid(), QObject *parent = nullptr);
    ~CallbackRelay() override;

    // The relay of this process, made on first use with the default name. It does not
    // listen until `listen()` is called.
    static CallbackRelay &shared();

    // The socket's path: "larkwell-signin" in the per-user runtime folder. Without one (no
    // XDG_RUNTIME_DIR, and the folder Qt would use instead is missing its owner's checks,
    // as when another user made it first), in "larkwell-runtime" in the user's cache
    // folder, made and checked here (the user's own, 0700, not a link); empty when that
    // fails too.
    [[nodiscard]] static QString defaultName();
    // The same with the folders given: `runtime` as Qt reports it (empty when it has none),
    // `fallback` the private folder to make and check in its place.
    [[nodiscard]] static QString nameIn(const QString &runtime, const QString &fallback, uid_t owner = ::getuid());

    // Whether `text` is something the relay accepts: starts with the callback scheme and a
    // colon (the scheme in any case), at most `maxLength` bytes of UTF-8, no control
    // characters (a line feed included).
    [[nodiscard]] static bool accepts(const QString &text);

    // Starts listening. A socket left behind by a copy that died is removed first; a socket
    // on which another copy is listening is left alone and the call fails. The check and
    // the listen happen under a lock file beside the socket (LockFile: the owner's alone,
    // waited for at most a few seconds), so of copies started together exactly one listens.
    bool listen();
    [[nodiscard]] bool isListening() const;
    // Stops listening and removes the socket, as the application quits, so no stale socket
    // is left for the next start to clear.
    void close();
    [[nodiscard]] const QString &name() const { return m_name; }

    // Puts `taker` in charge of the callbacks that arrive, in place of any other. The number
    // it gives lets `dropTaker` remove exactly this taker and no later one.
    quint64 setTaker(Taker taker);
    void dropTaker(quint64 ticket);

    // Offers an accepted callback to the taker, as one that arrives through the socket is;
    // true when it was taken. Without a taker nothing takes it.
    bool offer(const QString &address);

    // Hands `text` to the copy listening on `name` and waits for its answer, at most
    // `limit`. Blocking: for the short-lived copy that only delivers a callback.
    [[nodiscard]] static Delivery send(const QString &text, const QString &name = defaultName(),
        std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

    // Asks the copy listening on `name` to come forward; delivered when it said it would.
    // Blocking, like `send`.
    [[nodiscard]] static Delivery askToShow(
        const QString &name = defaultName(), std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

Q_SIGNALS:
    // A second launch asked this copy to come forward.
    void showRequested();

private:
    [[nodiscard]] static Delivery exchangeLine(
        const QByteArray &line, const QString &name, std::chrono::milliseconds limit);
    void serve(QLocalSocket *socket);
    void readFrom(QLocalSocket *socket);

    QString m_name;
    uid_t m_owner;
    QLocalServer *m_server = nullptr;
    Taker m_taker;
    quint64 m_ticket = 0;
};

} // namespace quenby
