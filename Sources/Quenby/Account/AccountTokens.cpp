#include "AccountTokens.h"

#include "Support/DecodingError.h"
#include "Support/JsonBytes.h"
#include "Support/JsonRead.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The stored expiry counts seconds from this moment, the reference date the token store
// has always used.
const QDateTime &referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

} // namespace

QByteArray AccountTokens::storedForm() const
{
    const double seconds = double(referenceDate().msecsTo(expiresAt)) / 1000.0;
    const QJsonObject object {
        { u"accessToken"_s, accessToken },
        { u"refreshToken"_s, refreshToken },
        { u"expiresAt"_s, seconds },
    };
    return JsonBytes::write(QJsonDocument(object), QJsonDocument::Compact);
}

AccountTokens AccountTokens::fromStoredForm(const QByteArray &json)
{
    const QJsonObject object = JsonRead::object(json);
    AccountTokens tokens;
    tokens.accessToken = JsonRead::requiredString(object, u"accessToken"_s);
    tokens.refreshToken = JsonRead::requiredString(object, u"refreshToken"_s);
    const double seconds = JsonRead::requiredDouble(object, u"expiresAt"_s);
    // A finite number far outside any real expiry would overflow the millisecond count.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1.0e12)
        throw DecodingError(u"expiresAt"_s, u"is not a usable point in time"_s);
    tokens.expiresAt = referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
    return tokens;
}

} // namespace quenby
