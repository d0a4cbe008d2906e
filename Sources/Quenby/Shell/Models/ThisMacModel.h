#pragma once

#include "Agentd/ThisMacStatus.h"

#include <QObject>

namespace quenby {

// This computer as a host of agents, as the window shows it: its status (the title bar's
// light, the Devices page). Whoever watches the local daemon sets the status; the model only
// publishes it. Main thread only; the signal fires only on a real change.
class ThisMacModel final : public QObject
{
    Q_OBJECT

public:
    explicit ThisMacModel(ThisMacStatus status = {}, QObject *parent = nullptr);

    // The process-wide model, used when a window is given none.
    [[nodiscard]] static ThisMacModel &shared();

    [[nodiscard]] const ThisMacStatus &status() const { return m_status; }
    void setStatus(ThisMacStatus status);

Q_SIGNALS:
    void statusChanged();

private:
    ThisMacStatus m_status;
};

} // namespace quenby
