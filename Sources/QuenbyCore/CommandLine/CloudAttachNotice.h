#pragma once

#include <QMap>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>

namespace quenby {

// An in-process notice that a terminal tab attached to a shell session.
struct CloudAttachNotice
{
    QUuid tab;
    QUuid session;

    // "com.ostwyn.quenby.cloud-attached".
    static const QString name;

    // Exactly "tab" and "session", each the UUID in lower-case hyphenated form.
    [[nodiscard]] QMap<QString, QString> userInfo() const;
    // The notice a notification's user information carries: exactly the two entries, both
    // texts that read as hyphenated UUIDs in either letter case. Nothing otherwise.
    [[nodiscard]] static std::optional<CloudAttachNotice> from(const std::optional<QVariantMap> &userInfo);
    // The notice of the tab a process runs in: the terminal gives every child of a tab its
    // identity in LARKWELL_TAB_ID. Nothing when that is absent or no UUID.
    [[nodiscard]] static std::optional<CloudAttachNotice> from(
        const QMap<QString, QString> &environment, const QUuid &session);

    friend bool operator==(const CloudAttachNotice &, const CloudAttachNotice &) = default;
};

} // namespace quenby
