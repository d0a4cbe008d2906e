/*
 * Checks that the search field keeps no text of its own apart from the page's. A SearchPage holds
 * the text and records every write the field makes through its binding, so each test can tell
 * typing and clearing, which write, from refresh(), which only reads.
 */
#include "Shell/Marketplace/Kit/MarketplaceSearch.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// The binding's two closures capture `this`, so the page must outlive the search field built from
// it and must not be moved. Each test declares it first for that reason.
struct SearchPage
{
    QString text;
    QStringList writes;
    KitBinding<QString> binding()
    {
        return { [this] { return text; },
            [this](const QString &value) {
                text = value;
                writes.append(value);
            } };
    }
};

} // namespace

TEST(MarketplaceSearchTest, EveryKeystrokeWritesTheTextAtOnce)
{
    SearchPage page;
    MarketplaceSearch search({ u"Search profiles"_s, page.binding() });
    EXPECT_EQ(search.editor()->placeholderText(), u"Search profiles"_s);
    EXPECT_TRUE(search.clearButton()->isHidden());

    QTest::keyClicks(search.editor(), u"ab"_s);
    EXPECT_EQ(page.writes, (QStringList { u"a"_s, u"ab"_s }));
    EXPECT_FALSE(search.clearButton()->isHidden());
}

TEST(MarketplaceSearchTest, TheClearButtonEmptiesTheTextAndGoes)
{
    SearchPage page;
    page.text = u"lint"_s;
    MarketplaceSearch search({ u"Search"_s, page.binding() });
    search.resize(300, MarketplaceSearch::height);
    ASSERT_FALSE(search.clearButton()->isHidden());
    EXPECT_EQ(search.clearButton()->toolTip(), u"Clear"_s);

    search.clearButton()->click();
    EXPECT_EQ(page.text, QString());
    // Exactly one write: clearing the editor must not report the same change twice.
    EXPECT_EQ(page.writes, QStringList { QString() });
    EXPECT_TRUE(search.editor()->text().isEmpty());
    EXPECT_TRUE(search.clearButton()->isHidden());
}

TEST(MarketplaceSearchTest, RefreshShowsTextThePageSetByOtherMeans)
{
    SearchPage page;
    MarketplaceSearch search({ u"Search"_s, page.binding() });
    page.text = u"go"_s;
    search.refresh();
    EXPECT_EQ(search.editor()->text(), u"go"_s);
    EXPECT_FALSE(search.clearButton()->isHidden());
    // Showing the page's own text must not be written back as if it had been typed.
    EXPECT_TRUE(page.writes.isEmpty());
}
