/*
 * Pins the texts of two closed sets of cases: the results of a migration, which convert to and
 * from raw strings, and its failures, which carry a code and a sentence for the user. Both tests
 * walk allCases or a matching table, so a new case needs a new row here.
 */
#include "Runtimes/MigrationFailure.h"
#include "Runtimes/MigrationResult.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(MigrationOutcomeTest, ResultsRoundTripTheirRawTexts)
{
    const QStringList raws { u"moved"_s, u"none"_s, u"kept"_s };
    // The sizes must agree before the loop, since it uses one index for both lists; raws also
    // fixes the order of allCases.
    ASSERT_EQ(MigrationResult::allCases.size(), size_t(raws.size()));
    QSet<size_t> hashes;
    for (size_t i = 0; i < MigrationResult::allCases.size(); ++i) {
        const MigrationResult result = MigrationResult::allCases[i];
        EXPECT_EQ(result.raw(), raws.at(qsizetype(i)));
        EXPECT_EQ(MigrationResult::fromRaw(raws.at(qsizetype(i))), result);
        hashes.insert(qHash(result));
    }
    // A set drops duplicates, so three entries mean that no two cases share a hash.
    EXPECT_EQ(hashes.size(), raws.size());
    // The match is exact: other capitals, an unknown word and a null string give nullopt, not a
    // default case.
    for (const QString &unknown : { u"Moved"_s, u"copied"_s, QString() })
        EXPECT_EQ(MigrationResult::fromRaw(unknown), std::nullopt) << unknown.toStdString();
}

TEST(MigrationOutcomeTest, FailuresCarryTheirSentencesAndCompareByCase)
{
    const struct
    {
        MigrationFailure::Case value;
        QString code;
        QString sentence;
    } cases[] = {
        { MigrationFailure::unavailable, u"provider_home_unavailable"_s, u"This setup could not be moved."_s },
        { MigrationFailure::incomplete, u"provider_home_incomplete"_s,
            u"This setup was only partly copied, so nothing was changed."_s },
        { MigrationFailure::sameDirectory, u"provider_home_same_directory"_s,
            u"This is already the setup Larkwell uses, so there is nothing to import."_s },
    };
    ASSERT_EQ(MigrationFailure::allCases.size(), std::size(cases));
    QSet<size_t> hashes;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.code.toStdString());
        const MigrationFailure failure(row.value);
        EXPECT_EQ(failure.code(), row.code);
        EXPECT_EQ(failure.userText(), row.sentence);
        EXPECT_EQ(failure, MigrationFailure(row.value));
        // what() has to give the code, not the sentence shown to the user.
        EXPECT_STREQ(failure.what(), row.code.toUtf8().constData());
        hashes.insert(qHash(failure));
    }
    EXPECT_EQ(hashes.size(), std::size(cases));
    EXPECT_FALSE(MigrationFailure(MigrationFailure::unavailable) == MigrationFailure(MigrationFailure::incomplete));
}
