#pragma once

#include <QtGlobal>

class QVariantAnimation;
class QWidget;

namespace quenby {

// A look that fades in and out: a share from 0 (off) to 1 (on) that eases out toward its
// target over a fixed time and repaints its widget as it moves, for the hover, press and
// focus changes of kit controls. With motion off (KitMotion), or while its widget is not on
// show, it is at its target at once.
class KitFade final
{
public:
    // `ms` is the time a whole change from 0 to 1 takes.
    KitFade(QWidget &owner, int ms);

    // Heads for 1 when `on`, 0 otherwise; from where it stands now, so a change of mind
    // half-way turns round without a jump.
    void set(bool on);
    // Where the fade stands; at its target whenever motion is off.
    [[nodiscard]] qreal value() const;
    [[nodiscard]] bool target() const { return m_target; }

    // The running fade, for tests that step time by hand; null while at rest.
    [[nodiscard]] QVariantAnimation *running() const;

private:
    QWidget &m_owner;
    int m_ms;
    bool m_target = false;
    qreal m_value = 0;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace quenby
