/*
 * Builds a MarketItemFrame on a bare page widget and drives its slots, its crumb and its removal
 * question. The callbacks handed to the frame only raise counters in the fixture, so a test reads
 * from those counters what the frame has called. Parts that the frame lets go of leave the page
 * first and are deleted later. The tests therefore hold them in a QPointer, look once right after
 * the call, then deliver the deferred deletions and look again.
 */
#include "Shell/Marketplace/Kit/MarketItemFrame.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Marketplace/Kit/ItemCrumb.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// The layout below `layout` that holds `widget` itself.
QLayout *frameHolding(QLayout *layout, QWidget *widget)
{
    // Spacers and widgets without a layout arrive here as null, which ends that branch of the
    // search.
    if (!layout)
        return nullptr;
    // QLayout::indexOf knows only the direct items of a layout, so deeper levels need the
    // recursion below.
    if (layout->indexOf(widget) >= 0)
        return layout;
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem *item = layout->itemAt(index);
        // An item is either a nested layout or a widget that may carry a layout of its own; both
        // count as one level down.
        QLayout *inner = item->layout() ? item->layout() : item->widget() ? item->widget()->layout() : nullptr;
        if (QLayout *found = frameHolding(inner, widget))
            return found;
    }
    return nullptr;
}

class MarketItemFrameTest : public ::testing::Test
{
protected:
    MarketItemFrameTest()
        : frame(page,
              { .trail = { u"Explore"_s, u"GitHub"_s },
                  .back = [this] { ++backs; },
                  .sideWidth = 300,
                  .columnSpacing = 20,
                  .scrollBar = Qt::ScrollBarAlwaysOn })
    {
        page.resize(1000, 700);
        page.show();
    }

    [[nodiscard]] MarketItemFrame::Removal removal()
    {
        // Counts how often the frame really asks for the words of the question, which may be less
        // often than drawRemoval is called.
        ++asked;
        return { .name = u"GitHub"_s,
            .noun = u"connection"_s,
            .message = u"It leaves your library."_s,
            .verb = u"Remove"_s,
            .cancel = [this] { ++cancels; },
            .confirm = [this] { ++confirms; },
            .identifier = u"frame-remove"_s };
    }

    // Members are built in this order and destroyed in reverse. `frame` stays last because its
    // constructor takes `page`, and its callbacks write to the counters, so all of them must exist
    // before it and outlive it.
    QWidget page;
    int backs = 0;
    int asked = 0;
    int cancels = 0;
    int confirms = 0;
    MarketItemFrame frame;
};

TEST_F(MarketItemFrameTest, APartHandedInTakesTheTopOfItsSlotAndTheOneBeforeLeavesThePageAtOnce)
{
    auto *scroll = page.findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Equal minimum and maximum widths mean the side column is fixed at the `sideWidth` of 300
    // given by the fixture.
    EXPECT_EQ(frame.sideHolder()->minimumWidth(), 300);
    EXPECT_EQ(frame.sideHolder()->maximumWidth(), 300);

    using Set = void (MarketItemFrame::*)(QWidget *);
    using Get = QWidget *(MarketItemFrame::*)() const;
    // Pointers to the setter and getter let one loop body put all three slots through the same
    // steps.
    struct Part
    {
        const char *name;
        Set set;
        Get get;
    };
    const Part parts[] = {
        { "header", &MarketItemFrame::setHeader, &MarketItemFrame::header },
        { "side", &MarketItemFrame::setSide, &MarketItemFrame::sideColumn },
        { "main", &MarketItemFrame::setMain, &MarketItemFrame::mainColumn },
    };
    for (const Part &slot : parts) {
        SCOPED_TRACE(slot.name);
        EXPECT_EQ((frame.*slot.get)(), nullptr);
        auto *first = new QWidget;
        (frame.*slot.set)(first);
        EXPECT_EQ((frame.*slot.get)(), first);
        EXPECT_TRUE(scroll->widget()->isAncestorOf(first));
        // The QPointer turns null only when the widget is destroyed, which tells "taken out of the
        // page" apart from "deleted".
        QPointer<QWidget> before(first);
        auto *second = new QWidget;
        (frame.*slot.set)(second);
        EXPECT_EQ((frame.*slot.get)(), second);
        ASSERT_TRUE(before) << "deleted only later: the click that asked may come from inside it";
        EXPECT_EQ(before->parentWidget(), nullptr) << "nothing finds the old part in the page";
        EXPECT_FALSE(before->isVisible());
        // First in its slot: before the slot's closing stretch, so it takes its full height.
        QLayout *holder = frameHolding(scroll->widget()->layout(), second);
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->indexOf(second), 0);
        // The test body never returns to an event loop, so a deferred deletion happens only when
        // its event is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(before);
        (frame.*slot.set)(nullptr);
        EXPECT_EQ((frame.*slot.get)(), nullptr);
    }
    EXPECT_EQ(frame.sideSlot()->count(), 1) << "only the stretch is left";
}

TEST_F(MarketItemFrameTest, TheCrumbFollowsTheTrailAndLeadsBack)
{
    ItemCrumb *crumb = frame.crumb();
    ASSERT_TRUE(crumb);
    EXPECT_EQ(crumb->props().trail, QStringList({ u"Explore"_s, u"GitHub"_s }));
    frame.showTrail({ u"My library"_s, u"GitHub"_s });
    EXPECT_EQ(crumb->props().trail, QStringList({ u"My library"_s, u"GitHub"_s }));
    // Stops the test here if the callback is empty, since the next line calls it.
    ASSERT_TRUE(crumb->props().back);
    crumb->props().back();
    EXPECT_EQ(backs, 1);
}

TEST_F(MarketItemFrameTest, TheRemovalQuestionIsMadeOnceCoversThePageAndGoesWhenNoLongerAsked)
{
    const auto ask = [this] { return removal(); };
    frame.drawRemoval(false, ask);
    EXPECT_EQ(asked, 0) << "nothing is worked out while nobody asks";
    EXPECT_EQ(page.findChild<KitDeleteDialog *>(), nullptr);

    frame.drawRemoval(true, ask);
    frame.drawRemoval(true, ask);
    EXPECT_EQ(asked, 1) << "a draw while the question stands leaves it as it is";
    auto *dialog = page.findChild<KitDeleteDialog *>(u"frame-remove"_s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(page.findChildren<KitDeleteDialog *>().size(), 1);
    EXPECT_EQ(dialog->geometry(), page.rect());
    EXPECT_TRUE(dialog->isVisible());
    // The title joins verb and name ("Remove" and "GitHub" give "Remove GitHub?"), while the
    // button joins verb and noun ("Remove" and "connection").
    EXPECT_EQ(dialog->props().words.title, u"Remove GitHub?"_s);
    EXPECT_EQ(dialog->props().words.button, u"Remove connection"_s);
    EXPECT_EQ(dialog->props().words.message, u"It leaves your library."_s);

    page.resize(640, 480);
    // The page is a plain QWidget, so the test calls cover() itself before it reads the new
    // geometry.
    frame.cover();
    EXPECT_EQ(dialog->geometry(), QRect(0, 0, 640, 480));

    dialog->cancelButton()->click();
    dialog->confirmButton()->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(confirms, 1);

    QPointer<KitDeleteDialog> gone(dialog);
    frame.drawRemoval(false, ask);
    // Withdrawing the question hides the dialog at once, but the object must live until the
    // deferred deletion, as one of its own buttons may have led here.
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone);
    // With no question standing, cover() has nothing to fit and must not reach for the deleted
    // dialog.
    frame.cover();

    // Asked again, the question is made anew; a question without a name stays unnamed.
    frame.drawRemoval(true, [this] {
        // Going through removal() raises `asked` to 2, which proves that the earlier answer was
        // not kept for the new dialog.
        MarketItemFrame::Removal unnamed = removal();
        unnamed.identifier.clear();
        return unnamed;
    });
    EXPECT_EQ(asked, 2);
    auto *again = page.findChild<KitDeleteDialog *>();
    ASSERT_TRUE(again);
    EXPECT_NE(again->objectName(), u"frame-remove"_s);
}

} // namespace
