#pragma once

#include <QByteArray>
#include <QString>

namespace quenby {

// The conversation lines the chat self-checks feed their seeded stores by hand, written as the
// conversation stream writes them: compact JSON, members in the stream's own order.
namespace ChatCheckLines {

// The stamp every line the checks write carries.
inline constexpr QStringView stamp = u"2026-10-14T12:00:00.000Z";

// An event line: "type" "event" and the event's n, at, kind and text.
[[nodiscard]] QByteArray event(qint64 n, const QString &kind, const QString &text);
// A streaming delta of the reply: "type" "delta", "kind" "message" and the text.
[[nodiscard]] QByteArray delta(const QString &text);

} // namespace ChatCheckLines
} // namespace quenby
