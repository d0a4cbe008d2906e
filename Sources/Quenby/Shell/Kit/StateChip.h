#pragma once

#include "Board/BoardCardChip.h"
#include "Shell/Kit/KitShapedLine.h"

#include <QString>
#include <QWidget>

namespace quenby {

// An agent's state as its dot and a word on one line, the dot's centre 0.36 × `size` above
// the word's baseline and 6 points before it. The word is semibold accent for `user`,
// the failure colour for `failed`, the third text colour for `archived` and `ended`, ink
// otherwise. Assistive technology reads the word; the dot is painted, not an element.
class StateChip final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        BoardCardChip chip = BoardCardChip::idle;
        QString word;
        qreal size = 12;
    };

    static constexpr qreal spacing = 6;
    static constexpr qreal dotLift = 0.36;

    explicit StateChip(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The word's font and colour for a chip.
    [[nodiscard]] static QFont wordFont(BoardCardChip chip, qreal size);
    [[nodiscard]] static QColor wordColor(BoardCardChip chip);

    // Where the dot's centre and the word's baseline lie in the widget.
    [[nodiscard]] QPointF dotCentre() const;
    [[nodiscard]] qreal baseline() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // How far the top of the widget lies above the baseline.
    [[nodiscard]] qreal above() const;

    Props m_props;
    // The word, shaped once: a row of a long list shown again paints it without shaping it
    // again.
    KitShapedLine m_shaped;
};

} // namespace quenby
