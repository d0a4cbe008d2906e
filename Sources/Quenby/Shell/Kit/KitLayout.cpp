#include "Shell/Kit/KitLayout.h"

#include "Shell/Kit/KitOutsetItem.h"

#include <QBoxLayout>
#include <QWidget>

namespace quenby::KitLayout {

Item::Item(QWidget *widget)
    : m_kind(Kind::widget)
    , m_widget { widget, {}, 0 }
{ }

Item::Item(Aligned aligned)
    : m_kind(Kind::widget)
    , m_widget(aligned)
{ }

Item::Item(Box box)
    : m_kind(Kind::box)
    , m_box(std::make_shared<const Box>(std::move(box)))
{ }

Item::Item(QLayout *layout)
    : m_kind(Kind::layout)
    , m_layout(layout)
{ }

Item::Item(Stretch stretch)
    : m_kind(Kind::stretch)
    , m_amount(stretch.factor)
{ }

Item::Item(Space space)
    : m_kind(Kind::space)
    , m_amount(space.points)
{ }

void Item::addTo(QBoxLayout &layout) const
{
    switch (m_kind) {
    case Kind::widget:
        if (m_widget.widget)
            KitOutsetItem::add(layout, m_widget.widget, m_widget.stretch, m_widget.alignment);
        return;
    case Kind::box:
        layout.addLayout(m_box->build());
        return;
    case Kind::layout:
        if (m_layout)
            layout.addLayout(m_layout);
        return;
    case Kind::stretch:
        layout.addStretch(m_amount);
        return;
    case Kind::space:
        layout.addSpacing(m_amount);
        return;
    }
}

QBoxLayout *Box::build() const
{
    auto *layout = new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    for (const Item &item : items)
        item.addTo(*layout);
    return layout;
}

QBoxLayout *Box::attachTo(QWidget *widget) const
{
    QBoxLayout *layout = build();
    widget->setLayout(layout);
    return layout;
}

Box Column(std::initializer_list<Item> items, int spacing, QMargins margins)
{
    return Box { Qt::Vertical, std::vector<Item>(items), spacing, margins };
}

Box Row(std::initializer_list<Item> items, int spacing, QMargins margins)
{
    return Box { Qt::Horizontal, std::vector<Item>(items), spacing, margins };
}

} // namespace quenby::KitLayout
