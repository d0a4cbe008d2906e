#pragma once

#include "Agentd/ThisMacTone.h"
#include "Shell/Kit/KitGlyph.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace quenby {

class KitFade;

// A pill of the top bar that opens a library page: the page's icon (15 points), its name
// when `named` (13 points, medium while on, never shortened: the pill is as wide as the whole
// name) and an optional 6-point tone dot after them, 6 points apart, 30 points high with 10
// points at each end (8 without the name). The selected fill shows while its page is open,
// the hover fill under the pointer; the icon is ink while on and secondary otherwise.
//
// Unnamed, the title is its tooltip; named, it has none. Its spoken name is always the
// title, and it reads as selected while on. Hover eases over 0.15 s and the highlight over
// 0.18 s; with motion off both are immediate.
class TopBarAction final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        KitGlyph glyph = KitGlyph::profiles;
        // The action's page is the current page.
        bool on = false;
        // Shows the title beside the icon.
        bool named = true;
        std::optional<ThisMacTone> dot;
        std::function<void()> action;
    };

    static constexpr int height = 30;
    static constexpr qreal glyphSize = 15;
    static constexpr qreal fontSize = 13;
    static constexpr qreal spacing = 6;
    static constexpr qreal dotSize = 6;
    static constexpr qreal namedPadding = 10;
    static constexpr qreal iconPadding = 8;

    explicit TopBarAction(Props props, QWidget *parent = nullptr);
    ~TopBarAction() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] bool hovering() const { return m_hovering; }
    // Forces the pointer-over state (renders, tests).
    void setHovering(bool hovering);

    // The title's font in the present state.
    [[nodiscard]] QFont titleFont() const;
    // The settled colours of the present state: the icon's, and the fill (clear when none).
    [[nodiscard]] QColor iconColor() const;
    [[nodiscard]] QColor background() const;
    // Where the pieces lie in the action's own coordinates; the title's and the dot's are
    // empty when not shown.
    [[nodiscard]] QRectF iconRect() const;
    [[nodiscard]] QRectF titleRect() const;
    [[nodiscard]] QRectF dotRect() const;
    // The running change of highlight, for tests that step time by hand; null while at rest.
    [[nodiscard]] QVariantAnimation *highlightMotion() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    [[nodiscard]] qreal titleWidth() const;
    // `leading`, laid out from the left, mirrored for a right-to-left layout.
    [[nodiscard]] QRectF placed(const QRectF &leading) const;

    Props m_props;
    bool m_hovering = false;
    std::unique_ptr<KitFade> m_hover;
    std::unique_ptr<KitFade> m_on;
};

} // namespace quenby
