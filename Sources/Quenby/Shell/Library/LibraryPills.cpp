/*
 * Keeps one FilterPill per item, with m_pills and m_props.pills matching index by index. New props
 * go through rebuild(), which makes widgets only when the values or their order differ, and ends
 * in refresh(), which alone decides which pills are on.
 */
#include "Shell/Library/LibraryPills.h"

#include "Shell/Library/WrapLayout.h"
#include "Shell/Marketplace/Kit/FilterPill.h"

namespace quenby {

LibraryPills::LibraryPills(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Wrapping makes the height depend on the width, which this tells the parent's layout.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    new WrapLayout(spacing, this);
    rebuild();
}

// Replaces the selection binding as well, so a caller with only new pills must pass the binding
// along.
void LibraryPills::setProps(Props props)
{
    m_props = std::move(props);
    rebuild();
}

void LibraryPills::rebuild()
{
    // The same pills with new counts or titles keep their widgets: only the words change.
    bool same = m_pills.size() == m_props.pills.size();
    // Starting from the size check keeps both at() calls in range. Order counts: values A, B
    // becoming B, A make new widgets.
    for (qsizetype index = 0; same && index < m_pills.size(); ++index)
        same = m_pills.at(index)->property("pillValue") == m_props.pills.at(index).value;
    if (same) {
        for (qsizetype index = 0; index < m_pills.size(); ++index) {
            const Item &item = m_props.pills.at(index);
            FilterPill::Props props = m_pills.at(index)->props();
            if (props.title == item.title && props.count == item.count)
                continue;
            props.title = item.title;
            props.count = item.count;
            m_pills.at(index)->setProps(std::move(props));
        }
        refresh();
        return;
    }
    qDeleteAll(m_pills);
    m_pills.clear();
    for (const Item &item : m_props.pills) {
        auto *pill = new FilterPill(
            FilterPill::Props {
                item.title,
                item.count,
                false,
                [this, value = item.value] {
                    // The binding is read from m_props at the click, so pills kept by a later
                    // setProps() write to the new one.
                    m_props.selection.write(value);
                    refresh();
                },
            },
            this);
        pill->setProperty("pillValue", item.value);
        layout()->addWidget(pill);
        m_pills.append(pill);
    }
    refresh();
}

// Touches only pills whose state changes: moving from the first to the third updates two. A
// selection matching none turns them all off.
void LibraryPills::refresh()
{
    const QVariant selection = m_props.selection.value();
    for (qsizetype index = 0; index < m_pills.size(); ++index) {
        FilterPill::Props props = m_pills.at(index)->props();
        const bool on = m_props.pills.at(index).value == selection;
        if (props.on == on)
            continue;
        props.on = on;
        m_pills.at(index)->setProps(std::move(props));
    }
}

} // namespace quenby
