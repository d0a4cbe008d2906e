#pragma once

#include <QString>

namespace quenby {

// Small rules over a finished transcript.
namespace TranscriptText {
// Without leading and trailing white space and line breaks.
[[nodiscard]] QString clean(const QString &text);
// The pieces between white-space characters that are not empty.
[[nodiscard]] qsizetype wordCount(const QString &text);
} // namespace TranscriptText

} // namespace quenby
