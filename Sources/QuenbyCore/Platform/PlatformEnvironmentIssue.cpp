/*
 * Reads one failed set-up step member by member, so a malformed member costs only itself and not
 * the whole issue.
 */
#include "PlatformEnvironmentIssue.h"

#include "Support/JSONValue.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<PlatformEnvironmentIssue> PlatformEnvironmentIssue::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    // A missing key becomes a default JSONValue, so the readers below can be chained without a
    // test for absence.
    const auto member = [&](const QString &key) { return json->member(key).value_or(JSONValue()); };

    PlatformEnvironmentIssue issue;
    // These two are plain texts: unreadable ones become empty, while the members below stay
    // absent.
    issue.manager = member(u"manager"_s).string().value_or(QString());
    issue.code = member(u"code"_s).string().value_or(QString());
    issue.package = member(u"package"_s).string();
    issue.output = member(u"output"_s).string();
    issue.exitCode = member(u"exitCode"_s).lenientInt();
    issue.command = member(u"command"_s).lenientInt();
    issue.seconds = member(u"seconds"_s).number();
    return issue;
}

} // namespace quenby
