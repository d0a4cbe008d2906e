/*
 * Pins the stored name, order and shortcut permission of each OnboardingOutcome case, and checks
 * that fromRaw rejects near misses of those names.
 */
#include "Lifecycle/OnboardingOutcome.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(OnboardingOutcomeTest, CasesInOrderWithTheirNamesAndShortcutFlags)
{
    struct Row
    {
        QString raw;
        bool allowsShortcut;
    };
    const QList<Row> expected {
        { u"accepted"_s, true },
        { u"declined"_s, false },
        { u"dismissed"_s, false },
        { u"existing"_s, true },
        { u"presented"_s, false },
    };
    // Stops the test on a mismatch, because the loop indexes allCases by row number and would read
    // past the end of a shorter array.
    ASSERT_EQ(OnboardingOutcome::allCases.size(), size_t(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const OnboardingOutcome outcome = OnboardingOutcome::allCases[size_t(i)];
        SCOPED_TRACE(expected[i].raw.toStdString());
        EXPECT_EQ(outcome.raw(), expected[i].raw);
        EXPECT_EQ(OnboardingOutcome::fromRaw(expected[i].raw), outcome);
        EXPECT_EQ(outcome.allowsDictationShortcut(), expected[i].allowsShortcut);
    }
}

// Names are neither trimmed nor case-folded: the trailing space in "existing " is enough to give
// no outcome, as is the shortened "present".
TEST(OnboardingOutcomeTest, OnlyExactNamesRead)
{
    for (const QString &raw :
        QStringList { u"Accepted"_s, u"DECLINED"_s, u" dismissed"_s, u"existing "_s, u""_s, u"present"_s }) {
        SCOPED_TRACE(raw.toStdString());
        EXPECT_FALSE(OnboardingOutcome::fromRaw(raw).has_value());
    }
}
