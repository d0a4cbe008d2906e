/*
 * Converts an attach notice to and from string maps, and builds one from a process's environment.
 * Each reader gives nothing unless every identifier it reads parses, so neither returns half a
 * notice.
 */
#include "CommandLine/CloudAttachNotice.h"

#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

const QString kAttachNoticeTab = u"tab"_s;
const QString kAttachNoticeSession = u"session"_s;

std::optional<QUuid> uuidIn(const QVariantMap &map, const QString &key)
{
    // The type is checked before the conversion because QVariant::toString would also turn numbers
    // and some other values into text.
    const auto found = map.constFind(key);
    if (found == map.constEnd() || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return JsonRead::parseUuid(found->toString());
}

} // namespace

const QString CloudAttachNotice::name = u"com.ostwyn.quenby.cloud-attached"_s;

QMap<QString, QString> CloudAttachNotice::userInfo() const
{
    return {
        { kAttachNoticeTab, tab.toString(QUuid::WithoutBraces).toLower() },
        { kAttachNoticeSession, session.toString(QUuid::WithoutBraces).toLower() },
    };
}

std::optional<CloudAttachNotice> CloudAttachNotice::from(const std::optional<QVariantMap> &userInfo)
{
    // Together with the two lookups below, a size of 2 proves that the map holds these keys and no
    // others.
    if (!userInfo || userInfo->size() != 2)
        return std::nullopt;
    const auto tab = uuidIn(*userInfo, kAttachNoticeTab);
    const auto session = uuidIn(*userInfo, kAttachNoticeSession);
    if (!tab || !session)
        return std::nullopt;
    return CloudAttachNotice { *tab, *session };
}

std::optional<CloudAttachNotice> CloudAttachNotice::from(
    const QMap<QString, QString> &environment, const QUuid &session)
{
    const auto found = environment.constFind(u"LARKWELL_TAB_ID"_s);
    if (found == environment.constEnd())
        return std::nullopt;
    // Only the tab comes from the environment; the session is the caller's and is taken as given.
    const auto tab = JsonRead::parseUuid(*found);
    if (!tab)
        return std::nullopt;
    return CloudAttachNotice { *tab, session };
}

} // namespace quenby
