/*
 * Checks the small state mark of a library item, which is either an outlined pill or a dot
 * followed by text, depending on its tone. The tests cover the words shown, the colours and weight
 * of each tone, the size with no text, and single pixels of the drawing. One test puts states
 * beside meta and trailing texts in a row that is too narrow, to see which of them give way.
 * Colours depend on the appearance, so tests that compare them set an override and clear it again.
 */
#include "Shell/Library/LibraryState.h"

#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/LibraryTrailing.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Holds the light appearance for a scope and clears it on the way out, also when a test returns
// early.
struct LightStates
{
    LightStates() { WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light); }
    ~LightStates() { WorkspaceTheme::setAppearanceOverride(std::nullopt); }
};

} // namespace

// Update and accent are pills, and the other tones in the table are dots. A pill turns text that
// is all capitals into sentence form, so "2 UPDATES" becomes "2 updates", but leaves mixed case
// alone. A dot never changes its text.
TEST(LibraryStateTest, PillsShowTheLabelFormAndDotsTheTextUnchanged)
{
    using Tone = LibraryState::Tone;
    const struct
    {
        QString text;
        Tone tone;
        QString shown;
        bool pill;
    } cases[] = {
        { u"NEW"_s, Tone::update, u"New"_s, true },
        { u"2 UPDATES"_s, Tone::update, u"2 updates"_s, true },
        { u"Mixed Case"_s, Tone::accent, u"Mixed Case"_s, true },
        { u"NEEDS KEY"_s, Tone::warn, u"NEEDS KEY"_s, false },
        { u"Running"_s, Tone::running, u"Running"_s, false },
        { u"OK"_s, Tone::ok, u"OK"_s, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const LibraryState state(c.text, c.tone);
        EXPECT_EQ(state.shownText(), c.shown);
        EXPECT_EQ(LibraryState::isPill(c.tone), c.pill);
        // A screen reader gets the words as shown, not the text that was passed in.
        EXPECT_EQ(state.accessibleName(), c.shown);
    }
}

TEST(LibraryStateTest, ToneTableGivesDotTextColourAndWeight)
{
    // Must come before the table, whose expected colours are read from the theme as the table is
    // filled.
    const LightStates light;
    using Tone = LibraryState::Tone;
    const struct
    {
        Tone tone;
        QColor mark;
        // For warn the dot and the text have separate colours. Running, ok and none colour the
        // mark only and keep the text in ink.
        QColor text;
        QFont::Weight weight;
    } cases[] = {
        { Tone::running, WorkspaceTheme::coral(), WorkspaceTheme::ink(), QFont::Normal },
        { Tone::ok, WorkspaceTheme::ok(), WorkspaceTheme::ink(), QFont::Normal },
        { Tone::warn, WorkspaceTheme::warnDot(), WorkspaceTheme::warn(), QFont::Medium },
        { Tone::bad, WorkspaceTheme::bad(), WorkspaceTheme::bad(), QFont::Medium },
        { Tone::none, WorkspaceTheme::lineStrong(), WorkspaceTheme::ink(), QFont::Normal },
        { Tone::update, WorkspaceTheme::info(), WorkspaceTheme::info(), QFont::Medium },
        { Tone::accent, WorkspaceTheme::accent(), WorkspaceTheme::accent(), QFont::Medium },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.tone));
        EXPECT_EQ(LibraryState::markColor(c.tone), c.mark);
        EXPECT_EQ(LibraryState::textColor(c.tone), c.text);
        EXPECT_EQ(LibraryState(u"x"_s, c.tone).textFont().weight(), c.weight);
    }
}

TEST(LibraryStateTest, EmptyPillIsTwelveByEighteenAndEmptyDotKeepsItsDot)
{
    const LightStates light;
    // With no text, what remains is the pill's own padding and height.
    EXPECT_EQ(LibraryState(QString(), LibraryState::Tone::update).sizeHint(), QSize(12, 18));
    LibraryState dot(QString(), LibraryState::Tone::ok);
    layOut(dot, dot.sizeHint().width());
    // The dot is 7 wide and the gap after it 6, and both stay when there is no text.
    EXPECT_EQ(dot.width(), 7 + 6);
    const QImage image = picture(dot);
    // Column 3 is the middle of a dot covering columns 0 to 6.
    EXPECT_TRUE(sameColor(image.pixelColor(3, dot.height() / 2), WorkspaceTheme::ok()));
}

TEST(LibraryStateTest, PillIsTintedAndOutlinedInItsTone)
{
    const LightStates light;
    LibraryState pill(u"UPDATE"_s, LibraryState::Tone::update);
    layOut(pill, pill.sizeHint().width());
    const QImage image = picture(pill, WorkspaceTheme::surface());
    QColor tint = WorkspaceTheme::info();
    tint.setAlphaF(0.1f);
    // Left of the text, inside the pill: the tint alone.
    EXPECT_TRUE(sameColor(image.pixelColor(3, 9), over(tint, WorkspaceTheme::surface())));
    // The outline lies over the tint, which lies over the surface, so the expected colour is
    // blended in that order.
    QColor edge = WorkspaceTheme::info();
    edge.setAlphaF(0.35f);
    // Taken at the middle of the top edge, away from the corners, with a tolerance of 4 for the
    // blending.
    EXPECT_TRUE(sameColor(image.pixelColor(pill.width() / 2, 0), over(edge, over(tint, WorkspaceTheme::surface())), 4));
}

TEST(LibraryStateTest, InANarrowRowStateKeepsItsSizeAndMetaIsCut)
{
    QWidget row;
    auto *line = new QHBoxLayout(&row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *state = new LibraryState(u"Waiting for a key"_s, LibraryState::Tone::warn);
    auto *meta = new LibraryMeta(u"a long line of counts, places and names"_s);
    // Cut in the middle instead of at the end, so both the start of a command and its last words
    // stay readable.
    auto *middle = new LibraryMeta(u"npx some-server --port 8080 --host example.org"_s, Qt::ElideMiddle);
    auto *trailing = new LibraryTrailing(u"2 min ago"_s);
    line->addWidget(state);
    line->addWidget(meta);
    line->addWidget(middle);
    line->addWidget(trailing);
    line->setSpacing(6);
    // Leaves the state and the trailing text their full width, plus three gaps of 6, so the two
    // meta texts have just 80 to share.
    layOut(row, state->sizeHint().width() + trailing->sizeHint().width() + 3 * 6 + 80);
    // These two are conditions for the rest: if the texts weren't squeezed, looking for an
    // ellipsis would say nothing.
    ASSERT_LT(meta->width(), meta->sizeHint().width());
    ASSERT_LT(middle->width(), middle->sizeHint().width());
    EXPECT_EQ(state->width(), state->sizeHint().width());
    EXPECT_EQ(trailing->width(), trailing->sizeHint().width());
    EXPECT_TRUE(meta->shownText().endsWith(u'…')) << meta->shownText().toStdString();
    EXPECT_TRUE(middle->shownText().contains(u'…'));
    // Together with the line above, this shows that the cut lies before the end, and the next line
    // that the first letter of "npx" is still there.
    EXPECT_FALSE(middle->shownText().endsWith(u'…'));
    EXPECT_TRUE(middle->shownText().startsWith(u'n'));
}

TEST(LibraryStateTest, DarkAppearanceTakesTheDarkValuesOfTheTokens)
{
    using Tone = LibraryState::Tone;
    const struct
    {
        Tone tone;
        WorkspaceTheme::Token mark;
    } cases[] = { { Tone::running, WorkspaceTheme::Token::coral }, { Tone::warn, WorkspaceTheme::Token::warnDot },
        { Tone::update, WorkspaceTheme::Token::info }, { Tone::accent, WorkspaceTheme::Token::accent } };
    // Set by hand here and cleared at the end. The checks in the loop are EXPECTs, which don't
    // leave the function, so the clearing is reached. An ASSERT could skip it and leave later
    // tests in dark.
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::dark);
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.tone));
        EXPECT_EQ(LibraryState::markColor(c.tone), WorkspaceTheme::adaptive(c.mark).resolve(Appearance::dark));
        // Rules out a mark that ignores the appearance. It also needs each of these tokens to have
        // different light and dark values.
        EXPECT_NE(LibraryState::markColor(c.tone), WorkspaceTheme::adaptive(c.mark).resolve(Appearance::light));
    }
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}
