/*
 * Checks a store that keeps views for reuse under a key while they wait, hidden, as children of a
 * list. A view goes in through keep(), becomes available after one turn of the event loop, and
 * comes out through take() if the caller's test accepts showing it under the new key. The tests
 * step the event loop by hand to see the states before and after that turn. They also cover the
 * order of reuse, the limit on the number kept, and how views are deleted.
 */
#include "Shell/Kit/KitSetAside.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// Takes any view, writing down what it was asked.
struct AnyFits
{
    QStringList asked;
    KitSetAside::Fits fits()
    {
        // The returned function writes into this object, so the object must still exist when
        // take() calls it.
        return [this](QWidget *, const QString &from, const QString &to) {
            asked.append(from + u"->"_s + to);
            return true;
        };
    }
};

} // namespace

TEST(KitSetAsideTest, AViewSetAsideWaitsATurnHiddenInTheListBeforeItIsTaken)
{
    QWidget list;
    list.setAttribute(Qt::WA_DontShowOnScreen);
    list.show();
    auto *row = new QWidget; // its row, on its way out
    row->setParent(&list);
    // The view starts as a child of the row. keep() has to move it to the list, or deleting the
    // row further down would delete the view too.
    auto *view = new QWidget(row);
    KitSetAside aside(list);
    AnyFits any;
    ASSERT_TRUE(aside.keep(u"a"_s, view));
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->parentWidget(), &list);
    EXPECT_EQ(aside.size(), 1);
    EXPECT_EQ(aside.take(u"b"_s, any.fits()), nullptr) << "a click on it may still be running";
    // The view is not even offered for a fit before its turn has come.
    EXPECT_TRUE(any.asked.isEmpty());
    delete row;
    // This is the turn of the event loop that makes the view available.
    QApplication::processEvents();
    EXPECT_EQ(aside.take(u"b"_s, any.fits()), view);
    EXPECT_EQ(any.asked, QStringList({ u"a->b"_s }));
    EXPECT_EQ(aside.taken(), 1);
    EXPECT_EQ(aside.size(), 0);
    EXPECT_EQ(aside.take(u"c"_s, any.fits()), nullptr);
    // Once taken, the view no longer counts as set aside, and the test deletes it itself.
    delete view;
}

TEST(KitSetAsideTest, TheLatestViewThatFitsIsTakenAndTheOthersWaitForOtherKeys)
{
    QWidget list;
    KitSetAside aside(list);
    auto *wide = new QWidget(&list);
    wide->setObjectName(u"wide"_s);
    auto *narrow = new QWidget(&list);
    narrow->setObjectName(u"narrow"_s);
    auto *narrower = new QWidget(&list);
    // Shares the name of the view before it, so both fit the same keys and only the order of
    // keeping decides between them.
    narrower->setObjectName(u"narrow"_s);
    ASSERT_TRUE(aside.keep(u"w"_s, wide));
    ASSERT_TRUE(aside.keep(u"n1"_s, narrow));
    ASSERT_TRUE(aside.keep(u"n2"_s, narrower));
    QApplication::processEvents();
    // The first letter of the new key names the kind of view wanted; the old key plays no part.
    const KitSetAside::Fits sameKind = [](QWidget *view, const QString &, const QString &to) {
        return view->objectName() == (to.startsWith(u'w') ? u"wide"_s : u"narrow"_s);
    };
    // Kept last, so taken first. For "w2" the search has to reach the oldest view.
    EXPECT_EQ(aside.take(u"n3"_s, sameKind), narrower);
    EXPECT_EQ(aside.take(u"n4"_s, sameKind), narrow);
    EXPECT_EQ(aside.take(u"n5"_s, sameKind), nullptr);
    EXPECT_EQ(aside.take(u"w2"_s, sameKind), wide);
    EXPECT_EQ(aside.take(u"w3"_s, {}), nullptr) << "no way to show one as another's: none is taken";
    // Takes that returned null are not counted.
    EXPECT_EQ(aside.taken(), 3);
}

TEST(KitSetAsideTest, PastAFewScreensWorthTheViewStaysTheCallersToLetGo)
{
    QWidget list;
    KitSetAside aside(list);
    for (qsizetype n = 0; n < KitSetAside::kept; ++n)
        ASSERT_TRUE(aside.keep(QString::number(n), new QWidget(&list)));
    // The extra view has a different parent, so a refused keep() that still moved it would be
    // noticed.
    QWidget other;
    auto *extra = new QWidget(&other);
    extra->show();
    EXPECT_FALSE(aside.keep(u"extra"_s, extra));
    EXPECT_EQ(extra->parentWidget(), &other);
    // isHidden() tells whether the view itself was hidden. isVisible() would be false anyway, as
    // its parent is not shown.
    EXPECT_FALSE(extra->isHidden());
    EXPECT_EQ(aside.size(), KitSetAside::kept);
}

TEST(KitSetAsideTest, ClearLetsEveryViewGoLaterAndAListGoneBeforeItsTurnTakesTheViewsWithIt)
{
    auto list = std::make_unique<QWidget>();
    auto aside = std::make_unique<KitSetAside>(*list);
    // A QPointer turns null when its widget is deleted, which lets the test observe deletions it
    // does not make itself.
    QPointer<QWidget> ready = new QWidget(list.get());
    QPointer<QWidget> waiting = new QWidget(list.get());
    ASSERT_TRUE(aside->keep(u"a"_s, ready));
    // Gives only the first view its turn, so clear() meets one view that is available and one
    // still waiting.
    QApplication::processEvents();
    ASSERT_TRUE(aside->keep(u"b"_s, waiting));
    aside->clear();
    EXPECT_EQ(aside->size(), 0);
    EXPECT_FALSE(ready.isNull()) << "a click on it may still be running";
    // processEvents() does not by itself deliver deferred deletions here, so they are sent
    // explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ready.isNull());
    EXPECT_TRUE(waiting.isNull());

    QPointer<QWidget> kept = new QWidget(list.get());
    ASSERT_TRUE(aside->keep(u"c"_s, kept));
    // The store goes first and the list after it. The view is a child of the list by now, so it
    // cannot outlive the list.
    aside.reset();
    list.reset();
    EXPECT_TRUE(kept.isNull());
    // The turn that would have made it ready finds nothing to run on.
    QApplication::processEvents();
}
