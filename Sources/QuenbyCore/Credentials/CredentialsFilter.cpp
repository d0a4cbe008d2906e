/*
 * Narrows groups of credential lines to those that match the page's choices, and counts the lines
 * behind each pill. Constant tables tie each enum value to a raw text and a title; the raw and
 * title functions index them, and the reverse functions hand them to caseOf. apply() and pills()
 * share the same pill test, so a pill's count agrees with what it shows when no kind or search
 * narrows it further.
 */
#include "CredentialsFilter.h"

#include "Credentials/CredentialLine.h"
#include "Support/FilesOrder.h"
#include "Support/TextRules.h"
#include "Support/WordTable.h"

#include <QStringView>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CredentialsFilter {
namespace {

// The views point at string literals, which live as long as the program, so the tables can be
// constexpr and own no text.
template<typename Case> struct FilterWords
{
    Case value;
    QStringView raw;
    QStringView title;
};

// Rows must stand in the order of the enum, because filterRow() uses the value as the index:
// Pill::expiring is 3 and reads the fourth row. The same holds for the kind and sort tables.
constexpr std::array<FilterWords<Pill>, 5> kPillWords { {
    { Pill::all, u"all", u"All" },
    { Pill::used, u"used", u"Used" },
    { Pill::onlyOnThisMac, u"onlyOnThisMac", u"Only on this computer" },
    { Pill::expiring, u"expiring", u"Expiring" },
    { Pill::unused, u"unused", u"Unused" },
} };

// The title of a kind is also the kind words a line must carry exactly.
constexpr std::array<FilterWords<Kind>, 4> kKindWords { {
    { Kind::any, u"any", u"Any" },
    { Kind::token, u"token", u"Token" },
    { Kind::apiKey, u"apiKey", u"API key" },
    { Kind::signIn, u"signIn", u"Sign-in" },
} };

constexpr std::array<FilterWords<Sort>, 2> kSortWords { {
    { Sort::name, u"name", u"Name" },
    { Sort::lastUsed, u"lastUsed", u"Last used" },
} };

template<typename Case, std::size_t N>
const FilterWords<Case> &filterRow(const std::array<FilterWords<Case>, N> &table, Case value)
{
    // The value must be a declared case with a row of its own; operator[] does no range check.
    return table[static_cast<std::size_t>(value)];
}

void sortLines(QList<CredentialLine> &lines, Sort sort)
{
    if (sort == Sort::name) {
        const FilesOrder order;
        // Stable, so lines that compare equal by name keep the order they came in.
        std::stable_sort(lines.begin(), lines.end(),
            [&order](const CredentialLine &a, const CredentialLine &b) { return order(a.name, b.name); });
        return;
    }
    // Never used counts as the most distant past, so those lines come last.
    std::stable_sort(lines.begin(), lines.end(), [](const CredentialLine &a, const CredentialLine &b) {
        // With no date on b, a goes first only if it has one; two lines without dates are equal,
        // as a strict ordering requires. Lines used at 10:00, never and 12:00 end up as 12:00,
        // 10:00, never.
        if (!b.lastUsed)
            return a.lastUsed.has_value();
        return a.lastUsed && *a.lastUsed > *b.lastUsed;
    });
}

} // namespace

QString raw(Pill pill)
{
    return filterRow(kPillWords, pill).raw.toString();
}

QString raw(Kind kind)
{
    return filterRow(kKindWords, kind).raw.toString();
}

QString raw(Sort sort)
{
    return filterRow(kSortWords, sort).raw.toString();
}

std::optional<Pill> pillFromRaw(const QString &raw)
{
    return caseOf(kPillWords, raw);
}

std::optional<Kind> kindFromRaw(const QString &raw)
{
    return caseOf(kKindWords, raw);
}

std::optional<Sort> sortFromRaw(const QString &raw)
{
    return caseOf(kSortWords, raw);
}

QString title(Pill pill)
{
    return filterRow(kPillWords, pill).title.toString();
}

QString title(Kind kind)
{
    return filterRow(kKindWords, kind).title.toString();
}

QString title(Sort sort)
{
    return filterRow(kSortWords, sort).title.toString();
}

bool keeps(Pill pill, const CredentialLine &line)
{
    // Three pills go by the line's section and one by its status, so they overlap: an expiring
    // line used by agents passes both Pill::used and Pill::expiring. The counts therefore needn't
    // add up to that of Pill::all.
    switch (pill) {
    case Pill::all:
        return true;
    case Pill::used:
        return line.section == CredentialSection::usedByAgents;
    case Pill::onlyOnThisMac:
        return line.section == CredentialSection::onlyOnThisMac;
    case Pill::expiring:
        return line.status.value() == CredentialStatus::expiresIn || line.status.value() == CredentialStatus::expired;
    case Pill::unused:
        return line.section == CredentialSection::nothingUses;
    }
    return false;
}

bool keeps(Kind kind, const CredentialLine &line)
{
    // The kind titles have the same spelling as the words from CredentialWords::kind, and changing
    // one side alone would stop lines from matching. A line with any other kind text passes only
    // under Kind::any.
    return kind == Kind::any || line.kind == filterRow(kKindWords, kind).title;
}

QList<LibraryViews::Pill<Pill>> pills(const QList<CredentialGroup> &groups)
{
    QList<LibraryViews::Pill<Pill>> counted;
    for (const Pill pill : allPills) {
        int count = 0;
        for (const CredentialGroup &group : groups)
            count += static_cast<int>(std::count_if(group.rows.cbegin(), group.rows.cend(),
                [pill](const CredentialLine &line) { return keeps(pill, line); }));
        counted.append(LibraryViews::Pill<Pill> { pill, title(pill), count });
    }
    return counted;
}

QList<CredentialGroup> apply(
    const QList<CredentialGroup> &groups, Pill pill, Kind kind, const QString &search, Sort sort)
{
    const QStringView needle = TextRules::trimmedBlanks(search);
    QList<CredentialGroup> shown;
    for (const CredentialGroup &group : groups) {
        QList<CredentialLine> kept;
        for (const CredentialLine &line : group.rows) {
            if (keeps(pill, line) && keeps(kind, line)
                && (needle.isEmpty() || line.name.contains(needle, Qt::CaseInsensitive)))
                kept.append(line);
        }
        if (kept.isEmpty())
            continue;
        // Sorts the copies in kept, so the caller's groups stay untouched, and the groups
        // themselves keep their order.
        sortLines(kept, sort);
        shown.append(CredentialGroup { group.section, std::move(kept) });
    }
    return shown;
}

} // namespace quenby::CredentialsFilter
