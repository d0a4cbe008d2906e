/*
 * Supplies the wording for queued, in-flight and handed prompts, and flattens a prompt of several
 * lines into a single line of text.
 */
#include "Presentation/PromptQueueWords.h"

#include "Support/TextRules.h"

#include <QStringList>

namespace quenby::PromptQueueWords {

namespace {

bool isPromptLineBlank(QChar character)
{
    return character == u' ' || character == u'\t';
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

// The number goes in as given, so 0 reads "+0 more queued".
QString more(int count)
{
    return QStringLiteral("+%1 more queued").arg(count);
}

QString line(const QString &text)
{
    // Only spaces and tabs are trimmed: a no-break space someone typed on purpose stays.
    QStringList pieces;
    // Lines with nothing left after trimming are skipped, so blank lines leave no double spaces:
    // "fix this\n\nthen test" becomes "fix this then test". Text of blanks alone gives an empty
    // string.
    for (const QStringView piece : TextRules::splitLines(text)) {
        const QStringView trimmed = TextRules::trimmedBy(piece, isPromptLineBlank);
        if (!trimmed.isEmpty())
            pieces.append(trimmed.toString());
    }
    return pieces.join(u' ');
}

} // namespace quenby::PromptQueueWords
