/*
 * Pins the words and flags of each credential status and the titles and notes of the page's
 * sections. Both tests walk a table of literals, so changing a text or flag means changing its row
 * here. The status test also checks equality, and the section test checks the order and the way
 * back from the raw name.
 */
#include "Credentials/CredentialStatus.h"
#include "Credentials/CredentialSection.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(CredentialStatusTest, EachCaseHasItsWordsChipFlagsAndTone)
{
    using Tone = CredentialStatus::Tone;
    const struct
    {
        // Day counts below zero read like zero, so -2 gives "Expires today", and 1 takes the
        // singular "day".
        CredentialStatus status;
        QString words;
        // Only the failed vault save has a chip: its words invite another try, so the chip has to
        // say what went wrong.
        std::optional<QString> chip;
        // These flags do not follow from the tone. alsoSaveToVault has the action tone like
        // saveAgain, yet it neither fixes anything nor asks for attention.
        bool fixes;
        bool attention;
        Tone tone;
    } cases[] = {
        { CredentialStatus::expiring(0), u"Expires today"_s, std::nullopt, false, true, Tone::warn },
        { CredentialStatus::expiring(-2), u"Expires today"_s, std::nullopt, false, true, Tone::warn },
        { CredentialStatus::expiring(1), u"Expires in 1 day"_s, std::nullopt, false, true, Tone::warn },
        { CredentialStatus::expiring(6), u"Expires in 6 days"_s, std::nullopt, false, true, Tone::warn },
        { CredentialStatus::ok, u"Saved"_s, std::nullopt, false, false, Tone::ok },
        { CredentialStatus::noValue, u"No value yet"_s, std::nullopt, false, true, Tone::warn },
        { CredentialStatus::expired, u"Expired"_s, std::nullopt, false, true, Tone::bad },
        { CredentialStatus::saveAgain, u"Save again"_s, std::nullopt, true, true, Tone::action },
        { CredentialStatus::alsoSaveToVault, u"Also save to vault"_s, std::nullopt, false, false, Tone::action },
        { CredentialStatus::savingToVault, u"Saving to vault\u2026"_s, std::nullopt, false, false, Tone::busy },
        { CredentialStatus::vaultFailed, u"Try again"_s, u"Not saved"_s, true, true, Tone::action },
        { CredentialStatus::delete_, u"Unused"_s, std::nullopt, false, false, Tone::unused },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        EXPECT_EQ(c.status.words(), c.words);
        EXPECT_EQ(c.status.chip(), c.chip);
        EXPECT_EQ(c.status.fixes(), c.fixes);
        EXPECT_EQ(c.status.attention(), c.attention);
        EXPECT_EQ(c.status.tone(), c.tone);
    }
    // The number of days takes part in equality, and a status built from the bare case counts as
    // zero days.
    EXPECT_NE(CredentialStatus::expiring(2), CredentialStatus::expiring(3));
    EXPECT_EQ(CredentialStatus::expiring(0), CredentialStatus(CredentialStatus::expiresIn));
}

TEST(CredentialStatusTest, SectionsComeInPageOrderWithTheirWords)
{
    const struct
    {
        CredentialSection::Case value;
        // The raw name is an identifier and differs from the shown words: it says ThisMac where
        // the title says "this computer".
        QString raw;
        QString title;
        std::optional<QString> note;
    } cases[] = {
        { CredentialSection::usedByAgents, u"usedByAgents"_s, u"Used by agents"_s, std::nullopt },
        { CredentialSection::onlyOnThisMac, u"onlyOnThisMac"_s, u"Only on this computer \u00b7 local agents only"_s,
            u"In this computer\u2019s keyring. Local agents can use them; cloud agents can\u2019t."_s },
        { CredentialSection::nothingUses, u"nothingUses"_s, u"Nothing uses these"_s,
            u"Safe to delete. No profile or agent names them."_s },
    };
    // Must be an assertion that stops the test, because the loop indexes allCases by the table's
    // size and would run past its end if it were shorter.
    ASSERT_EQ(CredentialSection::allCases.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.raw.toStdString());
        const CredentialSection section = CredentialSection::allCases[i];
        EXPECT_EQ(section.value(), c.value);
        EXPECT_EQ(section.raw(), c.raw);
        EXPECT_EQ(section.title(), c.title);
        EXPECT_EQ(section.note(), c.note);
        EXPECT_EQ(CredentialSection::fromRaw(c.raw), section);
    }
    // The raw name must match exactly; a capital first letter gives no section.
    EXPECT_EQ(CredentialSection::fromRaw(u"UsedByAgents"_s), std::nullopt);
}

} // namespace
