#include "BoardNames.h"

#include <QTextBoundaryFinder>

namespace quenby::BoardNames {
namespace {

// Code points, a surrogate pair counting once and a lone surrogate once.
qsizetype boardNameScalars(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

// The leading whole characters (grapheme clusters) whose scalar values add up to at most
// `limit`: a flag or an accented letter is kept whole or left out whole.
QString boardNameCut(const QString &text, qsizetype limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    qsizetype total = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        total += boardNameScalars(QStringView(text).mid(end, next - end));
        if (total > limit)
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace

std::optional<QString> clean(const QString &name)
{
    QString text = name;
    text.remove(QChar(u'\0'));
    const QString cleaned = boardNameCut(text.trimmed(), maximum).trimmed();
    if (cleaned.isEmpty())
        return std::nullopt;
    return cleaned;
}

std::optional<QString> renamed(const QString &name, const QString &was)
{
    std::optional<QString> cleaned = clean(name);
    if (!cleaned || *cleaned == was)
        return std::nullopt;
    return cleaned;
}

} // namespace quenby::BoardNames
