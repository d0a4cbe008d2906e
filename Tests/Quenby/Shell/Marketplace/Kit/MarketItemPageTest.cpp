/*
 * Exercises MarketItemPage through a small subclass that counts its loads and opens the frame to
 * the tests. One test follows showing and hiding to see when the page reads. The other looks at
 * what the frame has put into the page, and resizes the page under a standing question.
 */
#include "Shell/Marketplace/Kit/MarketItemPage.h"

#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Marketplace/Kit/ItemCrumb.h"
#include "Shell/Marketplace/Kit/MarketItemFrame.h"

#include <QCoreApplication>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// An item page with nothing of its own: it counts its loads and asks its removal question on
// demand.
class ProbeItemPage final : public MarketItemPage
{
public:
    explicit ProbeItemPage(Qt::ScrollBarPolicy scrollBar)
        : MarketItemPage(u"probe-page"_s, nullptr)
    {
        // The frame is made in the constructor, so ask(), side() and mainPart() can use it on a
        // page that was never shown.
        makeFrame({ u"Explore"_s, u"Probe"_s }, [this] { ++backs; }, scrollBar);
    }

    QCoro::Task<void> load() override
    {
        // A QCoro::Task starts running when it is called and this one never suspends, so the count
        // has already risen when load() returns.
        ++loads;
        co_return;
    }

    void ask()
    {
        // The empty callbacks are enough here because no test clicks this dialog's buttons.
        frame().drawRemoval(true, [] {
            return MarketItemFrame::Removal {
                .name = u"Probe"_s, .noun = u"thing"_s, .message = {}, .verb = u"Remove"_s, .cancel = {}, .confirm = {}, .identifier = {}
            };
        });
    }
    void side(QWidget *made) { frame().setSide(made); }
    void mainPart(QWidget *made) { frame().setMain(made); }

    int loads = 0;
    int backs = 0;
};

} // namespace

TEST(MarketItemPageTest, ThePageReadsOnceWhenFirstShownNeverBefore)
{
    ProbeItemPage page(Qt::ScrollBarAsNeeded);
    EXPECT_EQ(page.loads, 0) << "made but not shown, the page reads nothing";
    page.show();
    EXPECT_EQ(page.loads, 1);
    page.hide();
    page.show();
    EXPECT_EQ(page.loads, 1) << "shown again, it reads nothing new";
    EXPECT_EQ(page.objectName(), u"probe-page"_s);
}

TEST(MarketItemPageTest, TheFrameFillsThePageWithItsBarAndTheQuestionFollowsThePagesSize)
{
    // Running both policies shows that the bar comes from the constructor argument and is not
    // fixed by the page.
    for (const Qt::ScrollBarPolicy bar : { Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOn }) {
        ProbeItemPage page(bar);
        page.resize(900, 700);
        page.show();
        auto *scroll = page.findChild<QScrollArea *>();
        ASSERT_TRUE(scroll);
        EXPECT_EQ(scroll->verticalScrollBarPolicy(), bar);
        auto *crumb = page.findChild<ItemCrumb *>();
        ASSERT_TRUE(crumb);
        EXPECT_EQ(crumb->props().trail, QStringList({ u"Explore"_s, u"Probe"_s }));
        crumb->props().back();
        EXPECT_EQ(page.backs, 1);

        EXPECT_EQ(page.sideColumn(), nullptr);
        auto *side = new QWidget;
        auto *main = new QWidget;
        page.side(side);
        page.mainPart(main);
        EXPECT_EQ(page.sideColumn(), side);
        EXPECT_EQ(page.mainColumn(), main);
        // The side part sits in a holder, and it is the holder that carries the width limit.
        EXPECT_EQ(side->parentWidget()->maximumWidth(), MarketItemPage::sideWidth);

        page.ask();
        auto *dialog = page.findChild<KitDeleteDialog *>();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->geometry(), page.rect());
        page.resize(600, 500);
        // Nothing in this test calls cover(): the question has to follow the page's resize without
        // help, once pending events are handled.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->geometry(), QRect(0, 0, 600, 500));
    }
}
