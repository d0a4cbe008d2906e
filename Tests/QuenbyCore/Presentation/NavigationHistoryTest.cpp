/*
 * Checks NavigationHistory, which keeps the current page in last and the pages on either side in
 * behind and ahead. visit() puts the old page behind and clears ahead. back() and forward() are
 * given the page being shown, move it to the opposite list and answer the page to go to, or
 * nothing. The shell then reports that page through visit(), which must leave the history as it
 * is.
 */
#include "Presentation/NavigationHistory.h"

#include <gtest/gtest.h>

#include <QString>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using PageHistory = NavigationHistory<QString>;

// The pages are visited in list order, so the last one ends up current and the others behind it,
// oldest first.
PageHistory historyOfVisits(const QStringList &pages)
{
    PageHistory history;
    for (const QString &page : pages)
        history.visit(page);
    return history;
}

TEST(NavigationHistoryTest, FirstVisitOnlySetsTheCurrentPage)
{
    PageHistory history;
    EXPECT_EQ(history.previous(), std::nullopt);
    history.visit(u"agents"_s);
    EXPECT_EQ(history.last, u"agents"_s);
    EXPECT_TRUE(history.behind.isEmpty());
    EXPECT_EQ(history.previous(), std::nullopt);
}

TEST(NavigationHistoryTest, BackVisitAndForwardMoveBetweenPages)
{
    PageHistory history = historyOfVisits({ u"A"_s, u"B"_s, u"C"_s });
    EXPECT_EQ(history.behind, (QStringList { u"A"_s, u"B"_s }));
    EXPECT_EQ(history.last, u"C"_s);
    EXPECT_EQ(history.previous(), u"B"_s);

    // B comes off the end of behind, where the most recent page is, and C, the page being shown,
    // goes to ahead.
    EXPECT_EQ(history.back(u"C"_s), u"B"_s);
    EXPECT_EQ(history.behind, QStringList { u"A"_s });
    EXPECT_EQ(history.ahead, QStringList { u"C"_s });
    EXPECT_EQ(history.last, u"B"_s);

    // The shell shows B after back(); a visit of the same page is no change.
    const PageHistory afterBack = history;
    history.visit(u"B"_s);
    // If this visit counted as a new one, it would clear ahead and there would be nothing left for
    // forward().
    EXPECT_EQ(history, afterBack);

    EXPECT_EQ(history.forward(u"B"_s), u"C"_s);
    EXPECT_EQ(history.behind, (QStringList { u"A"_s, u"B"_s }));
    EXPECT_TRUE(history.ahead.isEmpty());
    EXPECT_EQ(history.last, u"C"_s);

    EXPECT_EQ(history.back(u"C"_s), u"B"_s);
    history.visit(u"D"_s);
    // Visiting a different page after going back drops C for good, and B joins A behind.
    EXPECT_TRUE(history.ahead.isEmpty());
    EXPECT_EQ(history.behind, (QStringList { u"A"_s, u"B"_s }));
    EXPECT_EQ(history.last, u"D"_s);
}

TEST(NavigationHistoryTest, EmptyDirectionsAnswerNothingAndChangeNothing)
{
    struct Case
    {
        const char *name;
        PageHistory history;
        bool goBack;
    };
    const Case cases[] = {
        { "back with nothing behind", historyOfVisits({ u"A"_s }), true },
        { "forward with nothing ahead", historyOfVisits({ u"A"_s, u"B"_s }), false },
        { "back on a new history", PageHistory {}, true },
        { "forward on a new history", PageHistory {}, false },
    };
    for (const Case &c : cases) {
        PageHistory history = c.history;
        // X is in none of the histories, so the equality below also shows that the page passed in
        // is not stored when there is nowhere to go.
        const auto answer = c.goBack ? history.back(u"X"_s) : history.forward(u"X"_s);
        EXPECT_EQ(answer, std::nullopt) << c.name;
        EXPECT_EQ(history, c.history) << c.name;
    }
}

TEST(NavigationHistoryTest, KeepsTheMostRecentFortyNinePagesBehind)
{
    QStringList pages;
    for (int i = 0; i < 60; ++i)
        pages.append(QString::number(i));
    const PageHistory history = historyOfVisits(pages);

    // After 60 visits page 59 is current and 0 to 58 have been left behind. The 49 kept are 10 to
    // 58; with the current page that makes 50, which is PageHistory::most.
    EXPECT_EQ(history.behind, pages.mid(10, 49));
    EXPECT_EQ(history.last, u"59"_s);
    EXPECT_EQ(history.behind.size() + 1, PageHistory::most);
}

TEST(NavigationHistoryTest, WorksOverAnyComparablePageType)
{
    // An enum class has no conversion to text, so this instance shows the template does not depend
    // on pages being strings.
    enum class Section { agents, boards, settings };
    NavigationHistory<Section> history;
    history.visit(Section::agents);
    history.visit(Section::boards);
    EXPECT_EQ(history.back(Section::boards), Section::agents);
    EXPECT_EQ(history.forward(Section::agents), Section::boards);
}

} // namespace
