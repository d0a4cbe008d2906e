/*
 * Builds tags from type ids, with or without their own text, and checks the colour, label, size,
 * accessible name and painted pixels. Expected colours are read from the theme while an appearance
 * is pinned, then compared with both the colour lookup and the drawn square. The last test lays
 * several tags on one sheet and looks cells up again by caption to show that different runtimes do
 * not look alike.
 */
#include "Shell/Kit/RuntimeTag.h"

#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(RuntimeTagTest, IdsAreMatchedWholeAndWithTheirCase)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        namespace Theme = WorkspaceTheme;
        // Built after the appearance is pinned, so expected and painted colours belong to the same
        // appearance. "claude" shares a colour with "claude-code" but is shown as its raw id. A
        // different case or a trailing space falls back to text3 with the string unchanged, and a
        // null id gives an empty label.
        const struct
        {
            QString type;
            QColor color;
            QString label;
        } cases[] = {
            { u"claude-code"_s, Theme::rtClaude(), u"Claude Code"_s },
            { u"claude"_s, Theme::rtClaude(), u"claude"_s },
            { u"codex"_s, Theme::rtCodex(), u"Codex"_s },
            { u"opencode"_s, Theme::rtOpencode(), u"OpenCode"_s },
            { u"Codex"_s, Theme::text3(), u"Codex"_s },
            { u"CLAUDE-CODE"_s, Theme::text3(), u"CLAUDE-CODE"_s },
            { u"codex "_s, Theme::text3(), u"codex "_s },
            { QString(), Theme::text3(), QString() },
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.type.toStdString());
            EXPECT_EQ(RuntimeTag::color(c.type), c.color);
            RuntimeTag tag({ c.type });
            EXPECT_EQ(tag.label(), c.label);
            tag.resize(tag.sizeHint());
            // The square, 8 points with corners of 2, centred on the line.
            const QImage image = picture(tag);
            // Integer division: a height of 20 gives top 6, so the square covers rows 6 to 13 and
            // the samples at top + 4 lie in row 10, clear of the rounded corners.
            const int top = (tag.height() - 8) / 2;
            EXPECT_TRUE(sameColor(image.pixelColor(4, top + 4), c.color));
            EXPECT_TRUE(sameColor(image.pixelColor(0, top + 4), c.color));
            // The rounded corner leaves its corner pixel mostly clear; nothing above the square.
            EXPECT_LT(image.pixelColor(0, top).alpha(), 128);
            EXPECT_EQ(image.pixelColor(3, top - 1).alpha(), 0);
        }
    }
}

TEST(RuntimeTagTest, AGivenTextReplacesTheNameAndIsWhatIsRead)
{
    QWidget page;
    auto *tag = new RuntimeTag({ u"codex"_s, u"Codex (beta)"_s, 13 }, &page);
    layOut(page, 200);
    EXPECT_EQ(tag->label(), u"Codex (beta)"_s);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(tag);
    EXPECT_EQ(face->role(), QAccessible::StaticText);
    EXPECT_EQ(face->text(QAccessible::Name), u"Codex (beta)"_s);
    EXPECT_EQ(accessibleTree(page), QList<QObject *> { tag });
    const QFontMetricsF words(WorkspaceFont::font(13));
    // 8 for the square, 5 between it and the words, and the text advance in the same size 13 font,
    // rounded up so that a fractional width still fits.
    EXPECT_EQ(tag->sizeHint().width(), int(std::ceil(8 + 5 + words.horizontalAdvance(u"Codex (beta)"_s))));
}

TEST(RuntimeTagTest, RendersEveryRuntime)
{
    test::RenderSheet sheet(u"runtime-tag"_s, 3);
    for (const QString &type : { u"claude-code"_s, u"claude"_s, u"codex"_s, u"opencode"_s, u"Codex"_s, u"aider"_s })
        sheet.add(type, new RuntimeTag({ type }));
    sheet.add(u"size 14 with text"_s, new RuntimeTag({ u"codex"_s, u"Codex, this computer"_s, 14 }));
    const QImage light = sheet.renderChecked();
    sheet.expectCellsDiffer(light, u"claude-code"_s, u"codex"_s);
    sheet.expectCellsDiffer(light, u"codex"_s, u"opencode"_s);
}
