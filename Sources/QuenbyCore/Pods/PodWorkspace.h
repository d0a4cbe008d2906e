#pragma once

#include "Board/CanvasLayout.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace quenby {

// One workspace of pods: a named canvas that groups the account's pod sessions.
struct PodWorkspace
{
    QUuid id;
    QString name;
    // Its place in the account's list, ascending.
    qint64 position = 0;
    // Absent until a layout is saved.
    std::optional<CanvasLayout> layout;

    // "id" (a UUID in either case) and "name" are required (DecodingError otherwise); a
    // "position" that is absent or null reads as 0, one that is not an integer fails the read;
    // a "layout" key that is present always gives a layout, an empty one when its value is not
    // an object.
    [[nodiscard]] static PodWorkspace decode(const QJsonObject &object);
    // "id" in upper case, "name", "position", and "layout" only when there is one.
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const PodWorkspace &, const PodWorkspace &) = default;
};

// Only the id: one workspace keeps its bucket when it is renamed or laid out anew.
[[nodiscard]] size_t qHash(const PodWorkspace &workspace, size_t seed = 0) noexcept;

} // namespace quenby
