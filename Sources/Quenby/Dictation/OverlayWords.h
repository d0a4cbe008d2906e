#pragma once

#include <QStringView>

namespace quenby {

// The recording overlay's own words, in one place.
namespace OverlayWords {

inline constexpr QStringView finishDictation = u"Finish dictation";
inline constexpr QStringView cancelDictation = u"Cancel dictation";
inline constexpr QStringView microphoneActive = u"Microphone active";
inline constexpr QStringView dismissError = u"Dismiss dictation error";
inline constexpr QStringView dismissLidWarning = u"Dismiss microphone warning";
// The title's separator is a middle dot (U+00B7).
inline constexpr QStringView lidWarningTitle = u"Lid closed \u00B7 built-in mic unavailable";
inline constexpr QStringView lidWarningAdvice = u"Open the lid or use an external microphone.";
inline constexpr QStringView chooseMicrophone = u"Choose microphone";
// The sentence the dictation owner publishes as its error and message when it raises the
// warning; it is what the error card shows once the warning is closed.
inline constexpr QStringView lidClosedSentence
    = u"The laptop lid is closed, so its built-in microphone is unavailable. Open the lid or choose an external "
      u"microphone.";

} // namespace OverlayWords
} // namespace quenby
