#pragma once

#include "Board/CanvasRect.h"
#include "Support/JSONValue.h"

#include <QString>
#include <QStringView>
#include <QUuid>

#include <array>
#include <optional>

namespace quenby {

// One card of a pod workspace canvas: the chat, a preview or a terminal of one pod session.
// Keys the card does not know are carried unchanged so a newer copy's data survives.
struct CanvasCard
{
    // The kinds a pod workspace makes: a session's chat, a preview and a terminal.
    static constexpr QStringView sessionKind = u"session";
    static constexpr QStringView previewKind = u"preview";
    static constexpr QStringView terminalKind = u"terminal";

    // The ten keys the card reads itself; every other key goes to `extra`.
    [[nodiscard]] static const std::array<QString, 10> &knownKeys();

    QUuid id;
    // Any non-empty text; "session", "preview" and "terminal" are the kinds shown today.
    QString kind;
    QUuid session;
    CanvasRect frame;
    // 1 to 65535.
    std::optional<int> port;
    std::optional<QString> path;
    std::optional<QString> terminal;
    // Every key of the card's JSON outside the ten it reads itself.
    JSONValue::Object extra;

    // Nothing when the value is not an object, when "id" or "session" is not a UUID, when
    // "kind" is not non-empty text, or when "x", "y", "w" or "h" is not a finite number. An
    // irregular port, path or terminal is left out without rejecting the card.
    [[nodiscard]] static std::optional<CanvasCard> fromJSON(const JSONValue &json);
    // The kept keys, then the fields on top with UUIDs in lower case; absent optional
    // fields are left out.
    [[nodiscard]] JSONValue json() const;

    // All cards of one session arrange together, under the session's upper-case text.
    [[nodiscard]] QString group() const;
    // The session's chat opens its group's row.
    [[nodiscard]] bool leadsGroup() const;

    friend bool operator==(const CanvasCard &, const CanvasCard &) = default;
};

} // namespace quenby
