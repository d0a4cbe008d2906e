/*
 * Wraps one page head and feeds it the two library tabs. The constructor and `setProps` both turn
 * the header's props into the head's through `headProps`, while `refresh` hands the head no new
 * props. The selection crosses as an int inside a QVariant and is cast back to the tab on a write.
 */
#include "Shell/Library/LibraryHeader.h"

#include "Library/LibraryViews.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

LibraryHeader::LibraryHeader(Props props, QWidget *parent)
    : QWidget(parent)
    , m_head(new PageHead(headProps(props), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_head);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

LibraryHeader::~LibraryHeader() = default;

void LibraryHeader::setProps(Props props)
{
    m_head->setProps(headProps(props));
}

void LibraryHeader::refresh()
{
    m_head->refresh();
}

PageHead::Props LibraryHeader::headProps(const Props &props)
{
    QList<PageHead::Tab> tabs;
    for (const Marketplace::Tab tab : LibraryViews::tabs()) {
        // The count and the dot go to the library tab, the soon tag to the other; a count of 0 is
        // still a value, unlike nullopt.
        const bool mine = tab == Marketplace::Tab::library;
        tabs.append({
            .value = QVariant::fromValue(int(tab)),
            .title = LibraryViews::tabTitle(tab),
            .count = mine ? std::optional<int>(props.mineCount) : std::nullopt,
            .dot = mine && props.needsYou,
            .soon = !mine && props.exploreSoon,
            .id = u"library-tab-"_s + Marketplace::raw(tab),
        });
    }
    // Copied into both closures, because they can outlive `props`, which is a reference here.
    const KitBinding<Marketplace::Tab> tab = props.tab;
    return {
        .title = props.title,
        .tabs = tabs,
        .selection = {
            [tab] { return QVariant::fromValue(int(tab.value())); },
            [tab](const QVariant &value) { tab.write(Marketplace::Tab(value.toInt())); },
        },
        .trailing = props.trailing,
    };
}

} // namespace quenby
