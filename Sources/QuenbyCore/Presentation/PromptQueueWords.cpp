#include "Presentation/PromptQueueWords.h"

#include <QStringList>

namespace quenby::PromptQueueWords {

namespace {

bool isPromptLineBreak(QChar character)
{
    switch (character.unicode()) {
    case 0x000A: // line feed
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // carriage return
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

QStringView trimmedOfBlanks(QStringView piece)
{
    qsizetype start = 0;
    qsizetype end = piece.size();
    while (start < end && (piece.at(start) == u' ' || piece.at(start) == u'\t'))
        ++start;
    while (end > start && (piece.at(end - 1) == u' ' || piece.at(end - 1) == u'\t'))
        --end;
    return piece.mid(start, end - start);
}

} // namespace

QString waiting(const QString &name)
{
    return QStringLiteral("Queued · sends when ") + name + QStringLiteral(" finishes");
}

QString row()
{
    return QStringLiteral("sends when this turn ends");
}

QString rowShort()
{
    return QStringLiteral("queued");
}

QString sending()
{
    return QStringLiteral("sending…");
}

QString handed()
{
    return QStringLiteral("read at its next step");
}

QString edit()
{
    return QStringLiteral("Edit: back in the box to change");
}

QString drop()
{
    return QStringLiteral("Don’t send this");
}

QString more(int count)
{
    return QStringLiteral("+%1 more queued").arg(count);
}

QString line(const QString &text)
{
    // A carriage return followed by a line feed leaves an empty piece between them, which is
    // dropped like any other empty piece.
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index < text.size() && !isPromptLineBreak(text.at(index)))
            continue;
        const QStringView piece = trimmedOfBlanks(QStringView(text).mid(start, index - start));
        if (!piece.isEmpty())
            pieces.append(piece.toString());
        start = index + 1;
    }
    return pieces.join(u' ');
}

} // namespace quenby::PromptQueueWords
