#pragma once

#include "Support/DefaultsStore.h"

#include <QString>

#include <memory>

namespace quenby {

// The defaults kept as one JSON object in one file for the whole application, by default
// $XDG_CONFIG_HOME/Larkwell/defaults.json.
//
// - Reads answer from a copy in memory that is read again whenever the file has changed on
//   disk, so a value another process of the application wrote (the command-line mode beside
//   the window) is seen at the next read.
// - Each change reads the file afresh under a lock shared by every process of the
//   application, applies only that change (and any earlier one that could not be saved) and
//   replaces the file atomically. Two processes writing different keys keep both.
// - The file is the owner's alone (0600) in a folder made with 0700.
// - A missing file reads as empty. So does a file that cannot be read or that is not a JSON
//   object; it is left in place until the next change that has something to write, which
//   first moves it aside to the same name with ".unreadable" added, so a hand-edited file
//   with a typo is not lost.
// - Values read back exactly as stored, apart from numbers JSON cannot hold (NaN and the
//   infinities), which become null and so read as missing, in this process as in the next.
class JsonFileDefaultsStore final : public DefaultsStore
{
public:
    explicit JsonFileDefaultsStore(QString path);
    ~JsonFileDefaultsStore() override;

    JsonFileDefaultsStore(const JsonFileDefaultsStore &) = delete;
    JsonFileDefaultsStore &operator=(const JsonFileDefaultsStore &) = delete;

    // The application's file in the person's configuration folder.
    [[nodiscard]] static QString standardPath();

    [[nodiscard]] QString path() const;

    [[nodiscard]] std::optional<JSONValue> value(const QString &key) const override;
    [[nodiscard]] QStringList keys() const override;
    bool set(const QString &key, const JSONValue &value) override;
    bool remove(const QString &key) override;

private:
    struct State;
    bool change(const QString &key, const std::optional<JSONValue> &value);

    std::unique_ptr<State> m_state;
};

} // namespace quenby
