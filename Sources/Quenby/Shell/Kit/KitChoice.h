#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quenby {

// An option card for picking one of a few alternatives: a radio mark, a title with an
// optional glyph, an optional detail that wraps (never cut) and optional extra content
// under it, on a rounded card as wide as it is offered. A click anywhere on the card runs
// `action`; a disabled card ignores it without feedback. The card never selects itself:
// keeping one option selected is the page's job. It takes no keyboard focus and has no
// pressed look; to assistive technology it is one button, selected while `selected`, whose
// press does what a click does and which holds its extra content.
class KitChoice final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        std::optional<KitGlyph> glyph;
        std::optional<QString> detail;
        bool selected = false;
        bool disabled = false;
        std::function<void()> action;
        // Shown under the detail, as wide as it asks (or the column, when it expands), in
        // the ink colour in every state of the card. The card takes it as a child; props
        // naming the same widget keep it, another widget replaces it (the old one is
        // deleted), none removes it.
        QWidget *extra = nullptr;
    };

    static constexpr qreal sidePadding = 12;
    static constexpr qreal endPadding = 11;
    static constexpr qreal markSize = 15;
    static constexpr qreal markTop = 2;
    static constexpr qreal markSpacing = 10;
    static constexpr qreal radius = 12;

    explicit KitChoice(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // What a click does: runs the action unless the card is disabled.
    Q_INVOKABLE void activate();

    // The radio mark in the card's coordinates.
    [[nodiscard]] QRectF mark() const;
    // Where the title starts, in the card's coordinates (after the glyph and its gap, if any).
    [[nodiscard]] QPointF titleOrigin() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Where each part of the card goes when it is `width` wide.
    struct Geometry
    {
        QRectF titleRow;
        QRectF title;
        QRectF glyph;
        QRectF detail;
        QRectF extra;
        qreal height = 0;
    };
    [[nodiscard]] Geometry geometryFor(qreal width) const;
    [[nodiscard]] QSizeF extraSize(qreal columnWidth) const;
    [[nodiscard]] bool inCard(const QPointF &position) const;
    void placeExtra();
    void paintExtraForeground();

    Props m_props;
    QPointer<QWidget> m_extra;
    bool m_pressedInside = false;
};

} // namespace quenby
