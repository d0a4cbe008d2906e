/*
 * Runs one live dictation over a socket: a start message answered by "ready", then audio frames
 * out while confirmed segments come in, then a finish message and the wait for "finished". The
 * four operations hand a shared core to coroutines, which move its state from idle through
 * starting, active and finishing to finished. Each socket wait is guarded by a timer and the
 * caller's stop token, and both end the whole session through one shared cancellation. An
 * operation's first checks refuse misuse without ending the session; a failure after them ends it,
 * and later operations throw the recorded reason.
 */
#include "DictationLiveSession.h"

#include "DictationClientError.h"
#include "DictationLanguage.h"
#include "DictationTranscript.h"
#include "SessionCancellation.h"

#include "Support/ActionTimer.h"
#include "Support/Failure.h"
#include "Support/TextRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// Held by shared pointer, so an operation still waiting has valid state after the session object
// is gone. The constructor fills it by position: a field added or moved here must be added or
// moved there too.
struct DictationLiveSession::Core
{
    State state = State::idle;
    std::shared_ptr<DictationSocket> socket;
    std::shared_ptr<SessionCancellation> cancellation;
    DictationLanguage language;
    QStringList vocabulary;
    Milliseconds setupTimeout;
    Milliseconds operationTimeout;
    // Audio bytes accepted for sending, counted before the send completes.
    qint64 sentBytes = 0;
    // Separate from `sending`, so one receive and one send may wait together while a second of
    // either kind is refused.
    bool receiving = false;
    bool sending = false;
    // Null until finish is called, hence the checks before it is stopped.
    std::unique_ptr<ActionTimer> finishDeadline;
    DictationTranscript transcript;
    TimerFactory timers;
};

namespace {

using SessionCore = DictationLiveSession::Core;
using SessionMessage = DictationSocket::Message;
using SessionFailure = DictationClientError::Kind;
using Milliseconds = std::chrono::milliseconds;

[[nodiscard]] std::exception_ptr failureOf(SessionFailure kind)
{
    return std::make_exception_ptr(DictationClientError(kind));
}

// Unicode's separators, the C0 blanks and breaks, and NEL: what a vocabulary term loses at
// both ends.
[[nodiscard]] bool isVocabularyBlank(QChar c)
{
    const char16_t u = c.unicode();
    // Tab to carriage return and NEL are control characters by category, so the separator test
    // below would miss them. A no-break space (U+00A0) is a blank through its category; a
    // zero-width space (U+200B), a format character, is not.
    if ((u >= 0x09 && u <= 0x0D) || u == 0x85)
        return true;
    const QChar::Category category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

// The two checks every operation begins with; neither stops the session again.
void preflight(const SessionCore &core, const std::stop_token &stop)
{
    // The recorded reason comes first, so after a timeout later operations report that timeout,
    // even if their own token is stopped too.
    if (const std::exception_ptr reason = core.cancellation->reason())
        std::rethrow_exception(reason);
    if (stop.stop_requested())
        throw CancelledError();
}

// What a guarded socket operation throws once it is over: the stop reason above all (a
// result that arrived meanwhile is dropped), then the caller's own stop, then the
// operation's failure, which is `unavailable` unless it is the library's own.
void settle(const SessionCore &core, const std::stop_token &stop, const std::exception_ptr &failure)
{
    if (const std::exception_ptr reason = core.cancellation->reason())
        std::rethrow_exception(reason);
    if (stop.stop_requested())
        throw CancelledError();
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const DictationClientError &) {
        throw;
    } catch (...) {
        throw DictationClientError(SessionFailure::unavailable);
    }
}

// Runs while one socket operation waits: a stop of the caller's token and the time-out both
// stop the whole session, so the socket closes and the operation ends.
class SessionOperationGuard
{
public:
    // A token already stopped runs `StopWith` at once, inside this constructor, so the session is
    // stopped before the socket is asked for anything.
    SessionOperationGuard(const SessionCore &core, Milliseconds timeout, std::stop_token stop)
        : m_timer(core.timers())
        , m_onStop(std::move(stop), StopWith { core.cancellation })
    {
        // The timer's action shares the cancellation and holds neither the guard nor the core, so
        // it does not depend on how long they live.
        std::shared_ptr<SessionCancellation> cancellation = core.cancellation;
        m_timer->start(timeout, [cancellation] { cancellation->stop(failureOf(SessionFailure::timeout)); });
    }
    SessionOperationGuard(const SessionOperationGuard &) = delete;
    SessionOperationGuard &operator=(const SessionOperationGuard &) = delete;
    ~SessionOperationGuard() { m_timer->stop(); }

private:
    struct StopWith
    {
        std::shared_ptr<SessionCancellation> cancellation;
        void operator()() const { cancellation->stop(std::make_exception_ptr(CancelledError())); }
    };

    std::unique_ptr<ActionTimer> m_timer;
    std::stop_callback<StopWith> m_onStop;
};

// Parameters are taken by value because they must live in the coroutine frame across the wait; a
// reference could outlast its target.
QCoro::Task<void> guardedSend(
    std::shared_ptr<SessionCore> core, Milliseconds timeout, std::stop_token stop, SessionMessage message)
{
    std::exception_ptr failure;
    {
        // The guard ends with this block, before `settle` reads the reason, so the timer is
        // already stopped when the result is judged.
        const SessionOperationGuard guard(*core, timeout, stop);
        try {
            co_await core->socket->send(std::move(message));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    settle(*core, stop, failure);
}

QCoro::Task<SessionMessage> guardedReceive(
    std::shared_ptr<SessionCore> core, Milliseconds timeout, std::stop_token stop)
{
    std::exception_ptr failure;
    std::optional<SessionMessage> received;
    {
        const SessionOperationGuard guard(*core, timeout, stop);
        try {
            received = co_await core->socket->receive();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    settle(*core, stop, failure);
    // `settle` has thrown if the receive failed, so a message is present here.
    co_return std::move(*received);
}

// Records the failure being thrown as the stop reason and throws the reason that stands.
[[noreturn]] void stopAndThrow(const SessionCore &core)
{
    // Needs an exception being handled, so call this only from a catch block. Throwing the
    // recorded reason, not the current exception, lets a send and a next that fail together report
    // the same cause.
    core.cancellation->stop(std::current_exception());
    std::rethrow_exception(core.cancellation->reason());
}

QCoro::Task<void> runStart(std::shared_ptr<SessionCore> core, std::stop_token stop)
{
    preflight(*core, stop);
    // Outside the try below: a second start is refused without stopping the session already under
    // way.
    if (core->state != DictationLiveSession::State::idle)
        throw DictationClientError(SessionFailure::response);
    // Set before the first wait, so another start made meanwhile no longer finds idle. A failure
    // does not set it back; the stop reason then blocks later operations.
    core->state = DictationLiveSession::State::starting;
    core->socket->resume();
    const QByteArray start = DictationLiveSession::startMessage(core->language, core->vocabulary);

    std::exception_ptr failure;
    try {
        co_await guardedSend(core, core->setupTimeout, stop, SessionMessage::ofText(QString::fromUtf8(start)));
        // The setup timeout covers the send and the answer separately: at 15 seconds, start may
        // take almost 30.
        const SessionMessage answer = co_await guardedReceive(core, core->setupTimeout, stop);
        const DictationLiveSession::WireEvent event = DictationLiveSession::WireEvent::decode(answer);
        if (event.type == u"error"_s)
            throw DictationLiveSession::serviceError(event.code);
        if (event.type != u"ready"_s)
            throw DictationClientError(SessionFailure::response);
        core->state = DictationLiveSession::State::active;
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // `stopAndThrow` reads the current exception, so the saved failure is thrown again to make it
    // current.
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        stopAndThrow(*core);
    }
}

QCoro::Task<void> runSend(std::shared_ptr<SessionCore> core, QByteArray frame, std::stop_token stop)
{
    preflight(*core, stop);
    if (core->state != DictationLiveSession::State::active || core->sending || frame.isEmpty())
        throw DictationClientError(SessionFailure::response);
    // Frames are whole two-byte units: 3 bytes are refused, 4 pass this test if `maximumFrame`
    // allows them.
    if (frame.size() % 2 != 0 || frame.size() > DictationLiveSession::maximumFrame)
        throw DictationClientError(SessionFailure::response);
    // The total may reach `maximumAudioBytes` exactly. The frame that would pass it gets `limit`
    // and is not counted, and the session stays active, so finish can still be called.
    if (core->sentBytes + frame.size() > DictationLiveSession::maximumAudioBytes)
        throw DictationClientError(SessionFailure::limit);

    // Both change before the wait, so a send or finish made during it is refused. The count is not
    // taken back on failure, since a failed send ends the session.
    core->sending = true;
    core->sentBytes += frame.size();
    std::exception_ptr failure;
    try {
        co_await guardedSend(core, core->operationTimeout, stop, SessionMessage::ofData(std::move(frame)));
    } catch (...) {
        failure = std::current_exception();
    }
    core->sending = false;
    if (!failure)
        co_return;
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        stopAndThrow(*core);
    }
}

QCoro::Task<void> runFinish(std::shared_ptr<SessionCore> core, std::stop_token stop)
{
    preflight(*core, stop);
    // A frame still being sent blocks finish, so the finish message cannot overtake audio.
    if (core->state != DictationLiveSession::State::active || core->sending)
        throw DictationClientError(SessionFailure::response);
    // Set before the message goes out: from here send is refused, and a "finished" read by a next
    // already waiting is accepted.
    core->state = DictationLiveSession::State::finishing;
    core->finishDeadline = core->timers();
    std::shared_ptr<SessionCancellation> cancellation = core->cancellation;
    // One deadline for everything from here to "finished". Each next has its own timeout, which
    // starts anew with every segment, so without this a slow run of segments could stretch the
    // wait.
    core->finishDeadline->start(
        core->operationTimeout, [cancellation] { cancellation->stop(failureOf(SessionFailure::timeout)); });

    std::exception_ptr failure;
    try {
        co_await guardedSend(core, core->operationTimeout, stop, SessionMessage::ofText(u"{\"type\":\"finish\"}"_s));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        stopAndThrow(*core);
    }
}

QCoro::Task<DictationEvent> runNext(std::shared_ptr<SessionCore> core, std::stop_token stop)
{
    using State = DictationLiveSession::State;
    preflight(*core, stop);
    if ((core->state != State::active && core->state != State::finishing) || core->receiving)
        throw DictationClientError(SessionFailure::response);

    core->receiving = true;
    // Chosen when the wait begins. If finish is called during it, this receive keeps its recording
    // timeout, and the finish deadline bounds it instead.
    const Milliseconds timeout
        = core->state == State::active ? DictationLiveSession::recordingReceive : core->operationTimeout;
    std::exception_ptr failure;
    DictationEvent result;
    try {
        const SessionMessage message = co_await guardedReceive(core, timeout, stop);
        const DictationLiveSession::WireEvent event = DictationLiveSession::WireEvent::decode(message);
        if (event.type == u"final"_s) {
            if (!event.sequence || !event.text)
                throw DictationClientError(SessionFailure::response);
            // Refusals of the transcript (a number out of turn, an empty or broken text, a
            // text past its length) are the library's `response`.
            core->transcript.append(*event.sequence, *event.text);
            // Reached only once the transcript has taken the segment; a refused one ends the
            // session and is not handed to the caller.
            result = DictationEvent::finalSegment(*event.sequence, *event.text);
        } else if (event.type == u"finished"_s) {
            // The state is read after the wait, so a finish made while this receive was pending
            // counts. "finished" without a finish is a failure.
            if (core->state != State::finishing)
                throw DictationClientError(SessionFailure::response);
            core->state = State::finished;
            // Stopped so that it cannot later record a timeout on a session that ended well. The
            // socket is then closed directly, which leaves no stop reason from this path.
            if (core->finishDeadline)
                core->finishDeadline->stop();
            core->socket->cancel();
            result = DictationEvent::finished();
        } else if (event.type == u"error"_s) {
            throw DictationLiveSession::serviceError(event.code);
        } else {
            throw DictationClientError(SessionFailure::response);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    core->receiving = false;
    if (!failure)
        co_return result;
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        stopAndThrow(*core);
    }
}

// A whole number held in a JSON number, or none.
[[nodiscard]] std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // 3.0 gives 3, while 3.5 and 1e19 give none. The range test must come before the cast, which
    // is undefined for a double outside the 64-bit range.
    const double number = value.toDouble();
    // 2^63: past it a double no longer names a 64-bit integer.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(number);
}

} // namespace

DictationLiveSession::WireEvent DictationLiveSession::WireEvent::decode(const DictationSocket::Message &message)
{
    const DictationClientError broken(SessionFailure::response);
    if (message.kind != DictationSocket::Message::Kind::text)
        throw broken;
    const QByteArray bytes = message.text.toUtf8();
    // Measured in UTF-8 bytes, not characters: 100,000 euro signs take 300,000 bytes and are
    // refused, while exactly 262,144 bytes pass.
    if (bytes.size() > 262144)
        throw broken;
    QJsonParseError parse {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        throw broken;
    const QJsonObject object = document.object();
    const QJsonValue type = object.value(u"type"_s);
    if (!type.isString())
        throw broken;

    WireEvent event;
    event.type = type.toString();
    const QJsonValue sequence = object.value(u"sequence"_s);
    // A missing or null field is simply absent; a present one of the wrong type breaks the whole
    // message, even for an event that does not use it. `runNext` decides which fields a "final"
    // must have.
    if (!sequence.isUndefined() && !sequence.isNull()) {
        event.sequence = wholeNumber(sequence);
        if (!event.sequence)
            throw broken;
    }
    const auto text = [&object, &broken](const QString &key) -> std::optional<QString> {
        const QJsonValue value = object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isString())
            throw broken;
        return value.toString();
    };
    event.text = text(u"text"_s);
    event.code = text(u"code"_s);
    return event;
}

// Cleans the vocabulary once, so `vocabulary()` and the start message show the same terms.
// Timeouts below 10 ms are raised to 10, so 0 does not mean "no limit", and an empty factory falls
// back to event-loop timers. The cancellation shares the socket with the core.
DictationLiveSession::DictationLiveSession(std::shared_ptr<DictationSocket> socket, const DictationLanguage &language,
    const QStringList &vocabulary, Milliseconds setupTimeout, Milliseconds operationTimeout, TimerFactory timers)
    : m_core(std::make_shared<Core>(Core { State::idle, socket, std::make_shared<SessionCancellation>(socket), language,
        normalisedVocabulary(vocabulary), std::max(setupTimeout, Milliseconds { 10 }),
        std::max(operationTimeout, Milliseconds { 10 }), 0, false, false, nullptr, DictationTranscript(),
        timers ? std::move(timers) : TimerFactory(&ActionTimer::eventLoop) }))
{ }

// Operations still waiting share the core and end through this stop, so the deadline is stopped by
// hand and not left to the core's own end.
DictationLiveSession::~DictationLiveSession()
{
    if (m_core->finishDeadline)
        m_core->finishDeadline->stop();
    m_core->cancellation->stop(std::make_exception_ptr(CancelledError()));
}

DictationLiveSession::State DictationLiveSession::state() const
{
    return m_core->state;
}

const QStringList &DictationLiveSession::vocabulary() const
{
    return m_core->vocabulary;
}

DictationLiveSession::Milliseconds DictationLiveSession::setupTimeout() const
{
    return m_core->setupTimeout;
}

DictationLiveSession::Milliseconds DictationLiveSession::operationTimeout() const
{
    return m_core->operationTimeout;
}

QCoro::Task<void> DictationLiveSession::start(std::stop_token stop)
{
    return runStart(m_core, std::move(stop));
}

QCoro::Task<void> DictationLiveSession::send(QByteArray frame, std::stop_token stop)
{
    return runSend(m_core, std::move(frame), std::move(stop));
}

QCoro::Task<void> DictationLiveSession::finish(std::stop_token stop)
{
    return runFinish(m_core, std::move(stop));
}

QCoro::Task<DictationEvent> DictationLiveSession::next(std::stop_token stop)
{
    return runNext(m_core, std::move(stop));
}

void DictationLiveSession::cancel()
{
    m_core->cancellation->stop(std::make_exception_ptr(CancelledError()));
}

DictationClientError DictationLiveSession::serviceError(const std::optional<QString> &code)
{
    // An error without a code, like one with an unknown code, is reported as `unavailable`. Codes
    // must match exactly, letter case included.
    if (!code)
        return DictationClientError(SessionFailure::unavailable);
    static const std::pair<QStringView, SessionFailure> table[] = {
        { u"allowance_exhausted", SessionFailure::allowance },
        { u"unauthorized", SessionFailure::credentials },
        { u"audio_limit", SessionFailure::limit },
        { u"limit", SessionFailure::limit },
        { u"backpressure", SessionFailure::overflow },
        { u"overflow", SessionFailure::overflow },
        { u"slow_connection", SessionFailure::overflow },
        { u"timeout", SessionFailure::timeout },
        { u"drain_timeout", SessionFailure::timeout },
        { u"connection_timeout", SessionFailure::timeout },
        { u"incomplete_transcription", SessionFailure::response },
    };
    // Kept out of the table because it needs a status: 429 selects the "busy" sentence in
    // `userText`.
    if (*code == u"busy"_s)
        return DictationClientError::rejected(429);
    for (const auto &[name, kind] : table) {
        if (*code == name)
            return DictationClientError(kind);
    }
    return DictationClientError(SessionFailure::unavailable);
}

QStringList DictationLiveSession::normalisedVocabulary(const QStringList &terms)
{
    QStringList kept;
    for (const QString &term : terms) {
        // Counts kept terms only, so blank entries do not use up the allowance. Order and
        // duplicates are preserved, and terms past the limit are dropped without an error.
        if (kept.size() == vocabularyTerms)
            break;
        const QString trimmed = TextRules::trimmedBy(QStringView(term), isVocabularyBlank).toString();
        if (trimmed.isEmpty())
            continue;
        // Trimmed first, so leading blanks do not use up the term's length.
        kept.append(TextRules::firstCharacters(trimmed, vocabularyTermLength));
    }
    return kept;
}

QByteArray DictationLiveSession::startMessage(const DictationLanguage &language, const QStringList &vocabulary)
{
    // QJsonObject writes its keys in sorted order, so "en-US" with the one term "Qt" gives
    // {"language":"en-US","type":"start","vocabulary":["Qt"]}. The terms go in as passed;
    // `runStart` passes the cleaned list.
    const QJsonObject start {
        { u"type"_s, u"start"_s },
        { u"language"_s, language.rawValue() },
        { u"vocabulary"_s, QJsonArray::fromStringList(vocabulary) },
    };
    return QJsonDocument(start).toJson(QJsonDocument::Compact);
}

} // namespace quenby
