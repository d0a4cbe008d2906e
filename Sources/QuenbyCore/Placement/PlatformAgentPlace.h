#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

struct PlatformAgent;
struct PlatformDevice;
struct PlatformNotice;

// The texts about an agent's place that its page and banners show: confirming a paused
// folder, the low-disk warning, and the note on an agent asleep in a folder.
namespace PlatformAgentPlace {

// Where a paused agent's folder can be confirmed.
class Confirm
{
public:
    enum class Kind {
        // Here: the folder is on this computer.
        here,
        // On another computer, which the sentence names.
        elsewhere,
    };

    [[nodiscard]] static Confirm here(QString folder) { return Confirm(Kind::here, std::move(folder)); }
    [[nodiscard]] static Confirm elsewhere(QString sentence) { return Confirm(Kind::elsewhere, std::move(sentence)); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The folder grant id to confirm, for `here`.
    [[nodiscard]] std::optional<QString> folder() const;
    // The sentence saying where to confirm it, for `elsewhere`.
    [[nodiscard]] std::optional<QString> sentence() const;

    friend bool operator==(const Confirm &, const Confirm &) = default;

private:
    Confirm(Kind kind, QString payload)
        : m_kind(kind)
        , m_payload(std::move(payload))
    { }

    Kind m_kind;
    QString m_payload;
};

inline constexpr QStringView asleepInFolder = u"Its memory is kept while its computer stays on. After a restart it "
                                              u"starts fresh, with its files and conversation.";

// Absent unless the notice asks to confirm the folder and the agent runs in a folder on a
// computer; `thisDevice` is this computer's device id, when it has one.
[[nodiscard]] std::optional<Confirm> confirm(const PlatformNotice &notice, const PlatformAgent &agent,
    const std::optional<QString> &thisDevice, const QList<PlatformDevice> &devices);

// The low-disk sentence for an agent on a computer whose disk is nearly full.
[[nodiscard]] std::optional<QString> diskLow(const PlatformAgent &agent, const QList<PlatformDevice> &devices);

// `asleepInFolder` for a suspended agent in a folder on a computer.
[[nodiscard]] std::optional<QString> asleepNote(const PlatformAgent &agent);

} // namespace PlatformAgentPlace
} // namespace quenby
