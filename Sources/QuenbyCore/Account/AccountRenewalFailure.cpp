#include "AccountRenewalFailure.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AccountRenewalFailure::AccountRenewalFailure(Kind kind, QString detail)
    : m_kind(kind)
    , m_detail(std::move(detail))
{ }

AccountRenewalFailure AccountRenewalFailure::unreachable(QString detail)
{
    return AccountRenewalFailure(Kind::Unreachable, std::move(detail));
}

AccountRenewalFailure AccountRenewalFailure::signedOut()
{
    return AccountRenewalFailure(Kind::SignedOut, QString());
}

QString AccountRenewalFailure::code() const
{
    switch (m_kind) {
    case Kind::Unreachable:
        return u"unreachable"_s;
    case Kind::SignedOut:
        return u"signed_out"_s;
    }
    return QString();
}

QString AccountRenewalFailure::userText() const
{
    return sentence(m_kind);
}

QString AccountRenewalFailure::sentence(Kind kind)
{
    switch (kind) {
    case Kind::Unreachable:
        return u"Larkwell could not reach your account. It will try again."_s;
    case Kind::SignedOut:
        return u"Your session expired. Please sign in again."_s;
    }
    return QString();
}

} // namespace quenby
