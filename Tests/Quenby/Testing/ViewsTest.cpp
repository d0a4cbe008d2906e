/*
 * Checks the order and reach of Views::all(): a widget comes first, then each child with all it
 * holds, and the walk goes on through a canvas's viewport into the widgets embedded in its scene.
 * The trees use named widgets so that results can be compared as lists of names.
 */
#include "Testing/Views.h"

#include <QDialog>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QWidget *namedChild(QWidget *parent, const QString &name)
{
    auto *child = new QWidget(parent);
    child->setObjectName(name);
    return child;
}

QStringList viewNames(const QList<QWidget *> &views)
{
    QStringList names;
    for (const QWidget *view : views)
        names.append(view->objectName());
    return names;
}

TEST(ViewsTest, AllIsTheTreeDepthFirstEachBeforeWhatItHolds)
{
    QWidget alone;
    EXPECT_EQ(Views::all(&alone), QList<QWidget *> { &alone });
    EXPECT_TRUE(Views::all(nullptr).isEmpty());

    QWidget view;
    view.setObjectName(u"view"_s);
    QWidget *a = namedChild(&view, u"A"_s);
    namedChild(a, u"A1"_s);
    namedChild(&view, u"B"_s);
    // A window the view merely owns is no part of its tree.
    QDialog owned(&view);
    owned.setObjectName(u"dialog"_s);
    EXPECT_EQ(viewNames(Views::all(&view)), (QStringList { u"view"_s, u"A"_s, u"A1"_s, u"B"_s }));
    EXPECT_EQ(viewNames(Views::all(a)), (QStringList { u"A"_s, u"A1"_s }));
}

TEST(ViewsTest, AllWalksIntoTheWidgetsACanvasDraws)
{
    QWidget window;
    window.setObjectName(u"window"_s);
    QGraphicsScene scene;
    auto *canvas = new QGraphicsView(&scene, &window);
    canvas->viewport()->setObjectName(u"viewport"_s);
    QWidget *after = namedChild(&window, u"after"_s);

    auto *bottom = new QWidget;
    bottom->setObjectName(u"card-bottom"_s);
    namedChild(bottom, u"header-bottom"_s);
    auto *top = new QWidget;
    top->setObjectName(u"card-top"_s);
    // The z values set the order expected below: the card at 0 is listed, with its header, before
    // the card at 1.
    scene.addWidget(bottom)->setZValue(0);
    scene.addWidget(top)->setZValue(1);
    // A plain item holds no widget, so the walk has to pass over it.
    scene.addRect(QRectF(0, 0, 10, 10));

    const QList<QWidget *> every = Views::all(&window);
    // The comparison starts at the viewport because a graphics view also has internal children,
    // such as its scroll bars, whose place in the list is not checked here.
    const qsizetype viewport = every.indexOf(canvas->viewport());
    ASSERT_GE(viewport, 0);
    // Inside the viewport, lowest item first; then the rest of the tree goes on.
    EXPECT_EQ(viewNames(every.mid(viewport, 4)),
        (QStringList { u"viewport"_s, u"card-bottom"_s, u"header-bottom"_s, u"card-top"_s }));
    EXPECT_EQ(every.first(), &window);
    EXPECT_EQ(every.last(), after);
    EXPECT_EQ(every.count(top), 1);
    EXPECT_LT(every.indexOf(canvas), viewport);
}

} // namespace
} // namespace quenby
