#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby::test {

// The platform's tool lists of connections:
//
//   GET  /v1/platform/mcps/<id>/tools[?refresh=1]  {"kind": "remote"|"local", "tools"?: list}
//   POST /v1/platform/catalog/mcp/tools            {"url", "transport", "headers"} -> {"tools": list}
//
// A connection id is one path segment, read back percent-decoded; a path below
// "/v1/platform/mcps/" with any other shape answers 404 "not_found". A connection with a set
// list answers it (kind "remote"); one marked local answers kind "local" without a list; any
// other id answers kind "remote" without a list. A preview answers the set preview list for
// its address, else 400 "mcp_invalid". Every route can be made to answer something else with
// force().
//
// FakeSkillsArea owns every path below "/v1/platform/mcps/" and hands the GETs that end in
// "/tools" on to this area, so the two areas live in one fake in either order of making; this
// area makes the other when it is made first.
class FakeMcpToolsArea final : public FakePlatform::Area
{
public:
    enum class Route { connection, preview };

    explicit FakeMcpToolsArea(FakePlatform &fake);

    // A list object: {"version", "at", "tools": [{"name", "description"}...], "error"?}.
    [[nodiscard]] static QJsonObject list(qint64 version, const QString &at, const QStringList &tools,
        const std::optional<QString> &error = std::nullopt);

    void setTools(const QString &id, QJsonObject list);
    void setLocal(const QString &id);
    void setPreview(const QString &url, QJsonObject list);

    // The ids asked about, decoded, in order, and whether each asked for a refresh.
    [[nodiscard]] QStringList asked() const;
    [[nodiscard]] QList<bool> refreshes() const;
    // The preview bodies received, in order.
    [[nodiscard]] QList<QJsonObject> previews() const;

    // The route answers `answer` instead of doing its work; none restores normal service.
    void force(Route route, std::optional<FakeResponse> answer);
    void refuse(Route route, int status, const QString &code);
    void malform(Route route, QByteArray body);

    // GET /v1/platform/mcps/<id>/tools, as FakeSkillsArea hands it on.
    [[nodiscard]] FakeResponse connection(const RecordedRequest &request);

private:
    FakeResponse preview(const RecordedRequest &request);

    mutable QMutex m_lock;
    QMap<QString, QJsonObject> m_lists;
    QStringList m_local;
    QMap<QString, QJsonObject> m_previewLists;
    QStringList m_asked;
    QList<bool> m_refreshes;
    QList<QJsonObject> m_previews;
    QMap<Route, FakeResponse> m_forced;
};

} // namespace quenby::test
