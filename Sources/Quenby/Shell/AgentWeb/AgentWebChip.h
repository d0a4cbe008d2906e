#pragma once

#include "Board/PlatformPort.h"

#include <QAbstractButton>

#include <functional>

namespace quenby {

// One suggestion under a preview's address bar: a port the agent's machine listens on, as a
// capsule of its port label (the number, then the process when known) in Geist Mono 11 on
// the head fill with a hairline inside its edge, 22 points high. The whole capsule takes
// clicks; its tooltip says which address it opens.
class AgentWebChip final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformPort port;
        std::function<void()> action;
    };

    static constexpr int height = 22;
    static constexpr int sidePadding = 8;

    explicit AgentWebChip(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // "Open localhost:" and the port.
    [[nodiscard]] static QString help(int port);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
