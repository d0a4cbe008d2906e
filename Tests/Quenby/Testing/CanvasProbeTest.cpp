/*
 * Checks a probe that publishes a rectangle of a widget under a key and tells where it lies in one
 * chosen window. widget() answers with the newest living widget wherever it is, while shown(),
 * frame() and keys() count only what is on show in the window given to setWindow(). Publishing
 * needs the probe switched on, but placed() works without it. The probe's state is static, so the
 * tests that touch it open with a ProbeReset.
 */
#include "Testing/CanvasProbe.h"

#include "Shell/Tour/TourTarget.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Declared first in a test, it is destroyed last, so the reset runs after the test's windows are
// gone. It also runs when a fatal check leaves the test early.
struct ProbeReset
{
    ~ProbeReset() { CanvasProbe::reset(); }
};

// The window a check drives and another one, both on show, 1440 × 900.
struct ProbeWindows
{
    QWidget driven;
    QWidget other;

    ProbeWindows()
    {
        for (QWidget *window : { &driven, &other }) {
            // Set before show(), so the window counts as visible to Qt without appearing on the
            // screen.
            window->setAttribute(Qt::WA_DontShowOnScreen);
            window->setGeometry(0, 0, 1440, 900);
            window->show();
        }
    }

    // The parent owns the child. The explicit show() is needed because a child added to a parent
    // that is already visible stays hidden until it is shown.
    static QWidget *childOf(QWidget &parent, const QRect &geometry)
    {
        auto *child = new QWidget(&parent);
        child->setGeometry(geometry);
        child->show();
        return child;
    }
};

// Takes the rectangle at the time of the call, in the widget's own coordinates. For a direct child
// of the window, the frame then equals its geometry.
void probeWhole(QWidget *widget, const QString &key)
{
    CanvasProbe::probe(widget, key, widget->rect());
}

TEST(CanvasProbeTest, OffItPublishesNothing)
{
    ProbeReset reset;
    ProbeWindows windows;
    // With a window set and the row on show, the switched-off probe is what keeps every answer
    // empty.
    CanvasProbe::setWindow(&windows.driven);
    QWidget *row = ProbeWindows::childOf(windows.driven, QRect(0, 0, 200, 40));
    CanvasProbe::probe(row, u"sidebar-agents"_s, QRect(1, 2, 3, 4));
    EXPECT_EQ(CanvasProbe::widget(u"sidebar-agents"_s), nullptr);
    EXPECT_FALSE(CanvasProbe::area(u"sidebar-agents"_s));
    EXPECT_EQ(CanvasProbe::shown(u"sidebar-agents"_s), nullptr);
    EXPECT_FALSE(CanvasProbe::frame(u"sidebar-agents"_s));
    EXPECT_TRUE(CanvasProbe::keys().isEmpty());
}

TEST(CanvasProbeTest, OnItPublishesARectangleOfAWidgetUntilTheWidgetGoes)
{
    ProbeReset reset;
    CanvasProbe::setEnabled(true);
    auto widget = std::make_unique<QWidget>();
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->setGeometry(100, 50, 200, 40);
    widget->show();
    CanvasProbe::probe(widget.get(), u"sidebar-agents"_s, QRect(8, 9, 16, 16));
    EXPECT_EQ(CanvasProbe::widget(u"sidebar-agents"_s), widget.get());
    EXPECT_EQ(CanvasProbe::area(u"sidebar-agents"_s), QRect(8, 9, 16, 16));
    // Bounds are in screen coordinates: the area's corner is mapped from the widget and its size
    // is kept. No probe window is set here, so bounds do not depend on one.
    EXPECT_EQ(CanvasProbe::bounds(u"sidebar-agents"_s), QRect(widget->mapToGlobal(QPoint(8, 9)), QSize(16, 16)));
    // An empty key marks nothing.
    CanvasProbe::probe(widget.get(), QString(), QRect(0, 0, 1, 1));
    EXPECT_EQ(CanvasProbe::widget(QString()), nullptr);

    // The widget published last answers, wherever it is; a destroyed one is forgotten.
    QWidget later;
    // This widget is never shown, and widget() still prefers it for being the newest.
    CanvasProbe::probe(&later, u"sidebar-agents"_s, QRect(0, 0, 5, 5));
    EXPECT_EQ(CanvasProbe::widget(u"sidebar-agents"_s), &later);
    // Published under a key of its own, because under the first key the later widget would go on
    // answering after this one is freed.
    CanvasProbe::probe(widget.get(), u"other"_s, QRect(0, 0, 5, 5));
    widget.reset();
    EXPECT_EQ(CanvasProbe::widget(u"other"_s), nullptr);
    EXPECT_FALSE(CanvasProbe::bounds(u"other"_s));
}

// One key through a check's life: the newest widget on show in the probe window answers, and
// newer ones elsewhere never hide it.
TEST(CanvasProbeTest, TheNewestOnShowInTheProbeWindowIsShown)
{
    ProbeReset reset;
    CanvasProbe::setEnabled(true);
    ProbeWindows windows;
    CanvasProbe::setWindow(&windows.driven);
    const QString key = u"board"_s;
    auto *older = ProbeWindows::childOf(windows.driven, QRect(0, 40, 700, 860));
    auto *newer = ProbeWindows::childOf(windows.driven, QRect(740, 40, 700, 860));
    QWidget *elsewhere = ProbeWindows::childOf(windows.other, QRect(0, 0, 100, 100));
    QWidget *hidden = ProbeWindows::childOf(windows.driven, QRect(0, 0, 100, 100));
    hidden->hide();
    QWidget unshown;

    // The steps build on each other: each one acts on what the steps before it left published, so
    // their order matters.
    struct Step
    {
        const char *what;
        std::function<void()> act;
        QWidget *shown;
    };
    // After five steps the order is older, newer, elsewhere, hidden, unshown. Publishing older
    // again moves it to the end, and freeing it makes newer the last one on show in the window.
    // Showing hidden then makes it answer without a new publish, as it was published after newer.
    const Step steps[] = {
        { "the first", [&] { probeWhole(older, key); }, older },
        { "a second in the window", [&] { probeWhole(newer, key); }, newer },
        { "a newer one in another window", [&] { probeWhole(elsewhere, key); }, newer },
        { "a newer one hidden in the window", [&] { probeWhole(hidden, key); }, newer },
        { "a newer one in no window on show", [&] { probeWhole(&unshown, key); }, newer },
        { "the first updated again", [&] { probeWhole(older, key); }, older },
        { "the newest freed", [&] { delete older; }, newer },
        { "the hidden one shown", [&] { hidden->show(); }, hidden },
        { "every one in the window freed",
            [&] {
                // Deleting a child takes it out of its parent's list, so the window does not
                // delete it a second time.
                delete newer;
                delete hidden;
            },
            nullptr },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(CanvasProbe::shown(key), step.shown);
        if (step.shown) {
            EXPECT_EQ(CanvasProbe::frame(key), QRectF(step.shown->geometry()));
            EXPECT_EQ(CanvasProbe::keys(), QStringList { key });
        } else {
            // Two widgets are still published under the key here, but neither is in the probe
            // window, so the key is not listed.
            EXPECT_FALSE(CanvasProbe::frame(key));
            EXPECT_TRUE(CanvasProbe::keys().isEmpty());
        }
    }
    // Whatever the window, the widget published last is still the one published last.
    EXPECT_EQ(CanvasProbe::widget(key), &unshown);
}

TEST(CanvasProbeTest, WithoutAProbeWindowNoKeyIsShown)
{
    ProbeReset reset;
    CanvasProbe::setEnabled(true);
    ProbeWindows windows;
    probeWhole(ProbeWindows::childOf(windows.driven, QRect(0, 0, 10, 10)), u"toast"_s);
    probeWhole(ProbeWindows::childOf(windows.driven, QRect(0, 0, 10, 10)), u"hint"_s);
    probeWhole(ProbeWindows::childOf(windows.other, QRect(0, 0, 10, 10)), u"minimap"_s);
    EXPECT_EQ(CanvasProbe::window(), nullptr);
    EXPECT_TRUE(CanvasProbe::keys().isEmpty());
    EXPECT_EQ(CanvasProbe::shown(u"toast"_s), nullptr);
    EXPECT_FALSE(CanvasProbe::frame(u"toast"_s));

    CanvasProbe::setWindow(&windows.driven);
    // Expected in alphabetical order, though "toast" was published first.
    EXPECT_EQ(CanvasProbe::keys(), (QStringList { u"hint"_s, u"toast"_s }));
    // Nothing is published again after the switch: which keys are shown is decided when asked,
    // against the current window.
    CanvasProbe::setWindow(&windows.other);
    EXPECT_EQ(CanvasProbe::keys(), QStringList { u"minimap"_s });

    // The registry holds the window weakly, like its widgets.
    auto gone = std::make_unique<QWidget>();
    gone->setAttribute(Qt::WA_DontShowOnScreen);
    gone->show();
    probeWhole(ProbeWindows::childOf(*gone, QRect(0, 0, 10, 10)), u"banner"_s);
    CanvasProbe::setWindow(gone.get());
    EXPECT_EQ(CanvasProbe::keys(), QStringList { u"banner"_s });
    // Takes the banner down with its window, as the window owns it. The probe then reports no
    // window instead of a dangling pointer.
    gone.reset();
    EXPECT_EQ(CanvasProbe::window(), nullptr);
    EXPECT_TRUE(CanvasProbe::keys().isEmpty());
}

// Frames are in points from the window's top-left corner, y growing downwards.
TEST(CanvasProbeTest, FramesAreInPointsFromTheWindowsTopLeft)
{
    ProbeReset reset;
    CanvasProbe::setEnabled(true);
    struct Case
    {
        const char *what;
        QRect holder; // empty: straight in the window
        QRect geometry;
        // In the probed widget's own coordinates; without a value, the whole widget is probed.
        std::optional<QRect> area;
        QRectF frame;
    };
    // The offsets add up along the parents: the glyph lies at (40 + 8, 30 + 10) = (48, 40), and
    // the widget in the holder at (100 + 10, 200 + 30) = (110, 230).
    const Case cases[] = {
        { "100 high, 30 below the top", QRect(), QRect(40, 30, 200, 100), std::nullopt, QRectF(40, 30, 200, 100) },
        { "a glyph inside it", QRect(), QRect(40, 30, 200, 100), QRect(8, 10, 16, 16), QRectF(48, 40, 16, 16) },
        { "inside a holder", QRect(100, 200, 600, 600), QRect(10, 30, 50, 100), std::nullopt,
            QRectF(110, 230, 50, 100) },
        { "at the bottom", QRect(), QRect(0, 860, 1440, 40), std::nullopt, QRectF(0, 860, 1440, 40) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the widget of the case before is gone and the same key can
        // be used again.
        ProbeWindows windows;
        CanvasProbe::setWindow(&windows.driven);
        QWidget *parent = c.holder.isEmpty() ? &windows.driven : ProbeWindows::childOf(windows.driven, c.holder);
        QWidget *probed = ProbeWindows::childOf(*parent, c.geometry);
        CanvasProbe::probe(probed, u"card:a1"_s, c.area.value_or(probed->rect()));
        EXPECT_EQ(CanvasProbe::frame(u"card:a1"_s), c.frame);
    }
}

// A canvas: a view in the window showing a scene whose proxy item draws a card at half size.
struct ProbeCanvas
{
    // Declared before the view because the constructor hands its address to the view. The fixed
    // scene rectangle keeps the origin at (0, 0) whatever items are added.
    QGraphicsScene scene { QRectF(0, 0, 800, 600) };
    QGraphicsView *view;
    QGraphicsProxyWidget *proxy;
    QWidget *inner;

    ProbeCanvas(QWidget &window, const QRect &geometry)
        : view(new QGraphicsView(&scene, &window))
    {
        // Without a frame or scroll bars, and aligned to the top left, the view shows scene point
        // (0, 0) at its own corner. The expected frames count on this.
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view->setGeometry(geometry);
        view->show();
        // Made without a parent, since a scene embeds only top-level widgets. The proxy then owns
        // the card.
        auto *card = new QWidget;
        card->resize(400, 300);
        inner = new QWidget(card);
        inner->setGeometry(20, 10, 40, 20);
        proxy = scene.addWidget(card);
        proxy->setPos(200, 100);
        // Scales about the item's origin, the card's top-left corner, so the corner stays at (200,
        // 100) while everything inside is halved.
        proxy->setScale(0.5);
        card->show();
    }
};

TEST(CanvasProbeTest, AProxiedWidgetIsMappedThroughItsItemAndView)
{
    ProbeReset reset;
    CanvasProbe::setEnabled(true);
    ProbeWindows windows;
    CanvasProbe::setWindow(&windows.driven);
    ProbeCanvas canvas(windows.driven, QRect(100, 50, 800, 600));
    // The frames below are worked out from this, so a shifted view stops the test here and not
    // with a puzzling frame.
    ASSERT_EQ(canvas.view->mapFromScene(QPointF(0, 0)), QPoint(0, 0));
    // The parents of this widget end at the card and never reach the window, so its place can only
    // be found through the proxy item and a view.
    probeWhole(canvas.inner, u"header:a1"_s);

    // (100, 50) + (200, 100) + half of (20, 10); half of 40 × 20.
    EXPECT_EQ(CanvasProbe::shown(u"header:a1"_s), canvas.inner);
    EXPECT_EQ(CanvasProbe::frame(u"header:a1"_s), QRectF(310, 155, 20, 10));

    // The same scene seen in another window as well: the probe window's view answers.
    auto *second = new QGraphicsView(&canvas.scene, &windows.other);
    second->setFrameShape(QFrame::NoFrame);
    second->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // As large as the scene, so nothing needs scrolling and the scene's origin stays in the
    // corner.
    second->setGeometry(0, 0, 800, 600);
    second->show();
    EXPECT_EQ(CanvasProbe::frame(u"header:a1"_s), QRectF(310, 155, 20, 10));
    CanvasProbe::setWindow(&windows.other);
    // This view sits at the window's corner, so only the (100, 50) of the first view falls away:
    // 200 + 10 and 100 + 5.
    EXPECT_EQ(CanvasProbe::frame(u"header:a1"_s), QRectF(210, 105, 20, 10));

    // The canvas of the probe window taken down, or the item hidden: not shown.
    CanvasProbe::setWindow(&windows.driven);
    // The second view still shows the scene in the other window, which does not count for this
    // one.
    canvas.view->hide();
    EXPECT_EQ(CanvasProbe::shown(u"header:a1"_s), nullptr);
    canvas.view->show();
    canvas.proxy->hide();
    EXPECT_EQ(CanvasProbe::shown(u"header:a1"_s), nullptr);
    EXPECT_TRUE(CanvasProbe::keys().isEmpty());
}

// Any widget, probed or not, is placed the way a probe is: through the canvas that draws it,
// and only in the probe window.
TEST(CanvasProbeTest, AWidgetIsPlacedInTheProbeWindowWithoutAProbe)
{
    // The probe is never switched on in this test, so placing a widget does not depend on it.
    ProbeReset reset;
    ProbeWindows windows;
    CanvasProbe::setWindow(&windows.driven);
    ProbeCanvas canvas(windows.driven, QRect(100, 50, 800, 600));
    QWidget *plain = ProbeWindows::childOf(windows.driven, QRect(30, 40, 200, 20));
    QWidget *elsewhere = ProbeWindows::childOf(windows.other, QRect(30, 40, 200, 20));

    EXPECT_EQ(CanvasProbe::placed(plain, QRectF(plain->rect())), QRectF(30, 40, 200, 20));
    EXPECT_EQ(CanvasProbe::placed(canvas.inner, QRectF(canvas.inner->rect())), QRectF(310, 155, 20, 10));
    // No value is the answer for a widget in another window, for no widget, for a hidden proxy
    // item and for no probe window.
    EXPECT_EQ(CanvasProbe::placed(elsewhere, QRectF(elsewhere->rect())), std::nullopt);
    EXPECT_EQ(CanvasProbe::placed(nullptr, QRectF(0, 0, 1, 1)), std::nullopt);
    canvas.proxy->hide();
    EXPECT_EQ(CanvasProbe::placed(canvas.inner, QRectF(canvas.inner->rect())), std::nullopt);
    // The plain widget is still on show; only the window to measure it in has been taken away.
    CanvasProbe::setWindow(nullptr);
    EXPECT_EQ(CanvasProbe::placed(plain, QRectF(plain->rect())), std::nullopt);
}

TEST(CanvasProbeTest, TourTargetsShareTheRegistryShape)
{
    auto widget = std::make_unique<QWidget>();
    tourTarget(widget.get(), TourTarget::feedbackRow);
    EXPECT_EQ(TourTargets::widget(TourTarget::feedbackRow), widget.get());
    // Not on show: no bounds.
    EXPECT_FALSE(TourTargets::bounds(TourTarget::feedbackRow));
    // The marks are static and outlive the test, so freeing the widget is what ends this one.
    widget.reset();
    EXPECT_EQ(TourTargets::widget(TourTarget::feedbackRow), nullptr);
}

} // namespace
} // namespace quenby
