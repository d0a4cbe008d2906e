/*
 * Gives each kind of software list its texts, read from one table, and its own pattern for
 * entries. Typed text goes through entry(), which trims it, refuses a leading "-" and then asks
 * accepts(); addHint() runs the same check to word a refusal. accepts() alone also passes entries
 * that begin with "-".
 */
#include "PlatformSoftwareList.h"

#include "Support/TextRules.h"
#include "Support/WholeMatch.h"
#include "Support/WordTable.h"

#include <QHashFunctions>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct SoftwareListWords
{
    PlatformSoftwareList::Case value;
    QStringView raw;
    QStringView title;
    QStringView placeholder;
};

// The row number must equal the enum value, since softwareListWords() uses the case as an index
// without a bounds check. A new case needs a row here, a place in allCases() and a branch in
// accepts().
constexpr std::array<SoftwareListWords, 5> kSoftwareListWords { {
    { PlatformSoftwareList::apt, u"apt", u"System packages (apt)", u"ripgrep" },
    { PlatformSoftwareList::npm, u"npm", u"npm packages, global", u"pnpm@10" },
    { PlatformSoftwareList::uv, u"uv", u"Python tools (uv)", u"ruff" },
    { PlatformSoftwareList::languages, u"languages", u"Languages", u"python@3.13" },
    { PlatformSoftwareList::allow, u"allow", u"Hosts it may reach", u"bun.sh" },
} };

// Rows are read by case.
static_assert(listsCasesInOrder(kSoftwareListWords));

const SoftwareListWords &softwareListWords(PlatformSoftwareList::Case value)
{
    return kSoftwareListWords[static_cast<size_t>(value)];
}

constexpr QChar kSoftwareDropMark = u'-';

const WholeMatch &softwarePackagePattern()
{
    static const WholeMatch pattern(u"-?[A-Za-z0-9@][A-Za-z0-9@/._+=:-]{0,199}"_s);
    return pattern;
}

const WholeMatch &softwareLanguagePattern()
{
    static const WholeMatch pattern(u"-[a-z][a-z0-9-]{0,31}|[a-z][a-z0-9-]{0,31}@[0-9][0-9.]{0,15}"_s);
    return pattern;
}

const WholeMatch &softwareHostPattern()
{
    // Checks characters and length, not the shape of a host name: "*.bun.sh" matches, "Bun.sh"
    // does not because of its capital.
    static const WholeMatch pattern(u"-?[a-z0-9*][a-z0-9.*-]{0,252}"_s);
    return pattern;
}

} // namespace

const QList<PlatformSoftwareList> &PlatformSoftwareList::allCases()
{
    static const QList<PlatformSoftwareList> cases { apt, npm, uv, languages, allow };
    return cases;
}

std::optional<PlatformSoftwareList> PlatformSoftwareList::fromRaw(const QString &raw)
{
    if (const std::optional<Case> kind = caseOf(kSoftwareListWords, raw))
        return PlatformSoftwareList(*kind);
    return std::nullopt;
}

QString PlatformSoftwareList::raw() const
{
    return softwareListWords(m_value).raw.toString();
}

QString PlatformSoftwareList::title() const
{
    return softwareListWords(m_value).title.toString();
}

QString PlatformSoftwareList::placeholder() const
{
    return softwareListWords(m_value).placeholder.toString();
}

bool PlatformSoftwareList::accepts(QStringView text) const
{
    switch (m_value) {
    case apt:
    case npm:
    case uv:
        return softwarePackagePattern().matches(text);
    case languages:
        return softwareLanguagePattern().matches(text);
    case allow:
        return softwareHostPattern().matches(text);
    }
    return false;
}

std::optional<QString> PlatformSoftwareList::entry(QStringView text) const
{
    const QStringView trimmed = TextRules::trimmedBlanks(text);
    if (trimmed.isEmpty() || trimmed.startsWith(kSoftwareDropMark) || !accepts(trimmed))
        return std::nullopt;
    return trimmed.toString();
}

std::optional<QString> PlatformSoftwareList::addHint(QStringView text) const
{
    const QStringView trimmed = TextRules::trimmedBlanks(text);
    if (trimmed.isEmpty() || entry(trimmed))
        return std::nullopt;
    // Tested before the general hint, which lists "-" among the allowed characters and would not
    // explain this refusal.
    if (trimmed.startsWith(kSoftwareDropMark))
        return dropHint();
    return u"Letters, digits and @ / . _ + = : - only"_s + (m_value == languages ? u", as name@version."_s : u"."_s);
}

QString PlatformSoftwareList::dropHint()
{
    return u"A name can\u2019t start with -. To leave out an inherited one, use Remove on its row."_s;
}

QString PlatformSoftwareList::key(const QString &entry) const
{
    if (m_value != languages)
        return entry;
    for (const QStringView piece : QStringView(entry).tokenize(u'@')) {
        if (!piece.isEmpty())
            return piece.toString();
    }
    return entry;
}

size_t qHash(PlatformSoftwareList list, size_t seed) noexcept
{
    // The leading :: is needed: inside the namespace a plain qHash finds this function, which
    // takes no int.
    return ::qHash(static_cast<int>(list.value()), seed);
}

} // namespace quenby
