/*
 * Keeps the stored name, menu title and shortcut letter of each arrangement in one static table
 * and answers lookups from it. Going from an arrangement to its words is a linear search by enum
 * value; going back from a stored name compares text and may find nothing. The menu order comes
 * from a separate list, so a new arrangement has to be added to both.
 */
#include "CanvasArrangement.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CanvasArrangements {
namespace {

struct ArrangementWords
{
    CanvasArrangement arrangement;
    QString raw;
    QString title;
    QChar key;
};

// One place for the arrangements' stored names, menu titles and shortcut letters.
const std::array<ArrangementWords, 5> &arrangementWordTable()
{
    static const std::array<ArrangementWords, 5> table { {
        { CanvasArrangement::tidy, u"tidy"_s, u"Tidy up"_s, u'T' },
        { CanvasArrangement::grid, u"grid"_s, u"Grid"_s, u'G' },
        { CanvasArrangement::row, u"row"_s, u"Row"_s, u'R' },
        { CanvasArrangement::column, u"column"_s, u"Column"_s, u'C' },
        { CanvasArrangement::bySession, u"bySession"_s, u"By session"_s, u'S' },
    } };
    return table;
}

// Relies on every enumerator having a row, because the search result is dereferenced directly.
const ArrangementWords &arrangementWordsFor(CanvasArrangement arrangement)
{
    const auto &table = arrangementWordTable();
    return *std::find_if(table.begin(), table.end(),
        [arrangement](const ArrangementWords &words) { return words.arrangement == arrangement; });
}

} // namespace

const std::array<CanvasArrangement, 5> &all()
{
    static const std::array<CanvasArrangement, 5> arrangements { CanvasArrangement::tidy, CanvasArrangement::grid,
        CanvasArrangement::row, CanvasArrangement::column, CanvasArrangement::bySession };
    return arrangements;
}

QString rawValue(CanvasArrangement arrangement)
{
    return arrangementWordsFor(arrangement).raw;
}

// The match is exact and case-sensitive: "bySession" is found, "bysession" gives nothing.
std::optional<CanvasArrangement> fromRawValue(const QString &raw)
{
    for (const ArrangementWords &words : arrangementWordTable()) {
        if (words.raw == raw)
            return words.arrangement;
    }
    return std::nullopt;
}

QString title(CanvasArrangement arrangement)
{
    return arrangementWordsFor(arrangement).title;
}

QChar key(CanvasArrangement arrangement)
{
    return arrangementWordsFor(arrangement).key;
}

} // namespace quenby::CanvasArrangements
