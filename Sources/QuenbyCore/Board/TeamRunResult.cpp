/*
 * Parses a reply's per-agent results and words the failures among them as one sentence; an element
 * the parser drops counts neither as failed nor in the total.
 */
#include "TeamRunResult.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QList<TeamRunResult> TeamRunResult::list(const JSONValue &object)
{
    QList<TeamRunResult> results;
    const std::optional<JSONValue> value = object.member(u"results"_s);
    const std::optional<JSONValue::Array> elements = value ? value->array() : std::nullopt;
    if (!elements)
        return results;
    for (const JSONValue &element : *elements) {
        const std::optional<QString> agent = stringMember(element, u"agent"_s);
        const std::optional<bool> ok = booleanMember(element, u"ok"_s);
        if (agent && ok)
            results.append(TeamRunResult { *agent, *ok, stringMember(element, u"code"_s) });
    }
    return results;
}

std::optional<QString> TeamRunResult::words(
    const QList<TeamRunResult> &results, QStringView done, const QHash<QString, QString> &names)
{
    QStringList failed;
    for (const TeamRunResult &result : results) {
        if (result.ok)
            continue;
        // A blank display name would leave a gap where the failed agent should be named.
        const QString name = names.value(result.agent);
        failed.append(name.trimmed().isEmpty() ? result.agent : name);
    }
    if (failed.isEmpty())
        return std::nullopt;
    // With three results, one of them failed for an agent named Scout, and `done` as "stopped": "1
    // of 3 couldn’t be stopped: Scout. Try again in a moment."
    return QString::number(failed.size()) + u" of "_s + QString::number(results.size()) + u" couldn’t be "_s + done
        + u": "_s + failed.join(u", "_s) + u". Try again in a moment."_s;
}

// A bare char16_t literal converts to bool in preference to QStringView, so text has to be passed
// as a QStringView, as the header's constants are, to reach the other overload.
std::optional<QString> TeamRunResult::words(
    const QList<TeamRunResult> &results, bool stopping, const QHash<QString, QString> &names)
{
    return words(results, stopping ? stopped : ended, names);
}

} // namespace quenby
