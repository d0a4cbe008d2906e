#pragma once

#include <QString>

namespace quenby {

// What a live session's next() gives: a confirmed segment (its number and its text as
// received) or the end of the service's work.
struct DictationEvent
{
    enum class Kind { final, finished };

    Kind kind = Kind::finished;
    qint64 sequence = 0;
    QString text;

    [[nodiscard]] static DictationEvent finalSegment(qint64 sequence, QString text)
    {
        return { Kind::final, sequence, std::move(text) };
    }
    [[nodiscard]] static DictationEvent finished() { return {}; }

    bool operator==(const DictationEvent &) const = default;
};

} // namespace quenby
