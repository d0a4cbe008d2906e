/*
 * Exercises the queue that carries captured audio to the network: append converts float samples to
 * 16-bit integers and cuts them into frames, and one reader takes the frames through awaited calls
 * to frames(). A stream ends either normally, through finish, or with a failure such as cancelled,
 * limit or overflow, which drops what is queued and refuses later appends. The helpers build a
 * known signal, work out its expected bytes and turn a failed read into its code, so tests can
 * compare bytes, counts and codes.
 */
#include "DictationAudioStream.h"

#include "DictationClientError.h"
#include "Support/Failure.h"
#include "Support/RunTask.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

namespace quenby {
namespace {

using SharedStream = std::shared_ptr<DictationAudioStream>;

// A recognisable signal: every sample differs from its neighbours, so a lost, doubled or
// reordered stretch shows in the bytes.
std::vector<float> streamRamp(qint64 first, qint64 count)
{
    std::vector<float> samples;
    samples.reserve(size_t(count));
    // Index 0 gives -1.0, 1000 gives 0.0, 2000 gives 1.0 and 2001 starts over. The period of 2001
    // does not line up with 1600-sample frames, so neighbouring frames differ. The first index
    // must not be negative, or the remainder would leave the range.
    for (qint64 index = first; index < first + count; ++index)
        samples.push_back(float((index % 2001) - 1000) / 1000.0F);
    return samples;
}

// Uses the stream's own pcm, so comparing with it proves order and framing but not the conversion;
// that is pinned by literal values and bytes in the first test.
QByteArray streamWire(const std::vector<float> &samples)
{
    QByteArray bytes;
    for (const float sample : samples) {
        // Unsigned so that the shift and mask work on the bit pattern: -32767 becomes 0x8001 and
        // is written as 01 80.
        const auto value = static_cast<quint16>(DictationAudioStream::pcm(sample));
        bytes.append(char(value & 0xFFU));
        bytes.append(char(value >> 8U));
    }
    return bytes;
}

// Taking the pointer by value stores it in the coroutine, which keeps the stream alive across each
// wait. The task starts at the call and runs to its first wait; nullopt ends the loop, and a
// failure leaves through the task.
QCoro::Task<std::vector<QByteArray>> readStreamToEnd(SharedStream stream)
{
    std::vector<QByteArray> frames;
    while (std::optional<QByteArray> frame = co_await stream->frames())
        frames.push_back(*frame);
    co_return frames;
}

// The failure's code a read ends with, or "" when it did not fail.
QString streamFailureOf(QCoro::Task<std::optional<QByteArray>> read)
{
    try {
        test::runTask(std::move(read));
    } catch (const Failure &failure) {
        return failure.code();
    }
    return {};
}

bool appendStreamSilence(DictationAudioStream &stream, qint64 samples)
{
    const std::vector<float> block(size_t(samples), 0.0F);
    return stream.append(block);
}

TEST(DictationAudioStreamTest, SamplesBecomeTruncatedLittleEndianIntegers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // The scale is 32767 and the fraction is cut toward zero: 0.5 gives 16383.5 and so 16383,
    // 0.99999 gives about 32766.67 and so 32766. Finite values beyond ±1 are held at full scale,
    // while NaN and both infinities become silence.
    const std::pair<float, qint16> cases[] = {
        { 0.5F, 16383 },
        { -1.0F, -32767 },
        { 1.0F, 32767 },
        { 2.0F, 32767 },
        { nan, 0 },
        { infinity, 0 },
        { -infinity, 0 },
        { -2.0F, -32767 },
        { 0.99999F, 32766 },
        { -0.5F, -16383 },
        { 0.0F, 0 },
        { 1e-6F, 0 },
    };
    for (const auto &[sample, value] : cases) {
        SCOPED_TRACE(sample);
        EXPECT_EQ(DictationAudioStream::pcm(sample), value);
    }

    // On the wire: low byte first.
    auto stream = std::make_shared<DictationAudioStream>();
    const std::vector<float> half(1600, 0.5F);
    ASSERT_TRUE(stream->append(half));
    const std::vector<float> edges { -1.0F, 1.0F, 2.0F, nan };
    ASSERT_TRUE(stream->append(edges));
    stream->finish();
    const std::vector<QByteArray> frames = test::runTask(readStreamToEnd(stream));
    ASSERT_EQ(frames.size(), 2U);
    EXPECT_EQ(frames[0], QByteArray("\xFF\x3F", 2).repeated(1600));
    EXPECT_EQ(frames[1], QByteArray("\x01\x80\xFF\x7F\xFF\x7F\x00\x00", 8));
}

TEST(DictationAudioStreamTest, BlocksAreCutIntoFullFramesAndOneShorterLastFrame)
{
    struct Case
    {
        const char *name;
        std::vector<qint64> blocks;
        std::vector<qsizetype> frameSizes;
    };
    // Sizes are in bytes, two per sample: 2399 samples make one frame of 1600 and a rest of 799,
    // that is 3200 and 1598 bytes. When the samples end exactly on a frame edge, finish must not
    // add an empty frame.
    const Case cases[] = {
        { "one exact frame", { 1600 }, { 3200 } },
        { "a frame and a part", { 2399 }, { 3200, 1598 } },
        { "no empty frame after a full one", { 1600, 1600 }, { 3200, 3200 } },
        { "blocks across frame edges", { 480, 480, 480, 480, 1 }, { 3200, 642 } },
        { "one block of several frames", { 4000 }, { 3200, 3200, 1600 } },
        { "nothing at all", {}, {} },
        { "an empty block", { 0, 1 }, { 2 } },
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto stream = std::make_shared<DictationAudioStream>();
        qint64 sent = 0;
        for (const qint64 block : testCase.blocks) {
            // Starting each block at the running count makes the blocks one unbroken ramp, so the
            // joined frames can be compared with a ramp made in one go.
            EXPECT_TRUE(stream->append(streamRamp(sent, block)));
            sent += block;
        }
        EXPECT_EQ(stream->count(), sent);
        stream->finish();
        const std::vector<QByteArray> frames = test::runTask(readStreamToEnd(stream));
        std::vector<qsizetype> sizes;
        QByteArray joined;
        for (const QByteArray &frame : frames) {
            sizes.push_back(frame.size());
            joined += frame;
        }
        EXPECT_EQ(sizes, testCase.frameSizes);
        EXPECT_EQ(joined, streamWire(streamRamp(0, sent)));
        // The end stays the end, and nothing is taken after it.
        EXPECT_EQ(test::runTask(stream->frames()), std::nullopt);
        EXPECT_FALSE(stream->append(streamRamp(0, 1600)));
        EXPECT_EQ(stream->count(), sent);
    }
}

TEST(DictationAudioStreamTest, FiveMinutesAreTakenAndOneSampleMoreEndsTheDictation)
{
    auto stream = std::make_shared<DictationAudioStream>();
    const std::vector<float> frame(DictationAudioStream::samplesPerFrame, 0.25F);
    const qint64 frames = DictationAudioStream::maximumSamples / DictationAudioStream::samplesPerFrame;
    // Each frame is read as soon as it is appended, since a reader that falls too far behind would
    // end the stream with overflow long before the limit.
    for (qint64 index = 0; index < frames - 10; ++index) {
        ASSERT_TRUE(stream->append(frame));
        ASSERT_TRUE(test::runTask(stream->frames()).has_value());
    }
    // Ten frames left unread; a block that would pass the limit is refused whole.
    for (int index = 0; index < 9; ++index)
        ASSERT_TRUE(stream->append(frame));
    // One frame of room is left, so 1601 samples are one too many. The count stays put, showing
    // that not even the part that would fit was taken.
    EXPECT_FALSE(stream->append(std::vector<float>(1601, 0.25F)));
    EXPECT_EQ(stream->count(), DictationAudioStream::maximumSamples - 1600);

    auto exact = std::make_shared<DictationAudioStream>();
    for (qint64 index = 0; index < frames - 10; ++index) {
        ASSERT_TRUE(exact->append(frame));
        ASSERT_TRUE(test::runTask(exact->frames()).has_value());
    }
    for (int index = 0; index < 10; ++index)
        ASSERT_TRUE(exact->append(frame));
    EXPECT_EQ(exact->count(), DictationAudioStream::maximumSamples);
    EXPECT_EQ(exact->queued(), 10);
    EXPECT_FALSE(exact->append(std::vector<float>(1, 0.25F)));
    // The waiting frames are dropped: the reader learns of the limit at once.
    EXPECT_EQ(exact->queued(), 0);
    EXPECT_EQ(streamFailureOf(exact->frames()), u"limit");
    EXPECT_FALSE(exact->append(frame));
    EXPECT_EQ(exact->count(), DictationAudioStream::maximumSamples);
}

TEST(DictationAudioStreamTest, ANetworkFiveSecondsBehindEndsTheDictationWithOverflow)
{
    auto stream = std::make_shared<DictationAudioStream>();
    // Fifty frames of 1600 samples, 100 ms each, are the five seconds the queue will hold.
    for (int index = 0; index < 50; ++index)
        ASSERT_TRUE(appendStreamSilence(*stream, DictationAudioStream::samplesPerFrame));
    EXPECT_EQ(stream->queued(), 50);
    // The 51st frame, in the middle of a block: the rest of the block is dropped.
    EXPECT_FALSE(appendStreamSilence(*stream, DictationAudioStream::samplesPerFrame * 2));
    EXPECT_EQ(stream->queued(), 0);
    EXPECT_FALSE(appendStreamSilence(*stream, 1));
    EXPECT_EQ(streamFailureOf(stream->frames()), u"overflow");
    // A finish afterwards does not turn the failure into a normal end.
    stream->finish();
    EXPECT_EQ(streamFailureOf(stream->frames()), u"overflow");
}

TEST(DictationAudioStreamTest, AWaitingReaderTakesEachFrameAsItComes)
{
    auto stream = std::make_shared<DictationAudioStream>();
    QCoro::Task<std::vector<QByteArray>> reader = readStreamToEnd(stream);
    // Far more than the queue holds: nothing piles up while the reader keeps waiting.
    for (int index = 0; index < 120; ++index) {
        ASSERT_TRUE(stream->append(streamRamp(index * 1600LL, 1600)));
        EXPECT_EQ(stream->queued(), 0);
        // Gives the reader its turn to resume and wait again. Without it the next append would
        // find nobody waiting and the frame would be queued.
        QCoreApplication::processEvents();
    }
    stream->finish();
    const std::vector<QByteArray> frames = test::runTask(std::move(reader));
    ASSERT_EQ(frames.size(), 120U);
    QByteArray joined;
    for (const QByteArray &frame : frames)
        joined += frame;
    EXPECT_EQ(joined, streamWire(streamRamp(0, 120 * 1600)));
}

TEST(DictationAudioStreamTest, CancelEndsTheWaitOrTheNextReadAndDropsQueuedFrames)
{
    // A reader already waiting.
    auto waited = std::make_shared<DictationAudioStream>();
    QCoro::Task<std::optional<QByteArray>> waiting = waited->frames();
    waited->cancel();
    EXPECT_EQ(streamFailureOf(std::move(waiting)), u"cancelled");

    // Frames queued, then cancelled: none is read.
    auto queued = std::make_shared<DictationAudioStream>();
    // Three full frames and five loose samples, so both the queue and an unfinished frame are
    // present when the cancel comes.
    ASSERT_TRUE(appendStreamSilence(*queued, 3 * DictationAudioStream::samplesPerFrame + 5));
    queued->cancel();
    EXPECT_EQ(queued->queued(), 0);
    EXPECT_EQ(streamFailureOf(queued->frames()), u"cancelled");
    EXPECT_FALSE(appendStreamSilence(*queued, 1));
    queued->finish();
    EXPECT_EQ(streamFailureOf(queued->frames()), u"cancelled");

    // The stream let go while its reader waits.
    auto dropped = std::make_shared<DictationAudioStream>();
    // A bare frames() call does not keep the stream alive, unlike readStreamToEnd, so the reset
    // destroys it and the wait has to end instead of hanging.
    QCoro::Task<std::optional<QByteArray>> orphan = dropped->frames();
    dropped.reset();
    EXPECT_EQ(streamFailureOf(std::move(orphan)), u"cancelled");
}

TEST(DictationAudioStreamTest, AReaderThatStopsWaitingCancelsTheFrames)
{
    auto stream = std::make_shared<DictationAudioStream>();
    std::stop_source stop;
    QCoro::Task<std::optional<QByteArray>> waiting = stream->frames(stop.get_token());
    stop.request_stop();
    EXPECT_EQ(streamFailureOf(std::move(waiting)), u"cancelled");
    // The stream itself learns of it only when its next frame is refused.
    EXPECT_TRUE(appendStreamSilence(*stream, 800));
    // 800 and 799 samples make 1599, one short of a frame, so there is nothing to hand over yet.
    // The next 2 complete a frame and are refused, and from then on even a single sample is.
    EXPECT_TRUE(appendStreamSilence(*stream, 799));
    EXPECT_FALSE(appendStreamSilence(*stream, 2));
    EXPECT_FALSE(appendStreamSilence(*stream, 1));
    EXPECT_EQ(streamFailureOf(stream->frames()), u"cancelled");

    // A token already stopped cancels before any wait.
    auto early = std::make_shared<DictationAudioStream>();
    ASSERT_TRUE(appendStreamSilence(*early, DictationAudioStream::samplesPerFrame));
    EXPECT_EQ(streamFailureOf(early->frames(stop.get_token())), u"cancelled");
}

TEST(DictationAudioStreamTest, ASecondReaderIsRefusedWithoutDisturbingTheFirst)
{
    auto stream = std::make_shared<DictationAudioStream>();
    QCoro::Task<std::optional<QByteArray>> first = stream->frames();
    // The second read fails with response at once while the first is still waiting; the stream
    // itself stays usable, as the following append shows.
    EXPECT_EQ(streamFailureOf(stream->frames()), u"response");
    ASSERT_TRUE(stream->append(streamRamp(0, 1600)));
    const std::optional<QByteArray> frame = test::runTask(std::move(first));
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(*frame, streamWire(streamRamp(0, 1600)));
}

// The capture delivers on its own thread while the send loop waits on the main thread: every
// frame arrives once, in order, and the reader only ever runs on the main thread.
TEST(DictationAudioStreamTest, AppendsFromTheCaptureThreadReachAReaderOnTheMainThread)
{
    constexpr qint64 block = 480; // 30 ms, so blocks and frames do not line up
    constexpr qint64 blocks = 1000;
    auto stream = std::make_shared<DictationAudioStream>();
    // Credits keep the capture within the queue's room: one per frame the reader took.
    auto credits = std::make_shared<std::counting_semaphore<>>(40);
    QThread *const mainThread = QThread::currentThread();
    bool offThread = false;

    auto reader = [](SharedStream stream, std::shared_ptr<std::counting_semaphore<>> credits, QThread *mainThread,
                      bool *offThread) -> QCoro::Task<QByteArray> {
        QByteArray joined;
        while (std::optional<QByteArray> frame = co_await stream->frames()) {
            if (QThread::currentThread() != mainThread)
                *offThread = true;
            joined += *frame;
            credits->release();
        }
        co_return joined;
    };
    QCoro::Task<QByteArray> reading = reader(stream, credits, mainThread, &offThread);

    std::atomic<bool> allTaken = true;
    std::thread capture([stream, credits, &allTaken] {
        for (qint64 index = 0; index < blocks; ++index) {
            const qint64 before = index * block;
            // Counts the frame edges this block reaches. Block 3 spans samples 1440 to 1920, so
            // 1920 / 1600 - 1440 / 1600 = 1 - 0, and one credit is taken before the append that
            // completes the frame.
            const qint64 framesDone = (before + block) / 1600 - before / 1600;
            for (qint64 frame = 0; frame < framesDone; ++frame)
                credits->acquire();
            if (!stream->append(streamRamp(before, block)))
                allTaken = false;
        }
        stream->finish();
    });
    const QByteArray joined = test::runTask(std::move(reading));
    // allTaken is captured by reference, so the thread must be finished before it is read or goes
    // out of scope.
    capture.join();
    EXPECT_TRUE(allTaken);
    EXPECT_FALSE(offThread);
    EXPECT_EQ(joined, streamWire(streamRamp(0, block * blocks)));
}

} // namespace
} // namespace quenby
