/*
 * Checks that a choice converts to its stored word and back without loss, that it maps to the
 * theme's appearance, and that a word outside the known set is turned away.
 */
#include "Design/AppAppearance.h"

#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(AppAppearanceTest, EachChoiceHasItsStoredWordAndAppearance)
{
    struct Row
    {
        AppAppearance choice;
        QString raw;
        std::optional<WorkspaceTheme::Appearance> native;
    };
    const Row rows[] = {
        { AppAppearance::light, u"light"_s, WorkspaceTheme::Appearance::light },
        { AppAppearance::dark, u"dark"_s, WorkspaceTheme::Appearance::dark },
        { AppAppearance::system, u"system"_s, std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.raw.toStdString());
        EXPECT_EQ(appAppearanceRaw(row.choice), row.raw);
        EXPECT_EQ(appAppearanceFromRaw(row.raw), row.choice);
        // The system choice names no appearance of its own, so it must give nullopt, not light or
        // dark.
        EXPECT_EQ(nativeAppearance(row.choice), row.native);
    }
}

TEST(AppAppearanceTest, OtherWordsAreNoChoice)
{
    // Matching is exact: changed case, a leading space or an empty word gives nullopt.
    for (const QString &word : { u"Light"_s, u"DARK"_s, u""_s, u"auto"_s, u" system"_s }) {
        SCOPED_TRACE(word.toStdString());
        EXPECT_EQ(appAppearanceFromRaw(word), std::nullopt);
    }
}

} // namespace
} // namespace quenby
