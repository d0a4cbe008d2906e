/*
 * Checks that the worded mark and the glyph-only mark keep their full width and warning colour in
 * a row too narrow for its content, and that both carry a spoken name. The first test lays each
 * mark beside a label that gives way, then draws it to an image and judges its colour by the pixel
 * that differs most from the ground. The second reads names and the tool tip straight from widgets
 * that were never shown.
 */
#include "Shell/SkillSheet/RunsCode.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/SkillSheet/RunsCodeGlyph.h"

#include "Support/WidgetProbe.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Sums the differences of the three channels, from 0 for equal colours to 765 between black and
// white; alpha plays no part.
int runsCodeDistance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Whether the strongest ink of the picture (the pixel farthest from its ground) is nearer the
// warning colour than the ordinary text colour: a thin glyph is mostly edge, so no pixel
// needs to be the colour exactly.
bool runsCodeInked(const QImage &image, const QColor &ground, const QColor &color)
{
    // Starting from the ground, at distance 0, means an image with nothing drawn leaves this
    // unchanged and the function returns false.
    QColor strongest = ground;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (runsCodeDistance(image.pixelColor(x, y), ground) > runsCodeDistance(strongest, ground))
                strongest = image.pixelColor(x, y);
    return strongest != ground
        && runsCodeDistance(strongest, color) < runsCodeDistance(strongest, WorkspaceTheme::ink());
}

TEST(RunsCodeTest, BothMarksKeepTheirWholeTextInANarrowRowInTheWarningColour)
{
    struct Mark
    {
        const char *name;
        std::function<QWidget *()> make;
        QString text;
    };
    const Mark marks[] = {
        { "full", [] { return new RunsCode; }, u"\u25B7 Runs code"_s },
        { "glyph", [] { return new RunsCodeGlyph; }, u"\u25B7"_s },
    };
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        for (const Mark &mark : marks) {
            SCOPED_TRACE(mark.name);
            QWidget row;
            auto *line = new QHBoxLayout(&row);
            line->setContentsMargins(0, 0, 0, 0);
            auto *path = new QLabel(u"scripts/a-very-long-folder-name/and-a-longer-file-name.py"_s);
            // The zero minimum and the Ignored policy let the label shrink below its text, so the
            // row takes the missing space from the path and not from the mark.
            path->setMinimumWidth(0);
            path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            line->addWidget(path, 1);
            QWidget *made = mark.make();
            line->addWidget(made);
            row.resize(40, 30);
            row.show();
            // Computes the layout now, because the sizes below are read without running the event
            // loop.
            line->activate();

            const qreal advance = QFontMetricsF(WorkspaceFont::font(11.5)).horizontalAdvance(mark.text);
            EXPECT_GE(made->width(), advance) << "cut in a narrow row";
            EXPECT_EQ(made->size(), made->sizeHint());
            EXPECT_EQ(made->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

            // The size checks above don't stop the test, so the mark is set to its hint before
            // drawing whether or not they passed.
            made->resize(made->sizeHint());
            const QImage drawn = picture(*made, WorkspaceTheme::background());
            EXPECT_TRUE(runsCodeInked(drawn, WorkspaceTheme::background(), WorkspaceTheme::warn()));
            EXPECT_FALSE(inkedBounds(drawn).isEmpty());
        }
    }
}

TEST(RunsCodeTest, TheGlyphSaysRunsCodeToAssistiveTechnologyAndOnHover)
{
    RunsCodeGlyph glyph;
    EXPECT_EQ(glyph.toolTip(), u"Runs code"_s);
    EXPECT_EQ(glyph.accessibleName(), u"Runs code"_s);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&glyph);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), u"Runs code"_s);
    EXPECT_EQ(glyph.objectName(), u"runs-code-glyph"_s);

    RunsCode full;
    EXPECT_EQ(RunsCode::words(), u"\u25B7 Runs code"_s);
    EXPECT_EQ(full.accessibleName(), u"Runs code"_s);
}

} // namespace
} // namespace quenby::test
