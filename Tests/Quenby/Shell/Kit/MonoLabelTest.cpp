/*
 * Feeds words to a label and reads back what it shows, then paints one label under changing
 * appearances and compares its palette with the theme. Colour is checked only after a paint,
 * because painting is what brings it up to date.
 */
#include "Shell/Kit/MonoLabel.h"

#include "Design/ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(MonoLabelTest, ShowsTheLabelCaseAtTwelveAndAHalfMedium)
{
    WorkspaceFont::registerUnbundled();
    // Words wholly in capitals keep just a leading capital, so "SAVED" gives "Saved", while "3
    // OK!" starts with a digit and ends with no capital at all. Text that already holds lower case
    // passes unchanged.
    const struct
    {
        QString text;
        QString shown;
    } rows[] = {
        { u"SAVED"_s, u"Saved"_s },
        { u"3 OK!"_s, u"3 ok!"_s },
        { u"Saved"_s, u"Saved"_s },
        { u"saved"_s, u"saved"_s },
        { u"123"_s, u"123"_s },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        MonoLabel label({ row.text });
        EXPECT_EQ(label.text(), row.shown);
        EXPECT_EQ(label.textFormat(), Qt::PlainText);
    }
    MonoLabel label({ u"AGENTS"_s });
    EXPECT_EQ(label.font(), WorkspaceFont::font(12.5, QFont::Medium));
}

TEST(MonoLabelTest, ItsColourFollowsTheAppearance)
{
    MonoLabel label({ u"BOARDS"_s });
    EXPECT_EQ(label.props().color, WorkspaceTheme::Token::text3);
    label.resize(label.sizeHint());
    // Light comes round a second time so that a colour left over from the dark pass would show.
    for (const Appearance appearance : { Appearance::light, Appearance::dark, Appearance::light }) {
        SCOPED_TRACE(int(appearance));
        const ScopedAppearance pinned(appearance);
        // Painting brings the colour of the appearance in force.
        (void)test::picture(label);
        EXPECT_EQ(label.palette().color(QPalette::WindowText), WorkspaceTheme::label());
    }
    label.setProps({ u"BOARDS"_s, WorkspaceTheme::Token::ink });
    (void)test::picture(label);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), WorkspaceTheme::ink());
}

} // namespace
} // namespace quenby
