#pragma once

#include "Support/Failure.h"

#include <QString>

namespace quenby {

// A dictation self-check's own failure: a snake_case code for scripts and the sentence its
// report or standard error carries.
class SelfCheckFailure final : public Failure
{
public:
    SelfCheckFailure(QString code, QString text);

    [[nodiscard]] QString code() const override { return m_code; }
    [[nodiscard]] QString userText() const override { return m_text; }

private:
    QString m_code;
    QString m_text;
};

} // namespace quenby
