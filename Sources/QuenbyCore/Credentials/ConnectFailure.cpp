#include "ConnectFailure.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString ConnectFailure::words(ConnectRuntime runtime) const
{
    const QString name = runtime.name();
    switch (m_case) {
    case couldNotStart:
        return u"Larkwell couldn\u2019t start "_s + name
            + u"\u2019s sign-in on this computer. Try Sign in another way, or use an API key."_s;
    case timedOut: return u"The sign-in took longer than 10 minutes and was stopped. Nothing was saved; try again."_s;
    case cancelled: return u"The sign-in was cancelled. Nothing was saved."_s;
    case noResult:
        return name + u"\u2019s sign-in ended without signing in. Nothing was saved; try again, or sign in another way."_s;
    case exitedAtOnce: break;
    }
    return name + u"\u2019s sign-in stopped as soon as it started on this computer. Sign in another way, or use an API key."_s;
}

QString ConnectFailure::code() const
{
    switch (m_case) {
    case couldNotStart: return u"could_not_start"_s;
    case timedOut: return u"timed_out"_s;
    case cancelled: return u"cancelled"_s;
    case noResult: return u"no_result"_s;
    case exitedAtOnce: break;
    }
    return u"exited_at_once"_s;
}

QString ConnectFailure::userText() const
{
    return words(m_runtime);
}

size_t qHash(const ConnectFailure &failure, size_t seed)
{
    return ::qHash(int(failure.value()), seed);
}

} // namespace quenby
