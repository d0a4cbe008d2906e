#include "PlatformCredentialKind.h"

#include <QHashFunctions>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct Row
{
    PlatformCredentialKind::Case kind;
    QStringView raw;
    QStringView words;
    bool makeable;
};

constexpr std::array<Row, 5> kRows { {
    { PlatformCredentialKind::apiKey, u"api-key", u"API key", true },
    { PlatformCredentialKind::subscriptionToken, u"subscription-token", u"Sign-in token", true },
    { PlatformCredentialKind::loginFile, u"login-file", u"Sign-in file", true },
    { PlatformCredentialKind::token, u"token", u"Token", true },
    { PlatformCredentialKind::oauth, u"oauth", u"Sign-in", false },
} };

constexpr bool inCaseOrder()
{
    for (size_t i = 0; i < kRows.size(); ++i) {
        if (static_cast<size_t>(kRows[i].kind) != i)
            return false;
    }
    return true;
}
static_assert(inCaseOrder());

} // namespace

PlatformCredentialKind::PlatformCredentialKind(Case value)
    : m_value(value)
    , m_raw(value == unknown ? QString() : kRows[static_cast<size_t>(value)].raw.toString())
{
}

PlatformCredentialKind::PlatformCredentialKind(Case value, QString raw)
    : m_value(value)
    , m_raw(std::move(raw))
{
}

PlatformCredentialKind PlatformCredentialKind::fromRaw(const QString &raw)
{
    for (const Row &row : kRows) {
        if (row.raw == raw)
            return PlatformCredentialKind(row.kind);
    }
    return PlatformCredentialKind(unknown, raw);
}

QString PlatformCredentialKind::words() const
{
    if (m_value == unknown)
        return m_raw;
    return kRows[static_cast<size_t>(m_value)].words.toString();
}

bool PlatformCredentialKind::isFile() const
{
    return m_raw == u"login-file"_s;
}

const QList<PlatformCredentialKind> &PlatformCredentialKind::allCases()
{
    static const QList<PlatformCredentialKind> cases = [] {
        QList<PlatformCredentialKind> all;
        for (const Row &row : kRows)
            all.append(PlatformCredentialKind(row.kind));
        return all;
    }();
    return cases;
}

const QList<PlatformCredentialKind> &PlatformCredentialKind::makeable()
{
    static const QList<PlatformCredentialKind> cases = [] {
        QList<PlatformCredentialKind> all;
        for (const Row &row : kRows) {
            if (row.makeable)
                all.append(PlatformCredentialKind(row.kind));
        }
        return all;
    }();
    return cases;
}

size_t qHash(const PlatformCredentialKind &kind, size_t seed) noexcept
{
    return qHash(kind.raw(), seed);
}

} // namespace quenby
