#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <sys/types.h>
#include <unistd.h>

class QLocalServer;
class QLocalSocket;

namespace quenby {

// Carries the sign-in callback address from the copy of the application that the desktop
// starts for it ("larkwell com.ostwyn.quenby:/oauth/callback?...") to the copy that is
// waiting for it. The waiting copy listens on a local socket in the per-user runtime
// folder; the other copy connects, writes the address as one line and exits.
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
    };

    // `name` is the socket's path; `owner` the only uid whose connections are served.
    explicit CallbackRelay(QString name = defaultName(), uid_t owner = ::getuid(), QObject *parent = nullptr);
    ~CallbackRelay() override;

    // The relay of this process, made on first use with the default name. It does not
    // listen until `listen()` is called.
    static CallbackRelay &shared();

    // The socket's path: "larkwell-signin" in the per-user runtime folder.
    [[nodiscard]] static QString defaultName();

    // Whether `text` is something the relay accepts: starts with the callback scheme and a
    // colon (the scheme in any case), at most `maxLength` bytes of UTF-8, no control
    // characters (a line feed included).
    [[nodiscard]] static bool accepts(const QString &text);

    // Starts listening. A socket left behind by a copy that died is removed first; a socket
    // on which another copy is listening is left alone and the call fails.
    bool listen();
    [[nodiscard]] bool isListening() const;
    [[nodiscard]] const QString &name() const { return m_name; }

    // Hands `text` to the copy listening on `name` and waits for its answer, at most
    // `limit`. Blocking: for the short-lived copy that only delivers a callback.
    [[nodiscard]] static Delivery send(const QString &text, const QString &name = defaultName(),
        std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

Q_SIGNALS:
    // An accepted callback address arrived.
    void received(const QString &address);

private:
    void serve(QLocalSocket *socket);
    void readFrom(QLocalSocket *socket);

    QString m_name;
    uid_t m_owner;
    QLocalServer *m_server = nullptr;
};

} // namespace quenby
