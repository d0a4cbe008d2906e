#pragma once

#include "Support/Failure.h"

#include <QString>

namespace quenby {

// Why the microphone could not start or prepare: `unavailable` carries its own sentence (the
// lid's), `no_microphone` stands for every failure of the sound server, the stream or the
// converter.
class CaptureError final : public Failure
{
public:
    enum class Kind { unavailable, noMicrophone };

    static CaptureError unavailable(QString sentence);
    static CaptureError noMicrophone();

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;

    // The capture's sentences, word for word.
    static QString noMicrophoneSentence();
    static QString lidSentence();
    static QString changedSentence();
    static QString silenceSentence();

private:
    CaptureError(Kind kind, QString sentence);
    Kind m_kind;
    QString m_sentence;
};

} // namespace quenby
