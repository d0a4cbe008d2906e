/*
 * Recognises team tool calls by their title and words them for display. summary() leads the way:
 * name() finds the tool in the actions() table, toolLabel() gives its label, and recipient() or
 * task() searches title and detail for something to add. The table is the one source of tool
 * names, but summary() also names the tools that get an addition, so a new tool may need a change
 * in both places.
 */
#include "TeamToolWords.h"

#include "Support/TextRules.h"

#include <QRegularExpression>
#include <QStringView>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TeamToolWords {
namespace {

// Whether `text` is `name` itself or begins with it and then `after`.
bool teamToolNamesThen(QStringView text, QStringView name, QChar after)
{
    // The size check guards at(), which must not be asked for a position past the end when both
    // texts are equal. With "(" as `after`, "send_message(x)" passes and "send_messages" does not.
    return text.startsWith(name) && text.size() > name.size() && text.at(name.size()) == after;
}

// The bare name, the name behind either prefix alone or before a space, or the name before
// "(". Compared in place: every tool call of every conversation on a board is asked at each
// drawing of its lines, most of them naming no team tool at all.
bool titleNames(QStringView t, QStringView n)
{
    // The bracket form counts only without a prefix, and the form followed by a space only with
    // one: "send_message to Ada" names no tool here.
    if (t == n || teamToolNamesThen(t, n, u'('))
        return true;
    for (const QStringView prefix : { QStringView(u"larkwell."), QStringView(u"mcp__larkwell__") }) {
        if (!t.startsWith(prefix))
            continue;
        const QStringView rest = t.sliced(prefix.size());
        if (rest == n || teamToolNamesThen(rest, n, u' '))
            return true;
    }
    return false;
}

std::optional<QString> toolLabel(const QString &name)
{
    for (const auto &[tool, label] : actions()) {
        if (tool == name)
            return label;
    }
    return std::nullopt;
}

} // namespace

const QList<std::pair<QString, QString>> &actions()
{
    static const QList<std::pair<QString, QString>> table = {
        { u"delegate_task"_s, u"Give a task"_s },
        { u"send_message"_s, u"Message"_s },
        { u"get_task_status"_s, u"Check task"_s },
        { u"cancel_task"_s, u"Cancel task"_s },
        { u"return_result"_s, u"Return result"_s },
        { u"list_available_agents"_s, u"Look up the team"_s },
    };
    return table;
}

std::optional<QString> name(const QString &title)
{
    const QString t = TextRules::trimmedBlanks(title).toString();
    for (const auto &action : actions()) {
        if (titleNames(t, action.first))
            return action.first;
    }
    return std::nullopt;
}

std::optional<QString> summary(
    const QString &title, const std::optional<QString> &detail, const QHash<QString, QString> &names)
{
    const std::optional<QString> tool = name(title);
    if (!tool)
        return std::nullopt;
    const QString label = toolLabel(*tool).value_or(QString());
    // Joined with the title first, so a match there wins over the same phrase in the detail.
    const QString text = title + u'\n' + detail.value_or(QString());
    std::optional<QString> extra;
    if (*tool == u"delegate_task"_s || *tool == u"send_message"_s)
        extra = recipient(text, names);
    else if (*tool == u"get_task_status"_s || *tool == u"cancel_task"_s || *tool == u"return_result"_s)
        extra = task(text);
    // A tool without an addition, such as list_available_agents, shows its label alone; a message
    // sent to Ada reads "Message · Ada".
    if (!extra)
        return label;
    return label + u" · "_s + *extra;
}

std::optional<QString> recipient(const QString &text, const QHash<QString, QString> &names)
{
    // The order of the phrases decides, not their place in the text: "Given to " wins even when
    // "Sent to " stands earlier. A phrase with no full stop after it, or only blanks before that
    // stop, is passed over.
    for (const QString &phrase : { u"Given to "_s, u"Sent to "_s }) {
        const qsizetype at = text.indexOf(phrase);
        if (at < 0)
            continue;
        const qsizetype start = at + phrase.size();
        const qsizetype stop = text.indexOf(u'.', start);
        if (stop < 0)
            continue;
        const QString found = TextRules::trimmedBlanks(QStringView(text).sliced(start, stop - start)).toString();
        if (!found.isEmpty())
            return found;
    }
    static const QRegularExpression member(
        u"\"to\"\\s*:\\s*\"@?([a-z0-9-]{1,48})\""_s, QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = member.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Splitting "to": "@ada" at its quotation marks leaves three parts: the key, the colon with
    // its space, and @ada. The last one without its @ is the handle, "ada".
    const QStringList segments = match.captured(0).split(u'"', Qt::SkipEmptyParts);
    const QString handle = segments.isEmpty() ? QString() : QString(segments.last()).remove(u'@');
    // A handle that `names` does not know is still shown, as the handle itself.
    if (const auto known = names.constFind(handle); known != names.constEnd())
        return known.value();
    if (handle.isEmpty())
        return std::nullopt;
    return handle;
}

std::optional<QString> task(const QString &text)
{
    // Static, so the pattern is built once, on the first call.
    static const QRegularExpression pattern(u"task-[0-9a-f]{8}"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(0);
}

} // namespace quenby::TeamToolWords
