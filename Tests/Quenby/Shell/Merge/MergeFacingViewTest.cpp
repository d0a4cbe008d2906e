/*
 * Builds the two-sided conflict view directly from props, without a page or model, and checks
 * which buttons it offers, how they are worded and what they report. facingProps() makes matching
 * sides, conflict and pane words for one conflict kind and merge kind. The tests then read the
 * view's buttons, click them or hand it changed props. Choices come back through the take and edit
 * callbacks, which have to be in the props before the view is built.
 */
#include "Shell/Merge/MergeFacingView.h"

#include "Shell/Kit/OutlineButton.h"
#include "Shell/Kit/PlainTooltip.h"
#include "Shell/Merge/MergeSidePane.h"

#include "Quenby/Shell/Merge/MergePageWorld.h"
#include "Support/WidgetProbe.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// With `currentText` false the sides carry no current file, which for the text kind takes away the
// edit button. `mergeKind` goes into both the pane words and the props, so the two agree.
MergeFacingView::Props facingProps(const QString &kind, bool currentText, const QString &mergeKind = u"fork"_s)
{
    PlatformConflictSides sides = MergePageWorld::sides(u"f"_s, kind, currentText ? std::optional(u"<<<<<<<\n"_s) : std::nullopt);
    return MergeFacingView::Props { .sides = sides,
        .conflict = MergePageWorld::conflict(u"f"_s, kind),
        .panes = PlatformMergeWords::panes(PlatformMerge::Kind(mergeKind), u"Scout"_s, u"Scout fork"_s),
        .mergeKind = PlatformMerge::Kind(mergeKind) };
}

TEST(MergeFacingViewTest, TheBottomRowFollowsTheConflictsKind)
{
    // Editing needs the text kind and a current file. The as-is choice needs the text or branch
    // kind, with or without a current file.
    const struct
    {
        QString kind;
        bool current;
        bool edit;
        bool asIs;
    } cases[] = {
        { u"text"_s, true, true, true },
        { u"text"_s, false, false, true },
        { u"branch"_s, true, false, true },
        { u"binary"_s, true, false, false },
        { u"other"_s, true, false, false },
        { u"instructions"_s, true, false, false },
        // A kind this copy does not know offers the two sides only.
        { u"wormhole"_s, true, false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.toStdString() + (c.current ? " with current text" : ""));
        MergeFacingView view(facingProps(c.kind, c.current));
        EXPECT_EQ(view.editButton() != nullptr, c.edit);
        EXPECT_EQ(view.asIsButton() != nullptr, c.asIs);
        // The row exists only when it has a button to hold: a branch conflict has one for as-is
        // alone, a binary conflict has none.
        EXPECT_EQ(view.bottomRow() != nullptr, c.edit || c.asIs);
        EXPECT_NE(view.ours()->button(), nullptr);
        EXPECT_NE(view.theirs()->button(), nullptr);
    }
}

TEST(MergeFacingViewTest, TheAsIsChoiceIsWordedAndExplainedForItsKindAndMerge)
{
    // The wording depends on both values: the same text conflict speaks of the editor in a move
    // and of the terminal in a fork.
    const struct
    {
        QString kind;
        QString merge;
        QString title;
        QString help;
    } cases[] = {
        { u"branch"_s, u"move"_s, u"I’ll merge it in git"_s,
            u"Leaves both branches as they are, for you to merge in git when you choose"_s },
        { u"text"_s, u"move"_s, u"I fixed it in my editor"_s,
            u"The file as it is now in your folder, once its conflict markers are gone"_s },
        { u"text"_s, u"fork"_s, u"I fixed it in the terminal"_s,
            u"The file as it is now on the agent’s machine, once its conflict markers are gone"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.kind + u" in "_s + c.merge).toStdString());
        MergeFacingView view(facingProps(c.kind, true, c.merge));
        ASSERT_NE(view.asIsButton(), nullptr);
        EXPECT_EQ(view.asIsButton()->props().title, c.title);
        // The expected help passes through PlainTooltip::of() too, so the comparison holds
        // whatever form that gives the text.
        EXPECT_EQ(view.asIsButton()->toolTip(), PlainTooltip::of(c.help));
    }
}

TEST(MergeFacingViewTest, EachButtonTakesItsChoiceAndAllWaitWhileWorking)
{
    QList<PlatformResolution> taken;
    QStringList edits;
    MergeFacingView::Props props = facingProps(u"text"_s, true);
    // The callbacks capture the two lists by reference; the lists are declared before the view and
    // so outlive it.
    props.take = [&](PlatformResolution choice) { taken.append(choice); };
    props.edit = [&](QString text) { edits.append(text); };
    MergeFacingView view(props);
    view.ours()->button()->click();
    view.theirs()->button()->click();
    view.asIsButton()->click();
    view.editButton()->click();
    EXPECT_EQ(taken, (QList<PlatformResolution> { PlatformResolution::ours, PlatformResolution::theirs, PlatformResolution::asIs }));
    // The editor opens on the current file, markers and all.
    EXPECT_EQ(edits, QStringList { u"<<<<<<<\n"_s });

    // Kept to compare identity after setProps(): a rebuilt pane would have another address.
    MergeSidePane *ours = view.ours();
    props.working = true;
    view.setProps(props);
    // Only the flag changed: the panes stay.
    EXPECT_EQ(view.ours(), ours);
    EXPECT_FALSE(view.ours()->button()->isEnabled());
    EXPECT_FALSE(view.theirs()->button()->isEnabled());
    // With a null ancestor, isEnabledTo() also takes the button's parents into account, so
    // disabling the whole bottom row is enough to satisfy this.
    EXPECT_FALSE(view.editButton()->isEnabledTo(nullptr));
    EXPECT_FALSE(view.asIsButton()->isEnabledTo(nullptr));
    EXPECT_FALSE(view.bottomRow()->isEnabled());
}

TEST(MergeFacingViewTest, TheSettledSideIsTheChosenPane)
{
    MergeFacingView::Props props = facingProps(u"text"_s, true);
    // The settled side is read from the conflict; the sides stay as they were for an open one.
    props.conflict.resolved = PlatformResolution::theirs;
    MergeFacingView view(props);
    EXPECT_FALSE(view.ours()->props().chosen);
    EXPECT_TRUE(view.theirs()->props().chosen);
}

} // namespace
} // namespace quenby::test
