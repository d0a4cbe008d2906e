/*
 * Checks that KitFieldGroup puts a label line above and a note line below whatever control it is
 * given, and that both follow its props. The group takes the control as its child and passes on
 * its outer ring band, so positions are compared by the visible frame and not by the widget's
 * rectangle. Each test puts the group in a column on a page and lays the page out at a fixed width
 * before it measures.
 */
#include "Shell/Kit/KitFieldGroup.h"

#include "Shell/Kit/KitFieldLabel.h"
#include "Shell/Kit/KitFieldNote.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

class KitFieldGroupTest : public ::testing::Test
{
protected:
    KitFieldGroupTest()
    {
        WorkspaceFont::registerUnbundled();
        // The override is shared by the whole process, so the destructor clears it; otherwise
        // later tests would run in light as well.
        WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    }
    ~KitFieldGroupTest() override { WorkspaceTheme::setAppearanceOverride(std::nullopt); }
};

TEST_F(KitFieldGroupTest, GivesAnyControlTheFieldsLabelAndNoteLines)
{
    QWidget page;
    auto *picker = new KitInputFrame({ .height = 28 });
    picker->content()->addWidget(new QLabel(u"Sonnet"_s));
    auto *group
        = new KitFieldGroup({ .label = u"Model"_s, .hint = u"Used for new agents."_s, .optional = true }, picker);
    // The stretch takes the spare height, so the group keeps its own height at the top of the
    // page.
    KitLayout::Column({ group, KitLayout::Stretch {} }, 0, QMargins(20, 20, 20, 20)).attachTo(&page);
    test::layOut(page, 300);

    EXPECT_EQ(group->content(), picker);
    EXPECT_EQ(picker->parentWidget(), group);
    EXPECT_TRUE(group->labelLine()->isVisible());
    EXPECT_TRUE(group->labelLine()->optionalLabel()->isVisible());
    EXPECT_EQ(group->note()->text(), u"Used for new agents."_s);
    // The content's ring band passes through the group: on the page the group's frame and the
    // content's frame line up with the page's margins, 6 points under the label.
    EXPECT_EQ(KitOutsetItem::band(*group), KitInputFrame::ringBand);
    EXPECT_EQ(KitOutsetItem::frame(*group).topLeft(), QPoint(20, 20));
    const QRect body = KitOutsetItem::body(*picker);
    // body is in the picker's own coordinates and has to be mapped to the page before it is
    // compared with the label's frame there.
    const QRect content(picker->mapTo(&page, body.topLeft()), body.size());
    const QRect label = test::frameIn(page, *group->labelLine());
    EXPECT_EQ(content.left(), 20);
    // The page's 300 less the margins of 20 on each side.
    EXPECT_EQ(content.width(), 260);
    EXPECT_EQ(content.height(), 28);
    EXPECT_EQ(label.left(), 20);
    // bottom() is the last row inside the label, hence the extra 1: a label ending at row 39 and
    // content starting at row 46 leave 6 rows between them.
    EXPECT_EQ(content.top() - label.bottom() - 1, 6);

    // The hint is still given, so this shows that an error takes its place on the note line; the
    // empty label hides the label line.
    group->setProps({ .label = QString(), .hint = u"Used for new agents."_s, .error = u"Pick a model."_s });
    test::layOut(page, 300);
    EXPECT_FALSE(group->labelLine()->isVisible());
    EXPECT_EQ(group->note()->text(), u"Pick a model."_s);
    EXPECT_TRUE(group->note()->showsError());
    EXPECT_EQ(group->note()->palette().color(QPalette::WindowText), WorkspaceTheme::bad());

    group->setProps({});
    // With neither hint nor error the note is hidden. isVisibleTo asks about the note's own state
    // within the group, whether or not the page is on screen.
    EXPECT_FALSE(group->note()->isVisibleTo(group));
}

TEST_F(KitFieldGroupTest, ALongNoteWrapsWithinTheColumn)
{
    QWidget page;
    auto *group = new KitFieldGroup(
        { .label = u"Folder"_s,
            .hint = u"Agents start here. The folder must exist on the computer the agent runs on, and the agent "
                    u"needs to be able to write into it."_s },
        new QLabel(u"~/work"_s));
    KitLayout::Column({ group, KitLayout::Stretch {} }).attachTo(&page);
    test::layOut(page, 200);
    const QRect note = test::frameIn(page, *group->note());
    // The column has no margins here, so the limit is the page's full width of 200.
    EXPECT_LE(note.right(), 200);
    // Several lines of 12-point text, none cut.
    EXPECT_GT(note.height(), 3 * QFontMetrics(group->note()->font()).height() - 1);
}

} // namespace
} // namespace quenby
