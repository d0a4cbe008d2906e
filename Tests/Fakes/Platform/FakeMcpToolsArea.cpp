/*
 * Answers tool-list requests from maps that a test fills beforehand, and logs what was asked. The
 * setters and the two request handlers meet only in members guarded by m_lock. A connection's list
 * is asked for through connection(), which is called from outside, and a catalog preview through
 * the route the constructor registers. Both handlers log a request before they look for a forced
 * answer, and turn to the maps last.
 */
#include "FakeMcpToolsArea.h"

#include "FakeSkillsArea.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kFakeMcpToolsPrefix = u"/v1/platform/mcps/"_s;
const QString kFakeMcpToolsSuffix = u"/tools"_s;

FakeResponse toolsAnswer(const QJsonObject &object)
{
    return FakeResponse::ok(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

FakeMcpToolsArea::FakeMcpToolsArea(FakePlatform &fake)
{
    // The owner of the connections' paths routes the tool lists here.
    (void)fake.area<FakeSkillsArea>();
    fake.on("POST", u"/v1/platform/catalog/mcp/tools"_s, [this](const RecordedRequest &r) { return preview(r); });
}

QJsonObject FakeMcpToolsArea::list(
    qint64 version, const QString &at, const QStringList &tools, const std::optional<QString> &error)
{
    // An empty `tools` still gives a "tools" array, just without entries, while "error" is left
    // out altogether unless one is passed.
    QJsonArray entries;
    for (const QString &tool : tools)
        entries.append(QJsonObject { { u"name"_s, tool }, { u"description"_s, QString(tool + u" does its work"_s) } });
    QJsonObject object { { u"version"_s, QJsonValue(version) }, { u"at"_s, at }, { u"tools"_s, entries } };
    if (error)
        object.insert(u"error"_s, *error);
    return object;
}

void FakeMcpToolsArea::setTools(const QString &id, QJsonObject list)
{
    QMutexLocker guard(&m_lock);
    m_lists.insert(id, std::move(list));
}

void FakeMcpToolsArea::setLocal(const QString &id)
{
    QMutexLocker guard(&m_lock);
    m_local.append(id);
}

void FakeMcpToolsArea::setPreview(const QString &url, QJsonObject list)
{
    QMutexLocker guard(&m_lock);
    m_previewLists.insert(url, std::move(list));
}

QStringList FakeMcpToolsArea::asked() const
{
    QMutexLocker guard(&m_lock);
    return m_asked;
}

QList<bool> FakeMcpToolsArea::refreshes() const
{
    QMutexLocker guard(&m_lock);
    return m_refreshes;
}

QList<QJsonObject> FakeMcpToolsArea::previews() const
{
    QMutexLocker guard(&m_lock);
    return m_previews;
}

void FakeMcpToolsArea::force(Route route, std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    if (answer)
        m_forced.insert(route, std::move(*answer));
    else
        m_forced.remove(route);
}

void FakeMcpToolsArea::refuse(Route route, int status, const QString &code)
{
    // force() takes m_lock itself and QMutex is not recursive, so the lock must not be held here.
    force(route, FakeResponse::error(status, code));
}

void FakeMcpToolsArea::malform(Route route, QByteArray body)
{
    force(route, FakeResponse::ok(std::move(body)));
}

FakeResponse FakeMcpToolsArea::connection(const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    // The path as it came, still encoded: an escaped "/" inside the id must not split it.
    const QString rest = request.path.mid(kFakeMcpToolsPrefix.size());
    // The cut above goes by length alone, so the caller must pass a path that starts with the
    // prefix. For ".../mcps/a%2Fb/tools" the rest is "a%2Fb/tools", the segment "a%2Fb" and the id
    // "a/b".
    if (!rest.endsWith(kFakeMcpToolsSuffix))
        return FakeResponse::notFound();
    const QString segment = rest.chopped(kFakeMcpToolsSuffix.size());
    if (segment.isEmpty() || segment.contains(u'/'))
        return FakeResponse::notFound();
    const QString id = QUrl::fromPercentEncoding(segment.toLatin1());
    // The id and its refresh flag are appended under one lock, so entry n of asked() belongs to
    // entry n of refreshes(). Paths refused above leave no entry, but forced answers do.
    m_asked.append(id);
    m_refreshes.append(QUrlQuery(QString::fromLatin1(request.query)).queryItemValue(u"refresh"_s) == u"1"_s);
    if (const auto forced = m_forced.constFind(Route::connection); forced != m_forced.constEnd())
        return *forced;
    // The local mark is tested first, so it wins over a list set for the same id.
    if (m_local.contains(id))
        return toolsAnswer(QJsonObject { { u"kind"_s, u"local"_s } });
    QJsonObject answer { { u"kind"_s, u"remote"_s } };
    if (const auto list = m_lists.constFind(id); list != m_lists.constEnd())
        answer.insert(u"tools"_s, *list);
    return toolsAnswer(answer);
}

FakeResponse FakeMcpToolsArea::preview(const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // A body that is not a JSON object is logged as an empty object; its address is then the empty
    // string in the lookup below.
    m_previews.append(body);
    if (const auto forced = m_forced.constFind(Route::preview); forced != m_forced.constEnd())
        return *forced;
    const auto list = m_previewLists.constFind(body.value(u"url"_s).toString());
    if (list == m_previewLists.constEnd())
        return FakeResponse::error(400, u"mcp_invalid"_s);
    return toolsAnswer(QJsonObject { { u"tools"_s, *list } });
}

} // namespace quenby::test
