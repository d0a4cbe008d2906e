/*
 * Turns a captured exception into text and writes account log lines at info or critical level
 * under the "account" category.
 */
#include "AccountRenewal.h"

#include "Support/Failure.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::AccountLog {

Q_LOGGING_CATEGORY(account, "account")

QString describe(const std::exception_ptr &failure)
{
    if (!failure)
        return QString();
    // Rethrowing is how the type behind an exception_ptr is found; Failure is tried first so its
    // user text wins over what().
    try {
        std::rethrow_exception(failure);
    } catch (const Failure &known) {
        return known.userText();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return u"an unknown failure"_s;
    }
}

void info(const QString &line)
{
    qCInfo(account).noquote() << line;
}

void error(const QString &line)
{
    // Qt has no level named error; critical is the one above warning.
    qCCritical(account).noquote() << line;
}

} // namespace quenby::AccountLog
