#include "PlatformSoftwareList.h"

#include "Support/WholeMatch.h"
#include "Support/WordTable.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr WordTable<PlatformSoftwareList::Case, 5> kSoftwareListWords { {
    { PlatformSoftwareList::apt, u"apt" },
    { PlatformSoftwareList::npm, u"npm" },
    { PlatformSoftwareList::uv, u"uv" },
    { PlatformSoftwareList::languages, u"languages" },
    { PlatformSoftwareList::allow, u"allow" },
} };

const WholeMatch &packageName()
{
    static const WholeMatch pattern(u"-?[A-Za-z0-9@][A-Za-z0-9@/._+=:-]{0,199}"_s);
    return pattern;
}

const WholeMatch &language()
{
    static const WholeMatch pattern(u"-[a-z][a-z0-9-]{0,31}|[a-z][a-z0-9-]{0,31}@[0-9][0-9.]{0,15}"_s);
    return pattern;
}

const WholeMatch &host()
{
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
    return wordOf(kSoftwareListWords, m_value).value_or(QStringView()).toString();
}

bool PlatformSoftwareList::accepts(QStringView text) const
{
    switch (m_value) {
    case apt:
    case npm:
    case uv:
        return packageName().matches(text);
    case languages:
        return language().matches(text);
    case allow:
        return host().matches(text);
    }
    return false;
}

} // namespace quenby
