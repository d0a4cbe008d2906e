#pragma once

#include <QList>
#include <QString>

#include <array>

class QWidget;

namespace quenby {

// The frame both storefronts' Explore tabs stand in: a scrolled column whose head is the
// search row (the search field and three filters) over the category pills, then the page's
// own parts one under another. The search row keeps one line at every width, the search field
// taking what the filters leave. The frame lays the widgets out only; the page keeps and drives
// them. Main thread.
class ExploreFrame final
{
public:
    struct Tools
    {
        QWidget *search = nullptr;
        // In the order they stand after the search.
        std::array<QWidget *, 3> filters {};
    };

    // Lays `tools`, `pills` and `parts` out in `page`, in a scroll area named `scrollName`.
    ExploreFrame(QWidget &page, const QString &scrollName, Tools tools, QWidget *pills, const QList<QWidget *> &parts);
};

} // namespace quenby
