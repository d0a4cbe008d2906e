/*
 * Lays out rows in two passes, because no cell can be padded until the widest cell of its column
 * is known.
 */
#include "CLIColumns.h"

#include "Support/TextRules.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CLIColumns {

QStringList laidOut(const QList<QStringList> &rows)
{
    QList<qsizetype> widths;
    for (const QStringList &row : rows) {
        // Rows may differ in length: the list grows to the longest one, and a new column starts at
        // width 0.
        if (widths.size() < row.size())
            widths.resize(row.size(), 0);
        for (qsizetype column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], TextRules::characterCount(row.at(column)));
    }

    QStringList lines;
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype column = 0; column < row.size(); ++column) {
            const QString &cell = row.at(column);
            line += cell;
            // In a column 5 wide, a cell of 3 gets 2 spaces of padding and then 2 of gap.
            if (column + 1 < row.size())
                line += QString(widths.at(column) - TextRules::characterCount(cell), u' ') + u"  "_s;
        }
        lines.append(line);
    }
    return lines;
}

} // namespace quenby::CLIColumns
