#pragma once

#include "DictationAudioStream.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quenby::bench {

// The send loop's side of a dictation's audio, without a network: takes every frame until the
// stream ends and gives the bytes read.
inline QCoro::Task<qint64> readAllAudioFrames(std::shared_ptr<DictationAudioStream> stream)
{
    qint64 bytes = 0;
    while (std::optional<QByteArray> frame = co_await stream->frames())
        bytes += frame->size();
    co_return bytes;
}

} // namespace quenby::bench
