/*
 * Several hosts made for one page compete here for its single widget, and the tests pin down which
 * of them holds it after a host is made, shown, hidden, reparented or deleted. The hosts sit in
 * separate top-level windows, so hiding one window takes its host off screen and leaves the others
 * alone. The outcome is read from two sides: what the host says of itself, and the zoom, geometry,
 * parent and visibility the page's widget ends up with. Where hosts get different zooms, the
 * page's zoom shows whose settings are in force.
 */
#include "Shell/AgentWeb/PreviewWebBox.h"

#include "Fakes/AgentWeb/FakePreviewPage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace quenby::test {
namespace {

// A window of its own that records the keys reaching it.
class BoxWindow final : public QWidget
{
public:
    BoxWindow() { resize(400, 300); }

    // A host of `web` filling this window.
    PreviewWebBox *host(PreviewPage *web, double zoom = 1.0)
    {
        auto *box = new PreviewWebBox(web, zoom, this);
        // The window has no layout, so the box gets its 400 by 300 by hand.
        box->setGeometry(rect());
        // As a layout would: a child made after its window was shown shows itself.
        box->show();
        return box;
    }

    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // An unaccepted key travels from a child to its parent, so the count includes keys a box
        // let through.
        ++keys;
        event->accept();
    }
};

class PreviewWebBoxTest : public ::testing::Test
{
public:
    // Declared before the windows so that it is destroyed after them: the boxes they own were
    // given a pointer to it.
    FakePreviewPage web;
    BoxWindow a;
    BoxWindow b;
    BoxWindow c;
};

TEST_F(PreviewWebBoxTest, TheNewestHostTakesTheWebViewAtOnce)
{
    a.show();
    PreviewWebBox *older = a.host(&web, 1.25);
    EXPECT_TRUE(older->holds());
    EXPECT_EQ(web.zoom(), 1.25);
    EXPECT_EQ(web.widget()->geometry(), older->rect());
    EXPECT_TRUE(web.widget()->isVisible());

    b.show();
    PreviewWebBox *newer = b.host(&web, 1.5);
    EXPECT_TRUE(newer->holds());
    EXPECT_FALSE(older->holds());
    EXPECT_EQ(web.zoom(), 1.5);
    // Only the last two entries are compared, so boxes alive elsewhere would not disturb the check
    // of the order.
    EXPECT_EQ(PreviewWebBox::boxes().mid(PreviewWebBox::boxes().size() - 2), (QList<PreviewWebBox *> { older, newer }));
}

TEST_F(PreviewWebBoxTest, LeavingTheWindowHandsTheViewToTheNewestShownHost)
{
    a.show();
    b.show();
    c.show();
    PreviewWebBox *first = a.host(&web, 1.0);
    PreviewWebBox *second = b.host(&web, 2.0);
    PreviewWebBox *third = c.host(&web, 3.0);
    ASSERT_TRUE(third->holds());

    c.hide();
    EXPECT_TRUE(second->holds());
    // 2.0 is the second host's zoom; the first, older but also shown, would have brought 1.0.
    EXPECT_EQ(web.zoom(), 2.0);

    b.hide();
    EXPECT_TRUE(first->holds());
    EXPECT_EQ(web.zoom(), 1.0);
}

TEST_F(PreviewWebBoxTest, WithNoOtherShownHostTheViewStaysUntilAHostIsShown)
{
    PreviewWebBox *first = a.host(&web);
    PreviewWebBox *second = b.host(&web, 2.0);
    b.show();
    ASSERT_TRUE(second->holds());
    b.hide();
    // Nobody else is shown: it stays, out of any window.
    EXPECT_TRUE(second->holds());

    // The first host to be shown takes it.
    a.show();
    EXPECT_TRUE(first->holds());
    EXPECT_EQ(web.zoom(), 1.0);
}

TEST_F(PreviewWebBoxTest, AShownHostDoesNotTakeTheViewFromAnotherShownHost)
{
    PreviewWebBox *first = a.host(&web);
    b.show();
    PreviewWebBox *second = b.host(&web);
    ASSERT_TRUE(second->holds());
    a.show();
    EXPECT_FALSE(first->holds());
    EXPECT_TRUE(second->holds());
}

TEST_F(PreviewWebBoxTest, AHostMovedIntoAHiddenParentLeavesItsWindow)
{
    a.show();
    b.show();
    PreviewWebBox *first = a.host(&web);
    PreviewWebBox *second = b.host(&web);
    ASSERT_TRUE(second->holds());
    QWidget hidden;
    // The new parent was never shown, so the host goes off screen although window b stays open.
    second->setParent(&hidden);
    EXPECT_TRUE(first->holds());
}

TEST_F(PreviewWebBoxTest, TheViewFollowsTheHostsSize)
{
    a.show();
    PreviewWebBox *box = a.host(&web);
    box->resize(320, 180);
    QApplication::processEvents();
    EXPECT_EQ(web.widget()->geometry(), QRect(0, 0, 320, 180));
    // A host that does not hold the view leaves it alone.
    b.show();
    PreviewWebBox *other = b.host(&web);
    other->resize(200, 100);
    box->resize(300, 150);
    QApplication::processEvents();
    EXPECT_EQ(web.widget()->geometry(), QRect(0, 0, 200, 100));
}

TEST_F(PreviewWebBoxTest, AZoomChangeWaitsUntilTheHostHoldsTheView)
{
    a.show();
    b.show();
    PreviewWebBox *first = a.host(&web, 1.0);
    PreviewWebBox *second = b.host(&web, 1.0);
    // The first host keeps 2.0 to itself while it is without the view; hiding b at the end hands
    // the view over, and only then does the page get it.
    first->setZoom(2.0);
    EXPECT_EQ(web.zoom(), 1.0);
    second->setZoom(1.5);
    EXPECT_EQ(web.zoom(), 1.5);
    // Setting the zoom it already has asks the page nothing.
    const qsizetype asked = web.zooms.size();
    second->setZoom(1.5);
    EXPECT_EQ(web.zooms.size(), asked);
    b.hide();
    EXPECT_EQ(web.zoom(), 2.0);
}

TEST_F(PreviewWebBoxTest, KeysStopAtTheHostHoldingTheView)
{
    a.show();
    b.show();
    PreviewWebBox *first = a.host(&web);
    PreviewWebBox *second = b.host(&web);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(second, &press);
    EXPECT_EQ(b.keys, 0);
    // A new event keeps the accepted flag of the first delivery out of the second.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(first, &again);
    EXPECT_EQ(a.keys, 1);
}

TEST_F(PreviewWebBoxTest, AHostThatGoesNeverTakesTheViewWithIt)
{
    a.show();
    b.show();
    PreviewWebBox *first = a.host(&web);
    auto *second = b.host(&web);
    ASSERT_TRUE(second->holds());
    // Qt deletes a widget's children with it, so a view still inside the box would go too.
    delete second;
    ASSERT_NE(web.widget(), nullptr);
    EXPECT_TRUE(first->holds());

    // The last host going gives the view back to the page.
    delete first;
    ASSERT_NE(web.widget(), nullptr);
    EXPECT_EQ(web.widget()->parentWidget(), nullptr);
    EXPECT_FALSE(web.widget()->isVisible());
    // A later host takes it again.
    PreviewWebBox *later = a.host(&web);
    EXPECT_TRUE(later->holds());
}

TEST_F(PreviewWebBoxTest, AWindowThatClosesKeepsTheViewAlive)
{
    auto window = std::make_unique<BoxWindow>();
    window->show();
    window->host(&web);
    // The box dies here as a child, during the window's destruction, not by a direct delete.
    window.reset();
    ASSERT_NE(web.widget(), nullptr);
    EXPECT_EQ(web.widget()->parentWidget(), nullptr);
}

} // namespace
} // namespace quenby::test
