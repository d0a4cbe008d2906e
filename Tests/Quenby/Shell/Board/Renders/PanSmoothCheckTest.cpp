#include "Shell/Board/Renders/PanSmoothCheck.h"

#include "Quenby/Shell/Board/BoardChecksFixture.h"
#include "Shell/Board/Canvas/PanProbe.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using PanSmoothCheckTest = BoardChecksFixture;

// The step-time check reports the machine the suite runs on; it never fails the suite.
const QString panMedianCheck = u"a pan step's median stays under 8 ms"_s;

TEST_F(PanSmoothCheckTest, APanLandsWhereItWasDraggedAndPutsTheCardsBack)
{
    const bool passed = PanSmoothCheck::run(reportPath());
    const JSONValue::Object written = report();
    const JSONValue::Object named = checks();
    const QStringList expected { u"a long pan lands where it was dragged"_s, panMedianCheck,
        u"the cards' layer is put back after a long pan"_s, u"the cards' layer is put back when the pan ends"_s,
        u"the pan lands where it was dragged"_s };
    EXPECT_EQ(QStringList(named.keys()), expected);
    bool rest = true;
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_TRUE(it.value().boolean().has_value());
        if (it.key() != panMedianCheck) {
            EXPECT_TRUE(*it.value().boolean());
            rest = rest && *it.value().boolean();
        }
    }
    // The verdict follows the checks, the timed one included.
    EXPECT_EQ(passed, rest && *named.value(panMedianCheck).boolean());
    EXPECT_EQ(written.value(u"ok"_s).boolean(), std::optional<bool>(passed));

    const JSONValue::Object notes = written.value(u"notes"_s).object().value_or(JSONValue::Object {});
    EXPECT_EQ(notes.value(u"moved"_s).string(), std::optional<QString>(u"360,240"_s));
    const std::optional<JSONValue::Array> steps = notes.value(u"step ms (median, p90, worst, mean)"_s).array();
    ASSERT_TRUE(steps.has_value());
    ASSERT_EQ(steps->size(), 4);
    // Median, p90 and worst come from one sorted list.
    EXPECT_LE(*steps->at(0).number(), *steps->at(1).number());
    EXPECT_LE(*steps->at(1).number(), *steps->at(2).number());
    EXPECT_EQ(notes.value(u"long pan step ms (median, worst)"_s).array().value_or(JSONValue::Array {}).size(), 2);
    EXPECT_TRUE(notes.value(u"long pan steps over 8 ms"_s).integer().has_value());
    EXPECT_TRUE(notes.value(u"idle pass ms (median)"_s).number().has_value());
    // The pan moved the board's dots on every step, through the canvas's counter.
    const JSONValue::Object passes = notes.value(u"passes a step"_s).object().value_or(JSONValue::Object {});
    EXPECT_GT(passes.value(u"dots moved"_s).number().value_or(0), 0);
    // The board has lines: each live step moves them once and works none of them out again.
    EXPECT_DOUBLE_EQ(passes.value(u"lines moved"_s).number().value_or(-1), 1);
    EXPECT_EQ(passes.value(u"lines built"_s).number(), std::optional<double>(0));
    // Every counter is reported, those a pan never causes at 0.
    for (const QStringView name : PanProbe::names)
        EXPECT_TRUE(passes.value(name.toString()).number().has_value()) << name.toString().toStdString();
}

TEST(PanSmoothCheckFiguresTest, ReadsTheSortedStepsAtTheirIndices)
{
    QList<double> times;
    // 120 steps of 1..120 ms, in reverse: the figures do not depend on the order run.
    for (int i = 120; i >= 1; --i)
        times.append(double(i));
    const PanSmoothCheck::Figures figures = PanSmoothCheck::figures(times);
    EXPECT_DOUBLE_EQ(figures.median, 61); // index 60
    EXPECT_DOUBLE_EQ(figures.p90, 109); // index 108
    EXPECT_DOUBLE_EQ(figures.worst, 120);
    EXPECT_DOUBLE_EQ(figures.mean, 60.5);

    const PanSmoothCheck::Figures none = PanSmoothCheck::figures({});
    EXPECT_DOUBLE_EQ(none.median, 0);
    EXPECT_DOUBLE_EQ(none.worst, 0);

    const PanSmoothCheck::Figures idle = PanSmoothCheck::figures({ 3, 1, 2 });
    EXPECT_DOUBLE_EQ(idle.median, 2);
    EXPECT_DOUBLE_EQ(idle.p90, 3); // index 2 of 3
}

TEST(PanSmoothCheckFiguresTest, RoundsToTwoDecimalsHalvesAwayFromZero)
{
    const struct
    {
        double value;
        double rounded;
    } cases[] = { { 0.125, 0.13 }, { -1.125, -1.13 }, { 2.004, 2.0 }, { 7.999, 8.0 }, { 0, 0 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(PanSmoothCheck::rounded(c.value), c.rounded);
    }
}

} // namespace
} // namespace quenby::test
