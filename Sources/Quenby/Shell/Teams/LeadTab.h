#pragma once

#include "Shell/Kit/KitFace.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QPainter;

namespace quenby {

// The "Lead" tab on top of the card of a team run's lead: the crown and the word on the
// run's colour, its top corners rounded and its foot square so it sits on the card's halo.
// A click chooses the run, as a click on its pill does. Main thread only.
class LeadTab final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal sidePadding = 7;
    static constexpr qreal verticalPadding = 2;
    static constexpr qreal spacing = 4;
    static constexpr qreal crownSize = 10;
    static constexpr qreal radius = 7;

    struct Props
    {
        // A colour of WorkspaceTheme::teamAuras(), read as it paints; none takes `outline`.
        std::optional<int> color;
        // The run's name, for the tool tip "Message " and the name.
        QString run;
        std::function<void()> choose;
    };

    explicit LeadTab(Props props, QWidget *parent = nullptr);
    ~LeadTab() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The tab's colour in the appearance in force.
    [[nodiscard]] QColor fill() const;

    // The tab as any owner draws it: at its own size, on `color`, its foot square on the edge
    // it stands on (a member card paints its own).
    [[nodiscard]] static QSizeF tabSize();
    static void paintTab(QPainter &painter, const QRectF &box, const QColor &color);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void paintFace(QPainter &painter) const;

    Props m_props;
    // Drawn once per look, appearance and pixel ratio; a pan only places it again.
    KitFace m_face;
};

} // namespace quenby
