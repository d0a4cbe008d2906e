#pragma once

#include "Support/JSONValue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

// A computer of the account on which agents can run, as the platform lists it. It carries
// no agent counts: those come from the agents' placements. Identified by `id`.
//
// Read leniently: only a missing or malformed id drops a device, a member of another JSON
// type reads as missing, and a list keeps what reads in its order.
struct PlatformDevice
{
    // A folder of that computer shared with its agents, as the platform knows it. The
    // platform sends no path, so the name falls back to the id alone. Identified by `id`.
    struct Folder
    {
        // "fld-" and exactly 12 lower-case hexadecimal digits.
        QString id;
        QString name;
        // The folder may only be shared read-only.
        bool readOnlyOnly = true;

        // Absent unless the value is an object whose "id" is a folder grant id; "name" falls
        // back to the id and "readOnlyOnly" to true.
        [[nodiscard]] static std::optional<Folder> fromJSON(const std::optional<JSONValue> &json);

        friend bool operator==(const Folder &, const Folder &) = default;
    };

    // How far the computer's base disk, which its agents start from, has come.
    struct BaseDisk
    {
        enum class Case { building, ready, failed };

        Case value = Case::ready;
        // For `building` only: the platform's name of the current step and the share done,
        // from 0 to 1; empty and 0 for the other cases.
        QString step;
        double progress = 0;

        [[nodiscard]] static BaseDisk building(QString step, double progress);
        [[nodiscard]] static BaseDisk ready() { return BaseDisk { Case::ready, {}, 0 }; }
        [[nodiscard]] static BaseDisk failed() { return BaseDisk { Case::failed, {}, 0 }; }

        // None unless the value is an object whose "state" is exactly "building", "ready" or
        // "failed". A building state takes a "progress" that is a finite number, clamped
        // into 0...1 (else 0), and a "step" that is text (else empty).
        [[nodiscard]] static std::optional<BaseDisk> fromJSON(const std::optional<JSONValue> &json);

        // The step and progress count only for `building`.
        friend bool operator==(const BaseDisk &a, const BaseDisk &b);
    };

    // "dev-" and exactly 12 lower-case hexadecimal digits.
    QString id;
    QString name;
    // The processor architecture, such as "arm64".
    std::optional<QString> arch;
    // "macos", "windows", "linux" or another system's name.
    std::optional<QString> os;
    // A dotted version.
    std::optional<QString> osVersion;
    // The version of the agent service that runs there.
    std::optional<QString> agentdVersion;
    // Connected now.
    bool online = false;
    // The last connection; none for a computer that never connected.
    std::optional<QDateTime> lastSeen;
    std::optional<QDateTime> createdAt;
    // What the computer can do, from its "capabilities": keep a running agent across a
    // restart, its processors, memory and free disk space, the image its agents run on.
    std::optional<bool> saveRestore;
    std::optional<qint64> cpus;
    std::optional<qint64> memoryMib;
    std::optional<qint64> freeDiskBytes;
    std::optional<QString> imageDigest;
    QList<Folder> folders;
    // The names of the agent templates ready there, in the platform's order.
    QList<QString> templates;
    // Its disk is nearly full, so its agents are paused.
    bool diskLow = false;
    std::optional<BaseDisk> baseDisk;

    // The name of a computer that has none: a device without a name, and this computer when
    // its own name is blank.
    static constexpr QStringView fallbackName = u"Computer";

    [[nodiscard]] static bool isID(const QString &text);

    // Absent unless the value is an object whose "id" is a device id. The name falls back to
    // fallbackName (an empty name is kept as it is), the flags to false, the lists to empty and
    // every other member to none; a "capabilities" that is not an object gives no capability.
    [[nodiscard]] static std::optional<PlatformDevice> fromJSON(const std::optional<JSONValue> &json);

    // The devices of the answer's "devices" array that read, in its order; empty for an
    // answer that is not an object or has no such array.
    [[nodiscard]] static QList<PlatformDevice> list(const JSONValue &answer);

    friend bool operator==(const PlatformDevice &, const PlatformDevice &) = default;
};

} // namespace quenby
