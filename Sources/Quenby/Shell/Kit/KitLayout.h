#pragma once

#include <QMargins>
#include <Qt>

#include <initializer_list>
#include <memory>
#include <vector>

class QBoxLayout;
class QLayout;
class QWidget;

namespace quenby {

// A small builder so a view's layout reads as its tree:
//
//     using namespace KitLayout;
//     Column({ header, Row({ field, Aligned { button, Qt::AlignTop } }, 8), Stretch {} }, 12)
//         .attachTo(this);
//
// Widgets join through `KitOutsetItem`, so a piece with a ring outside its edge is spaced by
// its frame alone. Sizes are points.
namespace KitLayout {

struct Stretch
{
    int factor = 1;
};

struct Space
{
    int points = 0;
};

// A widget with its own stretch factor and alignment in its box.
struct Aligned
{
    QWidget *widget = nullptr;
    Qt::Alignment alignment;
    int stretch = 0;
};

struct Box;

// One entry of a box: a widget, a nested box, a finished layout, a stretch or a fixed space.
class Item
{
public:
    Item(QWidget *widget);
    Item(Aligned aligned);
    Item(Box box);
    Item(QLayout *layout);
    Item(Stretch stretch);
    Item(Space space);

    void addTo(QBoxLayout &layout) const;

private:
    enum class Kind { widget, box, layout, stretch, space };
    Kind m_kind;
    Aligned m_widget;
    std::shared_ptr<const Box> m_box;
    QLayout *m_layout = nullptr;
    int m_amount = 0;
};

struct Box
{
    Qt::Orientation orientation = Qt::Vertical;
    std::vector<Item> items;
    int spacing = 0;
    QMargins margins;

    // A new layout holding the items; its owner takes it.
    [[nodiscard]] QBoxLayout *build() const;
    // Builds the layout and sets it on `widget`, which must have none yet.
    QBoxLayout *attachTo(QWidget *widget) const;
};

[[nodiscard]] Box Column(std::initializer_list<Item> items, int spacing = 0, QMargins margins = {});
[[nodiscard]] Box Row(std::initializer_list<Item> items, int spacing = 0, QMargins margins = {});

} // namespace KitLayout
} // namespace quenby
