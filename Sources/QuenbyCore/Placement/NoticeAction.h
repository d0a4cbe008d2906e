#pragma once

#include "Placement/PlatformNotice.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

struct PlatformAgent;
struct PlatformDevice;

namespace PlatformLocation {

// What the person can do about a notice that pauses an agent until its folder is confirmed.
class NoticeAction
{
public:
    enum class Kind {
        // The folder is on this computer and can be confirmed here.
        confirmFolder,
        // The folder must be confirmed on the computer the agent runs on.
        confirmOnMac,
    };

    // The name of a computer the account no longer lists.
    static constexpr QStringView unlistedComputer = u"the computer it runs on";

    [[nodiscard]] static NoticeAction confirmFolder(QString grant);
    [[nodiscard]] static NoticeAction confirmOnMac(QString computerName);

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The folder grant id of `confirmFolder`, the computer's name of `confirmOnMac`.
    [[nodiscard]] const QString &payload() const { return m_payload; }

    // The button title of `confirmFolder`; the hint of `confirmOnMac`.
    [[nodiscard]] QString words() const;

    friend bool operator==(const NoticeAction &, const NoticeAction &) = default;

private:
    NoticeAction(Kind kind, QString payload);

    Kind m_kind;
    QString m_payload;
};

// The one notice an agent shows: of those with a time that is not among the dismissed ones,
// the latest; the first in the list when several share that time. Absent when none is left.
[[nodiscard]] std::optional<PlatformNotice> notice(
    const QList<PlatformNotice> &notices, const QSet<QDateTime> &dismissed);

// Absent unless the notice asks to confirm the folder and the agent runs in a folder on a
// computer. `thisDevice` is this computer's device id, when it has one.
[[nodiscard]] std::optional<NoticeAction> noticeAction(const PlatformNotice &notice, const PlatformAgent &agent,
    const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice);

} // namespace PlatformLocation
} // namespace quenby
