#pragma once

#include "DictationEvent.h"
#include "DictationSocket.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class ActionTimer;
class DictationClientError;
class DictationLanguage;

// One spoken dictation over the service's live socket: a start message with the language and
// vocabulary, audio frames, a finish message; in return "ready", confirmed segments and
// "finished". The first failure anywhere (a send, a receive, a message that breaks the
// protocol, a service error, a time-out, the owner's cancel) is kept as the stop reason and
// closes the socket; every later operation throws that same reason. Misuse (start twice,
// audio before "ready", a frame of the wrong size) throws without stopping.
//
// Main thread; operations run one at a time, but one waiting on the socket lets the others
// run, so a send loop, a receive loop and finish() interleave. Each operation takes a stop
// token: a stop requested while it waits stops the session with a cancellation.
class DictationLiveSession
{
public:
    using Milliseconds = std::chrono::milliseconds;
    using TimerFactory = std::function<std::unique_ptr<ActionTimer>()>;

    enum class State { idle, starting, active, finishing, finished };

    // One incoming message as read: other members ignored, null as absent.
    struct WireEvent
    {
        QString type;
        std::optional<qint64> sequence;
        std::optional<QString> text;
        std::optional<QString> code;

        // Throws DictationClientError `response` for anything but a text message of at most
        // 262,144 UTF-8 bytes holding a JSON object with a string "type", an integer
        // "sequence" and string "text" and "code" where present.
        [[nodiscard]] static WireEvent decode(const DictationSocket::Message &message);
    };

    // An audio frame's largest size, and the audio of one dictation at most (five minutes).
    static constexpr qsizetype maximumFrame = 8192;
    static constexpr qint64 maximumAudioBytes = 9'600'000;
    // How long a receive started while recording may wait.
    static constexpr Milliseconds recordingReceive { 330'000 };
    static constexpr int vocabularyTerms = 80;
    static constexpr int vocabularyTermLength = 80;

    DictationLiveSession(std::shared_ptr<DictationSocket> socket, const DictationLanguage &language,
        const QStringList &vocabulary, Milliseconds setupTimeout, Milliseconds operationTimeout,
        TimerFactory timers = {});
    // Stops with a cancellation: the socket closes and waiting operations end.
    ~DictationLiveSession();
    DictationLiveSession(const DictationLiveSession &) = delete;
    DictationLiveSession &operator=(const DictationLiveSession &) = delete;

    [[nodiscard]] State state() const;
    [[nodiscard]] const QStringList &vocabulary() const;
    [[nodiscard]] Milliseconds setupTimeout() const;
    [[nodiscard]] Milliseconds operationTimeout() const;

    [[nodiscard]] QCoro::Task<void> start(std::stop_token stop = {});
    [[nodiscard]] QCoro::Task<void> send(QByteArray frame, std::stop_token stop = {});
    // Sends the finish message; the end is seen through next(), which must give "finished"
    // within the operation time-out from now.
    [[nodiscard]] QCoro::Task<void> finish(std::stop_token stop = {});
    [[nodiscard]] QCoro::Task<DictationEvent> next(std::stop_token stop = {});
    // Stops with a cancellation as the reason.
    void cancel();

    // The service's error code as a failure.
    [[nodiscard]] static DictationClientError serviceError(const std::optional<QString> &code);
    // Each term trimmed and cut to 80 characters, empty ones dropped, the first 80 kept.
    [[nodiscard]] static QStringList normalisedVocabulary(const QStringList &terms);
    // The start message, compact JSON.
    [[nodiscard]] static QByteArray startMessage(const DictationLanguage &language, const QStringList &vocabulary);

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

} // namespace quenby
