/*
 * Pins the code and exact sentence of a refused microphone, checks that Failure::sentenceOf finds
 * that same sentence, and that two separately made errors of this kind compare equal.
 */
#include "Dictation/AppError.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(AppErrorTest, AWithheldMicrophoneHasItsCodeAndSentence)
{
    const AppError denied = AppError::microphoneDenied();
    EXPECT_EQ(denied.code(), u"microphone_denied"_s);
    EXPECT_EQ(denied.userText(),
        u"Allow Larkwell in Settings \u2192 Privacy & Security \u2192 Microphone, then try again."_s);
    EXPECT_EQ(Failure::sentenceOf(denied), denied.userText());
    EXPECT_EQ(denied, AppError::microphoneDenied());
}

} // namespace
} // namespace quenby
