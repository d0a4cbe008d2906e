/*
 * Pins the exact English wording of the startup list's texts, both the ones built around a value
 * and the ones handed out in parts. The number cases run under a German default locale, because
 * that is where a formatter that follows the locale would give itself away. The last test goes one
 * step further and checks that StartupProblem turns its value into the same sentences.
 */
#include "Profiles/StartupCopy.h"

#include "Presentation/ProfileEditorMode.h"
#include "Profiles/StartupProblem.h"
#include "Profiles/StartupRules.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The person's locale writes "1.234,6"; the copy must not follow it.
class StartupCopyGermanTest : public ::testing::Test
{
protected:
    // The default locale is shared by the whole process, so without the matching TearDown every
    // later test in this binary would run in German.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(m_previous); }

private:
    // A default-constructed QLocale takes the default in force when the fixture is built, which is
    // before SetUp replaces it.
    QLocale m_previous;
};

TEST_F(StartupCopyGermanTest, SecondsKeepOneDecimalInTheEnglishForm)
{
    struct Case
    {
        double seconds;
        QString text;
    };
    // One decimal after rounding, and a zero decimal is dropped: 0.96 rounds to 1.0 and reads "1
    // s". -0.04 must not become "-0 s", and the tie in 1234567.25 goes up to .3.
    const Case cases[] = {
        { 1234.56, u"1234.6 s"_s },
        { 20, u"20 s"_s },
        { 12.34, u"12.3 s"_s },
        { 600, u"600 s"_s },
        { 0.96, u"1 s"_s },
        { 0.04, u"0 s"_s },
        { -0.04, u"0 s"_s },
        { 1234567.25, u"1234567.3 s"_s },
        { 0.5, u"0.5 s"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(StartupCopy::seconds(c.seconds), c.text);
    }
    // Counts are grouped with an English comma, while seconds are not grouped at all.
    EXPECT_EQ(StartupCopy::setupOver(1500), u"1,500 characters over the 20,000 limit"_s);
}

TEST(StartupCopyTest, CantSaveNamesTheRefusedRows)
{
    struct Case
    {
        QList<qsizetype> numbers;
        std::optional<QString> text;
    };
    // The verb follows the count: one row "runs", several "run". With no rows there is no
    // sentence, which is not the same as an empty one.
    const Case cases[] = {
        { {}, std::nullopt },
        { { 3 }, u"Can’t save: 3 runs the agent’s files as root"_s },
        { { 1, 4 }, u"Can’t save: 1 and 4 run the agent’s files as root"_s },
        { { 1, 2, 4 }, u"Can’t save: 1, 2 and 4 run the agent’s files as root"_s },
        { { 10, 11, 12, 13 }, u"Can’t save: 10, 11, 12 and 13 run the agent’s files as root"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.numbers.size());
        EXPECT_EQ(StartupCopy::cantSave(c.numbers), c.text);
    }
}

TEST(StartupCopyTest, SentencesWithAValue)
{
    EXPECT_EQ(StartupCopy::own(ProfileEditorMode::profile), u"This profile"_s);
    EXPECT_EQ(StartupCopy::own(ProfileEditorMode::agent), u"This agent"_s);
    EXPECT_EQ(StartupCopy::fromProfile(u"Base"_s), u"From Base"_s);
    EXPECT_EQ(StartupCopy::from(u"Base"_s), u"from Base"_s);
    EXPECT_EQ(StartupCopy::duplicate(12), u"Already in the list (12)."_s);
    EXPECT_EQ(StartupCopy::editing(3), u"Editing 3"_s);

    // The parts put together read as the whole sentence.
    const auto joined
        = [](const StartupCopy::SentenceParts &parts) { return QString(parts[0].toString() + parts[1] + parts[2]); };
    EXPECT_EQ(joined(StartupCopy::agentHelpParts), StartupCopy::agentHelp);
    EXPECT_EQ(joined(StartupCopy::rootHelpParts), StartupCopy::rootHelp);
    EXPECT_EQ(joined(StartupCopy::agentHintParts), StartupCopy::agentHint);
}

TEST(StartupCopyTest, ProblemSentences)
{
    EXPECT_EQ(StartupProblem::duplicate(4).sentence(), u"Already in the list (4)."_s);
    // This ties the sentence to the rule's own words; the literal below pins those words.
    EXPECT_EQ(StartupProblem::refused(u"/tmp/x.sh"_s).sentence(), StartupRules::rootRefusalWords(u"/tmp/x.sh"_s));
    EXPECT_EQ(StartupProblem::refused(u"/tmp/x.sh"_s).sentence(),
        u"Runs a file the agent can change, as root. /tmp/x.sh is in the agent’s own files: a hijacked agent "
        u"could edit it and get root at its next start. Run it as Agent, or move the file somewhere only root "
        u"can change."_s);
    EXPECT_EQ(StartupProblem::empty().sentence(), std::nullopt);
    // The number or path takes part in equality, so the other tests can compare whole problems.
    EXPECT_NE(StartupProblem::duplicate(4), StartupProblem::duplicate(5));
    EXPECT_NE(StartupProblem::refused(u"a"_s), StartupProblem::refused(u"b"_s));
}

} // namespace
} // namespace quenby
