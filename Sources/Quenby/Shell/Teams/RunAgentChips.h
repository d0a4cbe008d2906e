#pragma once

#include "Platform/PlatformAgent.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace quenby {

// The agents of a running team as a wrapping row of chips, 6 points apart: each chip its
// agent's small face tile, name and state on a capsule of the well colour, a button that
// opens that agent. No agents give an empty row.
class RunAgentChips final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QList<PlatformAgent> agents;
        std::function<void(const QString &agent)> open;
    };

    static constexpr int spacing = 6;

    explicit RunAgentChips(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // The chip of the agent at `index`.
    [[nodiscard]] QWidget *chip(qsizetype index) const { return m_chips.value(index); }
    [[nodiscard]] qsizetype count() const { return m_chips.size(); }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

private:
    Props m_props;
    QList<QWidget *> m_chips;
};

} // namespace quenby
