/*
 * Holds the text trimming, typing pause and failure wording that need no template, turning
 * exceptions into plain results.
 */
#include "Shell/Marketplace/Kit/ExploreReads.h"

#include "Cloud/CloudFailure.h"
#include "Support/TextRules.h"

namespace quenby::ExploreReads {

QString trimmed(const QString &text)
{
    return TextRules::trimmedBy(text, [](QChar c) { return c == u' ' || c == u'\t'; }).toString();
}

QCoro::Task<bool> rested(Sleep sleep, std::chrono::milliseconds wait, std::stop_token stop)
{
    try {
        QCoro::Task<void> waiting = sleep(wait, std::move(stop));
        co_await std::move(waiting);
    } catch (...) {
        // Whatever the wait throws, not just a stop, counts as not rested.
        co_return false;
    }
    co_return true;
}

QString failureSentence(std::exception_ptr error, const QString &otherwise)
{
    try {
        // Rethrowing a null exception_ptr is undefined, so no error goes straight to `otherwise`,
        // as does a cloud failure with an empty sentence.
        if (error)
            std::rethrow_exception(error);
    } catch (const CloudFailure &failure) {
        if (const QString sentence = failure.userText(); !sentence.isEmpty())
            return sentence;
    } catch (...) { }
    return otherwise;
}

} // namespace quenby::ExploreReads
