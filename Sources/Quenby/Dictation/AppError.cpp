/*
 * Supplies the fixed code and wording of the microphone refusal, which AppState::runSession throws
 * before capture starts.
 */
#include "Dictation/AppError.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString AppError::code() const
{
    return u"microphone_denied"_s;
}

QString AppError::userText() const
{
    return u"Allow Larkwell in Settings \u2192 Privacy & Security \u2192 Microphone, then try again."_s;
}

} // namespace quenby
