/*
 * Splits delivered text at its first lone line feed into a header and the rest, then reads the
 * kind from the header's wording. Result and task headers are tried only when a task id came
 * along, and that same id must stand in the header. The turn starts as a message with the whole
 * text as body, and each branch overwrites only what it recognised.
 */
#include "DeliveredTurn.h"

#include "Support/TextRules.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A carriage return and line feed together make one line break that does not end the header;
// only a line feed on its own does.
qsizetype loneLineFeed(const QString &text)
{
    // "a\r\nb\nc" gives 4: the feed at 2 follows a carriage return and is passed over.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n' && (i == 0 || text.at(i - 1) != u'\r'))
            return i;
    }
    return -1;
}

const QRegularExpression &resultState()
{
    static const QRegularExpression pattern(u" is ([a-z-]+):\\z"_s);
    return pattern;
}

} // namespace

DeliveredTurn DeliveredTurn::of(const QString &text, const DeliveredSender &from, const std::optional<QString> &task)
{
    DeliveredTurn turn { Kind::message, from, task, std::nullopt, std::nullopt, text };

    const qsizetype split = loneLineFeed(text);
    const QString header = split < 0 ? text : text.left(split);
    const QString rest
        = split < 0 ? QString() : TextRules::trimmedWhiteSpace(QStringView(text).sliced(split + 1)).toString();

    // The result check must come first, since "Task X from you to " also begins with "Task X from
    // ". A header of that form without a state word at its end goes on to the task check.
    if (task) {
        if (header.startsWith(u"Task "_s + *task + u" from you to "_s)) {
            const QRegularExpressionMatch match = resultState().match(header);
            if (match.hasMatch()) {
                const QString matched = match.captured(0);
                turn.kind = Kind::result;
                // Cuts the four characters of " is " and the final colon: " is done:" has 9
                // characters, so mid(4, 4) gives "done".
                turn.state = matched.mid(4, matched.size() - 5);
                turn.body = rest;
                return turn;
            }
        }
        const qsizetype close = header.indexOf(u"): "_s);
        if (header.startsWith(u"Task "_s + *task + u" from "_s) && close >= 0) {
            turn.kind = Kind::task;
            const QString title = TextRules::trimmedBlanks(QStringView(header).sliced(close + 3)).toString();
            if (!title.isEmpty())
                turn.title = title;
            const QString closing = u"When you're done, call return_result"_s;
            // The last occurrence counts, so a task that quotes this phrase itself keeps the
            // earlier one in its body.
            const qsizetype cut = rest.lastIndexOf(closing);
            turn.body = cut < 0 ? rest : TextRules::trimmedWhiteSpace(QStringView(rest).first(cut)).toString();
            return turn;
        }
    }
    // Without the closing colon the first line is not taken for a header and stays in the body.
    if (header.startsWith(u"Message from "_s) && header.endsWith(u':'))
        turn.body = rest;
    return turn;
}

QString DeliveredTurn::label() const
{
    switch (kind) {
    case Kind::message:
        return u"Message from "_s + from.name;
    case Kind::task:
        return u"Task from "_s + from.name;
    case Kind::result:
        return u"Result from "_s + from.name;
    }
    return from.name;
}

} // namespace quenby
