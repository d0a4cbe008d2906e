/*
 * Condenses the output of a failed transfer into a short detail text once, in the constructor;
 * userText later only puts a fixed sentence before it.
 */
#include "CloudTransferFailure.h"

#include <QSet>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qsizetype transferDetailLines = 20;

bool isTransferBlank(QChar character)
{
    // A tab is a control character in Unicode, not a space separator, so it is tested separately.
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

QString trimTransferLine(const QString &line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isTransferBlank(line[begin]))
        ++begin;
    while (end > begin && isTransferBlank(line[end - 1]))
        --end;
    return line.sliced(begin, end - begin);
}

} // namespace

CloudTransferFailure::CloudTransferFailure(const QString &output, qint32 status)
    : m_status(status)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &raw : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QString line = trimTransferLine(raw);
        // Repeats are dropped before the cut to the last lines, so a message printed many times
        // takes one place, that of its first appearance.
        if (line.isEmpty() || seen.contains(line))
            continue;
        seen.insert(line);
        kept.append(line);
    }
    // With 25 distinct lines, mid(5) keeps the last 20; with 3, max turns -17 into 0 and all stay.
    if (kept.isEmpty())
        m_detail = u"It exited "_s + QString::number(status) + u" without saying why."_s;
    else
        m_detail = kept.mid(std::max<qsizetype>(0, kept.size() - transferDetailLines)).join(u'\n');
}

QString CloudTransferFailure::code() const
{
    return u"transfer_failed"_s;
}

QString CloudTransferFailure::userText() const
{
    return u"The transfer to the pod failed.\n"_s + m_detail;
}

} // namespace quenby
