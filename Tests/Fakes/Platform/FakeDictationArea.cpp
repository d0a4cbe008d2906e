/*
 * Plays a dictation service for tests through one health route and one WebSocket route, both
 * registered in the constructor. Each new socket goes to accept, which picks its script, opens its
 * Session record and connects the socket's signals. From then on arrive and arriveAudio note what
 * came in, choose the script's replies and pass them to send. m_lock guards the scripts, the
 * records and the health answer, while the Live objects stay in m_live as long as the area exists.
 */
#include "FakeDictationArea.h"

#include <QJsonDocument>
#include <QWebSocket>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

namespace {

QString compactDictationJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A second of 16 kHz 16-bit mono audio.
constexpr qint64 kDictationSecond = 32000;

} // namespace

// Holds a place in m_sessions by index, because that list may move its elements as it grows. The
// Live itself sits behind a unique_ptr, so the raw pointers captured by the signal handlers
// survive growth of m_live.
struct FakeDictationArea::Live
{
    std::unique_ptr<QWebSocket> socket;
    Script script;
    qsizetype index = 0;
    bool audioAnswered = false;
};

FakeDictationArea::Script FakeDictationArea::Script::ready()
{
    Script script;
    script.afterStart = { event(u"ready"_s) };
    return script;
}

FakeDictationArea::Script FakeDictationArea::Script::silent()
{
    Script script;
    // An empty list is not the same as none: with none, arrive would make up the default finals.
    script.afterFinish = QStringList();
    return script;
}

FakeDictationArea::Script FakeDictationArea::Script::errorOnStart(const QString &code)
{
    QJsonObject error { { u"type"_s, u"error"_s } };
    if (!code.isEmpty())
        error.insert(u"code"_s, code);
    Script script;
    script.afterStart = { compactDictationJson(error) };
    script.afterFinish = QStringList();
    return script;
}

std::optional<QByteArray> FakeDictationArea::Session::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        // Header names match in any case, and the first match wins when a name is repeated.
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QList<QJsonObject> FakeDictationArea::Session::messages() const
{
    QList<QJsonObject> objects;
    // Text that is no JSON object gives an empty object, so positions here still line up with
    // texts.
    for (const QString &text : texts)
        objects.append(QJsonDocument::fromJson(text.toUtf8()).object());
    return objects;
}

FakeDictationArea::FakeDictationArea(FakePlatform &fake)
    : m_fake(fake)
{
    fake.on("GET", QString::fromLatin1(healthPath), [this](const RecordedRequest &) {
        // The answer is looked up per request, so setHealth takes effect without registering the
        // route again.
        QMutexLocker guard(&m_lock);
        if (m_health)
            return *m_health;
        return FakeResponse::ok(R"({"status":"ready","service":"dictation","version":2})");
    });
    fake.onWebSocket(
        QString::fromLatin1(livePath), [this](std::unique_ptr<QWebSocket> socket) { accept(std::move(socket)); });
}

FakeDictationArea::~FakeDictationArea() = default;

void FakeDictationArea::setHealth(std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    m_health = std::move(answer);
}

void FakeDictationArea::plan(const QList<Script> &scripts)
{
    QMutexLocker guard(&m_lock);
    // Adds to the scripts still waiting; it does not replace them.
    m_scripts.append(scripts);
}

void FakeDictationArea::setStanding(std::optional<Script> script)
{
    QMutexLocker guard(&m_lock);
    m_standing = std::move(script);
}

QList<FakeDictationArea::Session> FakeDictationArea::sessions() const
{
    QMutexLocker guard(&m_lock);
    return m_sessions;
}

QString FakeDictationArea::finalSegment(qint64 sequence, const QString &text)
{
    return compactDictationJson({ { u"type"_s, u"final"_s }, { u"sequence"_s, sequence }, { u"text"_s, text } });
}

QString FakeDictationArea::event(const QString &type)
{
    return compactDictationJson({ { u"type"_s, type } });
}

void FakeDictationArea::record(Live *live, const std::function<void(Session &)> &change)
{
    // The change runs under m_lock, which is not recursive, so it must not call record, sessions
    // or anything else here that locks.
    QMutexLocker guard(&m_lock);
    change(m_sessions[live->index]);
}

void FakeDictationArea::accept(std::unique_ptr<QWebSocket> socket)
{
    auto made = std::make_unique<Live>();
    Live *live = made.get();
    live->socket = std::move(socket);
    // The upgrade was recorded as a request just before the socket was handed over.
    const QList<RecordedRequest> requests = m_fake.requests();
    Session session;
    // Searched from the newest back, since earlier sessions left upgrades with the same path.
    for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
        if (it->path == QLatin1String(livePath)) {
            session.headers = it->headers;
            break;
        }
    }
    {
        QMutexLocker guard(&m_lock);
        // A planned script is used up by one session; the standing one is copied and stays.
        live->script = !m_scripts.isEmpty() ? m_scripts.takeFirst() : m_standing.value_or(Script::ready());
        // Taken before the append and under the same lock, so it is the slot the session gets: 0
        // for the first, 1 for the second.
        live->index = m_sessions.size();
        m_sessions.append(session);
        m_live.push_back(std::move(made));
    }

    QWebSocket *ws = live->socket.get();
    // The service takes what a client may send at most and a little more, so a client that
    // passes its own caps is seen here rather than cut off by the fake.
    ws->setMaxAllowedIncomingMessageSize(1024 * 1024);
    QObject::connect(
        ws, &QWebSocket::textMessageReceived, ws, [this, live](const QString &text) { arrive(live, text); });
    QObject::connect(ws, &QWebSocket::binaryMessageReceived, ws,
        [this, live](const QByteArray &bytes) { arriveAudio(live, bytes); });
    QObject::connect(ws, &QWebSocket::aboutToClose, ws, [this, live] {
        const int code = int(live->socket->closeCode());
        // The first code noted stays; the disconnected handler fills it in only if none was noted
        // here.
        record(live, [code](Session &s) {
            if (!s.clientCloseCode)
                s.clientCloseCode = code;
        });
    });
    QObject::connect(ws, &QWebSocket::disconnected, ws, [this, live] {
        const int code = int(live->socket->closeCode());
        record(live, [code](Session &s) {
            if (!s.clientCloseCode)
                s.clientCloseCode = code;
            s.disconnected = true;
        });
    });
}

void FakeDictationArea::arrive(Live *live, const QString &text)
{
    // Noted before parsing, so malformed or unknown messages are recorded too, though they get no
    // reply.
    record(live, [&text](Session &s) { s.texts.append(text); });
    const QString type = QJsonDocument::fromJson(text.toUtf8()).object().value(u"type"_s).toString();
    QStringList replies;
    if (type == u"start"_s) {
        replies = live->script.afterStart;
    } else if (type == u"finish"_s) {
        if (live->script.afterFinish) {
            replies = *live->script.afterFinish;
        } else {
            qint64 audio = 0;
            record(live, [&audio](Session &s) { audio = s.audioBytes; });
            // Only whole seconds count: 80000 bytes give "word 1" and "word 2", and under 32000
            // bytes only "finished" is sent.
            for (qint64 n = 1; n <= audio / kDictationSecond; ++n)
                replies.append(finalSegment(n, u"word %1"_s.arg(n)));
            replies.append(event(u"finished"_s));
        }
    }
    send(live, replies);
}

void FakeDictationArea::arriveAudio(Live *live, const QByteArray &bytes)
{
    qint64 audio = 0;
    record(live, [&bytes, &audio](Session &s) {
        s.frameSizes.append(bytes.size());
        s.audioBytes += bytes.size();
        audio = s.audioBytes;
    });
    // The total counts, not the frame: with afterAudioBytes at 5000 and frames of 3200, the second
    // frame (6400) sets off the answer, and later ones do not repeat it.
    if (live->audioAnswered || live->script.afterAudioBytes <= 0 || audio < live->script.afterAudioBytes)
        return;
    live->audioAnswered = true;
    send(live, live->script.afterAudio);
}

void FakeDictationArea::send(Live *live, const QStringList &replies)
{
    if (replies.isEmpty())
        return;
    // Recorded before sending, so a test that reacts to a reply already finds it in sessions().
    record(live, [&replies](Session &s) { s.replies.append(replies); });
    for (const QString &reply : replies)
        live->socket->sendTextMessage(reply);
}

} // namespace quenby::test
