#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby::test {

// The platform's sign-in of connections to outside services:
//
//   POST /v1/platform/mcp/oauth/start          {"mcp": id} -> {"url": <sign-in page>}
//   GET  /v1/platform/mcp/oauth/status?mcp=id  {"state": ..., "who"?: ...}
//
// A start gives the set address (by default an https page naming the id) for any id; an id
// marked with refuseSignIn() answers 400 "mcp_sign_in_unsupported", a start without a string
// "mcp" 400 "invalid_request". Each status question for an id takes the next answer of its
// script and repeats the last one; an id without a script answers "needs_sign_in". Every
// route can be made to answer something else with force().
class FakeMcpOAuthArea final : public FakePlatform::Area
{
public:
    enum class Route { start, status };

    explicit FakeMcpOAuthArea(FakePlatform &fake);

    // The address every start answers with; "{id}" in it is replaced by the connection id.
    void setSignInPage(QString address);
    void refuseSignIn(const QString &id);
    // The answers to the status questions for `id`, in order.
    void scriptStatus(const QString &id, QList<FakeResponse> answers);
    // A status answer of that state (and account).
    [[nodiscard]] static FakeResponse state(const QString &state, const std::optional<QString> &who = std::nullopt);

    // The ids started and asked about, decoded, in the order the requests came.
    [[nodiscard]] QStringList started() const;
    [[nodiscard]] QStringList asked() const;

    // The route answers `answer` instead of doing its work; none restores normal service.
    void force(Route route, std::optional<FakeResponse> answer);
    void refuse(Route route, int status, const QString &code);
    void malform(Route route, QByteArray body);

private:
    FakeResponse start(const RecordedRequest &request);
    FakeResponse status(const RecordedRequest &request);

    mutable QMutex m_lock;
    QString m_page;
    QStringList m_refused;
    QMap<QString, QList<FakeResponse>> m_scripts;
    QStringList m_started;
    QStringList m_asked;
    QMap<Route, FakeResponse> m_forced;
};

} // namespace quenby::test
