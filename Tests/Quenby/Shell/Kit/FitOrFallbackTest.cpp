/*
 * Checks a container that chooses one of several forms by the room it has along its axis. Each
 * test hands it a count, a measure of each form's ideal size and a callback for showing one, then
 * resizes it and reads which form was taken.
 */
#include "Shell/Kit/FitOrFallback.h"

#include "Support/WidgetProbe.h"

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;

TEST(FitOrFallbackTest, TakesTheFirstFormThatFitsAndTheLastWhenNoneDoes)
{
    QList<int> shown;
    // Declared before the container, as the list above is, so that both outlive the callbacks that
    // refer to them.
    const QList<int> heights { 120, 80, 30, 0 };
    FitOrFallback fit(Qt::Vertical, new QWidget,
        { .count = int(heights.size()),
            .ideal = [&heights](int form, int) { return heights.at(form); },
            .show = [&shown](int form) { shown.append(form); } });
    fit.setAttribute(Qt::WA_DontShowOnScreen);
    fit.show();
    // Its ideal height is its first form's; it can be squeezed to nothing.
    EXPECT_EQ(fit.sizeHint().height(), 120);
    EXPECT_EQ(fit.heightForWidth(200), 120);
    EXPECT_EQ(fit.minimumSizeHint().height(), 0);

    const struct
    {
        int height;
        int form;
    } rooms[] = { { 500, 0 }, { 120, 0 }, { 119, 1 }, { 80, 1 }, { 79, 2 }, { 30, 2 }, { 29, 3 }, { 0, 3 } };
    // A form whose ideal equals the room still fits: 120 takes form 0, while 119 falls to the form
    // of 80.
    for (const auto &room : rooms) {
        SCOPED_TRACE(room.height);
        fit.resize(200, room.height);
        EXPECT_EQ(fit.form(), room.form);
        EXPECT_EQ(shown.last(), room.form);
        // The content fills the container whatever the form.
        EXPECT_EQ(fit.content()->geometry(), fit.rect());
    }
    // The same room again changes nothing.
    const qsizetype before = shown.size();
    fit.resize(200, 0);
    // Measures again on request; the choice is the same, so the show callback is not run again.
    fit.refit();
    EXPECT_EQ(shown.size(), before);
}

TEST(FitOrFallbackTest, AlongTheWidthTheOtherWayIsWhatTheFormsAreMeasuredAcross)
{
    int across = -1;
    FitOrFallback fit(Qt::Horizontal, new QWidget,
        { .count = 2,
            .ideal =
                [&across](int form, int height) {
                    across = height;
                    return form == 0 ? 300 : 100;
                },
            .show = {} });
    fit.setAttribute(Qt::WA_DontShowOnScreen);
    fit.show();
    // The first form wants 300 of the 250 given, so form 1 is taken, with no show callback to
    // tell.
    fit.resize(250, 18);
    EXPECT_EQ(fit.form(), 1);
    EXPECT_EQ(across, 18);
    EXPECT_FALSE(fit.hasHeightForWidth());
    EXPECT_EQ(fit.minimumSizeHint().width(), 0);
    fit.resize(300, 18);
    EXPECT_EQ(fit.form(), 0);
}
