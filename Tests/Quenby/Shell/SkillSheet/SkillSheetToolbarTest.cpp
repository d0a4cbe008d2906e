/*
 * Drives a toolbar through its two states, adding and editing. The mode lives in a local variable
 * that the toolbar reads and writes through a pair of functions, so a click on a segment shows up
 * in that variable, and setProps then switches the same toolbar to editing.
 */
#include "Shell/SkillSheet/SkillSheetToolbar.h"

#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitSegmented.h"

#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(SkillSheetToolbarTest, EditingHidesTheModesAndTheLeadingViewAndEachSegmentWritesItsMode)
{
    const KitMotion::Pin still(false);
    AddSkillSheetMode mode = AddSkillSheetMode::upload;
    auto *field = new QLineEdit;
    SkillSheetToolbar toolbar(
        { .title = u"Add skill"_s,
            .mode = { [&mode] { return mode; }, [&mode](const AddSkillSheetMode &next) { mode = next; } },
            .shelfCount = std::nullopt,
            .editing = false },
        field);
    toolbar.setAttribute(Qt::WA_DontShowOnScreen);
    toolbar.resize(1080, toolbar.sizeHint().height());
    toolbar.show();
    // findChild gives the first label it meets, so the title has to come before any other label in
    // the toolbar.
    EXPECT_EQ(toolbar.findChild<QLabel *>()->text(), u"Add skill"_s);
    EXPECT_TRUE(shownIn(toolbar, field));
    EXPECT_TRUE(shownIn(toolbar, toolbar.segments()));
    EXPECT_EQ(toolbar.segments()->onIndex(), 3);
    EXPECT_FALSE(toolbar.segments()->props().segments[0].count.has_value());

    const AddSkillSheetMode order[] = { AddSkillSheetMode::recommended, AddSkillSheetMode::all,
        AddSkillSheetMode::write, AddSkillSheetMode::upload };
    // The mode starts as upload, the last in the order, so each click, the first included, has to
    // change it.
    for (int index = 0; index < 4; ++index) {
        toolbar.segments()->button(index)->click();
        EXPECT_EQ(mode, order[index]) << index;
    }

    // The pair of mode functions is handed on from the current props. The count of 12 lands on the
    // first segment, which had none before.
    toolbar.setProps({ .title = u"Edit skill"_s, .mode = toolbar.props().mode, .shelfCount = 12, .editing = true });
    EXPECT_EQ(toolbar.findChild<QLabel *>()->text(), u"Edit skill"_s);
    EXPECT_FALSE(shownIn(toolbar, field));
    EXPECT_FALSE(shownIn(toolbar, toolbar.segments()));
    EXPECT_EQ(toolbar.segments()->props().segments[0].count, 12);
}

} // namespace
} // namespace quenby::test
