#pragma once

#include "Desktop/DesktopSettingsPortal.h"

#include <QHash>
#include <QPair>

namespace quenby::test {

// The desktop's settings portal as a table the test fills; `change` announces a new value the
// way the desktop does.
class FakeDesktopSettingsPortal final : public DesktopSettingsPortal
{
public:
    std::optional<QVariant> read(const QString &group, const QString &key) override
    {
        ++reads;
        const auto found = values.constFind({ group, key });
        return found == values.constEnd() ? std::nullopt : std::optional<QVariant>(*found);
    }

    void watch(ChangeHandler handler) override { m_handler = std::move(handler); }

    void change(const QString &group, const QString &key, const QVariant &value)
    {
        values.insert({ group, key }, value);
        if (m_handler)
            m_handler(group, key, value);
    }

    QHash<QPair<QString, QString>, QVariant> values;
    int reads = 0;

private:
    ChangeHandler m_handler;
};

} // namespace quenby::test
