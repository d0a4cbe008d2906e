/*
 * Builds the capture's failures and keeps the sentences shown for them. The constructor is
 * private, so an error comes from one of two factories: one takes the caller's sentence, the other
 * uses a fixed one. The kind gives the code, and the stored sentence gives the user text.
 */
#include "Dictation/Capture/CaptureError.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CaptureError::CaptureError(Kind kind, QString sentence)
    : m_kind(kind)
    , m_sentence(std::move(sentence))
{ }

CaptureError CaptureError::unavailable(QString sentence)
{
    return CaptureError(Kind::unavailable, std::move(sentence));
}

CaptureError CaptureError::noMicrophone()
{
    return CaptureError(Kind::noMicrophone, noMicrophoneSentence());
}

QString CaptureError::code() const
{
    switch (m_kind) {
    case Kind::unavailable:
        return u"unavailable"_s;
    case Kind::noMicrophone:
        return u"no_microphone"_s;
    }
    return {};
}

QString CaptureError::userText() const
{
    return m_sentence;
}

QString CaptureError::noMicrophoneSentence()
{
    return u"No microphone is available. Connect one or choose an input in Larkwell Settings."_s;
}

// Used in two ways: startBody() throws it inside an unavailable error, while a running capture
// passes the plain sentence to its error callback.
QString CaptureError::lidSentence()
{
    return u"Laptop lid is closed. Open it or select an external microphone in Sound settings."_s;
}

QString CaptureError::changedSentence()
{
    return u"The microphone disconnected or changed. Start dictation again to use the selected input."_s;
}

QString CaptureError::silenceSentence()
{
    return u"No audio is arriving from the microphone. Reconnect it or choose another input in Larkwell Settings."_s;
}

} // namespace quenby
