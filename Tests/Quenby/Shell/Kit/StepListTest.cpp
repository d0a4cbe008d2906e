/*
 * Checks a list of steps, where a row holds a mark, a title and, if given, a detail, a meter and a
 * time. The tests build a list from props, lay it out at a width, then find a row by step id and a
 * part by its identifier. Most geometry tests share the three steps of `connectSteps`, one for
 * each state, and compare frames in the list's or the row's coordinates. Marks are checked by
 * sampling pixels, and the last test draws whole sheets, one of them against a stored picture.
 */
#include "Shell/Kit/StepList.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitMeter.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/StepMark.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

namespace Theme = WorkspaceTheme;
using State = StepList::Step::State;

// Searches inside one row, because the rows use the same identifiers for their parts. An id
// without a row gives null.
template<typename T> T *inRow(const StepList &list, int id, const QString &identifier)
{
    QWidget *row = list.row(id);
    return row ? byIdentifier<T>(*row, identifier) : nullptr;
}

// Only step 2 has a detail and progress, and step 3 has no time, so the sample also covers absent
// parts. Each call builds a fresh list that a test may change.
QList<StepList::Step> connectSteps()
{
    return {
        { .id = 1, .title = u"Download the runtime"_s, .time = u"0:12"_s, .state = State::done },
        { .id = 2,
            .title = u"Sign in"_s,
            .detail = u"Finish in the browser window that opened."_s,
            .time = u"1:04"_s,
            .state = State::now,
            .progress = 0.4 },
        { .id = 3, .title = u"Start the agent"_s, .state = State::later },
    };
}

} // namespace

TEST(StepListTest, EachStateDrawsItsMarkAndTitle)
{
    WorkspaceFont::registerUnbundled();
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        const QColor ground = Theme::background();
        const struct
        {
            State state;
            QFont::Weight weight;
            // A token, since it is compared with the title's props; the ring and disc are resolved
            // colours, since they are compared with pixels.
            Theme::Token color;
            QColor ring;
            QColor disc; // inside the ring, away from the tick
        } cases[] = {
            { State::done, QFont::Normal, Theme::Token::ink, Theme::ok(), Theme::okBG() },
            { State::now, QFont::DemiBold, Theme::Token::ink, Theme::coral(), Theme::accentTint() },
            { State::later, QFont::Normal, Theme::Token::text3, over(Theme::lineStrong(), ground), ground },
        };
        for (const auto &c : cases) {
            // Adding 10 for dark tells the two appearances apart in a failure message.
            SCOPED_TRACE(int(c.state) + (appearance == Appearance::dark ? 10 : 0));
            StepList list({ .steps = { { .id = 7, .title = u"Sign in"_s, .state = c.state } } });
            layOut(list, 320);
            auto *title = inRow<KitWrapText>(list, 7, u"step-title"_s);
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->text(), u"Sign in"_s);
            EXPECT_EQ(title->props().runs.first().font, WorkspaceFont::font(13, c.weight));
            EXPECT_EQ(title->props().color, c.color);

            // The mark: 20 points at the row's leading edge, 8 below its top.
            const QImage image = picture(list, ground);
            const QPoint centre(10, 8 + 10);
            // Six points left of the centre: inside the ring, whose inner edge is at 8.5, and
            // outside the 4-point box searched for the tick.
            EXPECT_TRUE(sameColor(image.pixelColor(centre.x() - 6, centre.y()), c.disc, 3));
            bool ringSeen = false;
            bool gapSeen = false;
            // Round the ring's middle, 0.75 inside the edge.
            for (int step = 0; step < 72; ++step) {
                // 72 samples 5 degrees apart go once round the circle.
                const qreal angle = step * M_PI / 36;
                const QPoint at(int(std::floor(centre.x() + 9.25 * std::cos(angle))),
                    int(std::floor(centre.y() + 9.25 * std::sin(angle))));
                const QColor seen = image.pixelColor(at);
                // A match with the ring may be loose, as its edges are blended. A gap has to be
                // close to the pure disc colour, or a softened pixel of a solid ring could count
                // as one.
                ringSeen = ringSeen || sameColor(seen, c.ring, 24);
                gapSeen = gapSeen || sameColor(seen, c.disc, 6);
            }
            EXPECT_TRUE(ringSeen);
            // A done step's tick, in `ok`, crosses the middle of its disc.
            bool tickSeen = false;
            for (int y = centre.y() - 4; y <= centre.y() + 4; ++y)
                for (int x = centre.x() - 4; x <= centre.x() + 4; ++x)
                    tickSeen = tickSeen || sameColor(image.pixelColor(x, y), Theme::ok(), 40);
            // For a done step the ring has the tick's colour, but the box's corners are under 6
            // points from the centre, so the ring cannot be taken for a tick.
            EXPECT_EQ(tickSeen, c.state == State::done);
            // Only the ring of a step under way is dashed.
            EXPECT_EQ(gapSeen, c.state == State::now);
        }
    }
}

TEST(StepListTest, WithoutAnInsetMetersStopThirtyShortAndColumnsKeepTheirWidth)
{
    StepList list({ .steps = connectSteps() });
    layOut(list, 400);
    QWidget *words = inRow<QWidget>(list, 2, u"step-words"_s);
    auto *meter = inRow<KitMeter>(list, 2, u"step-meter"_s);
    ASSERT_NE(words, nullptr);
    ASSERT_NE(meter, nullptr);
    ASSERT_TRUE(shownIn(list, meter));
    EXPECT_EQ(meter->props().fraction, 0.4);
    EXPECT_TRUE(meter->props().outlined);
    EXPECT_EQ(meter->props().fill, KitMeter::Fill::glow);
    const QRect column = frameIn(list, *words);
    const QRect bar = frameIn(list, *meter);
    // Both `right()` values name the last column inside the frame, so they subtract without a
    // correction.
    EXPECT_EQ(column.right() - bar.right(), 30);
    EXPECT_EQ(bar.left(), column.left());
    // Natural width: as wide as its widest words, which fit on one line each.
    for (const int id : { 1, 2, 3 }) {
        SCOPED_TRACE(id);
        auto *title = inRow<KitWrapText>(list, id, u"step-title"_s);
        EXPECT_EQ(title->lineCount(), 1);
        auto *detail = inRow<KitWrapText>(list, id, u"step-detail"_s);
        // A step without a detail counts as 0 here, which leaves the title to set the width, as in
        // steps 1 and 3.
        const int widest = std::max(title->sizeHint().width(), shownIn(list, detail) ? detail->sizeHint().width() : 0);
        EXPECT_EQ(inRow<QWidget>(list, id, u"step-words"_s)->width(), widest);
    }
    // 6 points between the detail and the meter.
    auto *detail = inRow<QWidget>(list, 2, u"step-detail"_s);
    // `bottom()` is the last row inside the frame, hence the extra 1: a detail ending at row 39
    // and a meter starting at 48 have 8 rows between them.
    EXPECT_EQ(bar.top() - frameIn(list, *detail).bottom() - 1, 2 + 6);
    // Steps without progress show no meter.
    EXPECT_FALSE(shownIn(list, inRow<KitMeter>(list, 1, u"step-meter"_s)));
}

TEST(StepListTest, WithAnInsetAStepWithAMeterSpansTheRow)
{
    StepList list({ .steps = connectSteps(), .meterInset = 12 });
    layOut(list, 400);
    const QRect column = frameIn(list, *inRow<QWidget>(list, 2, u"step-words"_s));
    const QRect bar = frameIn(list, *inRow<KitMeter>(list, 2, u"step-meter"_s));
    const QRect time = frameIn(list, *inRow<QWidget>(list, 2, u"step-time"_s));
    // The 20-point mark and a 12-point gap come before the words.
    EXPECT_EQ(column.left(), 32);
    // 10 points either side of the flexible space, which has shrunk to nothing.
    EXPECT_EQ(time.left() - column.right() - 1, 20);
    // The given inset takes the place of the 30 points that a meter stops short by without one.
    EXPECT_EQ(column.right() - bar.right(), 12);
    // A step without a meter keeps its natural width.
    const QRect plain = frameIn(list, *inRow<QWidget>(list, 3, u"step-words"_s));
    EXPECT_LT(plain.width(), column.width());
}

TEST(StepListTest, TimeSitsAtTheTrailingEdgeLevelWithTheMark)
{
    StepList list({ .steps = connectSteps() });
    layOut(list, 400);
    for (const int id : { 1, 2 }) {
        SCOPED_TRACE(id);
        QWidget *row = list.row(id);
        auto *time = inRow<KitWrapText>(list, id, u"step-time"_s);
        ASSERT_NE(time, nullptr);
        EXPECT_TRUE(time->props().equalDigits);
        EXPECT_EQ(time->props().color, Theme::Token::text3);
        const QRect frame = frameIn(*row, *time);
        // The last column inside a row is its width less one, so the time touches the row's edge.
        EXPECT_EQ(frame.right(), row->width() - 1);
        // The mark's top is 8 into the row; the time has 2 more above it.
        EXPECT_EQ(frame.top(), 8 + 2);
    }
    EXPECT_FALSE(shownIn(list, inRow<QWidget>(list, 3, u"step-time"_s)));
}

TEST(StepListTest, RowsFollowTheListWithEightPointsAboveAndBelow)
{
    StepList list({ .steps = connectSteps() });
    layOut(list, 400);
    // Adds up the row heights, so a gap or an overlap between two rows fails at the lower one.
    int top = 0;
    for (const int id : { 1, 2, 3 }) {
        SCOPED_TRACE(id);
        QWidget *row = list.row(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->y(), top);
        EXPECT_EQ(row->width(), 400);
        const QRect words = frameIn(*row, *byIdentifier<QWidget>(*row, u"step-words"_s));
        EXPECT_EQ(words.top(), 8);
        // The taller of the words and the 20-point mark, plus 8 above and 8 below: words 17 high
        // give 36, words 50 high give 66.
        EXPECT_EQ(row->height(), std::max(words.height(), 20) + 16);
        top += row->height();
    }
    EXPECT_EQ(list.height(), top);

    // A long detail wraps in a narrow list and its row grows.
    const int before = list.row(2)->height();
    layOut(list, 200);
    EXPECT_GT(list.row(2)->height(), before);
}

TEST(StepListTest, RowsAreKeptByIdWhenStepsMoveOrGo)
{
    StepList list({ .steps = connectSteps() });
    layOut(list, 400);
    // Kept to compare addresses later: an updated row must be the same widget, not a new one that
    // looks alike.
    QWidget *first = list.row(1);
    QWidget *third = list.row(3);
    QList<StepList::Step> moved = connectSteps();
    moved.removeAt(1);
    // With step 2 removed the list is 1, 3; the swap makes it 3, 1, so the next line marks step 3
    // as done.
    std::swap(moved[0], moved[1]);
    moved[0].state = State::done;
    list.setProps({ .steps = moved });
    layOut(list, 400);
    EXPECT_EQ(list.row(1), first);
    EXPECT_EQ(list.row(3), third);
    EXPECT_EQ(list.row(2), nullptr);
    // The removed step's widget must be gone from the list's children, not just hidden or left out
    // of the lookup.
    EXPECT_EQ(list.findChildren<QWidget *>(u"step-2"_s).size(), 0);
    EXPECT_LT(third->y(), first->y());
}

TEST(StepListTest, RendersEveryStateNarrowAndWide)
{
    for (const int width : { 240, 440 }) {
        RenderSheet sheet(u"kit-step-list-%1"_s.arg(width));
        auto *plain = new StepList({ .steps = connectSteps() });
        plain->setFixedWidth(width - 32);
        sheet.add(u"no inset"_s, plain);
        QList<StepList::Step> steps = connectSteps();
        steps.append({ .id = 4,
            .title = u"Copy the workspace"_s,
            .detail = u"2 of 5 files"_s,
            .state = State::now,
            .progress = 0.4 });
        // An inset of 0 is not the same as none: it still selects the row-wide layout, with the
        // meter running to the end of its column.
        auto *inset = new StepList({ .steps = steps, .size = 14, .meterInset = 0 });
        inset->setFixedWidth(width - 32);
        sheet.add(u"inset 0, size 14"_s, inset);
        const QImage light = sheet.renderAll(width);
        // Only the wide sheet is compared with the stored picture, with a small difference
        // allowed; the narrow one is just drawn.
        if (width == 440) {
            EXPECT_LT(RenderSheet::goldenDifference(
                          light, RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-step-list-light.png"_s)),
                0.01);
        }
    }
    // The marks alone; as child widgets they are decoration.
    RenderSheet marks(u"kit-step-mark"_s, 3);
    const std::pair<State, QString> states[]
        = { { State::done, u"done"_s }, { State::now, u"now"_s }, { State::later, u"later"_s } };
    for (const auto &[state, name] : states) {
        auto *mark = new StepMark({ .state = state });
        // Asked before the mark joins the sheet, so the mark itself has to have declared that it
        // is decoration.
        EXPECT_TRUE(KitDecoration::isHidden(*mark));
        marks.add(name, mark);
    }
    EXPECT_FALSE(inkedBounds(marks.renderAll()).isEmpty());
}
