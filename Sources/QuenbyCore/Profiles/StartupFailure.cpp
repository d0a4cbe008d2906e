#include "StartupFailure.h"

#include "Platform/PlatformEnvironmentIssue.h"
#include "Profiles/StartupCopy.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

StartupFailure StartupFailure::fromIssue(const PlatformEnvironmentIssue &issue)
{
    QStringList parts;
    if (issue.code == u"setup_timed_out"_s) {
        // A command stopped for its time has no exit code of its own worth showing.
        parts.append(u"Ran out of time at its last start"_s);
    } else {
        parts.append(u"Failed at its last start"_s);
        if (issue.exitCode)
            parts.append(u"exit "_s + QString::number(*issue.exitCode));
    }
    if (issue.seconds)
        parts.append(StartupCopy::seconds(*issue.seconds));

    StartupFailure failure;
    failure.line = parts.join(u" · "_s);
    if (issue.output && !issue.output->isEmpty())
        failure.output = issue.output;
    return failure;
}

} // namespace quenby
