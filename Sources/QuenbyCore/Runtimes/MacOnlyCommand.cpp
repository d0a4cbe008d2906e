#include "Runtimes/MacOnlyCommand.h"

#include "Support/TextRules.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::MacOnlyCommand {

namespace {

// The last component of a word read as a file path: trailing slashes do not count, and a
// word of slashes only is the root itself.
QString macOnlyLastPathComponent(QStringView word)
{
    qsizetype end = word.size();
    while (end > 1 && word[end - 1] == u'/')
        --end;
    const QStringView trimmed = word.first(end);
    if (trimmed == u"/")
        return u"/"_s;
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    return trimmed.sliced(slash + 1).toString();
}

} // namespace

const QSet<QString> &names()
{
    static const QSet<QString> programs { u"osascript"_s, u"pbcopy"_s, u"pbpaste"_s, u"open"_s, u"say"_s,
        u"afplay"_s, u"defaults"_s, u"mdfind"_s, u"brew"_s, u"terminal-notifier"_s };
    return programs;
}

std::optional<QString> firstWord(QStringView command)
{
    const QStringView text = TextRules::trimmedBlanks(command);
    if (text.isEmpty())
        return std::nullopt;

    QStringView word;
    const QChar first = text.front();
    if (first == u'"' || first == u'\'') {
        const QStringView rest = text.sliced(1);
        const qsizetype close = rest.indexOf(first);
        word = close < 0 ? rest : rest.first(close);
    } else {
        qsizetype end = 0;
        while (end < text.size() && !TextRules::isWhiteSpace(text[end]))
            ++end;
        word = text.first(end);
    }
    if (word.isEmpty())
        return std::nullopt;
    return macOnlyLastPathComponent(word);
}

bool isMacOnly(QStringView command)
{
    const std::optional<QString> program = firstWord(command);
    return program && names().contains(*program);
}

} // namespace quenby::MacOnlyCommand
