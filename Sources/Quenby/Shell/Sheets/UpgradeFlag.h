#pragma once

#include "Shell/Kit/KitLook.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace quenby {

class KitFade;

// The small offer to leave the free plan, beside or over the account footer: a coral capsule
// titled "Upgrade" ("shell-upgrade", help "See the paid plans") whose press runs `open`. It
// lightens under the pointer (easing in and out) and darkens while held; only the capsule
// takes the pointer. It keeps its natural size.
class UpgradeFlag final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        std::function<void()> open;
        // A forced look, for renders.
        std::optional<KitLook> look;
    };

    static constexpr qreal height = 22;
    static constexpr qreal sidePadding = 9;
    static constexpr qreal fontSize = 11.5;
    static constexpr int hoverMs = 120;

    explicit UpgradeFlag(Props props, QWidget *parent = nullptr);
    ~UpgradeFlag() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] bool hovering() const { return m_hovering; }
    // Forces the pointer-over state (renders, tests).
    void setHovering(bool hovering);

    // What lies over the coral once any fade has run: the held shade, the pointer's light, or
    // clear. The same in both appearances.
    [[nodiscard]] QColor overlay() const;
    [[nodiscard]] static QColor pressedOverlay();
    [[nodiscard]] static QColor hoverOverlay();
    // The pointer's fade under way, for tests that step its time; null while at rest.
    [[nodiscard]] QVariantAnimation *hoverFade() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    [[nodiscard]] bool pressedLook() const;
    [[nodiscard]] bool hoveredLook() const;

    Props m_props;
    bool m_hovering = false;
    std::unique_ptr<KitFade> m_hover;
};

} // namespace quenby
