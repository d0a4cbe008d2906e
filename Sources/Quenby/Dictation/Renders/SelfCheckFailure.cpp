/*
 * Moves the code and sentence into the failure, which owns them.
 */
#include "SelfCheckFailure.h"

#include <utility>

namespace quenby {

SelfCheckFailure::SelfCheckFailure(QString code, QString text)
    : m_code(std::move(code))
    , m_text(std::move(text))
{ }

} // namespace quenby
