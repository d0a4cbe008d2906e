/*
 * Checks how CredentialsFilter counts, filters, searches and sorts credential lines that are
 * already grouped into sections. One sample of six lines feeds both the pill counts and the filter
 * cases, so changing it shifts both sets of expectations. Results are flattened to strings with
 * section ids in brackets, which lets one comparison cover grouping, order and content.
 */
#include "Credentials/CredentialsFilter.h"

#include "Credentials/CloudKey.h"
#include "Platform/PlatformCredential.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Pill = CredentialsFilter::Pill;
using FilterKind = CredentialsFilter::Kind;
using Sort = CredentialsFilter::Sort;

// A fixed UTC moment keeps the wall clock out of the sample: a line used 60 seconds ago was last
// used at 11:59:00 on each run.
const QDateTime kFilterNow(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());

CredentialLine filterLine(const QString &name, CredentialSection section, QString kind,
    CredentialStatus status = CredentialStatus::ok, std::optional<qint64> usedSecondsAgo = std::nullopt)
{
    CredentialLine line;
    PlatformCredential credential;
    credential.id = name.toLower();
    line.subject = credential;
    line.section = section;
    line.name = name;
    line.kind = std::move(kind);
    line.status = status;
    if (usedSecondsAgo)
        line.lastUsed = kFilterNow.addSecs(-*usedSecondsAgo);
    return line;
}

// Builds on filterLine, then swaps the subject for a CloudKey. Section and status match those of
// the unused credential, so only the subject and the kind text set a value line apart.
CredentialLine filterValueLine(const QString &name, const QString &kind)
{
    CredentialLine line = filterLine(name, CredentialSection::nothingUses, kind, CredentialStatus::delete_);
    CloudKey key;
    key.name = name;
    line.subject = key;
    return line;
}

// Three sections: two used lines, one keyring line, an unused credential and two values.
QList<CredentialGroup> sampleGroups()
{
    // Rows stand out of name order in the first and third section (GitHub deploy before Claude,
    // Old key before GH_TOKEN), so a sort that did nothing would fail the cases by name.
    return {
        { CredentialSection::usedByAgents,
            { filterLine(
                  u"GitHub deploy"_s, CredentialSection::usedByAgents, u"Token"_s, CredentialStatus::expiring(2), 60),
                filterLine(u"Claude"_s, CredentialSection::usedByAgents, u"Sign-in"_s, CredentialStatus::ok, 3600) } },
        { CredentialSection::onlyOnThisMac,
            { filterLine(u"Local key"_s, CredentialSection::onlyOnThisMac, u"API key"_s, CredentialStatus::expired) } },
        { CredentialSection::nothingUses,
            { filterLine(u"Old key"_s, CredentialSection::nothingUses, u"API key"_s, CredentialStatus::delete_),
                filterValueLine(u"GH_TOKEN"_s, u"Value"_s), filterValueLine(u"LOGIN"_s, u"Sign-in file"_s) } },
    };
}

// A group adds its id in brackets even when it has no rows, so a filter that left an empty section
// behind would show up as a stray header.
QStringList shownNames(const QList<CredentialGroup> &groups)
{
    QStringList names;
    for (const CredentialGroup &group : groups) {
        names.append(u'[' + group.id() + u']');
        for (const CredentialLine &line : group.rows)
            names.append(line.name);
    }
    return names;
}

// Raw names must survive the round trip through the matching FromRaw function, and the joined
// raw:title lists also pin the order of allPills, allKinds and allSorts.
TEST(CredentialsFilterTest, RawValuesAndTitles)
{
    const QStringList pills { u"all:All"_s, u"used:Used"_s, u"onlyOnThisMac:Only on this computer"_s,
        u"expiring:Expiring"_s, u"unused:Unused"_s };
    QStringList read;
    for (const Pill pill : CredentialsFilter::allPills) {
        read.append(CredentialsFilter::raw(pill) + u':' + CredentialsFilter::title(pill));
        EXPECT_EQ(CredentialsFilter::pillFromRaw(CredentialsFilter::raw(pill)), pill);
    }
    EXPECT_EQ(read, pills);
    read.clear();
    for (const FilterKind kind : CredentialsFilter::allKinds) {
        read.append(CredentialsFilter::raw(kind) + u':' + CredentialsFilter::title(kind));
        EXPECT_EQ(CredentialsFilter::kindFromRaw(CredentialsFilter::raw(kind)), kind);
    }
    EXPECT_EQ(read, (QStringList { u"any:Any"_s, u"token:Token"_s, u"apiKey:API key"_s, u"signIn:Sign-in"_s }));
    read.clear();
    for (const Sort sort : CredentialsFilter::allSorts) {
        read.append(CredentialsFilter::raw(sort) + u':' + CredentialsFilter::title(sort));
        EXPECT_EQ(CredentialsFilter::sortFromRaw(CredentialsFilter::raw(sort)), sort);
    }
    EXPECT_EQ(read, (QStringList { u"name:Name"_s, u"lastUsed:Last used"_s }));
    // Lookup is case-sensitive: "All" is the title of the pill whose raw name is "all", and it
    // gives no pill.
    EXPECT_EQ(CredentialsFilter::pillFromRaw(u"All"_s), std::nullopt);
}

// Pills overlap, so their counts need not add up to the total. GitHub deploy is both used and
// expiring, and the expired Local key is both local and expiring: 2 + 1 + 2 + 3 is 8 for six
// lines.
TEST(CredentialsFilterTest, PillsCountEveryLineTheyKeep)
{
    using CountedPill = LibraryViews::Pill<Pill>;
    const QList<CountedPill> expected {
        { Pill::all, u"All"_s, 6 },
        { Pill::used, u"Used"_s, 2 },
        { Pill::onlyOnThisMac, u"Only on this computer"_s, 1 },
        { Pill::expiring, u"Expiring"_s, 2 },
        { Pill::unused, u"Unused"_s, 3 },
    };
    EXPECT_EQ(CredentialsFilter::pills(sampleGroups()), expected);

    const QList<CountedPill> none = CredentialsFilter::pills({});
    // Pills are listed at zero even without lines. The size is asserted first because the loop
    // below would check nothing if the list were empty.
    ASSERT_EQ(none.size(), 5);
    for (const CountedPill &pill : none)
        EXPECT_EQ(pill.count, 0);
}

TEST(CredentialsFilterTest, ApplyFiltersSearchesAndSortsWithinSections)
{
    const struct
    {
        const char *name;
        Pill pill;
        FilterKind kind;
        QString search;
        Sort sort;
        QStringList shown;
    } cases[] = {
        { "everything by name", Pill::all, FilterKind::any, QString(), Sort::name,
            { u"[usedByAgents]"_s, u"Claude"_s, u"GitHub deploy"_s, u"[onlyOnThisMac]"_s, u"Local key"_s,
                u"[nothingUses]"_s, u"GH_TOKEN"_s, u"LOGIN"_s, u"Old key"_s } },
        { "by last use, never used last in their order", Pill::all, FilterKind::any, QString(), Sort::lastUsed,
            { u"[usedByAgents]"_s, u"GitHub deploy"_s, u"Claude"_s, u"[onlyOnThisMac]"_s, u"Local key"_s,
                u"[nothingUses]"_s, u"Old key"_s, u"GH_TOKEN"_s, u"LOGIN"_s } },
        { "expiring", Pill::expiring, FilterKind::any, QString(), Sort::name,
            { u"[usedByAgents]"_s, u"GitHub deploy"_s, u"[onlyOnThisMac]"_s, u"Local key"_s } },
        { "unused", Pill::unused, FilterKind::any, QString(), Sort::lastUsed,
            { u"[nothingUses]"_s, u"Old key"_s, u"GH_TOKEN"_s, u"LOGIN"_s } },
        { "kinds never keep a value line", Pill::all, FilterKind::apiKey, QString(), Sort::name,
            { u"[onlyOnThisMac]"_s, u"Local key"_s, u"[nothingUses]"_s, u"Old key"_s } },
        { "sign-in is not sign-in file", Pill::all, FilterKind::signIn, QString(), Sort::name,
            { u"[usedByAgents]"_s, u"Claude"_s } },
        { "a search of blanks keeps all", Pill::used, FilterKind::any, u" \t "_s, Sort::lastUsed,
            { u"[usedByAgents]"_s, u"GitHub deploy"_s, u"Claude"_s } },
        { "search ignores case, trims blanks, reads only names", Pill::all, FilterKind::any, u" git\t"_s, Sort::name,
            { u"[usedByAgents]"_s, u"GitHub deploy"_s } },
        { "search never matches kinds", Pill::all, FilterKind::any, u"token"_s, Sort::name,
            { u"[nothingUses]"_s, u"GH_TOKEN"_s } },
        { "nothing left", Pill::onlyOnThisMac, FilterKind::token, QString(), Sort::name, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // By last use the most recent comes first: GitHub deploy (60 seconds ago), then Claude
        // (3600). Old key, GH_TOKEN and LOGIN have no last use and keep their incoming order,
        // where a sort by name would give GH_TOKEN, LOGIN, Old key.
        EXPECT_EQ(shownNames(CredentialsFilter::apply(sampleGroups(), c.pill, c.kind, c.search, c.sort)), c.shown);
    }
}

TEST(CredentialsFilterTest, NameOrderComparesDigitsByValueAndIgnoresCase)
{
    const QList<CredentialGroup> groups { { CredentialSection::usedByAgents,
        { filterLine(u"key 10"_s, CredentialSection::usedByAgents, u"Token"_s),
            filterLine(u"Key 2"_s, CredentialSection::usedByAgents, u"Token"_s),
            filterLine(u"KEY 2"_s, CredentialSection::usedByAgents, u"Token"_s),
            filterLine(u"alpha"_s, CredentialSection::usedByAgents, u"Token"_s) } } };
    // By number 2 comes before 10, though character by character "key 10" would come first. Key 2
    // and KEY 2 tie once case is ignored and stay in the order they went in; a case-sensitive
    // comparison would put KEY 2 first.
    EXPECT_EQ(shownNames(CredentialsFilter::apply(groups, Pill::all, FilterKind::any, QString(), Sort::name)),
        (QStringList { u"[usedByAgents]"_s, u"alpha"_s, u"Key 2"_s, u"KEY 2"_s, u"key 10"_s }));
}

} // namespace
