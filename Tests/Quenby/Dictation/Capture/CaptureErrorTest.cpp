/*
 * Checks that a CaptureError carries the right kind, code and user-facing sentence, and that the
 * sentence can still be read once the error is caught as a plain std::exception. The wording is
 * written out here in full, so a sentence changed in CaptureError has to be changed in these tests
 * too. Each test builds its own errors, so they can run in any order.
 */
#include "Dictation/Capture/CaptureError.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(CaptureErrorTest, EachKindHasItsCodeAndSentence)
{
    const CaptureError none = CaptureError::noMicrophone();
    EXPECT_EQ(none.kind(), CaptureError::Kind::noMicrophone);
    EXPECT_EQ(none.code(), u"no_microphone"_s);
    EXPECT_EQ(none.userText(), u"No microphone is available. Connect one or choose an input in Larkwell Settings."_s);

    const CaptureError lid = CaptureError::unavailable(CaptureError::lidSentence());
    EXPECT_EQ(lid.kind(), CaptureError::Kind::unavailable);
    EXPECT_EQ(lid.code(), u"unavailable"_s);
    EXPECT_EQ(lid.userText(), u"Laptop lid is closed. Open it or select an external microphone in Sound settings."_s);

    // `unavailable` shows whatever sentence it was given, not a fixed one.
    EXPECT_EQ(CaptureError::unavailable(u"Something else."_s).userText(), u"Something else."_s);
}

TEST(CaptureErrorTest, TheCaptureSentencesAreWordForWord)
{
    // Pairs what each sentence function returns with the literal text; the comparison is exact, so
    // even a changed comma or capital fails.
    const std::pair<QString, QString> cases[] = {
        { CaptureError::noMicrophoneSentence(),
            u"No microphone is available. Connect one or choose an input in Larkwell Settings."_s },
        { CaptureError::lidSentence(),
            u"Laptop lid is closed. Open it or select an external microphone in Sound settings."_s },
        { CaptureError::changedSentence(),
            u"The microphone disconnected or changed. Start dictation again to use the selected input."_s },
        { CaptureError::silenceSentence(),
            u"No audio is arriving from the microphone. Reconnect it or choose another input in Larkwell Settings."_s },
    };
    for (const auto &[sentence, expected] : cases)
        EXPECT_EQ(sentence, expected);
}

TEST(CaptureErrorTest, ShowsThroughTheCommonFailureBase)
{
    // Catching by reference keeps the thrown object whole, so sentenceOf() can still find the
    // CaptureError behind the standard base.
    try {
        throw CaptureError::noMicrophone();
    } catch (const std::exception &error) {
        EXPECT_EQ(Failure::sentenceOf(error), CaptureError::noMicrophoneSentence());
    }
}

} // namespace
} // namespace quenby
