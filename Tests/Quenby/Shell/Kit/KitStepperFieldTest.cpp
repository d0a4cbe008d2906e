/*
 * Drives the stepper field as a page would: StepperPage owns the value, and the field reads and
 * writes it through a pair of functions. The tests check which buttons are enabled for a value's
 * place in the list, what a click or an adjustable action writes, and how the box and its
 * accessible names come out. Counting writes as well as comparing values shows up a write that
 * changes nothing.
 */
#include "Shell/Kit/KitStepperField.h"

#include "Presentation/StepperValues.h"
#include "Shell/Kit/KitFieldLabel.h"
#include "Shell/Kit/KitLayout.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

// The empty value has words of its own: an empty string reads "Never", "1m" reads "after 1m".
QString stepperWords(const QString &value)
{
    return value.isEmpty() ? u"Never"_s : u"after "_s + value;
}

// The field's functions capture this, so a page is built in place and not copied or moved.
struct StepperPage
{
    StepperPage(QStringList values, QString initial, QString label = u"When idle, after"_s)
        : value(std::move(initial))
    {
        // The getter and setter work on the page's member value, so a test sees a step in
        // page.value at once. The setter counts every call, also one that stores the value already
        // there.
        field = new KitStepperField({ .label = std::move(label),
            .values = std::move(values),
            .value = { [this] { return value; },
                [this](const QString &next) {
                    value = next;
                    ++writes;
                } },
            .words = stepperWords });
        // The stretch takes the height left over, so the field keeps its own. Margins of 10 on
        // each side of a page 300 wide leave 280 for the field.
        KitLayout::Column({ field, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
        test::layOut(page, 300);
    }

    QWidget page;
    KitStepperField *field = nullptr;
    QString value;
    int writes = 0;
};

TEST(KitStepperFieldTest, TheButtonsFollowWhereTheValueStands)
{
    // The list runs from 1m to 1h; the rows below rely on these two being its ends.
    const QStringList idle = StepperValues::idle();
    const struct
    {
        QStringList values;
        QString value;
        bool minus;
        bool plus;
    } rows[] = {
        { idle, u"1m"_s, false, true },
        { idle, u"15m"_s, true, true },
        { idle, u"1h"_s, true, false },
        { { u"5m"_s }, u"5m"_s, false, false },
        { {}, u"5m"_s, false, false },
        // A value outside the list can step either way while the list has entries.
        { idle, u"2m"_s, true, true },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.value.toStdString() + " of " + std::to_string(row.values.size()));
        StepperPage page(row.values, row.value);
        EXPECT_EQ(page.field->minus()->isEnabled(), row.minus);
        EXPECT_EQ(page.field->plus()->isEnabled(), row.plus);
        // Where one button can step and the other cannot, the one that can stands out more
        // from the box: `secondary` against the fainter `textOff`.
        if (row.minus != row.plus) {
            const QImage image = test::picture(page.page, Theme::background());
            const QColor surface = Theme::surface();
            // Finds the pixel of the button that lies furthest from the surface colour, as the sum
            // of the three channel differences. The strongest pixel is taken, not an average,
            // because the sign covers few of the button's pixels: (100, 100, 100) on (250, 250,
            // 250) gives 450.
            const auto contrast = [&](const QWidget &button) {
                const QRect area = test::frameIn(page.page, button);
                int strongest = 0;
                // QRect's bottom and right are the last row and column inside it, hence <= in both
                // loops.
                for (int y = area.top(); y <= area.bottom(); ++y) {
                    for (int x = area.left(); x <= area.right(); ++x) {
                        const QColor pixel = image.pixelColor(x, y);
                        strongest = std::max(strongest,
                            std::abs(pixel.red() - surface.red()) + std::abs(pixel.green() - surface.green())
                                + std::abs(pixel.blue() - surface.blue()));
                    }
                }
                return strongest;
            };
            const int minus = contrast(*page.field->minus());
            const int plus = contrast(*page.field->plus());
            // The enabled button is put on the left whichever it is: at 1m, plus has to beat minus
            // by more than 20, so a trace of difference does not pass.
            EXPECT_GT(row.minus ? minus : plus, (row.minus ? plus : minus) + 20);
        }
    }
}

TEST(KitStepperFieldTest, ClicksStepThroughTheListAndOutsideValuesJumpToAnEnd)
{
    const struct
    {
        QString start;
        bool plus;
        QString end;
        int writes;
    } rows[] = {
        { u"5m"_s, true, u"15m"_s, 1 },
        { u"5m"_s, false, u"1m"_s, 1 },
        { u"2m"_s, false, u"1m"_s, 1 },
        { u"2m"_s, true, u"1h"_s, 1 },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.start.toStdString());
        StepperPage page(StepperValues::idle(), row.start);
        // 2m is not in the list, so there is no neighbour to step to: less goes to the first
        // entry, 1m, and more to the last, 1h, rather than to the nearest longer time.
        QAbstractButton *button = row.plus ? page.field->plus() : page.field->minus();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        EXPECT_EQ(page.value, row.end);
        EXPECT_EQ(page.writes, row.writes);
        // The words have to follow the stored value after the click, without the test refreshing
        // the field.
        EXPECT_EQ(page.field->shownText(), stepperWords(row.end));
    }
}

TEST(KitStepperFieldTest, TheAdjustableActionAtAnEndLeavesTheValue)
{
    // 15m is the last entry of this list, so increment has nowhere to go, while decrement steps to
    // 5m.
    StepperPage page(StepperValues::waiting(), u"15m"_s);
    page.field->increment();
    EXPECT_EQ(page.value, u"15m"_s);
    // Checked apart from the value: writing 15m again would leave the value right and still
    // disturb the owner.
    EXPECT_EQ(page.writes, 0);
    page.field->decrement();
    EXPECT_EQ(page.value, u"5m"_s);
    StepperPage empty({}, u"5m"_s);
    empty.field->increment();
    EXPECT_EQ(empty.writes, 0);
}

TEST(KitStepperFieldTest, TheBoxHugsItsContentUnderTheLabel)
{
    StepperPage page(StepperValues::idle(), u"1m"_s);
    // The name joins label and words with a colon; with an empty label, as further down, the words
    // stand alone.
    EXPECT_EQ(page.field->accessibleName(), u"When idle, after: after 1m"_s);
    EXPECT_EQ(page.field->minus()->accessibleName(), u"Less"_s);
    EXPECT_EQ(page.field->plus()->accessibleName(), u"More"_s);
    const QRect box = test::frameIn(page.page, *page.field->box());
    EXPECT_EQ(box.height(), 36);
    // Less than the 280 points between the margins, so the box does not stretch to the page's
    // width. The next check sets the lower bound, 64 + 70 = 134.
    EXPECT_LT(box.width(), 300 - 20);
    EXPECT_GE(box.width(), 64 + 2 * 35);
    EXPECT_EQ(test::frameIn(page.page, *page.field->minus()).size(), QSize(34, 36));
    // The button reaches the box's very edge, leaving no dead strip beside it.
    EXPECT_EQ(test::frameIn(page.page, *page.field->plus()).right(), box.right());

    StepperPage bare(StepperValues::idle(), u"1m"_s, QString());
    EXPECT_FALSE(bare.field->label()->isVisible());
    EXPECT_EQ(bare.field->accessibleName(), u"after 1m"_s);
}

TEST(KitStepperFieldTest, RendersEnds)
{
    test::RenderSheet sheet(u"kit-stepper-field"_s, 3);
    // The value is captured by copy because the field still reads it when the sheet renders, after
    // add has returned. The setter is left empty, as nothing steps here.
    const auto add = [&sheet](const QString &caption, QString value) {
        sheet.add(caption,
            new KitStepperField({ .label = u"When idle, after"_s,
                .values = StepperValues::idle(),
                .value = { [value] { return value; }, {} },
                .words = stepperWords }));
    };
    add(u"first"_s, u"1m"_s);
    add(u"middle"_s, u"15m"_s);
    add(u"last"_s, u"1h"_s);
    const QImage light = sheet.renderChecked();
    sheet.expectCellsDiffer(light, u"first"_s, u"middle"_s);
    sheet.expectCellsDiffer(light, u"middle"_s, u"last"_s);
}

} // namespace
} // namespace quenby
