#include "ProviderSetupRecord.h"

#include <QList>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The text is split once at "|", empty pieces dropped and not counted, as a split that omits
// empty pieces with one split at most does: "|failed|x" gives "failed" and "x", and
// "failed||x" gives "failed" and "|x".
QList<QStringView> recordPieces(QStringView text)
{
    QList<QStringView> pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size() && pieces.isEmpty(); ++i) {
        if (text.at(i) != u'|')
            continue;
        if (i > start)
            pieces.append(text.mid(start, i - start));
        start = i + 1;
    }
    if (start < text.size())
        pieces.append(text.mid(start));
    return pieces;
}

std::optional<QDateTime> recordInternetDate(QStringView text)
{
    // Only the internet form: a full date and time to the second with "Z" or an offset.
    // Qt's own reader would also take a bare date, fractions or a time without a zone.
    static const QRegularExpression form(
        uR"(\A[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z|[+-][0-9]{2}:[0-9]{2})\z)"_s);
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text.toString(), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

} // namespace

QString ProviderSetupRecord::rawValue(Decision decision)
{
    switch (decision) {
    case Decision::imported:
        return u"imported"_s;
    case Decision::fresh:
        return u"fresh"_s;
    case Decision::failed:
        return u"failed"_s;
    }
    return u"fresh"_s;
}

std::optional<ProviderSetupRecord::Decision> ProviderSetupRecord::decisionFrom(QStringView raw)
{
    for (const Decision decision : { Decision::imported, Decision::fresh, Decision::failed }) {
        if (raw == rawValue(decision))
            return decision;
    }
    return std::nullopt;
}

QString ProviderSetupRecord::storedText() const
{
    // ISODate of a UTC moment writes whole seconds and "Z".
    return rawValue(decision) + u'|' + date.toUTC().toString(Qt::ISODate);
}

std::optional<ProviderSetupRecord> ProviderSetupRecord::fromStoredText(QStringView text, const QDateTime &now)
{
    const QList<QStringView> pieces = recordPieces(text);
    if (pieces.isEmpty())
        return std::nullopt;
    const std::optional<Decision> decision = decisionFrom(pieces.first());
    if (!decision)
        return std::nullopt;
    const std::optional<QDateTime> date
        = pieces.size() > 1 ? recordInternetDate(pieces.at(1)) : std::optional<QDateTime>();
    return ProviderSetupRecord { *decision, date.value_or(now) };
}

} // namespace quenby
