/*
 * Supplies the raw text, title and note of each page section from one constant table. The enum
 * value is the index into that table, and fromRaw() goes the other way, from raw text to case.
 */
#include "CredentialSection.h"

#include "Support/WordTable.h"

#include <QHashFunctions>
#include <QStringView>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct CredentialSectionWords
{
    CredentialSection::Case value;
    QStringView raw;
    QStringView title;
    QStringView note; // empty: none
};

// Rows must stand in enum order, because wordsOf() indexes without looking at the value column.
constexpr std::array<CredentialSectionWords, 3> kCredentialSectionWords { {
    { CredentialSection::usedByAgents, u"usedByAgents", u"Used by agents", u"" },
    { CredentialSection::onlyOnThisMac, u"onlyOnThisMac", u"Only on this computer \u00b7 local agents only",
        u"In this computer\u2019s keyring. Local agents can use them; cloud agents can\u2019t." },
    { CredentialSection::nothingUses, u"nothingUses", u"Nothing uses these",
        u"Safe to delete. No profile or agent names them." },
} };

const CredentialSectionWords &wordsOf(CredentialSection::Case value)
{
    return kCredentialSectionWords[static_cast<std::size_t>(value)];
}

} // namespace

// CredentialListing::groups() walks this array, so its order is the order of the groups on the
// page.
const std::array<CredentialSection, 3> CredentialSection::allCases { usedByAgents, onlyOnThisMac, nothingUses };

std::optional<CredentialSection> CredentialSection::fromRaw(const QString &raw)
{
    if (const std::optional<Case> value = caseOf(kCredentialSectionWords, raw))
        return CredentialSection(*value);
    return std::nullopt;
}

QString CredentialSection::raw() const
{
    return wordsOf(m_value).raw.toString();
}

QString CredentialSection::title() const
{
    return wordsOf(m_value).title.toString();
}

std::optional<QString> CredentialSection::note() const
{
    const QStringView note = wordsOf(m_value).note;
    return note.isEmpty() ? std::nullopt : std::optional(note.toString());
}

size_t qHash(const CredentialSection &section, size_t seed) noexcept
{
    // The leading :: reaches Qt's integer overload, which the qHash of this namespace would
    // otherwise hide.
    return ::qHash(static_cast<int>(section.value()), seed);
}

} // namespace quenby
