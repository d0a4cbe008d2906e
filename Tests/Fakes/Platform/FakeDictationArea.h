#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWebSocket;

namespace quenby::test {

// The platform's dictation service:
//
//   GET /v1/dictation/health   {"status": "ready", "service": "dictation", "version": 2}
//   WS  /v1/dictation/live     start, audio frames and finish in; ready, finals, finished out
//
// Each live session follows the next script set with plan(), in order; without one it follows
// the standing script (setStanding), and without that it answers the start with "ready" and
// the finish with one final per received second of audio ("word 1", "word 2", ...) and
// "finished". A script's replies are raw texts, so a test can send anything a broken service
// might: a final before "ready", a number out of turn, a message past any cap.
// Every session is recorded: the upgrade's headers, the texts and the binary frame sizes the
// client sent, the texts the service sent back, and the close code of a close the client
// began.
class FakeDictationArea final : public FakePlatform::Area
{
public:
    static constexpr auto healthPath = "/v1/dictation/health";
    static constexpr auto livePath = "/v1/dictation/live";

    struct Script
    {
        // Texts sent once the start message arrived; empty: the service stays silent.
        QStringList afterStart;
        // Texts sent once the finish message arrived; none: the default finals and "finished".
        std::optional<QStringList> afterFinish;
        // Texts sent once this many audio bytes arrived (0: never).
        qint64 afterAudioBytes = 0;
        QStringList afterAudio;

        // "ready" on start and the default answer to the finish.
        [[nodiscard]] static Script ready();
        // Nothing at all, whatever the client sends.
        [[nodiscard]] static Script silent();
        // {"type":"error"} with that code ("" leaves the code out), in answer to the start.
        [[nodiscard]] static Script errorOnStart(const QString &code);
    };

    struct Session
    {
        QList<std::pair<QByteArray, QByteArray>> headers;
        QStringList texts;
        QList<qsizetype> frameSizes;
        qint64 audioBytes = 0;
        // What the service sent, in order.
        QStringList replies;
        std::optional<int> clientCloseCode;
        bool disconnected = false;

        [[nodiscard]] std::optional<QByteArray> header(const QByteArray &name) const;
        // The texts the client sent, each read as a JSON object.
        [[nodiscard]] QList<QJsonObject> messages() const;
    };

    explicit FakeDictationArea(FakePlatform &fake);
    ~FakeDictationArea() override;

    // The health route answers this from now on; none restores the ready answer.
    void setHealth(std::optional<FakeResponse> answer);
    void plan(const QList<Script> &scripts);
    // The script of every session that no planned script is left for; none: the default.
    void setStanding(std::optional<Script> script);
    [[nodiscard]] QList<Session> sessions() const;

    // {"type":"final","sequence":n,"text":...}
    [[nodiscard]] static QString finalSegment(qint64 sequence, const QString &text);
    // {"type":<type>}
    [[nodiscard]] static QString event(const QString &type);

private:
    struct Live;

    void accept(std::unique_ptr<QWebSocket> socket);
    void arrive(Live *live, const QString &text);
    void arriveAudio(Live *live, const QByteArray &bytes);
    void send(Live *live, const QStringList &replies);
    void record(Live *live, const std::function<void(Session &)> &change);

    FakePlatform &m_fake;
    mutable QMutex m_lock;
    std::optional<FakeResponse> m_health;
    QList<Script> m_scripts;
    std::optional<Script> m_standing;
    QList<Session> m_sessions;
    std::vector<std::unique_ptr<Live>> m_live;
};

} // namespace quenby::test
