#pragma once

#include "Support/JSONValue.h"
#include "Support/KeptWord.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quenby {

// One snapshot of the local agent daemon, read from its answer to "status": its version, the
// Linux guest it runs, what this Mac's hardware allows, the pairing with the account, the
// guest image, disk space, the agent units, where credentials are kept and how many host
// asks wait. Every field may be absent; a value of the wrong JSON type reads as absent and a
// word this copy does not know is kept in `unknown` with its text, so a newer daemon's
// answer still reads.
struct AgentdStatus
{
    // The daemon itself.
    struct Agentd
    {
        std::optional<QString> version;
        std::optional<QString> build;

        friend bool operator==(const Agentd &, const Agentd &) = default;
    };

    // The Linux guest.
    struct Guest
    {
        std::optional<qint64> version;
        // The guest's initial ramdisk as the daemon names it.
        std::optional<QString> initrd;

        friend bool operator==(const Guest &, const Guest &) = default;
    };

    // What this Mac supports.
    struct Hardware
    {
        std::optional<QString> arch;
        std::optional<bool> virtualization;
        // Whether a running guest can be saved and restored.
        std::optional<bool> saveRestore;

        friend bool operator==(const Hardware &, const Hardware &) = default;
    };

    // This Mac's link with the account.
    struct Pairing
    {
        struct StateWords
        {
            enum Case { unpaired, connecting, online, refused, unknown };
            static constexpr WordTable<Case, 4> words { {
                { unpaired, u"unpaired" },
                { connecting, u"connecting" },
                { online, u"online" },
                { refused, u"refused" },
            } };
        };
        using State = KeptWord<StateWords>;

        // Why the platform refused the daemon.
        struct RefusedWords
        {
            enum Case { unauthorized, deleted, unknown };
            static constexpr WordTable<Case, 2> words { {
                { unauthorized, u"unauthorized" },
                { deleted, u"deleted" },
            } };
        };
        using Refused = KeptWord<RefusedWords>;

        std::optional<State> state;
        // The account's device id of this Mac.
        std::optional<QString> device;
        // The platform origin this Mac is paired with.
        std::optional<QString> origin;
        std::optional<Refused> refused;
        std::optional<QDateTime> since;

        // Never fails: an empty object gives a pairing with every field absent.
        [[nodiscard]] static Pairing fromJSON(const JSONValue::Object &object);

        friend bool operator==(const Pairing &, const Pairing &) = default;
    };

    // The guest image the daemon downloads and prepares.
    struct Image
    {
        struct StateWords
        {
            enum Case { absent, waiting, downloading, verifying, expanding, ready, failed, unknown };
            static constexpr WordTable<Case, 7> words { {
                { absent, u"absent" },
                { waiting, u"waiting" },
                { downloading, u"downloading" },
                { verifying, u"verifying" },
                { expanding, u"expanding" },
                { ready, u"ready" },
                { failed, u"failed" },
            } };
        };
        using State = KeptWord<StateWords>;

        std::optional<State> state;
        // The image that is ready, and the one the daemon wants, as it names them.
        std::optional<QString> ready;
        std::optional<QString> want;
        // Bytes done so far and in all, passed on as sent (even when inconsistent).
        std::optional<qint64> bytes;
        std::optional<qint64> total;
        // Why the image waits or failed, a snake_case failure code.
        std::optional<QString> code;
        // How many more bytes of free space are needed.
        std::optional<qint64> needBytes;

        // Never fails: an empty object gives an image with every field absent.
        [[nodiscard]] static Image fromJSON(const JSONValue::Object &object);

        friend bool operator==(const Image &, const Image &) = default;
    };

    // The volume where the daemon keeps its data.
    struct Disk
    {
        std::optional<qint64> freeBytes;
        std::optional<qint64> totalBytes;
        // Free space below which local agents pause.
        std::optional<qint64> floorBytes;
        // The daemon's own verdict, never worked out here from the numbers.
        std::optional<bool> low;

        friend bool operator==(const Disk &, const Disk &) = default;
    };

    // Counts of agent units in the daemon.
    struct Units
    {
        std::optional<qint64> total;
        std::optional<qint64> running;
        std::optional<qint64> paused;
        std::optional<qint64> saved;

        friend bool operator==(const Units &, const Units &) = default;
    };

    // Where the daemon keeps credentials.
    struct StoreWords
    {
        enum Case { keychain, dataProtection, unknown };
        static constexpr WordTable<Case, 2> words { {
            { keychain, u"keychain" },
            { dataProtection, u"data-protection" },
        } };
    };
    using Store = KeptWord<StoreWords>;

    std::optional<Agentd> agentd;
    std::optional<Guest> guest;
    std::optional<Hardware> hardware;
    std::optional<Pairing> pairing;
    std::optional<Image> image;
    std::optional<Disk> disk;
    std::optional<Units> units;
    std::optional<Store> store;
    // Host asks waiting for the person; absent rather than zero when none wait.
    std::optional<qint64> hostAsks;

    // Absent only when the value is not a JSON object; no member can fail the whole answer.
    [[nodiscard]] static std::optional<AgentdStatus> fromJSON(const std::optional<JSONValue> &json);

    friend bool operator==(const AgentdStatus &, const AgentdStatus &) = default;
};

} // namespace quenby
