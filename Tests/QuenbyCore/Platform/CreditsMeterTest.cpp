#include "Platform/CreditsMeter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(CreditsMeterTest, PercentRoundsHalvesAwayFromZeroAndMarksASliver)
{
    const QList<std::pair<double, QString>> cases {
        { 0, u"0%"_s },
        { 0.001, u"<1%"_s },
        { 0.004, u"<1%"_s },
        { 0.005, u"1%"_s },
        { 0.125, u"13%"_s },
        { 0.5, u"50%"_s },
        { 0.994, u"99%"_s },
        { 0.995, u"100%"_s },
        { 1, u"100%"_s },
        { 3, u"100%"_s },
        { -0.5, u"0%"_s },
        { std::numeric_limits<double>::infinity(), u"100%"_s },
    };
    for (const auto &[share, text] : cases) {
        SCOPED_TRACE(share);
        EXPECT_EQ(CreditsMeter::percent(share), text);
    }
}

} // namespace
} // namespace quenby
