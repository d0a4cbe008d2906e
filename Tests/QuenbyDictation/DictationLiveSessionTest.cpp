#include "DictationLiveSession.h"

#include "DictationClient.h"
#include "DictationClientError.h"
#include "DictationLanguage.h"
#include "SessionCancellation.h"

#include "Fakes/Platform/FakeDictationArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/Failure.h"
#include "Support/RunTask.h"
#include "Support/VirtualTime.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <variant>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {
namespace {

using test::FakeDictationArea;
using test::FakePlatform;
using LiveFailureKind = DictationClientError::Kind;
using Script = FakeDictationArea::Script;

const QString kLiveToken = QString(48, u'k');

// What an operation ended with: its value, a library failure or a cancellation.
template<typename T> struct Ended
{
    bool done = false;
    std::optional<T> value;
    std::optional<DictationClientError> failure;
    bool cancelled = false;
};

template<typename T> QCoro::Task<void> observe(QCoro::Task<T> task, Ended<T> *ended)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            ended->value.emplace(co_await std::move(task));
        }
    } catch (const DictationClientError &error) {
        ended->failure = error;
    } catch (const CancelledError &) {
        ended->cancelled = true;
    }
    ended->done = true;
}

struct Nothing
{
};

QCoro::Task<Nothing> asValue(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return Nothing {};
}

// Runs an operation to its end on the event loop; the virtual time does not move.
template<typename T> Ended<T> finish(QCoro::Task<T> task)
{
    Ended<T> ended;
    auto running = observe(std::move(task), &ended);
    EXPECT_TRUE(test::spinFor([&ended] { return ended.done; }));
    return ended;
}

Ended<Nothing> finish(QCoro::Task<void> task)
{
    return finish(asValue(std::move(task)));
}

class DictationLiveSessionTest : public ::testing::Test
{
protected:
    DictationLiveSessionTest()
        : client(DictationClient::Timeouts(), [this] { return time.timer(); })
    { }

    std::unique_ptr<DictationLiveSession> open(const QStringList &vocabulary = {})
    {
        return client.makeSession(
            fake.origin().toString(), kLiveToken, *DictationLanguage::fromRaw(u"de-DE"_s), vocabulary);
    }

    // A session that has had its "ready".
    std::unique_ptr<DictationLiveSession> ready(const Script &script)
    {
        area.plan({ script });
        auto session = open();
        const auto started = finish(session->start());
        EXPECT_FALSE(started.failure) << started.failure->code().toStdString();
        return session;
    }

    // The session's last record once the fake has seen the client's close.
    FakeDictationArea::Session closedRecord()
    {
        EXPECT_TRUE(test::spinFor([this] {
            const auto sessions = area.sessions();
            return !sessions.isEmpty() && sessions.last().disconnected;
        }));
        return area.sessions().last();
    }

    test::VirtualTime time;
    FakePlatform fake;
    FakeDictationArea &area = fake.area<FakeDictationArea>();
    DictationClient client;
};

TEST_F(DictationLiveSessionTest, ADictationRunsFromStartToFinished)
{
    auto session = open({ u" Larkwell "_s, u""_s, u"quenby"_s });
    ASSERT_FALSE(finish(session->start()).failure);
    EXPECT_EQ(session->state(), DictationLiveSession::State::active);

    const QByteArray frame(3200, '\x01');
    for (int n = 0; n < 20; ++n)
        ASSERT_FALSE(finish(session->send(frame)).failure);
    ASSERT_FALSE(finish(session->send(QByteArray(1600, '\x02'))).failure);
    ASSERT_FALSE(finish(session->finish()).failure);
    EXPECT_EQ(session->state(), DictationLiveSession::State::finishing);

    QList<DictationEvent> events;
    for (int n = 0; n < 3; ++n) {
        const auto event = finish(session->next());
        ASSERT_TRUE(event.value) << (event.failure ? event.failure->code().toStdString() : "cancelled");
        events.append(*event.value);
    }
    EXPECT_EQ(events,
        (QList<DictationEvent> { DictationEvent::finalSegment(1, u"word 1"_s),
            DictationEvent::finalSegment(2, u"word 2"_s), DictationEvent::finished() }));
    EXPECT_EQ(session->state(), DictationLiveSession::State::finished);
    // Over: a further read is misuse.
    EXPECT_EQ(finish(session->next()).failure, DictationClientError(LiveFailureKind::response));

    const FakeDictationArea::Session record = closedRecord();
    EXPECT_EQ(record.header("Authorization"), "Bearer " + kLiveToken.toUtf8());
    EXPECT_EQ(record.header("Content-Type"), "application/json");
    ASSERT_EQ(record.texts.size(), 2);
    const QJsonObject start = record.messages().first();
    EXPECT_EQ(start,
        (QJsonObject { { u"type"_s, u"start"_s }, { u"language"_s, u"de-DE"_s },
            { u"vocabulary"_s, QJsonArray { u"Larkwell"_s, u"quenby"_s } } }));
    EXPECT_EQ(record.texts.last(), u"{\"type\":\"finish\"}"_s);
    QList<qsizetype> sizes(20, 3200);
    sizes.append(1600);
    EXPECT_EQ(record.frameSizes, sizes);
    EXPECT_EQ(record.clientCloseCode, 1001);
}

TEST_F(DictationLiveSessionTest, AStartThatIsNotReadyStopsTheSession)
{
    struct Case
    {
        const char *name;
        Script script;
        DictationClientError failure;
        // The client's close: going away, or Qt's own "too big" for a message past the cap.
        int closeCode = 1001;
    };
    const auto answering = [](QString text) {
        Script script = Script::silent();
        script.afterStart = { std::move(text) };
        return script;
    };
    const Case cases[] = {
        { "final before ready", answering(FakeDictationArea::finalSegment(1, u"hi"_s)),
            DictationClientError(LiveFailureKind::response) },
        { "busy", Script::errorOnStart(u"busy"_s), DictationClientError::rejected(429) },
        { "an error without a code", Script::errorOnStart(QString()),
            DictationClientError(LiveFailureKind::unavailable) },
        { "allowance", Script::errorOnStart(u"allowance_exhausted"_s),
            DictationClientError(LiveFailureKind::allowance) },
        { "not JSON", answering(u"ready"_s), DictationClientError(LiveFailureKind::response) },
        { "a type that is a number", answering(u"{\"type\":1}"_s), DictationClientError(LiveFailureKind::response) },
        { "a fractional sequence", answering(u"{\"type\":\"ready\",\"sequence\":1.5}"_s),
            DictationClientError(LiveFailureKind::response) },
        { "262,145 bytes", answering(u"{\"type\":\"ready\",\"pad\":\""_s + QString(262145, u'x') + u"\"}"_s),
            DictationClientError(LiveFailureKind::unavailable), 1009 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        area.plan({ c.script });
        auto session = open();
        EXPECT_EQ(finish(session->start()).failure, c.failure);
        EXPECT_EQ(session->state(), DictationLiveSession::State::starting);
        // The reason stands for every later call.
        EXPECT_EQ(finish(session->next()).failure, c.failure);
        EXPECT_EQ(closedRecord().clientCloseCode, c.closeCode);
    }
    EXPECT_EQ(DictationClientError::rejected(429).userText(), u"Dictation is busy. Try again shortly."_s);
}

TEST_F(DictationLiveSessionTest, BrokenSegmentsStopTheSessionAndKeepWhatCameBefore)
{
    struct Case
    {
        const char *name;
        QStringList afterFinish;
        int delivered;
        DictationClientError failure;
    };
    const QString one = FakeDictationArea::finalSegment(1, u"one"_s);
    const QString two = FakeDictationArea::finalSegment(2, u"two"_s);
    const Case cases[] = {
        { "a skipped number", { one, two, FakeDictationArea::finalSegment(4, u"four"_s) }, 2,
            DictationClientError(LiveFailureKind::response) },
        { "no text", { one, u"{\"type\":\"final\",\"sequence\":2}"_s }, 1,
            DictationClientError(LiveFailureKind::response) },
        { "null text", { u"{\"type\":\"final\",\"sequence\":1,\"text\":null}"_s }, 0,
            DictationClientError(LiveFailureKind::response) },
        { "an empty text", { FakeDictationArea::finalSegment(1, u"  "_s) }, 0,
            DictationClientError(LiveFailureKind::response) },
        { "drain time-out", { one, u"{\"type\":\"error\",\"code\":\"drain_timeout\"}"_s }, 1,
            DictationClientError(LiveFailureKind::timeout) },
        { "an unknown type", { u"{\"type\":\"partial\",\"text\":\"x\"}"_s }, 0,
            DictationClientError(LiveFailureKind::response) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Script script = Script::ready();
        script.afterFinish = c.afterFinish;
        auto session = ready(script);
        ASSERT_FALSE(finish(session->send(QByteArray(3200, '\0'))).failure);
        ASSERT_FALSE(finish(session->finish()).failure);
        for (int n = 1; n <= c.delivered; ++n)
            EXPECT_EQ(finish(session->next()).value->sequence, n);
        EXPECT_EQ(finish(session->next()).failure, c.failure);
        EXPECT_EQ(finish(session->send(QByteArray(2, '\0'))).failure, c.failure);
        EXPECT_EQ(closedRecord().clientCloseCode, 1001);
    }
}

TEST(DictationWireEventTest, OnlyATextObjectWithAStringTypeIsAnEvent)
{
    using Event = DictationLiveSession::WireEvent;
    using Message = DictationSocket::Message;
    const QString fill = u"{\"type\":\"ready\",\"pad\":\"\"}"_s;
    const QString atCap = u"{\"type\":\"ready\",\"pad\":\""_s + QString(262144 - fill.size(), u'x') + u"\"}"_s;
    struct Case
    {
        const char *name;
        Message message;
        std::optional<Event> event; // none: refused as `response`
    };
    const Case cases[] = {
        { "ready", Message::ofText(u"{\"type\":\"ready\"}"_s), Event { u"ready"_s, {}, {}, {} } },
        { "final with extras",
            Message::ofText(u"{\"type\":\"final\",\"sequence\":3,\"text\":\"hi\",\"lang\":\"en\"}"_s),
            Event { u"final"_s, 3, u"hi"_s, {} } },
        { "nulls are absent", Message::ofText(u"{\"type\":\"error\",\"sequence\":null,\"text\":null,\"code\":null}"_s),
            Event { u"error"_s, {}, {}, {} } },
        { "a whole number written with a point", Message::ofText(u"{\"type\":\"final\",\"sequence\":2.0}"_s),
            Event { u"final"_s, 2, {}, {} } },
        { "262,144 bytes", Message::ofText(atCap), Event { u"ready"_s, {}, {}, {} } },
        { "262,145 bytes", Message::ofText(atCap.chopped(2) + u"x\"}"_s), std::nullopt },
        { "binary", Message::ofData("{\"type\":\"ready\"}"), std::nullopt },
        { "not JSON", Message::ofText(u"ready"_s), std::nullopt },
        { "an array", Message::ofText(u"[{\"type\":\"ready\"}]"_s), std::nullopt },
        { "no type", Message::ofText(u"{\"sequence\":1}"_s), std::nullopt },
        { "a null type", Message::ofText(u"{\"type\":null}"_s), std::nullopt },
        { "a fractional sequence", Message::ofText(u"{\"type\":\"final\",\"sequence\":1.5}"_s), std::nullopt },
        { "a sequence as text", Message::ofText(u"{\"type\":\"final\",\"sequence\":\"1\"}"_s), std::nullopt },
        { "a text as a number", Message::ofText(u"{\"type\":\"final\",\"text\":7}"_s), std::nullopt },
        { "a code as a number", Message::ofText(u"{\"type\":\"error\",\"code\":7}"_s), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Event> event;
        try {
            event = Event::decode(c.message);
        } catch (const DictationClientError &error) {
            EXPECT_EQ(error, DictationClientError(LiveFailureKind::response));
        }
        ASSERT_EQ(event.has_value(), c.event.has_value());
        if (event) {
            EXPECT_EQ(event->type, c.event->type);
            EXPECT_EQ(event->sequence, c.event->sequence);
            EXPECT_EQ(event->text, c.event->text);
            EXPECT_EQ(event->code, c.event->code);
        }
    }
}

TEST_F(DictationLiveSessionTest, FinishedWhileRecordingBreaksTheProtocol)
{
    Script script = Script::ready();
    script.afterAudioBytes = 2;
    script.afterAudio = { FakeDictationArea::event(u"finished"_s) };
    auto session = ready(script);
    ASSERT_FALSE(finish(session->send(QByteArray(2, '\0'))).failure);
    EXPECT_EQ(finish(session->next()).failure, DictationClientError(LiveFailureKind::response));
}

TEST_F(DictationLiveSessionTest, AServiceThatNeverSaysReadyTimesOut)
{
    area.plan({ Script::silent() });
    auto session = open();
    Ended<Nothing> started;
    auto running = observe(asValue(session->start()), &started);
    // The start message goes out; then only the wait for "ready" runs.
    ASSERT_TRUE(
        test::spinFor([this] { return !area.sessions().isEmpty() && !area.sessions().first().texts.isEmpty(); }));
    time.advance(14'999ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(started.done);
    time.advance(1ms);
    ASSERT_TRUE(test::spinFor([&started] { return started.done; }));
    // The timer closed the socket, and its time-out, not the close, is what the start reports.
    EXPECT_EQ(started.failure, DictationClientError(LiveFailureKind::timeout));
    EXPECT_EQ(started.failure->userText(), u"Dictation took too long to respond. Your confirmed text is preserved."_s);
    EXPECT_EQ(closedRecord().clientCloseCode, 1001);
}

TEST_F(DictationLiveSessionTest, FinishedMustComeWithinTheFinishDeadline)
{
    Script script = Script::ready();
    script.afterFinish = QStringList();
    auto session = ready(script);
    ASSERT_FALSE(finish(session->finish()).failure);
    time.advance(10s);
    // A read begun now would wait 20 s on its own; the deadline counts from finish().
    Ended<DictationEvent> next;
    auto running = observe(session->next(), &next);
    time.advance(9'999ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(next.done);
    time.advance(1ms);
    ASSERT_TRUE(test::spinFor([&next] { return next.done; }));
    EXPECT_EQ(next.failure, DictationClientError(LiveFailureKind::timeout));
}

TEST_F(DictationLiveSessionTest, CancelEndsAWaitingReadAndStands)
{
    auto session = ready(Script::ready());
    Ended<DictationEvent> next;
    auto running = observe(session->next(), &next);
    QCoreApplication::processEvents();
    session->cancel();
    ASSERT_TRUE(test::spinFor([&next] { return next.done; }));
    EXPECT_TRUE(next.cancelled);
    EXPECT_TRUE(finish(session->send(QByteArray(2, '\0'))).cancelled);
    EXPECT_EQ(closedRecord().clientCloseCode, 1001);
}

TEST_F(DictationLiveSessionTest, LettingTheSessionGoEndsAWaitingRead)
{
    auto session = ready(Script::ready());
    Ended<DictationEvent> next;
    auto running = observe(session->next(), &next);
    QCoreApplication::processEvents();
    session.reset();
    ASSERT_TRUE(test::spinFor([&next] { return next.done; }));
    EXPECT_TRUE(next.cancelled);
    EXPECT_EQ(closedRecord().clientCloseCode, 1001);
}

TEST_F(DictationLiveSessionTest, AStopTokenCancelsTheSession)
{
    auto session = ready(Script::ready());
    std::stop_source stop;
    Ended<DictationEvent> next;
    auto running = observe(session->next(stop.get_token()), &next);
    QCoreApplication::processEvents();
    // From another thread, as a task's owner may.
    QThread *stopper = QThread::create([&stop] { stop.request_stop(); });
    stopper->start();
    stopper->wait();
    delete stopper;
    ASSERT_TRUE(test::spinFor([&next] { return next.done; }));
    EXPECT_TRUE(next.cancelled);
    EXPECT_TRUE(finish(session->finish()).cancelled);
}

TEST_F(DictationLiveSessionTest, ARefusedUpgradeIsUnavailable)
{
    fake.requireBearer([](const QString &) { return false; }, {});
    auto session = open();
    EXPECT_EQ(finish(session->start()).failure, DictationClientError(LiveFailureKind::unavailable));
}

TEST_F(DictationLiveSessionTest, TheStartCarriesEightyTermsOfEightyCharacters)
{
    QStringList terms;
    terms.append(u"   "_s);
    terms.append(u"\u00a0long "_s + QString(100, u'e') + u'\n');
    for (int n = 0; n < 100; ++n)
        terms.append(u"term%1"_s.arg(n));
    auto session = ready(Script::ready());
    session.reset();
    auto measured = open(terms);
    ASSERT_EQ(measured->vocabulary().size(), 80);
    EXPECT_EQ(measured->vocabulary().first(), u"long "_s + QString(75, u'e'));
    EXPECT_EQ(measured->vocabulary().last(), u"term78"_s);
    area.plan({ Script::ready() });
    ASSERT_FALSE(finish(measured->start()).failure);
    const QJsonObject start = area.sessions().last().messages().first();
    EXPECT_EQ(start.value(u"vocabulary"_s).toArray().size(), 80);
    EXPECT_EQ(start.value(u"vocabulary"_s).toArray().at(79).toString(), u"term78"_s);
}

// A service that accepts the upgrade, says "ready" and then reads nothing more, so what the
// client sends piles up in the network's buffers until they are full.
class StalledDictationPeer
{
public:
    StalledDictationPeer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { upgrade(socket); });
        });
    }

    [[nodiscard]] QString address() const { return u"http://127.0.0.1:%1"_s.arg(m_server.serverPort()); }

private:
    void upgrade(QTcpSocket *socket)
    {
        if (m_upgraded)
            return;
        m_head += socket->readAll();
        if (!m_head.contains("\r\n\r\n"))
            return;
        m_upgraded = true;
        // Qt then keeps at most this much of what arrives, and reads no more from the network.
        socket->setReadBufferSize(1);
        const QRegularExpressionMatch key
            = QRegularExpression(u"Sec-WebSocket-Key: *([^\r\n]+)"_s, QRegularExpression::CaseInsensitiveOption)
                  .match(QString::fromLatin1(m_head));
        const QByteArray keyed
            = key.captured(1).trimmed().toLatin1() + QByteArray("258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
        const QByteArray accept = QCryptographicHash::hash(keyed, QCryptographicHash::Sha1).toBase64();
        const QByteArray ready = "{\"type\":\"ready\"}";
        QByteArray answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                            "Sec-WebSocket-Accept: ";
        answer += accept;
        answer += "\r\n\r\n";
        answer += char(0x81);
        answer += char(ready.size());
        answer += ready;
        socket->write(answer);
    }

    QTcpServer m_server;
    QByteArray m_head;
    bool m_upgraded = false;
};

TEST(DictationLiveSessionBackpressureTest, AConnectionThatTakesNothingTimesTheSendOut)
{
    StalledDictationPeer peer;
    test::VirtualTime time;
    DictationClient client(DictationClient::Timeouts(), [&time] { return time.timer(); });
    auto session = client.makeSession(peer.address(), kLiveToken, DictationLanguage::automatic(), {});
    ASSERT_FALSE(finish(session->start()).failure);

    // Frames go out until the buffers are full and one send waits.
    const QByteArray frame(8192, '\x7f');
    Ended<Nothing> sent;
    for (int n = 0; n < 4000; ++n) {
        sent = {};
        auto task = observe(asValue(session->send(frame)), &sent);
        test::spinFor([&sent] { return sent.done; }, 200ms);
        ASSERT_FALSE(sent.failure) << n;
        if (sent.done)
            continue;
        // The waiting send has its own 20 s; when they are up the session stops with a time-out.
        time.advance(20s);
        ASSERT_TRUE(test::spinFor([&sent] { return sent.done; }));
        EXPECT_EQ(sent.failure, DictationClientError(LiveFailureKind::timeout));
        EXPECT_EQ(finish(session->finish()).failure, DictationClientError(LiveFailureKind::timeout));
        return;
    }
    FAIL() << "every send completed although the peer read nothing";
}

// A socket that takes every send at once and has nothing to receive but what it is given.
class ImmediateSocket final : public DictationSocket
{
public:
    void resume() override { ++resumed; }
    QCoro::Task<void> send(Message message) override
    {
        sent.append(message);
        co_return;
    }
    QCoro::Task<Message> receive() override
    {
        if (incoming.isEmpty())
            throw DictationClientError(DictationClientError::Kind::unavailable);
        co_return incoming.takeFirst();
    }
    void cancel() override { ++cancels; }

    int resumed = 0;
    int cancels = 0;
    QList<Message> sent;
    QList<Message> incoming;
};

TEST(DictationLiveSessionMisuseTest, MisuseIsRefusedWithoutStopping)
{
    auto socket = std::make_shared<ImmediateSocket>();
    socket->incoming.append(DictationSocket::Message::ofText(u"{\"type\":\"ready\"}"_s));
    test::VirtualTime time;
    DictationLiveSession session(
        socket, DictationLanguage::automatic(), {}, 15s, 20s, [&time] { return time.timer(); });
    const DictationClientError response(LiveFailureKind::response);

    EXPECT_EQ(finish(session.send(QByteArray(2, '\0'))).failure, response);
    EXPECT_EQ(finish(session.finish()).failure, response);
    EXPECT_EQ(finish(session.next()).failure, response);
    ASSERT_FALSE(finish(session.start()).failure);
    EXPECT_EQ(finish(session.start()).failure, response);
    const std::pair<qsizetype, bool> frames[]
        = { { 0, false }, { 3, false }, { 8194, false }, { 8192, true }, { 2, true } };
    for (const auto &[size, taken] : frames) {
        SCOPED_TRACE(size);
        EXPECT_EQ(finish(session.send(QByteArray(size, '\0'))).failure.has_value(), !taken);
    }
    EXPECT_EQ(socket->cancels, 0);
    EXPECT_EQ(socket->sent.size(), 3);
    EXPECT_EQ(QJsonDocument::fromJson(socket->sent.first().text.toUtf8()).object(),
        (QJsonObject { { u"type"_s, u"start"_s }, { u"language"_s, u"auto"_s }, { u"vocabulary"_s, QJsonArray() } }));
}

TEST(DictationLiveSessionMisuseTest, FiveMinutesOfAudioIsTheLimit)
{
    auto socket = std::make_shared<ImmediateSocket>();
    socket->incoming.append(DictationSocket::Message::ofText(u"{\"type\":\"ready\"}"_s));
    test::VirtualTime time;
    DictationLiveSession session(
        socket, DictationLanguage::automatic(), {}, 15s, 20s, [&time] { return time.timer(); });
    ASSERT_FALSE(finish(session.start()).failure);
    const QByteArray frame(3200, '\0');
    for (int n = 0; n < 3000; ++n)
        ASSERT_FALSE(finish(session.send(frame)).failure) << n;
    const auto over = finish(session.send(QByteArray(2, '\0')));
    EXPECT_EQ(over.failure, DictationClientError(LiveFailureKind::limit));
    // Not a stop: the finish still goes out.
    EXPECT_FALSE(finish(session.finish()).failure);
    EXPECT_EQ(socket->cancels, 0);
}

TEST(DictationLiveSessionWordsTest, EachServiceCodeHasItsFailure)
{
    const std::pair<std::optional<QString>, DictationClientError> cases[] = {
        { std::nullopt, DictationClientError(LiveFailureKind::unavailable) },
        { u"allowance_exhausted"_s, DictationClientError(LiveFailureKind::allowance) },
        { u"unauthorized"_s, DictationClientError(LiveFailureKind::credentials) },
        { u"busy"_s, DictationClientError::rejected(429) },
        { u"audio_limit"_s, DictationClientError(LiveFailureKind::limit) },
        { u"limit"_s, DictationClientError(LiveFailureKind::limit) },
        { u"backpressure"_s, DictationClientError(LiveFailureKind::overflow) },
        { u"overflow"_s, DictationClientError(LiveFailureKind::overflow) },
        { u"slow_connection"_s, DictationClientError(LiveFailureKind::overflow) },
        { u"timeout"_s, DictationClientError(LiveFailureKind::timeout) },
        { u"drain_timeout"_s, DictationClientError(LiveFailureKind::timeout) },
        { u"connection_timeout"_s, DictationClientError(LiveFailureKind::timeout) },
        { u"incomplete_transcription"_s, DictationClientError(LiveFailureKind::response) },
        { u"Busy"_s, DictationClientError(LiveFailureKind::unavailable) },
        { u""_s, DictationClientError(LiveFailureKind::unavailable) },
    };
    for (const auto &[code, failure] : cases) {
        SCOPED_TRACE(code.value_or(u"(absent)"_s).toStdString());
        EXPECT_EQ(DictationLiveSession::serviceError(code), failure);
    }
}

// A socket that counts its closes, for the stop switch alone.
class CountingSocket final : public DictationSocket
{
public:
    void resume() override { }
    QCoro::Task<void> send(Message) override { co_return; }
    QCoro::Task<Message> receive() override { co_return Message {}; }
    void cancel() override { closes.fetch_add(1); }
    std::atomic<int> closes { 0 };
};

TEST(SessionCancellationTest, TheFirstReasonWinsAcrossThreads)
{
    auto socket = std::make_shared<CountingSocket>();
    SessionCancellation cancellation(socket);
    EXPECT_FALSE(cancellation.reason());
    cancellation.stop(std::make_exception_ptr(DictationClientError(LiveFailureKind::timeout)));
    QList<QThread *> threads;
    for (int n = 0; n < 4; ++n)
        threads.append(QThread::create([&cancellation] {
            cancellation.stop(std::make_exception_ptr(DictationClientError(LiveFailureKind::response)));
        }));
    for (QThread *thread : threads)
        thread->start();
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(socket->closes.load(), 5);
    try {
        std::rethrow_exception(cancellation.reason());
    } catch (const DictationClientError &error) {
        EXPECT_EQ(error, DictationClientError(LiveFailureKind::timeout));
    } catch (...) {
        ADD_FAILURE() << "the reason is not the first one given";
    }
}

} // namespace
} // namespace quenby
