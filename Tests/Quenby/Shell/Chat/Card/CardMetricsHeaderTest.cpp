/*
 * Checks how the metrics header picks its wording by width, and when it counts time on. Virtual
 * time drives it all: the same clock sets the sample's `startedAt` and feeds the ticker, so each
 * time.advance() moves the elapsed text by a known amount. The tests read the text back through
 * the header's line and use ticking(), parked() and the ticker's running() to see whether the
 * header is on the beat. The board test adds a virtual motion clock, whose looks bring a parked
 * header back.
 */
#include "Shell/Chat/Card/CardMetricsHeader.h"

#include "Shell/Chat/Card/CardMetricsLine.h"
#include "Shell/Chat/Markdown/ChatStyledText.h"
#include "Shell/Chat/SecondTicker.h"
#include "Shell/Kit/KitWrapText.h"
#include "Support/VirtualMotion.h"
#include "Support/VirtualTime.h"
#include "Support/WidgetProbe.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {

// Member order matters: `clock` points into `time` and `ticker` is built from both, so `time` has
// to be made first and destroyed last.
struct CardMetricsHeaderTest : ::testing::Test
{
    VirtualTime time;
    // The deleter does nothing because `time` owns the clock; the shared pointer only gives the
    // ticker the type it takes.
    std::shared_ptr<TestClock> clock = std::shared_ptr<TestClock>(&time.clock(), [](TestClock *) {});
    std::shared_ptr<SecondTicker> ticker = std::make_shared<SecondTicker>(clock, time.timer());

    CardMetrics busy() const
    {
        CardMetrics metrics;
        metrics.model = u"Sonnet 4.5"_s;
        metrics.files = 3;
        metrics.added = 40;
        metrics.removed = 7;
        // 125 seconds ago reads as "2m 5s", the starting point for the elapsed times expected
        // below.
        metrics.startedAt = clock->now().addSecs(-125);
        metrics.context = 41;
        return metrics;
    }

    CardMetricsHeader::Props props(CardMetrics metrics)
    {
        // With no `now` the header reads the running clock; a test that sets one gets a time that
        // stands still.
        return { .metrics = std::move(metrics), .style = ConversationStyle::card(1), .now = std::nullopt };
    }

    // What the header shows, name and row joined.
    static QString shown(const CardMetricsHeader &header)
    {
        const CardMetricsLine &line = *header.line();
        // Nothing is added between the two labels, so the " · " after the name in the expected
        // strings has to come from the labels' own text. Either label may be absent.
        QString text = line.modelText() ? line.modelText()->text() : QString();
        if (line.rowLabel())
            text += line.rowLabel()->text();
        return text;
    }
};

} // namespace

TEST_F(CardMetricsHeaderTest, StepsThroughItsFiveFormsAsItNarrows)
{
    CardMetricsHeader header(props(busy()), ticker);
    const CardMetricsLine &line = *header.line();
    const CardMetrics metrics = busy();
    const QDateTime now = clock->now();
    const std::optional<QString> model = metrics.model;
    // The thresholds are measured from the line itself, not written as pixels, so the test holds
    // whatever font is in use.
    const int all = line.idealWidth(model, metrics.row(now, CardMetrics::Words::all));
    const int contextShort = line.idealWidth(model, metrics.row(now, CardMetrics::Words::contextShort));
    const int numbers = line.idealWidth(model, metrics.row(now, CardMetrics::Words::numbers));
    const int bare = line.idealWidth(std::nullopt, metrics.row(now, CardMetrics::Words::numbers));
    // Strict steps are needed: only if each form is narrower than the one before does a width one
    // pixel short of a form still fit the next.
    ASSERT_GT(all, contextShort);
    ASSERT_GT(contextShort, numbers);
    ASSERT_GT(numbers, bare);

    // A form holds down to exactly its ideal width and gives way one pixel below it. Under `bare`
    // nothing fits whole, so the name returns and `cut` is set, while the text and the accessible
    // name stay uncut.
    const struct
    {
        int width;
        int form;
        const char *text;
        bool cut;
    } widths[] = {
        { all + 40, 0, "Sonnet 4.5 · 3 files · +40 −7 · 2m 5s · 41% context", false },
        { all, 0, "Sonnet 4.5 · 3 files · +40 −7 · 2m 5s · 41% context", false },
        { all - 1, 1, "Sonnet 4.5 · 3 files · +40 −7 · 2m 5s · 41%", false },
        { contextShort - 1, 2, "Sonnet 4.5 · 3 · +40 −7 · 2m 5s · 41%", false },
        { numbers - 1, 3, "3 · +40 −7 · 2m 5s · 41%", false },
        { bare - 1, 4, "Sonnet 4.5 · 3 · +40 −7 · 2m 5s · 41%", true },
    };
    for (const auto &c : widths) {
        SCOPED_TRACE(c.width);
        layOut(header, c.width);
        EXPECT_EQ(header.form(), c.form);
        EXPECT_EQ(shown(header), QString::fromUtf8(c.text));
        EXPECT_EQ(header.line()->props().cut, c.cut);
        EXPECT_EQ(header.accessibleName(), QString::fromUtf8(c.text));
    }
    // The last form lets the name give way, so the numbers still end at the trailing edge.
    layOut(header, bare - 1);
    ASSERT_NE(header.line()->modelText(), nullptr);
    // Narrower than its size hint means the name is the part that was squeezed.
    EXPECT_LT(header.line()->modelText()->width(), header.line()->modelText()->sizeHint().width());
    EXPECT_LE(frameIn(header, *header.line()->rowLabel()).right(), header.width());
}

TEST_F(CardMetricsHeaderTest, ANameAloneStaysStillAndNothingShowsNothing)
{
    CardMetrics named;
    named.model = u"Opus 4"_s;
    CardMetricsHeader header(props(named), ticker);
    layOut(header, 200);
    // A name alone has nothing that changes with time, so the header never joins the ticker, yet
    // it is not empty either.
    EXPECT_FALSE(CardMetricsHeader::live(named));
    EXPECT_FALSE(CardMetricsHeader::empty(named));
    EXPECT_EQ(shown(header), u"Opus 4"_s);
    EXPECT_EQ(byIdentifier<ChatStyledText>(header, u"card-model"_s), header.line()->modelText());
    EXPECT_TRUE(header.objectName().isEmpty());
    EXPECT_FALSE(header.ticking());
    EXPECT_FALSE(ticker->running());

    EXPECT_TRUE(CardMetricsHeader::empty(CardMetrics {}));
    // Changed files alone make it live, without a name.
    CardMetrics filesOnly;
    filesOnly.files = 1;
    filesOnly.added = 2;
    EXPECT_TRUE(CardMetricsHeader::live(filesOnly));
    header.setProps(props(filesOnly));
    layOut(header, 300);
    EXPECT_EQ(header.objectName(), u"card-activity-metrics"_s);
    // One file takes the singular, and the unset `removed` still shows as "−0" beside the added
    // lines.
    EXPECT_EQ(shown(header), u"1 file · +2 −0"_s);
}

TEST_F(CardMetricsHeaderTest, CountsOnWhileShownAndNotUnderAFixedTime)
{
    QWidget host;
    auto *header = new CardMetricsHeader(props(busy()), ticker, &host);
    (void)new QHBoxLayout(&host);
    // The layout installed itself on the host when it was constructed, so it is reached through
    // the host here.
    host.layout()->addWidget(header);
    EXPECT_FALSE(ticker->running());
    layOut(host, 600);
    EXPECT_TRUE(header->ticking());
    time.advance(1s);
    EXPECT_EQ(shown(*header), u"Sonnet 4.5 · 3 files · +40 −7 · 2m 6s · 41% context"_s);
    host.hide();
    EXPECT_FALSE(ticker->running());
    time.advance(10s);
    host.show();
    // The text comes from the clock, not from counted beats: 2m 6s plus the 10 seconds spent
    // hidden gives 2m 16s at once on showing.
    EXPECT_EQ(shown(*header), u"Sonnet 4.5 · 3 files · +40 −7 · 2m 16s · 41% context"_s);

    CardMetricsHeader::Props fixed = props(busy());
    // busy() starts 125 seconds before the clock's now, so an hour on is 3725 seconds: "1h 2m",
    // with the odd 5 seconds left out once hours are shown.
    fixed.now = clock->now().addSecs(3600);
    header->setProps(fixed);
    EXPECT_FALSE(header->ticking());
    EXPECT_EQ(shown(*header), u"Sonnet 4.5 · 3 files · +40 −7 · 1h 2m · 41% context"_s);
    time.advance(5s);
    EXPECT_EQ(shown(*header), u"Sonnet 4.5 · 3 files · +40 −7 · 1h 2m · 41% context"_s);
    delete header;
    EXPECT_FALSE(ticker->running());
}

// On a board the card sits in a scene through a proxy widget, which hears nothing when the
// window hides or the view moves off the card: the header leaves the beat at the next one and
// comes back, counted on, when the window shows it again.
TEST_F(CardMetricsHeaderTest, OnABoardItLeavesTheBeatWhileTheWindowIsHiddenOrTheCardIsOutOfView)
{
    // Declared before the window and the scene, so the motion clock outlives the header that is
    // given it.
    VirtualMotion motion(time);
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(700, 300);
    auto *view = new QGraphicsView(&window);
    view->setGeometry(0, 0, 700, 300);
    QGraphicsScene scene;
    view->setScene(&scene);
    // Far wider than the view of 700, so the view can leave the card: centred on 350 it covers 0
    // to 700, with the card at 20 to 620; centred on 3500 it covers 3150 to 3850.
    scene.setSceneRect(0, 0, 4000, 300);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *card = new QWidget;
    (void)new QHBoxLayout(card);
    auto *header = new CardMetricsHeader(props(busy()), ticker, motion.clock, card);
    card->layout()->addWidget(header);
    card->resize(600, 40);
    QGraphicsProxyWidget *proxy = scene.addWidget(card);
    proxy->setPos(20, 20);
    view->centerOn(350, 150);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(header->ticking());
    time.advance(1s);
    EXPECT_EQ(shown(*header), u"Sonnet 4.5 · 3 files · +40 −7 · 2m 6s · 41% context"_s);

    // The window hides: the card hears nothing of it, the next beat takes the header off.
    window.hide();
    EXPECT_TRUE(header->isVisible());
    time.advance(1s);
    EXPECT_FALSE(header->ticking());
    EXPECT_TRUE(header->parked());
    EXPECT_EQ(ticker->users(), 0);
    EXPECT_FALSE(ticker->running());
    time.advance(10s);
    // The beat that found the window hidden took the header off without updating its text, so it
    // still reads 2m 6s although 11 seconds have gone by.
    EXPECT_EQ(shown(*header), u"Sonnet 4.5 · 3 files · +40 −7 · 2m 6s · 41% context"_s);

    // Shown again, the clock's look brings it back with the time gone by.
    window.show();
    QCoreApplication::processEvents();
    motion.presence.noteLooked();
    // Advancing by zero lets what is already due run without moving the clock, so the text below
    // is 2m 6s plus exactly those 11 seconds.
    time.advance(0ms);
    EXPECT_TRUE(header->ticking());
    EXPECT_FALSE(header->parked());
    EXPECT_EQ(shown(*header), u"Sonnet 4.5 · 3 files · +40 −7 · 2m 17s · 41% context"_s);

    // The view moves off the card: it leaves at the next beat, and is back once in view.
    view->centerOn(3500, 150);
    time.advance(1s);
    EXPECT_FALSE(header->ticking());
    EXPECT_FALSE(ticker->running());
    view->centerOn(350, 150);
    // Scrolling back tells the card nothing, so the clock is made to look again before the header
    // can return.
    motion.clock.recheck();
    time.advance(0ms);
    EXPECT_TRUE(header->ticking());
    EXPECT_EQ(shown(*header), u"Sonnet 4.5 · 3 files · +40 −7 · 2m 18s · 41% context"_s);

    // Destroyed while parked, it leaves the clock too.
    view->centerOn(3500, 150);
    time.advance(1s);
    ASSERT_TRUE(header->parked());
    // Deleting the proxy deletes the card inside it and the header with it; the recheck that
    // follows must then find no parked header to wake.
    delete proxy;
    motion.clock.recheck();
    time.advance(0ms);
    EXPECT_FALSE(ticker->running());
}
