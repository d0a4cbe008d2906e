#include "CloudWords.h"

#include <QHash>
#include <QMutex>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudWords {
namespace {

QMutex addressLock;
std::optional<MakerAddresses> addressOverride;

} // namespace

MakerAddresses defaultMakerAddresses()
{
    return {u"https://larkwell.app/billing"_s, u"support@larkwell.app"_s};
}

MakerAddresses makerAddresses()
{
    QMutexLocker guard(&addressLock);
    return addressOverride.value_or(defaultMakerAddresses());
}

void setMakerAddresses(MakerAddresses addresses)
{
    QMutexLocker guard(&addressLock);
    addressOverride = std::move(addresses);
}

QString defaultSentence()
{
    return u"The cloud connection needs attention. Your session files are preserved."_s;
}

QString sentence(const QString &code)
{
    if (code == u"unavailable"_s)
        return u"Larkwell’s cloud could not be reached. Check your connection and try again."_s;
    return defaultSentence();
}

QStringList knownCodes()
{
    return {};
}

} // namespace quenby::CloudWords
