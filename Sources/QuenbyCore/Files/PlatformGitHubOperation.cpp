/*
 * Builds operation states through factories that set only the members belonging to their kind, so
 * a result and a failure code never occur together. fromJSON() chooses the factory from the
 * "state" text.
 */
#include "Files/PlatformGitHubOperation.h"

#include "Support/JsonMembers.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

PlatformGitHubOperation PlatformGitHubOperation::running()
{
    return {};
}

PlatformGitHubOperation PlatformGitHubOperation::done(JSONValue result)
{
    PlatformGitHubOperation operation;
    operation.m_kind = Kind::done;
    operation.m_result = std::move(result);
    return operation;
}

PlatformGitHubOperation PlatformGitHubOperation::failed(QString code)
{
    PlatformGitHubOperation operation;
    operation.m_kind = Kind::failed;
    operation.m_failure = std::move(code);
    return operation;
}

PlatformGitHubOperation PlatformGitHubOperation::fromJSON(const JSONValue::Object &object)
{
    const JSONValue value(object);
    const std::optional<QString> state = stringMember(value, u"state"_s);
    if (state == u"done"_s)
        return done(value.member(u"result"_s).value_or(JSONValue()));
    if (state == u"failed"_s)
        return failed(stringMember(value, u"error"_s).value_or(transferFailedCode()));
    // An unknown or missing state counts as running, so a follower reads again instead of taking
    // an answer it can't place for an end.
    return running();
}

QString PlatformGitHubOperation::transferFailedCode()
{
    return u"github_transfer_failed"_s;
}

} // namespace quenby
