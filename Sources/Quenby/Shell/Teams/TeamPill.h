#pragma once

#include "Shell/Kit/KitFace.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QAbstractButton;
class QPainter;

namespace quenby {

// A team run's handle on the board: a capsule with the run's colour mark (or the teams glyph
// when it has none), its name, its size and, while member changes wait, the pending dot,
// then the ••• button of its menu. A click on the row chooses the run; a drag of at least
// 3 points moves it, reported as the total since the press in global points so a change of
// zoom during the drag rescales the whole offset. Main thread only.
class TeamPill final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal dragMinimum = 3;
    static constexpr qreal leading = 10;
    static constexpr qreal trailing = 6;
    static constexpr qreal vertical = 5;
    static constexpr qreal spacing = 6;
    static constexpr qreal markSide = 8;
    static constexpr qreal glyphSize = 13;
    static constexpr qreal menuSide = 22;
    static constexpr qreal dotSide = 7;
    static constexpr QStringView tip = u"Drag to move the team \u00B7 click to message it";

    struct Props
    {
        QString name;
        int count = 0;
        // A colour of WorkspaceTheme::teamAuras(), read as it paints; none shows the teams glyph.
        std::optional<int> colour;
        // Set while member changes wait: the dot shows with this tool tip (which may be empty).
        std::optional<QString> pending;
        std::function<void()> choose;
        std::function<void(QPointF total)> drag;
        std::function<void()> dragEnded;
        std::function<void()> menu;
    };

    explicit TeamPill(Props props, QWidget *parent = nullptr);
    ~TeamPill() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    [[nodiscard]] QAbstractButton *menuButton() const { return m_menu; }
    // What a click on the row does: the screen reader's press of the pill.
    Q_INVOKABLE void press();
    [[nodiscard]] bool dragging() const { return m_dragging; }

    // Where the pieces sit, in the pill's coordinates.
    [[nodiscard]] QRectF markArea() const;
    [[nodiscard]] QRectF dotArea() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Layout
    {
        QRectF mark;
        QRectF name;
        QRectF count;
        QRectF dot;
        QRectF menu;
        QSizeF size;
    };
    [[nodiscard]] Layout layout() const;
    [[nodiscard]] QString countText() const;
    void relabel();
    void paintFace(QPainter &painter) const;

    Props m_props;
    // Drawn once per look, appearance and pixel ratio; a pan only places it again.
    KitFace m_face;
    QAbstractButton *m_menu = nullptr;
    std::optional<QPointF> m_pressed;
    bool m_dragging = false;
};

} // namespace quenby
