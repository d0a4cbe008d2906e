/*
 * Translates resolutions to and from their raw words through one table used in both directions, so
 * a word that reads as a case is also the word written for it.
 */
#include "PlatformResolution.h"

#include "Support/WordTable.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The word for asIs has a hyphen, unlike the case name. A new case needs a row here and a place in
// allCases.
constexpr WordTable<PlatformResolution::Case, 4> kResolutionWords { {
    { PlatformResolution::ours, u"ours" },
    { PlatformResolution::theirs, u"theirs" },
    { PlatformResolution::edited, u"edited" },
    { PlatformResolution::asIs, u"as-is" },
} };

} // namespace

const QList<PlatformResolution> &PlatformResolution::allCases()
{
    static const QList<PlatformResolution> cases { ours, theirs, edited, asIs };
    return cases;
}

std::optional<PlatformResolution> PlatformResolution::fromRaw(const QString &raw)
{
    if (const std::optional<Case> resolution = caseOf(kResolutionWords, raw))
        return PlatformResolution(*resolution);
    return std::nullopt;
}

QString PlatformResolution::raw() const
{
    // A case without a row would give an empty string.
    return wordOf(kResolutionWords, m_value).value_or(QStringView()).toString();
}

} // namespace quenby
