/*
 * Writes a workspace record as a JSON object, reads one back, and finds the runtime its agent text
 * names. encode and decode share the same keys, so a key renamed or added on one side has to
 * follow on the other. The opening time is kept to whole seconds, so a record holding 09:00:00.500
 * comes back as 09:00:00 and no longer equals the one written.
 */
#include "CloudWorkspaceRecord.h"

#include "Runtimes/CLIProvider.h"
#include "Support/DecodingError.h"
#include "Support/JsonRead.h"
#include "Support/WholeMatch.h"

#include <QDate>
#include <QTime>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The quoted Z is plain text and converts nothing, so a time has to be in UTC before it is
// formatted: 10:00 at an offset of +01:00 must first become 09:00.
const QString openedAtFormat = u"yyyy-MM-dd'T'HH:mm:ss'Z'"_s;

QString journalUuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QDateTime openedAtFrom(const QString &text)
{
    // The pattern checks shape only, but it fixes where each part stands, which the cuts below
    // count on: "2026-03-01T09:00:00Z" gives "2026-03-01" and "09:00:00". A day such as 2026-02-30
    // fits it and is caught by the validity check.
    static const WholeMatch wholeSecondsUtc(u"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z"_s);
    if (!wholeSecondsUtc.matches(text))
        throw DecodingError(u"openedAt"_s, u"not an internet date-time in UTC with whole seconds"_s);
    // Read as UTC from the start: read as local time, a moment in a daylight-saving gap
    // would not exist.
    const QDate date = QDate::fromString(text.left(10), u"yyyy-MM-dd"_s);
    const QTime time = QTime::fromString(text.mid(11, 8), u"HH:mm:ss"_s);
    if (!date.isValid() || !time.isValid())
        throw DecodingError(u"openedAt"_s, u"not a date"_s);
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

CloudWorkspaceRecord::CloudWorkspaceRecord(
    QUuid id, QUuid device, QString agent, QString name, std::optional<CloudRepository> repository, QDateTime openedAt)
    : id(id)
    , device(device)
    , agent(std::move(agent))
    , name(std::move(name))
    , repository(std::move(repository))
    , openedAt(std::move(openedAt))
{ }

std::optional<CLIProvider> CloudWorkspaceRecord::provider() const
{
    return CLIProvider::fromRawValue(agent);
}

std::optional<CLIProvider> CloudWorkspaceRecord::provider(const AgentAdapterRegistry &registry) const
{
    return CLIProvider::fromRawValue(agent, registry);
}

QJsonObject CloudWorkspaceRecord::encode() const
{
    QJsonObject object { { u"id"_s, journalUuidText(id) }, { u"device"_s, journalUuidText(device) }, { u"agent"_s, agent },
        { u"name"_s, name }, { u"openedAt"_s, openedAt.toUTC().toString(openedAtFormat) } };
    if (repository)
        object.insert(u"repository"_s, repository->encode());
    if (layout)
        object.insert(u"layout"_s, layout->encode());
    if (activeTerminal)
        object.insert(u"activeTerminal"_s, *activeTerminal);
    return object;
}

CloudWorkspaceRecord CloudWorkspaceRecord::decode(const QJsonObject &object)
{
    // Read in key order, so the first offending key is the one reported.
    QUuid id = JsonRead::requiredUuid(object, u"id"_s);
    QUuid device = JsonRead::requiredUuid(object, u"device"_s);
    QString agent = JsonRead::requiredString(object, u"agent"_s);
    QString name = JsonRead::requiredString(object, u"name"_s);
    std::optional<CloudRepository> repository;
    if (const auto body = JsonRead::optionalObject(object, u"repository"_s))
        repository = JsonRead::nested(u"repository"_s, [&] { return CloudRepository::decode(*body); });
    QDateTime openedAt = openedAtFrom(JsonRead::requiredString(object, u"openedAt"_s));
    // The constructor takes no layout or active terminal, so both are set on the finished record,
    // still after openedAt in key order.
    CloudWorkspaceRecord record(
        id, device, std::move(agent), std::move(name), std::move(repository), std::move(openedAt));
    if (const auto layout = object.value(u"layout"_s); !layout.isUndefined() && !layout.isNull())
        record.layout = JsonRead::nested(u"layout"_s, [&] { return CloudLayout::decode(layout); });
    record.activeTerminal = JsonRead::optionalString(object, u"activeTerminal"_s);
    return record;
}

} // namespace quenby
