#pragma once

#include "Onboarding/TourSidebarItem.h"

#include <QList>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace quenby {

// A miniature of the workspace sidebar with some entries highlighted, beside a short list
// that says what each highlighted entry opens. The sidebar keeps its own order; the list
// follows `highlight`. The whole picture is one accessibility element whose label reads
// the list.
class TourSidebarPreview final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // The entries to highlight and describe, in the order they are described.
        QList<TourSidebarItem> highlight;
    };

    explicit TourSidebarPreview(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // "Title: what it opens" for each highlighted entry, joined by ". ".
    [[nodiscard]] static QString accessibleLabel(const QList<TourSidebarItem> &highlight);

    // Where the sidebar row of `item` and the described entry at `place` are drawn, in the
    // view's coordinates at its present width.
    [[nodiscard]] QRectF rowRect(TourSidebarItem item) const;
    [[nodiscard]] QRectF descriptionRect(qsizetype place) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

    static constexpr qreal sidebarWidth = 172;
    static constexpr qreal partSpacing = 18;
    static constexpr qreal sidebarInset = 8;
    static constexpr qreal rowHeight = 27;
    static constexpr qreal rowSpacing = 2;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct GridLine
    {
        QRectF title;
        QRectF opens;
    };
    [[nodiscard]] QList<GridLine> grid(qreal width) const;
    // The kit glyph named `glyph` in `box`, tinted `color`; a name that is no glyph leaves
    // the box empty.
    static void paintIcon(QPainter &painter, const QRectF &box, const QString &glyph, const QColor &color);

    Props m_props;
};

} // namespace quenby
