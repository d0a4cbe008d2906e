#include "MarketKey.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::MarketKey {

QString query(const QStringList &parts)
{
    return u"q|"_s + parts.join(u'|');
}

QString detail(const QStringList &parts)
{
    return u"d|"_s + parts.join(u'|');
}

bool isDetail(const QString &key)
{
    return key.startsWith(u"d|"_s);
}

} // namespace quenby::MarketKey
