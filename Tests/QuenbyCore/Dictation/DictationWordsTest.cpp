/*
 * Checks the fixed words behind the dictation settings, which must read back to the same value,
 * and the trimming and word counting of transcripts.
 */
#include "Dictation/ActivationMode.h"
#include "Dictation/MemoryPolicy.h"
#include "Dictation/TranscriptText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(DictationWordsTest, ActivationModesAndMemoryPoliciesReadTheirRawWords)
{
    for (const ActivationMode mode : ActivationModes::all())
        EXPECT_EQ(ActivationModes::fromRaw(ActivationModes::raw(mode)), mode);
    EXPECT_EQ(ActivationModes::raw(ActivationMode::hold), u"hold"_s);
    EXPECT_EQ(ActivationModes::title(ActivationMode::toggle), u"Press to start / stop"_s);
    EXPECT_EQ(ActivationModes::title(ActivationMode::hold), u"Hold to talk"_s);
    // Raw words match by exact case, so "Hold" is unknown although "hold" is a mode.
    EXPECT_EQ(ActivationModes::fromRaw(u"Hold"_s), std::nullopt);

    const struct
    {
        MemoryPolicy policy;
        QString raw;
        QString title;
        // An absent value means that no time is set, which differs from 0.0, the value for after
        // every dictation.
        std::optional<double> seconds;
    } policies[] = {
        { MemoryPolicy::economical, u"economical"_s, u"After every dictation"_s, 0.0 },
        { MemoryPolicy::balanced, u"balanced"_s, u"After 60 seconds"_s, 60.0 },
        { MemoryPolicy::ready, u"ready"_s, u"Keep ready"_s, std::nullopt },
    };
    // A new policy fails here until the table above gets a row for it.
    ASSERT_EQ(MemoryPolicies::all().size(), 3);
    for (const auto &c : policies) {
        EXPECT_EQ(MemoryPolicies::raw(c.policy), c.raw);
        EXPECT_EQ(MemoryPolicies::fromRaw(c.raw), c.policy);
        EXPECT_EQ(MemoryPolicies::title(c.policy), c.title);
        EXPECT_EQ(MemoryPolicies::seconds(c.policy), c.seconds);
    }
}

TEST(DictationWordsTest, TranscriptTextTrimsAndCountsWords)
{
    EXPECT_EQ(TranscriptText::clean(u" \n hello there \t\n"_s), u"hello there"_s);
    // A run of spaces, tabs or line breaks separates words once, and those at the ends add none:
    // this text gives 3.
    EXPECT_EQ(TranscriptText::wordCount(u"  one  two\nthree\t"_s), 3);
    EXPECT_EQ(TranscriptText::wordCount(u" \n "_s), 0);
    EXPECT_EQ(TranscriptText::wordCount(QString()), 0);
}

} // namespace
} // namespace quenby
