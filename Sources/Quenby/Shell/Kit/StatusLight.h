#pragma once

#include "Agentd/ThisMacTone.h"
#include "Shell/Kit/KitGlyph.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace quenby {

class KitFade;

// A round 30-point light of the top bar that shows one thing at a glance (this computer, the
// dictation): an icon, a tone dot ringed in the window's ground at the top trailing corner,
// the selected fill while its page is open and the hover fill under the pointer. The help
// sentence is its tooltip and its spoken name; a click runs the action.
//
// The icon turns from the secondary colour to ink under the pointer or while on; hover eases
// over 0.15 s. A dot scales and fades in from its centre when the tone leaves `none` and out
// when it goes back, and a change of tone moves on a spring; with motion off every change is
// immediate.
class StatusLight final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        // The kit icon, 16 points; wins over `symbol`.
        std::optional<KitGlyph> glyph;
        // A drawn symbol (a SymbolImage name such as "mic"), 14 points, used without a glyph.
        std::optional<QString> symbol;
        // `none` draws no dot and no ring.
        ThisMacTone tone = ThisMacTone::none;
        // The light's page is the current page.
        bool on = false;
        // Tooltip and accessible name.
        QString help;
        // Accessible value ("On", "Off"); empty for none.
        QString value;
        std::function<void()> action;
    };

    static constexpr int side = 30;
    static constexpr qreal glyphSize = 16;
    static constexpr qreal symbolSize = 14;
    static constexpr qreal dotSize = 7;
    static constexpr qreal ringWidth = 1.5;
    // The dot's 10-point frame sits in the top trailing corner, 5 points in and 5 down.
    static constexpr qreal dotFrame = 10;
    static constexpr qreal dotInset = 5;

    explicit StatusLight(Props props, QWidget *parent = nullptr);
    ~StatusLight() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] bool hovering() const { return m_hovering; }
    // Forces the pointer-over state (renders, tests).
    void setHovering(bool hovering);

    // The settled colours of the present state: the icon's, and the fill behind it (clear
    // when none).
    [[nodiscard]] QColor iconColor() const;
    [[nodiscard]] QColor background() const;
    // The dot's centre in the light's own coordinates.
    [[nodiscard]] QPointF dotCentre() const;
    // How far the dot has come in: 1 shown, 0 gone (it scales and fades with this).
    [[nodiscard]] qreal dotPresence() const;
    // The running dot change, for tests that step time by hand; null while at rest.
    [[nodiscard]] QVariantAnimation *dotMotion() const { return m_dotMotion; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    void applyProps();
    void moveDot(ThisMacTone from, ThisMacTone to);
    [[nodiscard]] qreal dotScale() const;
    [[nodiscard]] qreal dotShare() const;

    Props m_props;
    bool m_hovering = false;
    std::unique_ptr<KitFade> m_hover;
    // The dot moves from `m_dotFrom` to the present tone by the motion's value (0 to 1).
    ThisMacTone m_dotFrom = ThisMacTone::none;
    qreal m_dotShare = 1;
    QVariantAnimation *m_dotMotion = nullptr;
};

} // namespace quenby
