#pragma once

#include "Platform/PlatformDecision.h"

#include <QList>
#include <QWidget>

namespace quenby {

// A read-only strip of tool decisions: one segment per entry of `options`, in order, each
// its raw value ("allow", "ask", "deny") with a hairline before every segment but the first;
// the segments equal to `decision` are drawn in that decision's tone. It keeps its ideal
// size, and only shows: it takes no clicks and no focus.
class KitDecide final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformDecision decision = PlatformDecision::ask;
        QList<PlatformDecision> options = PlatformDecision::allCases();
    };

    static constexpr qreal sidePadding = 9;
    static constexpr qreal endPadding = 4;
    static constexpr qreal radius = 10;

    explicit KitDecide(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The segment of entry `index` in the strip's coordinates (separators lie between).
    [[nodiscard]] QRectF segment(int index) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // The text and fill of a segment showing `entry` while `decision` is in force.
    struct Colors
    {
        QColor text;
        QColor fill;
    };
    [[nodiscard]] static Colors colors(PlatformDecision entry, PlatformDecision decision);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QList<QRectF> segments() const;

    Props m_props;
};

} // namespace quenby
