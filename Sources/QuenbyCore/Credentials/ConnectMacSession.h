#pragma once

#include "Credentials/ConnectFailure.h"
#include "Credentials/ConnectRuntime.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <variant>

class QDateTime;
class QDebug;

namespace quenby {

struct ConnectSessionShared;

// The pauses of a sign-in, short in tests.
struct ConnectSignInTiming
{
    // Between two writes to the terminal: a code and the Enter that follows it.
    std::chrono::milliseconds enterDelay { 300 };
    // The longest wait for output before the child, the deadline and a cancel are looked at.
    std::chrono::milliseconds quietPoll { 20 };
    // How long a complete Claude token is given before the tool is stopped.
    std::chrono::milliseconds tokenGrace { 2000 };
    // A failing exit earlier than this, with nothing read, means the tool cannot run here.
    std::chrono::milliseconds earlyExit { 3000 };
    // SIGTERM first; SIGKILL after this.
    std::chrono::milliseconds termGrace { 500 };
    std::chrono::milliseconds killWait { 3000 };
    std::chrono::milliseconds reapStep { 10 };
};

// A runtime's own command-line sign-in on this computer. The tool runs in a pseudo-terminal
// with its home, configuration and temporary folders in a fresh temporary home, on a thread
// of its own named "larkwell-connect"; the session reads what the tool prints, reports the
// sign-in address and the tool's request for a pasted code while they appear, writes a code
// the person pastes, and ends with Claude's long-lived token or the bytes of Codex's sign-in
// file, or a ConnectFailure. The temporary home is removed on every way out.
//
// The object lives on the thread that made it (the main thread); the sign-in thread reaches
// it only by queued calls, so `reported` and `finished` are emitted there, in the order things
// happened. The address is only reported: opening it is the application's business.
// `submit` and `cancel` may be called from any thread. Destroying a running session cancels
// it; the sign-in thread then stops the tool and removes the home by itself.
//
// Nothing the tool prints and nothing pasted is ever logged; the outcome prints redacted.
class ConnectMacSession final : public QObject
{
    Q_OBJECT

public:
    using Timing = ConnectSignInTiming;

    struct Event
    {
        enum Kind { url, asksForCode };
        Kind kind = asksForCode;
        // The sign-in address, for `url`.
        QUrl address;

        friend bool operator==(const Event &, const Event &) = default;
    };

    struct Outcome
    {
        enum Kind { claudeToken, codexAuth };
        Kind kind = claudeToken;
        // Claude's token (UTF-8) or the bytes of Codex's sign-in file.
        QByteArray value;

        // "claudeToken(hidden)" or "codexAuth(" and the byte count and " bytes)".
        [[nodiscard]] QString description() const;

        friend bool operator==(const Outcome &, const Outcome &) = default;
    };

    using Ending = std::variant<Outcome, ConnectFailure>;

    // Keeps of `passing` only the names of ConnectCLI::passedThrough whose values begin with
    // "/". Starts nothing.
    ConnectMacSession(ConnectRuntime runtime, QString executable, QString searchPath,
        const QMap<QString, QString> &passing, std::chrono::milliseconds timeout, QString temporaryRoot,
        Timing timing = {}, QObject *parent = nullptr);
    ~ConnectMacSession() override;

    [[nodiscard]] ConnectRuntime runtime() const { return m_runtime; }
    [[nodiscard]] const QMap<QString, QString> &passing() const { return m_passing; }

    // Starts the sign-in; `finished` follows exactly once. A second call does nothing.
    void start();
    // Starts the sign-in, hands each event to `onEvent` and gives the outcome, or throws the
    // ConnectFailure. A request on `stop` cancels. The session must outlive the task.
    [[nodiscard]] QCoro::Task<Outcome> run(std::function<void(const Event &)> onEvent, std::stop_token stop = {});

    // Hands a pasted code to the tool, then Enter, whether the terminal is open yet or not.
    void submit(const QString &code);
    // Asks the sign-in to stop; it ends with `cancelled`.
    void cancel();

    // The code as it is written: trimmed of white space at both ends, then without any
    // U+0000-U+001F or U+007F, which the terminal would act on rather than pass on.
    [[nodiscard]] static QByteArray cleanedCode(const QString &code);

    // Removes homes an earlier run left under `temporaryRoot` (see ConnectHome::sweep).
    static void sweep(const QString &temporaryRoot, const QDateTime &now);

Q_SIGNALS:
    void reported(const quenby::ConnectMacSession::Event &event);
    void finished(const quenby::ConnectMacSession::Ending &ending);

private:
    ConnectRuntime m_runtime;
    QString m_executable;
    QString m_searchPath;
    QMap<QString, QString> m_passing;
    std::chrono::milliseconds m_timeout;
    QString m_temporaryRoot;
    Timing m_timing;
    std::shared_ptr<ConnectSessionShared> m_shared;
    bool m_started = false;
};

QDebug operator<<(QDebug debug, const ConnectMacSession::Outcome &outcome);

} // namespace quenby
