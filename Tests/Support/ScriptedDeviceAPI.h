#pragma once

#include "Agentd/DeviceAPI.h"
#include "Agentd/PlatformDevice.h"
#include "Cloud/CloudFailure.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <optional>

namespace quenby::test {

// The platform's device calls kept in memory: the account's devices in `listed`, which a
// registration appends to and a deletion removes from. Every call is recorded in `calls`
// ("devices", "register <name> <osVersion>", "rotate <id>", "delete <id>"); a failure set in
// `failures` under a call's text is thrown by that call each time, changing nothing. The list
// is handed out as a copy, since QCoro moves from a non-const member given to co_return.
class ScriptedDeviceAPI final : public DeviceAPI
{
public:
    QUrl origin { QStringLiteral("https://platform.example.test") };
    QList<PlatformDevice> listed;
    // The ids registrations give, in turn; once used up, ids counting from dev-00000000f001.
    QList<QString> freshIDs;
    QHash<QString, std::exception_ptr> failures;
    QStringList calls;

    // A device as the platform lists it.
    [[nodiscard]] static PlatformDevice device(const QString &id, bool online = false, bool seen = false)
    {
        PlatformDevice made;
        made.id = id;
        made.name = QStringLiteral("Studio");
        made.online = online;
        if (seen)
            made.lastSeen = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        return made;
    }

    static std::exception_ptr refusal(const QString &code)
    {
        return std::make_exception_ptr(CloudFailure(code, std::nullopt));
    }

    void refuse(const QString &call, const QString &code) { failures.insert(call, refusal(code)); }

    // The token the platform gave the device last.
    [[nodiscard]] QString tokenOf(const QString &id) const { return m_tokens.value(id); }

    QUrl serverOrigin() const override { return origin; }

    QCoro::Task<QList<PlatformDevice>> devices() override
    {
        called(QStringLiteral("devices"));
        co_return QList<PlatformDevice>(listed);
    }

    QCoro::Task<Registration> registerDevice(QString name, QString osVersion) override
    {
        called(QStringLiteral("register ") + name + u' ' + osVersion);
        const QString id = freshIDs.isEmpty() ? QStringLiteral("dev-00000000f%1").arg(++m_made, 3, 10, QChar(u'0'))
                                              : freshIDs.takeFirst();
        PlatformDevice made = device(id);
        made.name = name;
        made.osVersion = osVersion;
        listed.append(made);
        const QString token = QStringLiteral("token-") + id;
        m_tokens.insert(id, token);
        co_return Registration { made, token };
    }

    QCoro::Task<QString> rotate(QString device) override
    {
        called(QStringLiteral("rotate ") + device);
        const QString token = QStringLiteral("rotated-") + device;
        m_tokens.insert(device, token);
        co_return token;
    }

    QCoro::Task<void> deleteDevice(QString device) override
    {
        called(QStringLiteral("delete ") + device);
        const qsizetype removed = listed.removeIf([&device](const PlatformDevice &d) { return d.id == device; });
        if (removed == 0)
            throw CloudFailure(QStringLiteral("device_not_found"), std::nullopt);
        co_return;
    }

private:
    void called(const QString &call)
    {
        calls.append(call);
        if (const std::exception_ptr failure = failures.value(call))
            std::rethrow_exception(failure);
    }

    int m_made = 0;
    QHash<QString, QString> m_tokens;
};

} // namespace quenby::test
