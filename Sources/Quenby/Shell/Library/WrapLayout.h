#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

namespace quenby {

// Children placed left to right like words in a paragraph: a child that does not fit in the
// width left on the line starts a new line below. Every child keeps its size hint; the first
// child of a line stays on it even when it is wider than the line, so no line is empty and a
// too-wide child reaches past the right edge. `spacing` is the gap between neighbours and,
// unless a line spacing is given, the gap between lines too. Nothing is kept between passes.
// A layout that breaks its children the same way but measures and places its lines otherwise
// derives from it and overrides `laidSize` and `laidFrames`; the children's bookkeeping stays
// here.
class WrapLayout : public QLayout
{
public:
    struct Row
    {
        QList<int> items; // positions of the children on this line
        int width = 0; // their widths plus the spacing between neighbours
        int height = 0; // the tallest of them

        friend bool operator==(const Row &, const Row &) = default;
    };

    explicit WrapLayout(int spacing, QWidget *parent = nullptr);
    // Lines `lineSpacing` apart, neighbours on a line `spacing` apart.
    WrapLayout(int spacing, int lineSpacing, QWidget *parent = nullptr);
    ~WrapLayout() override;

    // Breaks children of `sizes` into lines for `width` (none: unlimited, one line).
    [[nodiscard]] static QList<Row> rows(const QList<QSize> &sizes, std::optional<int> width, int spacing);
    // The size the children of `sizes` need when offered `width`: the widest line, never more
    // than `width`, by the lines' heights and the gaps between them.
    [[nodiscard]] static QSize size(const QList<QSize> &sizes, std::optional<int> width, int spacing);
    [[nodiscard]] static QSize size(const QList<QSize> &sizes, std::optional<int> width, int spacing, int lineSpacing);
    // Top-left corners of the children of `sizes` placed from `origin` in a line width of `width`.
    [[nodiscard]] static QList<QPoint> places(const QList<QSize> &sizes, QPoint origin, int width, int spacing);
    [[nodiscard]] static QList<QPoint> places(
        const QList<QSize> &sizes, QPoint origin, int width, int spacing, int lineSpacing);

    [[nodiscard]] int wrapSpacing() const { return m_spacing; }
    // Sets the gap between neighbours; a layout made without its own line spacing keeps its
    // lines as far apart.
    void setWrapSpacing(int spacing);
    [[nodiscard]] int lineSpacing() const { return m_lineSpacing.value_or(m_spacing); }
    void setLineSpacing(int lineSpacing);

    void addItem(QLayoutItem *item) override;
    [[nodiscard]] QLayoutItem *itemAt(int index) const override;
    [[nodiscard]] QLayoutItem *takeAt(int index) override;
    [[nodiscard]] int count() const override;

    [[nodiscard]] Qt::Orientations expandingDirections() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

protected:
    // The size children of `sizes` take when offered `width` (none: unlimited).
    [[nodiscard]] virtual QSize laidSize(const QList<QSize> &sizes, std::optional<int> width) const;
    // Each child's frame in `bounds`.
    [[nodiscard]] virtual QList<QRect> laidFrames(const QList<QSize> &sizes, const QRect &bounds) const;

private:
    // The children that take part (hidden widgets do not) and their natural sizes.
    [[nodiscard]] QList<QLayoutItem *> shownItems() const;
    [[nodiscard]] static QList<QSize> naturalSizes(const QList<QLayoutItem *> &items);
    [[nodiscard]] int marginWidth() const;
    [[nodiscard]] int marginHeight() const;

    QList<QLayoutItem *> m_items;
    int m_spacing = 0;
    std::optional<int> m_lineSpacing;
};

} // namespace quenby
