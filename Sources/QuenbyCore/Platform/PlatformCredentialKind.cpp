/*
 * Holds the credential kinds with their raw texts, labels and whether a person can make them, all
 * in one table. Each object carries its raw text beside its case; equality, hashing and isFile()
 * use the text, while words() uses the case to find the label.
 */
#include "PlatformCredentialKind.h"

#include "Support/WordTable.h"

#include <QHashFunctions>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// `makeable` decides which kinds the makeable() list offers; it does not limit what fromRaw()
// accepts.
struct CredentialKindRow
{
    PlatformCredentialKind::Case value;
    QStringView raw;
    QStringView words;
    bool makeable;
};

// `unknown` has no row, so its number, 5, lies just past the end of the table.
constexpr std::array<CredentialKindRow, 5> kCredentialKindRows { {
    { PlatformCredentialKind::apiKey, u"api-key", u"API key", true },
    { PlatformCredentialKind::subscriptionToken, u"subscription-token", u"Sign-in token", true },
    { PlatformCredentialKind::loginFile, u"login-file", u"Sign-in file", true },
    { PlatformCredentialKind::token, u"token", u"Token", true },
    { PlatformCredentialKind::oauth, u"oauth", u"Sign-in", false },
} };

// words() indexes the table by case, so it must list the cases in declaration order.
static_assert(listsCasesInOrder(kCredentialKindRows));

} // namespace

// wordOf() has no row to find for `unknown`, which therefore gets the empty text.
PlatformCredentialKind::PlatformCredentialKind(Case value)
    : m_value(value)
    , m_raw(wordOf(kCredentialKindRows, value).value_or(QStringView()).toString())
{ }

PlatformCredentialKind::PlatformCredentialKind(Case value, QString raw)
    : m_value(value)
    , m_raw(std::move(raw))
{ }

PlatformCredentialKind PlatformCredentialKind::fromRaw(const QString &raw)
{
    if (const std::optional<Case> kind = caseOf(kCredentialKindRows, raw))
        return PlatformCredentialKind(*kind);
    return PlatformCredentialKind(unknown, raw);
}

QString PlatformCredentialKind::words() const
{
    // Must come before the lookup, because indexing with `unknown` would read beyond the five
    // rows.
    if (m_value == unknown)
        return m_raw;
    return kCredentialKindRows[static_cast<size_t>(m_value)].words.toString();
}

bool PlatformCredentialKind::isFile() const
{
    return m_raw == u"login-file"_s;
}

const QList<PlatformCredentialKind> &PlatformCredentialKind::allCases()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const QList<PlatformCredentialKind> cases = [] {
        QList<PlatformCredentialKind> all;
        for (const CredentialKindRow &row : kCredentialKindRows)
            all.append(PlatformCredentialKind(row.value));
        return all;
    }();
    return cases;
}

const QList<PlatformCredentialKind> &PlatformCredentialKind::makeable()
{
    static const QList<PlatformCredentialKind> cases = [] {
        QList<PlatformCredentialKind> all;
        for (const CredentialKindRow &row : kCredentialKindRows) {
            if (row.makeable)
                all.append(PlatformCredentialKind(row.value));
        }
        return all;
    }();
    return cases;
}

size_t qHash(const PlatformCredentialKind &kind, size_t seed) noexcept
{
    // Hashes the same text that operator== compares, so equal kinds land in the same bucket.
    return qHash(kind.raw(), seed);
}

} // namespace quenby
