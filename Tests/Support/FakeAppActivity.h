#pragma once

#include "Desktop/AppActivity.h"

namespace quenby::test {

// The application in front or in the background, as the test says.
class FakeAppActivity final : public AppActivity
{
public:
    [[nodiscard]] bool isActive() const override { return m_active; }

    // Coming to the front announces the activation, as the desktop does.
    void setActive(bool active)
    {
        const bool activating = active && !m_active;
        m_active = active;
        if (activating)
            Q_EMIT activated();
    }

private:
    bool m_active = false;
};

} // namespace quenby::test
