#pragma once

#include <QList>
#include <QString>

#include <array>

class QGridLayout;
class QWidget;

namespace quenby {

// The frame both storefronts' Explore tabs stand in: a scrolled column whose head is the
// search row (the search field and three filters) over the category pills, then the page's
// own parts one under another. On a narrow page the search keeps a line of its own above the
// filters. The frame lays the widgets out only; the page keeps and drives them. Main thread.
class ExploreFrame final
{
public:
    struct Tools
    {
        QWidget *search = nullptr;
        // In the order they stand after the search.
        std::array<QWidget *, 3> filters {};
    };

    // Below this width the filters go under the search field.
    static constexpr int narrowWidth = 940;

    // Lays `tools`, `pills` and `parts` out in `page`, in a scroll area named `scrollName`.
    ExploreFrame(QWidget &page, const QString &scrollName, Tools tools, QWidget *pills, const QList<QWidget *> &parts);

    // The search row on one line, or the search above the filters on a narrow page.
    void placeTools(bool narrow);
    // placeTools for a page `width` wide.
    void fit(int width) { placeTools(width < narrowWidth); }

private:
    Tools m_tools;
    QGridLayout *m_grid = nullptr;
    bool m_narrow = false;
};

} // namespace quenby
