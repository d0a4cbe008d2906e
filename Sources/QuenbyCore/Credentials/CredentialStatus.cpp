/*
 * Maps a status case to its words, chip, flags and tone. All but the words of expiresIn come from
 * one constant table indexed by the enum value; that case builds its sentence from the day count
 * set by expiring().
 */
#include "CredentialStatus.h"

#include <QStringView>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct CredentialStatusFacts
{
    CredentialStatus::Case value;
    QStringView words; // empty for expiresIn, whose words carry the count
    QStringView chip; // empty: none
    bool fixes;
    bool attention;
    CredentialStatus::Tone tone;
};

using StatusTone = CredentialStatus::Tone;

// The rows follow the order of the enum; a case added or moved there must be added or moved here
// too, or lookups hit the wrong row.
constexpr std::array<CredentialStatusFacts, 9> kCredentialStatusFacts { {
    { CredentialStatus::expiresIn, u"", u"", false, true, StatusTone::warn },
    { CredentialStatus::ok, u"Saved", u"", false, false, StatusTone::ok },
    { CredentialStatus::noValue, u"No value yet", u"", false, true, StatusTone::warn },
    { CredentialStatus::expired, u"Expired", u"", false, true, StatusTone::bad },
    { CredentialStatus::saveAgain, u"Save again", u"", true, true, StatusTone::action },
    { CredentialStatus::alsoSaveToVault, u"Also save to vault", u"", false, false, StatusTone::action },
    { CredentialStatus::savingToVault, u"Saving to vault\u2026", u"", false, false, StatusTone::busy },
    { CredentialStatus::vaultFailed, u"Try again", u"Not saved", true, true, StatusTone::action },
    { CredentialStatus::delete_, u"Unused", u"", false, false, StatusTone::unused },
} };

const CredentialStatusFacts &factsOf(CredentialStatus::Case value)
{
    return kCredentialStatusFacts[static_cast<std::size_t>(value)];
}

} // namespace

// The count is stored as given; words() treats anything below 1 as today.
CredentialStatus CredentialStatus::expiring(int days) noexcept
{
    CredentialStatus status(expiresIn);
    status.m_days = days;
    return status;
}

QString CredentialStatus::words() const
{
    if (m_value != expiresIn)
        return factsOf(m_value).words.toString();
    // CredentialListing passes whole days rounded down: 20 hours left arrives as 0 and reads
    // "Expires today", 50 hours arrives as 2 and reads "Expires in 2 days".
    if (m_days < 1)
        return u"Expires today"_s;
    if (m_days == 1)
        return u"Expires in 1 day"_s;
    return u"Expires in "_s + QString::number(m_days) + u" days"_s;
}

std::optional<QString> CredentialStatus::chip() const
{
    const QStringView chip = factsOf(m_value).chip;
    return chip.isEmpty() ? std::nullopt : std::optional(chip.toString());
}

bool CredentialStatus::fixes() const
{
    return factsOf(m_value).fixes;
}

bool CredentialStatus::attention() const
{
    return factsOf(m_value).attention;
}

CredentialStatus::Tone CredentialStatus::tone() const
{
    return factsOf(m_value).tone;
}

} // namespace quenby
