#include "Pods/CloudLog.h"

#include "Support/TestClock.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Collects what is logged while it lives, category first.
class CloudLogCapture
{
public:
    CloudLogCapture()
    {
        {
            const std::lock_guard guard(lock());
            taken().clear();
        }
        m_previous = qInstallMessageHandler(&CloudLogCapture::take);
    }
    ~CloudLogCapture() { qInstallMessageHandler(m_previous); }

    [[nodiscard]] static QStringList lines()
    {
        const std::lock_guard guard(lock());
        return taken();
    }

private:
    static std::mutex &lock()
    {
        static std::mutex mutex;
        return mutex;
    }
    static QStringList &taken()
    {
        static QStringList list;
        return list;
    }
    static void take(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        const std::lock_guard guard(lock());
        taken().append(
            QString::fromUtf8(context.category) + (type == QtInfoMsg ? u" info: "_s : u" other: "_s) + message);
    }

    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST(CloudLogTest, MarksLogTheMillisecondsSinceTheStartUnderTheHandOff)
{
    const auto clock = std::make_shared<TestClock>();
    clock->advance(std::chrono::hours(5)); // the start is any reading, not zero
    const QUuid id(u"6F1C2A8E-3B4D-4E5F-9A0B-1C2D3E4F5A6B"_s);
    const CloudLog::Stages stages(id, clock);
    const CloudLogCapture capture;

    stages.mark(u"picked"_s);
    clock->advance(std::chrono::milliseconds(1500));
    const CloudLog::Stages copy = stages;
    copy.mark(u"attached"_s);
    stages.mark(u"attached"_s);

    EXPECT_EQ(CloudLogCapture::lines(),
        (QStringList { u"cloud info: handoff 6f1c2a8e-3b4d-4e5f-9a0b-1c2d3e4f5a6b stage=picked ms=0"_s,
            u"cloud info: handoff 6f1c2a8e-3b4d-4e5f-9a0b-1c2d3e4f5a6b stage=attached ms=1500"_s,
            u"cloud info: handoff 6f1c2a8e-3b4d-4e5f-9a0b-1c2d3e4f5a6b stage=attached ms=1500"_s }));
}

TEST(CloudLogTest, PartsOfAMillisecondAreDropped)
{
    // Readings finer than TestClock's milliseconds.
    struct FineClock final : Clock
    {
        std::chrono::nanoseconds reading { 7 };
        QDateTime now() const override { return {}; }
        std::chrono::nanoseconds monotonic() const override { return reading; }
    };
    const auto clock = std::make_shared<FineClock>();
    const CloudLog::Stages stages(QUuid::createUuid(), clock);
    for (const auto &[after, milliseconds] :
        { std::pair { 999'999LL, 0LL }, std::pair { 1'000'000LL, 1LL }, std::pair { 2'999'999'999LL, 2'999LL } }) {
        SCOPED_TRACE(after);
        clock->reading = std::chrono::nanoseconds(7 + after);
        EXPECT_EQ(stages.elapsedMilliseconds(), milliseconds);
    }
    EXPECT_STREQ(CloudLog::cloud().categoryName(), "cloud");
}
