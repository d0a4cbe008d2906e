/*
 * Looks up each page's fixed words in one table by the page's enum value, and hashes a section
 * from the same three fields its equality compares.
 */
#include "AppSection.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

struct SectionWords
{
    QStringView key;
    QStringView title;
};

// In the order of AppSection::Page.
constexpr SectionWords sectionWords[] = {
    { u"settings", u"Settings" },
    { u"platform-agents", u"Agents" },
    { u"platform-agent", u"Agent" },
    { u"profiles", u"Profiles" },
    { u"credentials", u"Credentials" },
    { u"skills", u"Skills" },
    { u"connections", u"Connections" },
    { u"teams", u"Teams" },
    { u"platform-merge", u"Resolve conflicts" },
    { u"this-mac", u"Devices" },
    { u"board", u"Board" },
    { u"needs-you", u"Needs you" },
};

const SectionWords &wordsOf(AppSection::Page page)
{
    // The enum value is the row number: needsYou, the twelfth page, reads row 11. A page added to
    // the enum needs its row at the same place, or later pages get the wrong words and the last
    // reads past the end.
    return sectionWords[static_cast<size_t>(page)];
}

} // namespace

QString AppSection::key() const
{
    return wordsOf(page).key.toString();
}

QString AppSection::title() const
{
    return wordsOf(page).title.toString();
}

size_t qHash(const AppSection &section, size_t seed) noexcept
{
    return qHashMulti(seed, static_cast<int>(section.page), section.id, section.merge);
}

} // namespace quenby
