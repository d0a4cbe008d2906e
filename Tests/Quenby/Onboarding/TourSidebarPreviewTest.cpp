/*
 * Lays out the sidebar preview at fixed widths and checks its geometry, its spoken name and
 * colours sampled from its picture. The highlight list drives it: listed rows get a fill and a
 * description, the others are dimmed. Rows keep the sidebar's order while descriptions follow the
 * list's. The final test puts the surrounding visual view in a column to see that it takes room
 * only when it has something to show.
 */
#include "Onboarding/TourSidebarPreview.h"

#include "Onboarding/TourMap.h"
#include "Onboarding/TourVisual.h"
#include "Onboarding/TourVisualView.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using SidebarItem = TourSidebarItem;

// Holds the light appearance for the length of a scope. The override is shared by the whole
// process and is cleared at the end, not put back to an earlier value, so two of these must not be
// nested.
struct PreviewLightAppearance
{
    PreviewLightAppearance() { WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light); }
    ~PreviewLightAppearance() { WorkspaceTheme::setAppearanceOverride(std::nullopt); }
};

// A point inside the row, clear of its icon and its title.
QPoint emptyPartOfRow(const QRectF &row)
{
    // Four points in from the right edge, at mid-height, where only the row's fill can be met.
    return QPoint(int(row.right()) - 4, int(row.center().y()));
}

} // namespace

TEST(TourSidebarPreviewTest, EmptyHighlightDimsEveryRowAndSaysNothing)
{
    // Must stand before the drawing and the colour lookups: both the picture and the expected
    // theme colours are read while the override holds.
    const PreviewLightAppearance light;
    TourSidebarPreview preview({});
    layOut(preview, 544);
    EXPECT_EQ(preview.accessibleName(), QString());
    EXPECT_EQ(preview.objectName(), u"first-run-sidebar"_s);
    EXPECT_TRUE(preview.descriptionRect(0).isNull());
    const QImage image = picture(preview, WorkspaceTheme::background());
    for (const SidebarItem item : TourSidebarItems::all()) {
        SCOPED_TRACE(TourSidebarItems::raw(item).toStdString());
        EXPECT_TRUE(sameColor(image.pixelColor(emptyPartOfRow(preview.rowRect(item))), WorkspaceTheme::sidebar()))
            << "a dimmed row has no fill of its own";
    }
    // Only the sidebar is drawn: its height, no more.
    EXPECT_EQ(preview.height(), 8 + 4 * 27 + 3 * 2 + 8);
}

TEST(TourSidebarPreviewTest, FinishKeepsSidebarOrderAndDescribesInItsOwnOrder)
{
    const PreviewLightAppearance light;
    const QList<SidebarItem> highlight = TourMap::visual(OnboardingTour::Step::finish).highlight();
    TourSidebarPreview preview({ .highlight = highlight });
    layOut(preview, 544);

    // Rows stand in sidebar order whatever the highlight says.
    qreal top = -1;
    for (const SidebarItem item : TourSidebarItems::all()) {
        // Starting from -1 lets the first row lie at 0; after that each row must start lower than
        // the one before.
        EXPECT_GT(preview.rowRect(item).top(), top);
        top = preview.rowRect(item).top();
    }
    const QImage image = picture(preview, WorkspaceTheme::background());
    for (const SidebarItem item : TourSidebarItems::all()) {
        SCOPED_TRACE(TourSidebarItems::raw(item).toStdString());
        const QColor sample = image.pixelColor(emptyPartOfRow(preview.rowRect(item)));
        // The one item the finish step does not highlight, so it alone shows the bare sidebar
        // colour.
        if (item == SidebarItem::thisMac)
            EXPECT_TRUE(sameColor(sample, WorkspaceTheme::sidebar()));
        else
            EXPECT_TRUE(sameColor(sample, WorkspaceTheme::surface()));
    }
    // The descriptions go down in the order profiles, credentials, agents.
    EXPECT_LT(preview.descriptionRect(0).bottom(), preview.descriptionRect(1).top());
    // The index is a place in the highlight list, not a sidebar row: 0 is profiles, 1 credentials,
    // 2 agents.
    EXPECT_LT(preview.descriptionRect(1).bottom(), preview.descriptionRect(2).top());
    EXPECT_GE(preview.descriptionRect(0).left(), TourSidebarPreview::sidebarWidth + TourSidebarPreview::partSpacing);
    EXPECT_EQ(preview.accessibleName(),
        u"Profiles: What each agent is. Start agents from here.. Credentials: Sign-ins and API keys agents use. "
        u"Agents: Every agent, where it runs and what it\u2019s doing"_s);
}

TEST(TourSidebarPreviewTest, LongSentencesWrapInsteadOfBeingCut)
{
    const QList<SidebarItem> all = TourSidebarItems::all();
    // Only geometry is compared here, so no appearance is set.
    TourSidebarPreview wide({ .highlight = all });
    layOut(wide, 900);
    TourSidebarPreview narrow({ .highlight = all });
    layOut(narrow, 400);
    const qreal wideLine = wide.descriptionRect(3).height();
    // The factor of 1.5 asks for at least another line of text; a small difference in rounding
    // would not reach it.
    EXPECT_GT(narrow.descriptionRect(3).height(), 1.5 * wideLine) << "the Devices sentence takes more lines";
    EXPECT_GT(narrow.heightForWidth(400), wide.heightForWidth(900));
    // Half a point of slack allows for a fractional rectangle.
    EXPECT_LE(narrow.descriptionRect(3).right(), 400.5);
    // The widget has to grow with the wrapped text, or the last description would be cut off at
    // its lower edge.
    EXPECT_GE(narrow.height(), int(narrow.descriptionRect(3).bottom()));
}

TEST(TourVisualViewTest, NoneTakesNoRoomInAStack)
{
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *visual = new TourVisualView({ TourVisual::none() });
    auto *after = new QLabel(u"after"_s);
    // The layout gives both widgets to the page, which deletes them when it goes out of scope.
    column->addWidget(visual);
    column->addWidget(after);
    layOut(page, 544);
    EXPECT_FALSE(visual->isVisible());
    EXPECT_EQ(visual->preview(), nullptr);
    // A hidden widget costs the column neither height nor its spacing of 14, so the label starts
    // at the very top.
    EXPECT_EQ(after->y(), 0);

    visual->setProps({ TourVisual::sidebar({ SidebarItem::agents }) });
    // The visual now has a height, and the page must be laid out again before the label's new
    // position can be read.
    layOut(page, 544);
    ASSERT_NE(visual->preview(), nullptr);
    EXPECT_TRUE(visual->preview()->isVisible());
    EXPECT_EQ(visual->preview()->props().highlight, QList<SidebarItem> { SidebarItem::agents });
    EXPECT_EQ(after->y(), visual->height() + 14);
}
