#pragma once

#include "Credentials/CloudKey.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QDebug;

namespace quenby {

// The edit model of one vault key: a new key, or a new value for an existing one. It holds
// the secret as typed, so its text form shows only whether a value or file is there.
struct CloudKeyDraft
{
    // `adding` a new key, or editing the key carried.
    struct Mode
    {
        std::optional<CloudKey> editing;

        [[nodiscard]] static Mode adding() { return Mode {}; }
        [[nodiscard]] static Mode editingKey(CloudKey key) { return Mode { std::move(key) }; }

        friend bool operator==(const Mode &, const Mode &) = default;
    };

    Mode mode;
    QString name;
    QString value;
    std::optional<QByteArray> file;
    bool isFile = false;

    // A new key under `name`; a login file when one is given.
    explicit CloudKeyDraft(QString name = QString(), std::optional<QByteArray> file = std::nullopt);
    // A new value for `key`, under its own name; a file key when its kind is "file".
    [[nodiscard]] static CloudKeyDraft editing(const CloudKey &key);

    [[nodiscard]] bool isEditing() const { return mode.editing.has_value(); }
    // The value without surrounding white space and line breaks.
    [[nodiscard]] QString trimmedValue() const;
    // What keeps the draft from being saved: the name as typed first, then the file or the
    // value. Editing a typed value, an empty one keeps the stored value and is no problem.
    [[nodiscard]] std::optional<QString> problem() const;
    // Something new to store; a changed name alone does not count.
    [[nodiscard]] bool changed() const;
    [[nodiscard]] bool ready() const { return !problem() && changed(); }

    // "CloudKeyDraft(name: GH_TOKEN, editing: no, value: set, file: none)": never the secret.
    [[nodiscard]] QString description() const;

    friend bool operator==(const CloudKeyDraft &, const CloudKeyDraft &) = default;
};

QDebug operator<<(QDebug debug, const CloudKeyDraft &draft);

} // namespace quenby
