/*
 * Cuts blocks of float samples into fixed frames of 16-bit PCM and hands them to an
 * AudioFrameQueue, from which frames() reads. m_lock guards the part-filled frame, the sample
 * count and the active flag; the queue has its own lock, taken inside this one. Once m_active is
 * false it stays false, so a stream cannot be restarted.
 */
#include "DictationAudioStream.h"

#include "AudioFrameQueue.h"
#include "DictationClientError.h"
#include "Support/Failure.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quenby {

DictationAudioStream::DictationAudioStream()
    : m_queue(std::make_unique<AudioFrameQueue>())
{
    m_pending.reserve(frameBytes);
}

DictationAudioStream::~DictationAudioStream()
{
    std::lock_guard lock(m_lock);
    m_queue->cancel(std::make_exception_ptr(CancelledError()));
}

// Scaling by 32,767 and truncating turns 0.5 into 16,383 and -0.5 into -16,383.
qint16 DictationAudioStream::pcm(float sample)
{
    if (!std::isfinite(sample))
        return 0;
    if (sample >= 1.0F)
        return 32767;
    // The float to integer conversion truncates toward zero, as the wire format asks.
    return static_cast<qint16>(static_cast<int>(std::max(sample, -1.0F) * 32767.0F));
}

void DictationAudioStream::stopLocked()
{
    m_active = false;
    m_pending = QByteArray();
}

bool DictationAudioStream::append(std::span<const float> samples)
{
    std::lock_guard lock(m_lock);
    if (!m_active)
        return false;
    const auto size = static_cast<qint64>(samples.size());
    // Checked before anything is converted, so a block is never cut at the limit; a block that
    // lands exactly on maximumSamples is still taken.
    if (m_count + size > maximumSamples) {
        stopLocked();
        m_queue->cancel(std::make_exception_ptr(DictationClientError(DictationClientError::Kind::limit)));
        return false;
    }
    m_count += size;
    const float *next = samples.data();
    qint64 left = size;
    while (left > 0) {
        const qsizetype filled = m_pending.size();
        // Two bytes per sample: 4,000 samples on an empty buffer go as 1,600, 1,600 and 800,
        // leaving 1,600 bytes pending. A full buffer is swapped out below, so there is room for at
        // least one sample here.
        const qsizetype taken = std::min<qint64>((frameBytes - filled) / 2, left);
        // Within the reserved room: no allocation until the frame is handed on.
        m_pending.resize(filled + taken * 2);
        char *out = m_pending.data() + filled;
        for (qsizetype index = 0; index < taken; ++index) {
            // Going through an unsigned value keeps the shifts well defined for negative samples:
            // -2 becomes 0xFFFE and is written as FE, then FF.
            const auto value = static_cast<quint16>(pcm(next[index]));
            out[2 * index] = static_cast<char>(value & 0xFFU);
            out[2 * index + 1] = static_cast<char>(value >> 8U);
        }
        next += taken;
        left -= taken;
        if (m_pending.size() == frameBytes) {
            QByteArray frame = std::exchange(m_pending, QByteArray());
            m_pending.reserve(frameBytes);
            if (!m_queue->push(std::move(frame))) {
                stopLocked();
                return false;
            }
        }
    }
    return true;
}

void DictationAudioStream::finish()
{
    std::lock_guard lock(m_lock);
    if (!m_active)
        return;
    // The flag makes a second finish() do nothing. The part-filled frame must be pushed before the
    // queue is finished, since a finished queue refuses frames.
    m_active = false;
    // Even in length by construction; a refusal here changes nothing the reader would see.
    if (!m_pending.isEmpty())
        m_queue->push(std::exchange(m_pending, QByteArray()));
    m_pending = QByteArray();
    m_queue->finish();
}

void DictationAudioStream::cancel()
{
    // There is no m_active check, so a cancel after finish() still drops the frames the reader has
    // not taken.
    std::lock_guard lock(m_lock);
    stopLocked();
    m_queue->cancel(std::make_exception_ptr(CancelledError()));
}

QCoro::Task<std::optional<QByteArray>> DictationAudioStream::frames(std::stop_token stop)
{
    // Not under the stream's lock: the wait must not hold up the capture thread.
    return m_queue->next(std::move(stop));
}

qint64 DictationAudioStream::count() const
{
    std::lock_guard lock(m_lock);
    return m_count;
}

qsizetype DictationAudioStream::queued() const
{
    return m_queue->queued();
}

} // namespace quenby
