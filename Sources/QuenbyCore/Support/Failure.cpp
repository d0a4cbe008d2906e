/*
 * Gives failures their text: what() answers with the code, sentenceOf() with a sentence.
 */
#include "Failure.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

const char *Failure::what() const noexcept
{
    // The bytes are kept in m_what because the returned pointer must stay valid after this call.
    // An exception leaving a noexcept function would end the process, hence the fixed literal.
    try {
        if (m_what.isEmpty())
            m_what = code().toUtf8();
    } catch (...) {
        return "failure";
    }
    return m_what.constData();
}

QString Failure::sentenceOf(const std::exception &error)
{
    if (const auto *failure = dynamic_cast<const Failure *>(&error))
        return failure->userText();
    return QString::fromLocal8Bit(error.what());
}

QString CancelledError::code() const
{
    return u"cancelled"_s;
}

QString CancelledError::userText() const
{
    return u"The operation was cancelled."_s;
}

} // namespace quenby
