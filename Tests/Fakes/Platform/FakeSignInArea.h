#pragma once

#include "FakePlatform.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby::test {

// Runtime sign-ins that the platform runs in the cloud, as sessions in memory:
//
//   POST   /v1/platform/connect/<runtime>            {"where": "vault"} -> {"session": id}
//   GET    /v1/platform/connect/sessions/<id>        {"session": the next scripted record}
//   POST   /v1/platform/connect/sessions/<id>/code   {"code": text} -> {"session": the record
//                                                    set for after a code}
//   DELETE /v1/platform/connect/sessions/<id>        {"cancelled": true}; later reads answer
//                                                    {"state": "cancelled"}
//
// Only "claude-code" and "codex" sign in; another runtime, or a start body other than
// {"where": "vault"}, answers 400 "invalid_request", and a code body without a "code" text
// too. An unknown session answers 404 "not_found". Each session answers the scripted reads
// in turn and repeats the last once they are used up; after a code it answers the record set
// for that. Every route can be made to answer something else with force().
class FakeSignInArea final : public FakePlatform::Area
{
public:
    enum class Route { start, read, code, cancel };

    explicit FakeSignInArea(FakePlatform &fake);

    // The records that sessions started from now on answer to reads, in order; the default is
    // one record, {"state": "starting"}.
    void setReads(QList<QJsonObject> records);
    // The record a session answers to a code, and to reads after it; the default is
    // {"state": "waiting"}.
    void setAfterCode(QJsonObject record);

    // The runtimes of the accepted starts, in order.
    [[nodiscard]] QStringList started() const;
    // The session ids handed out, in order.
    [[nodiscard]] QStringList sessions() const;
    // How many reads a session has answered.
    [[nodiscard]] int reads(const QString &id) const;
    // The codes received, in order.
    [[nodiscard]] QStringList codes() const;
    // The sessions cancelled, in order.
    [[nodiscard]] QStringList cancelled() const;

    // The route answers `answer` instead of doing its work; none restores normal service.
    void force(Route route, std::optional<FakeResponse> answer);

private:
    struct Session
    {
        QList<QJsonObject> script;
        int reads = 0;
        std::optional<QJsonObject> afterCode;
        bool cancelled = false;
    };

    FakeResponse serve(const RecordedRequest &request);
    // The caller holds the lock (for the four below).
    FakeResponse start(const QString &runtime, const RecordedRequest &request);
    FakeResponse read(const QString &id);
    FakeResponse code(const QString &id, const RecordedRequest &request);
    FakeResponse cancel(const QString &id);

    mutable QMutex m_lock;
    QList<QJsonObject> m_reads;
    QJsonObject m_afterCode;
    QMap<QString, Session> m_sessions;
    QStringList m_order;
    QStringList m_started;
    QStringList m_codes;
    QStringList m_cancelled;
    QMap<Route, FakeResponse> m_forced;
};

} // namespace quenby::test
