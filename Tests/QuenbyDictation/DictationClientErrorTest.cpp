/*
 * Checks the texts and codes that come with a failed dictation. An error is made either from an
 * HTTP status through rejected, which keeps the status, or from a plain Kind, which has none; both
 * give a code for the program and a sentence for the user.
 */
#include "DictationClientError.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(DictationClientErrorTest, ARefusalIsWordedByItsStatus)
{
    // 401 and 403 share one sentence. A status without wording of its own, here the redirect 302
    // as well as 500, falls back to the general one.
    const std::pair<int, QString> cases[] = {
        { 401, u"Check your sign-in or custom connection in Dictation settings."_s },
        { 403, u"Check your sign-in or custom connection in Dictation settings."_s },
        { 402, u"Your cloud dictation allowance is unavailable. Check your subscription."_s },
        { 404, u"Hosted dictation is not available on this server yet."_s },
        { 413, u"Dictation is limited to five minutes."_s },
        { 429, u"Dictation is busy. Try again shortly."_s },
        { 302, u"Transcription is unavailable. Try dictating again."_s },
        { 500, u"Transcription is unavailable. Try dictating again."_s },
    };
    for (const auto &[status, sentence] : cases) {
        const DictationClientError error = DictationClientError::rejected(status);
        EXPECT_EQ(error.userText(), sentence) << status;
        EXPECT_EQ(error.code(), u"rejected"_s);
        EXPECT_EQ(error.status(), status);
    }
    // The two have the same sentence and code, so only the status can tell them apart; equality
    // has to include it.
    EXPECT_NE(DictationClientError::rejected(401), DictationClientError::rejected(403));
}

TEST(DictationClientErrorTest, EachPlainKindHasItsCodeAndSentence)
{
    using Kind = DictationClientError::Kind;
    // The sentence for limit is the same as for status 413, but the codes are limit and rejected,
    // so program logic has to branch on the code and not on the text.
    const struct
    {
        Kind kind;
        QString code;
        QString sentence;
    } cases[] = {
        { Kind::endpoint, u"endpoint"_s, u"Use an HTTPS backend address, or HTTP on localhost for development."_s },
        { Kind::credentials, u"credentials"_s, u"Connect dictation in Settings → Dictation."_s },
        { Kind::allowance, u"allowance"_s,
            u"Your dictation allowance has been reached. Check your subscription. Confirmed text is preserved."_s },
        { Kind::unavailable, u"unavailable"_s,
            u"Cannot reach dictation. Check your connection and the backend in Dictation settings."_s },
        { Kind::response, u"response"_s,
            u"Dictation was interrupted before it could finish. Your confirmed text is preserved."_s },
        { Kind::timeout, u"timeout"_s, u"Dictation took too long to respond. Your confirmed text is preserved."_s },
        { Kind::overflow, u"overflow"_s,
            u"The connection could not keep up with dictation. Your confirmed text is preserved."_s },
        { Kind::limit, u"limit"_s, u"Dictation is limited to five minutes."_s },
    };
    for (const auto &c : cases) {
        const DictationClientError error(c.kind);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.userText(), c.sentence);
        EXPECT_EQ(error.status(), std::nullopt);
        // The general lookup in Failure must arrive at the same sentence, so code that handles
        // failures of several kinds shows the user this wording too.
        EXPECT_EQ(Failure::sentenceOf(error), c.sentence);
    }
}

} // namespace
} // namespace quenby
