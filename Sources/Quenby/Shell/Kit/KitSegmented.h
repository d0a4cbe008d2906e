#pragma once

#include "Design/BlurredShadow.h"
#include "Shell/Kit/KitBinding.h"
#include "Shell/Kit/KitGlyph.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

class QAbstractButton;
class QLayout;

namespace quenby {

class KitPill;

// A pill-shaped row of segments in a sunken track, over a value the page owns: the segment
// whose value equals the bound one sits on a raised pill, which springs over to the new
// segment when the choice moves. Clicking a segment writes its value through the binding (a
// disabled one does nothing). The segments share the width offered, each at least as wide as
// its label when there is room for all (equal shares while every label fits one); each may show a count
// and a lighter total after its title, or only a glyph. Segments are told apart by position;
// a segment reads as selected to accessibility while it is on.
class KitSegmented final : public QWidget
{
    Q_OBJECT

public:
    struct Segment
    {
        QVariant value;
        QString title;
        std::optional<int> count;
        // Struck through in the disabled text colour, and does not react.
        bool disabled = false;
        std::optional<QString> total;
        // Shows only the glyph; the title becomes its tooltip and spoken name.
        std::optional<KitGlyph> glyph;
    };

    struct Props
    {
        QList<Segment> segments;
        KitBinding<QVariant> selection;
    };

    static constexpr int padding = 2;
    static constexpr int spacing = 2;

    explicit KitSegmented(Props props, QWidget *parent = nullptr);
    ~KitSegmented() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    // Draws the bound value anew; the page calls this when the value changed elsewhere.
    void refresh();

    [[nodiscard]] QAbstractButton *button(qsizetype index) const;
    [[nodiscard]] qsizetype count() const { return m_buttons.size(); }
    // The segment on now; none when the bound value matches no segment.
    [[nodiscard]] std::optional<qsizetype> onIndex() const;
    // Where the pill is drawn now (mid-slide while it moves); none without a segment on.
    [[nodiscard]] std::optional<QRectF> pillRect() const;

    // The widths of segments whose labels need `needs`, in `room`: equal shares where every
    // label fits one; else a label wider than its share takes its width and the others share
    // what is left; with too little room for all, the shortest labels stay whole and the
    // longer ones share the rest.
    [[nodiscard]] static QList<qreal> shares(const QList<qreal> &needs, qreal room);

    // The words of a segment without a glyph: the title, then a space and the count in plain
    // decimal digits when there is one.
    [[nodiscard]] static QString mainText(const Segment &segment);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void pick(qsizetype index);

    Props m_props;
    QLayout *m_row = nullptr;
    QList<QAbstractButton *> m_buttons;
    std::unique_ptr<KitPill> m_pill;
    BlurredShadow m_pillShadow;
};

} // namespace quenby
