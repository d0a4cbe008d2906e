/*
 * Checks the stage lines CloudLog::Stages writes for a hand-off and how it measures time since its
 * creation. The tests move a fake clock by hand, so each elapsed value is exact.
 */
#include "Pods/CloudLog.h"

#include "Support/LogCapture.h"
#include "Support/TestClock.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// What `capture` took, each line as "category level: message".
QStringList cloudLogLines(const LogCapture &capture)
{
    QStringList lines;
    for (const LogCapture::Line &line : capture.entries())
        lines.append(line.category + u' ' + line.leveled());
    return lines;
}

} // namespace

TEST(CloudLogTest, MarksLogTheMillisecondsSinceTheStartUnderTheHandOff)
{
    const auto clock = std::make_shared<TestClock>();
    clock->advance(std::chrono::hours(5)); // the start is any reading, not zero
    const QUuid id(u"6F1C2A8E-3B4D-4E5F-9A0B-1C2D3E4F5A6B"_s);
    const CloudLog::Stages stages(id, clock);
    // Capturing begins after the stages object exists, so the expected list covers the marks
    // alone.
    const LogCapture capture;

    stages.mark(u"picked"_s);
    clock->advance(std::chrono::milliseconds(1500));
    // The copy is made 1500 ms in and still reports 1500, so it keeps the original start instead
    // of beginning anew.
    const CloudLog::Stages copy = stages;
    copy.mark(u"attached"_s);
    stages.mark(u"attached"_s);

    EXPECT_EQ(cloudLogLines(capture),
        (QStringList { u"cloud info: handoff 6f1c2a8e-3b4d-4e5f-9a0b-1c2d3e4f5a6b stage=picked ms=0"_s,
            u"cloud info: handoff 6f1c2a8e-3b4d-4e5f-9a0b-1c2d3e4f5a6b stage=attached ms=1500"_s,
            u"cloud info: handoff 6f1c2a8e-3b4d-4e5f-9a0b-1c2d3e4f5a6b stage=attached ms=1500"_s }));
}

TEST(CloudLogTest, PartsOfAMillisecondAreDropped)
{
    // Readings finer than TestClock's milliseconds.
    struct FineClock final : Clock
    {
        // Starting at 7 makes the start differ from zero, so a result that forgot to subtract it
        // would be wrong at 999,999.
        std::chrono::nanoseconds reading { 7 };
        QDateTime now() const override { return {}; }
        std::chrono::nanoseconds monotonic() const override { return reading; }
    };
    const auto clock = std::make_shared<FineClock>();
    const CloudLog::Stages stages(QUuid::createUuid(), clock);
    for (const auto &[after, milliseconds] :
        { std::pair { 999'999LL, 0LL }, std::pair { 1'000'000LL, 1LL }, std::pair { 2'999'999'999LL, 2'999LL } }) {
        SCOPED_TRACE(after);
        // The stages object shares this clock, so changing the reading moves its time. Parts are
        // cut off, not rounded: 2,999,999,999 ns gives 2999 ms, not 3000.
        clock->reading = std::chrono::nanoseconds(7 + after);
        EXPECT_EQ(stages.elapsedMilliseconds(), milliseconds);
    }
    EXPECT_STREQ(CloudLog::cloud().categoryName(), "cloud");
}
