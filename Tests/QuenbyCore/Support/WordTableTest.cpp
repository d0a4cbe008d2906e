#include "Support/WordTable.h"

#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

enum class Colour { red, green, blue, other };

constexpr WordTable<Colour, 3> kColours { {
    { Colour::red, u"red" },
    { Colour::green, u"green" },
    { Colour::blue, u"blue" },
} };

// A table that tabulates more than the word, and names a case by two words.
struct WeightedRow
{
    Colour value;
    QStringView raw;
    int weight;
};

constexpr std::array<WeightedRow, 4> kWeighted { {
    { Colour::red, u"red", 1 },
    { Colour::green, u"green", 2 },
    { Colour::blue, u"blue", 3 },
    { Colour::blue, u"azure", 4 },
} };

TEST(WordTableTest, EveryWordReadsAsItsCaseAndBack)
{
    for (const Word<Colour> &row : kColours) {
        SCOPED_TRACE(row.raw.toString().toStdString());
        EXPECT_EQ(caseOf(kColours, row.raw.toString()), row.value);
        const std::optional<QStringView> word = wordOf(kColours, row.value);
        ASSERT_TRUE(word.has_value());
        EXPECT_EQ(word->toString(), row.raw.toString());
    }
}

TEST(WordTableTest, OnlyTheExactWordMatches)
{
    const QString misses[] = {
        u"Red"_s,
        u"RED"_s,
        u" red"_s,
        u"red "_s,
        u"red\n"_s,
        u"re"_s,
        u"reds"_s,
        u"other"_s,
        QString(),
        u""_s,
    };
    for (const QString &word : misses) {
        SCOPED_TRACE(word.toStdString());
        EXPECT_EQ(caseOf(kColours, word), std::nullopt);
        EXPECT_EQ(caseOf(kWeighted, word), std::nullopt);
    }
}

TEST(WordTableTest, ACaseWithoutARowHasNoWord)
{
    EXPECT_EQ(wordOf(kColours, Colour::other), std::nullopt);
}

TEST(WordTableTest, RowsWithMoreFactsAndSeveralWordsForOneCase)
{
    EXPECT_EQ(caseOf(kWeighted, u"green"), Colour::green);
    EXPECT_EQ(caseOf(kWeighted, u"blue"), Colour::blue);
    EXPECT_EQ(caseOf(kWeighted, u"azure"), Colour::blue);
    // Writing a case back gives its first word.
    EXPECT_EQ(wordOf(kWeighted, Colour::blue), QStringView(u"blue"));
}

TEST(WordTableTest, CaseOrderIsCheckedRowByRow)
{
    EXPECT_TRUE(listsCasesInOrder(kColours));
    constexpr WordTable<Colour, 2> swapped { {
        { Colour::green, u"green" },
        { Colour::red, u"red" },
    } };
    EXPECT_FALSE(listsCasesInOrder(swapped));
    // The fourth row repeats blue where the fourth case would belong.
    EXPECT_FALSE(listsCasesInOrder(kWeighted));
    // Usable where a table is checked at compile time.
    static_assert(listsCasesInOrder(kColours));
}

} // namespace
} // namespace quenby
