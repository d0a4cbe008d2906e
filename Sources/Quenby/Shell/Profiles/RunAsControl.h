#pragma once

#include "Profiles/StartupRunAs.h"

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace quenby {

// Who runs a start-up command: two joined segments, "agent" and "root", 112 points wide in
// all. Locked, its segments are disabled and a click chooses nothing; dashed (an inherited
// row), its outline is dashed and the whole control drawn at 0.6 opacity.
class RunAsControl final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        StartupRunAs runAs = StartupRunAs::root();
        bool locked = false;
        bool dashed = false;
        std::function<void(const StartupRunAs &)> choose;
    };

    static constexpr int width = 112;
    static constexpr int height = 24;

    explicit RunAsControl(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The segments, agent then root.
    [[nodiscard]] const QList<QAbstractButton *> &segments() const { return m_segments; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Segment;

    Props m_props;
    QList<QAbstractButton *> m_segments;
};

} // namespace quenby
