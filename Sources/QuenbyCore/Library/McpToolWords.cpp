/*
 * Supplies the fixed and composed phrases shown around a tool list, with only the age of a list
 * worked out elsewhere, by RelativeTime.
 */
#include "McpToolWords.h"
#include "Support/RelativeTime.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::McpToolWords {

QString onMachine()
{
    return u"Tools appear after it first runs on an agent."_s;
}

QString listing()
{
    return u"Listing its tools\u2026"_s;
}

QString failed(const QString &reason)
{
    // The full stop is added here, whatever `reason` ends with.
    return u"Couldn\u2019t list its tools: "_s + reason + u'.';
}

QString listed(const QDateTime &at, const QDateTime &now)
{
    return u"listed "_s + RelativeTime::phrase(at, now);
}

QString noTools()
{
    return u"It offers no tools."_s;
}

QString listTools()
{
    return u"List its tools"_s;
}

QString listAgain()
{
    return u"List again"_s;
}

} // namespace quenby::McpToolWords
