#pragma once

#include "Library/LibraryViews.h"
#include "Shell/Kit/KitShapedLine.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace quenby {

// A one-line run of small name chips, 4 points apart, then "+N" for the names left out. The
// remainder keeps its natural width; when the line is short the chips give up width and
// elide their names, the shortest keeping theirs longest.
class LibraryChips final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        LibraryViews::Chips chips;
    };

    static constexpr int height = 21;
    static constexpr int spacing = 4;
    static constexpr int chipPadding = 7;
    static constexpr int radius = 8;

    explicit LibraryChips(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The chips' frames and the remainder's frame (empty when there is none) at `width`.
    struct Frames
    {
        QList<QRectF> chips;
        QRectF more;
    };
    [[nodiscard]] Frames frames(qreal width) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QList<qreal> naturalWidths() const { return m_natural; }
    [[nodiscard]] qreal moreWidth() const { return m_more; }
    void measure();

    Props m_props;
    // The names' widths and the remainder's, measured once per props: a table of thousands
    // asks for them at every layout and every paint.
    QList<qreal> m_natural;
    qreal m_more = 0;
    // The names as last drawn, elided to the chips of that width.
    QStringList m_shown;
    qreal m_shownWidth = -1;
    // The names shaped once each: a row of a long list shown again paints them without
    // shaping them again.
    std::vector<std::unique_ptr<KitShapedLine>> m_shaped;
};

} // namespace quenby
