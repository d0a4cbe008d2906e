#pragma once

#include "Support/JSONValue.h"

#include <QString>

#include <optional>

namespace quenby {

// Where an agent runs: on a device of the account (optionally inside a granted folder), in
// the cloud, or at a target this copy does not know, kept with its raw text.
class PlatformPlacement
{
public:
    enum class Kind { local, cloud, unknown };

    // A folder grant on a device, by its grant id.
    struct FolderRef
    {
        QString id;
        bool readOnly = true;

        friend bool operator==(const FolderRef &, const FolderRef &) = default;
    };

    // The cloud.
    PlatformPlacement() = default;

    [[nodiscard]] static PlatformPlacement local(QString device, std::optional<FolderRef> folder = {});
    [[nodiscard]] static PlatformPlacement cloud();
    [[nodiscard]] static PlatformPlacement unknown(QString target);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool isLocal() const { return m_kind == Kind::local; }
    [[nodiscard]] bool isCloud() const { return m_kind == Kind::cloud; }
    // The device id of a local placement; absent for the others.
    [[nodiscard]] std::optional<QString> device() const;
    // The folder of a local placement, when it names one.
    [[nodiscard]] std::optional<FolderRef> folder() const { return m_folder; }
    // "local", "cloud", or the raw text of an unknown target.
    [[nodiscard]] QString target() const;

    // Absent unless the value is an object with a string "target"; a "local" target without
    // a string "device" is absent too. Any other target text makes an unknown placement.
    [[nodiscard]] static std::optional<PlatformPlacement> fromJSON(const std::optional<JSONValue> &json);
    // The placement as the platform takes it; an unknown placement has no JSON form.
    [[nodiscard]] std::optional<JSONValue> json() const;

    friend bool operator==(const PlatformPlacement &, const PlatformPlacement &) = default;

private:
    Kind m_kind = Kind::cloud;
    QString m_text; // the device id of a local placement, the target of an unknown one
    std::optional<FolderRef> m_folder;
};

} // namespace quenby
