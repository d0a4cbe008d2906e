#include "AccountAddress.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::AccountAddress {

QString address(
    const QMap<QString, QString> &environment, const std::optional<QString> &bundled, bool honoursEnvironment)
{
    // The override is taken exactly as written (no trimming): a stray space makes the address
    // fail its checks instead of silently pointing somewhere else.
    if (honoursEnvironment && !environment.isEmpty()) {
        const QString overridden = environment.value(u"LARKWELL_AUTH_URL"_s);
        if (!overridden.isEmpty())
            return overridden;
    }
    return bundled.value_or(QString());
}

} // namespace quenby::AccountAddress
