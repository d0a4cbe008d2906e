/*
 * Checks that the fonts handed out by WorkspaceFont are really drawn by the shipped files, by
 * comparing resolved faces, glyphs and advances rather than the names asked for. Further tests
 * cover the choice of weight, pixel sizes, fallback for missing characters, tracking and the
 * registering of font folders. Registered fonts are shared by the whole process; each test that
 * draws with the shipped faces calls registerUnbundled() first, so it can also run alone.
 */
#include "Design/WorkspaceFont.h"

#include "Support/TempDir.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using WorkspaceFont::Family;

// The faces that draw `text` in `font`, by family name, in the order of the runs.
QStringList fontFacesDrawing(const QString &text, const QFont &font)
{
    // A layout gives glyph runs for its lines, so one has to be created between beginLayout() and
    // endLayout(). With no width set, that line takes the whole text.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    // Characters missing from the main face come in runs of their own under the fallback's name,
    // so a list of one name means that no fallback took part.
    for (const QGlyphRun &run : layout.glyphRuns())
        faces.append(run.rawFont().familyName());
    return faces;
}

TEST(WorkspaceFontTest, EveryFaceTheWorkspaceAsksForIsTheShippedFile)
{
    // Eleven is the number of rows below, one file each. The test stops here if faces are missing,
    // as the comparisons would then run against substitutes.
    ASSERT_GE(WorkspaceFont::registerUnbundled(), 11);
    const struct
    {
        const char *name;
        // Default arguments do not apply through a function pointer, so the size and weight are
        // both passed in the loop.
        QFont (*make)(qreal, QFont::Weight);
        QFont::Weight weight;
        const char16_t *file;
    } rows[] = {
        { "sans regular", WorkspaceFont::font, QFont::Normal, u"SpaceGrotesk-Regular.ttf" },
        { "sans medium", WorkspaceFont::font, QFont::Medium, u"SpaceGrotesk-Medium.ttf" },
        { "sans semibold", WorkspaceFont::font, QFont::DemiBold, u"SpaceGrotesk-SemiBold.ttf" },
        { "mono regular", WorkspaceFont::mono, QFont::Normal, u"GeistMono-Regular.ttf" },
        { "mono medium", WorkspaceFont::mono, QFont::Medium, u"GeistMono-Medium.ttf" },
        { "mono semibold", WorkspaceFont::mono, QFont::DemiBold, u"GeistMono-SemiBold.ttf" },
        { "display regular", WorkspaceFont::display, QFont::Normal, u"Lora-Regular.ttf" },
        { "display medium", WorkspaceFont::display, QFont::Medium, u"Lora-Medium.ttf" },
        { "display semibold", WorkspaceFont::display, QFont::DemiBold, u"Lora-SemiBold.ttf" },
        { "terminal regular", WorkspaceFont::terminal, QFont::Normal, u"JetBrainsMono-Regular.ttf" },
        { "terminal bold", WorkspaceFont::terminal, QFont::Bold, u"JetBrainsMono-Bold.ttf" },
    };
    const QString sample = u"Workspace 0123 {git status}"_s;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QFont font = row.make(13, row.weight);
        const QRawFont drawn = QRawFont::fromFont(font);
        // Loaded straight from the resource file, past the font database and its matching, which
        // makes it the reference for what the database chose.
        const QRawFont shipped(u":/fonts/"_s + QString::fromUtf16(row.file), 13);
        ASSERT_TRUE(shipped.isValid());
        EXPECT_EQ(drawn.familyName(), shipped.familyName());
        // The weights of a family can share one family name; the style name tells them apart.
        EXPECT_EQ(drawn.styleName(), shipped.styleName());
        // The same outlines: every glyph of the sample advances alike.
        const QList<quint32> glyphs = shipped.glyphIndexesForString(sample);
        // Must hold for the next line to mean anything: the indexes come from the shipped file and
        // are used in both fonts, so both have to number their glyphs alike.
        EXPECT_EQ(drawn.glyphIndexesForString(sample), glyphs);
        EXPECT_EQ(drawn.advancesForGlyphIndexes(glyphs), shipped.advancesForGlyphIndexes(glyphs));
        // The sample has letters, digits, spaces and braces, and a single name shows that the face
        // covers them all.
        EXPECT_EQ(fontFacesDrawing(sample, font), QStringList { shipped.familyName() });
    }
}

TEST(WorkspaceFontTest, AnAskedWeightTakesTheNearestShippedOneHeavierOnATie)
{
    WorkspaceFont::registerUnbundled();
    // The terminal face comes in 400 and 700. Medium, 500, is 100 from the first and 200 from the
    // second and takes Normal; DemiBold, 600, is nearer to 700 and takes Bold. Requests beyond the
    // range take its end: sans Light, 300, gives 400 and terminal Black, 900, gives 700.
    const struct
    {
        Family family;
        QFont::Weight asked;
        QFont::Weight face;
    } rows[] = {
        { Family::sans, QFont::Bold, QFont::DemiBold },
        { Family::sans, QFont::Light, QFont::Normal },
        { Family::display, QFont::Medium, QFont::Medium },
        { Family::terminal, QFont::Medium, QFont::Normal },
        { Family::terminal, QFont::DemiBold, QFont::Bold },
        { Family::terminal, QFont::Black, QFont::Bold },
    };
    for (const auto &row : rows) {
        // Family and weight in one number: the weights here stay below 1000, so the last three
        // digits are the weight.
        SCOPED_TRACE(int(row.family) * 1000 + int(row.asked));
        const std::optional<WorkspaceFont::Face> face = WorkspaceFont::face(row.family, row.asked);
        ASSERT_TRUE(face.has_value());
        EXPECT_EQ(face->weight, row.face);
    }
}

TEST(WorkspaceFontTest, SizesAreLogicalPixelsOnAnyDeviceAndAFractionRoundsHalfUp)
{
    WorkspaceFont::registerUnbundled();
    // Qt loads a face at whole logical pixels: a fraction draws at the nearest whole size, a
    // half rounding up, the same on every run.
    const struct
    {
        qreal size;
        int drawn;
    } rows[] = { { 11, 11 }, { 12.5, 13 }, { 13, 13 }, { 13.25, 13 }, { 28, 28 } };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.size);
        for (const QFont &font :
            { WorkspaceFont::font(row.size), WorkspaceFont::mono(row.size), WorkspaceFont::display(row.size) }) {
            // Three views of one size have to agree: the size WorkspaceFont reports, the size of
            // the face that is loaded and the size Qt resolves for the font.
            EXPECT_EQ(WorkspaceFont::size(font), row.drawn);
            EXPECT_EQ(QRawFont::fromFont(font).pixelSize(), row.drawn);
            EXPECT_EQ(QFontInfo(font).pixelSize(), row.drawn);
        }
    }
    // A picture of 72 dots per inch (the brand pictures) draws the same size as the screen.
    const QString sample = u"Open Settings"_s;
    QImage picture(200, 40, QImage::Format_ARGB32_Premultiplied);
    // 2835 dots per metre times 0.0254 is about 72 per inch. A font sized in points would change
    // its advances with this resolution; one sized in pixels does not.
    picture.setDotsPerMeterX(2835);
    picture.setDotsPerMeterY(2835);
    EXPECT_EQ(QFontMetricsF(WorkspaceFont::font(13), &picture).horizontalAdvance(sample),
        QFontMetricsF(WorkspaceFont::font(13)).horizontalAdvance(sample));
    // Shows that the advance does depend on the size, without which the equality above would prove
    // little.
    EXPECT_LT(QFontMetricsF(WorkspaceFont::font(12)).horizontalAdvance(sample),
        QFontMetricsF(WorkspaceFont::font(13)).horizontalAdvance(sample));
}

TEST(WorkspaceFontTest, HeavierFacesDrawWiderText)
{
    WorkspaceFont::registerUnbundled();
    const QString sample = u"Larkwell 1.4.0 is ready"_s;
    const qreal regular = QFontMetricsF(WorkspaceFont::font(13)).horizontalAdvance(sample);
    const qreal medium = QFontMetricsF(WorkspaceFont::font(13, QFont::Medium)).horizontalAdvance(sample);
    const qreal semibold = QFontMetricsF(WorkspaceFont::font(13, QFont::DemiBold)).horizontalAdvance(sample);
    // If two weights were drawn by the same unaltered face, their advances would be equal, and
    // these strict comparisons would fail.
    EXPECT_GT(medium, regular);
    EXPECT_GT(semibold, medium);
}

TEST(WorkspaceFontTest, ArrowsAreSpaceGrotesksOwnAndTheCheckMarkFallsToJetBrainsMono)
{
    WorkspaceFont::registerUnbundled();
    const QFont sans = WorkspaceFont::font(13);
    // The text mixes letters with an arrow, so one name in the list means that the arrow came from
    // the same face as the words.
    EXPECT_EQ(fontFacesDrawing(u"This Computer \u2192 Folders"_s, sans), QStringList { u"Space Grotesk"_s });
    EXPECT_EQ(fontFacesDrawing(u"Website \u2197"_s, sans), QStringList { u"Space Grotesk"_s });
    // No shipped text face has a check mark; it is drawn on purpose by the shipped terminal
    // face, in every family, never by whatever the desktop has.
    for (const QFont &font : { sans, WorkspaceFont::mono(13), WorkspaceFont::display(13) }) {
        SCOPED_TRACE(font.families().join(u',').toStdString());
        EXPECT_EQ(fontFacesDrawing(u"\u2713"_s, font), QStringList { u"JetBrains Mono"_s });
    }
    // Lora has no arrows: they come from Space Grotesk.
    EXPECT_EQ(fontFacesDrawing(u"\u2192"_s, WorkspaceFont::display(20)), QStringList { u"Space Grotesk"_s });
}

TEST(WorkspaceFontTest, TheFontHasTheTypographicMarksTheTextsUse)
{
    WorkspaceFont::registerUnbundled();
    const QFont font = WorkspaceFont::font(13);
    // QFontInfo tells the family actually matched, not the one requested, so a substitute font
    // stops the test here.
    ASSERT_EQ(QFontInfo(font).family(), WorkspaceFont::family.toString());
    // Curly apostrophe, ellipsis, middle dot and minus sign appear in the application's words.
    for (const char16_t mark : { u'\u2019', u'\u2026', u'\u00b7', u'\u2212' }) {
        SCOPED_TRACE(int(mark));
        // Each mark is laid out alone, so the one name returned is that of the face that drew it.
        EXPECT_EQ(fontFacesDrawing(QString(QChar(mark)), font), QStringList { WorkspaceFont::family.toString() });
    }
}

TEST(WorkspaceFontTest, TrackingAddsItsPointsAfterEveryCharacter)
{
    WorkspaceFont::registerUnbundled();
    const QFont plain = WorkspaceFont::mono(11, QFont::Medium);
    const QFont loose = WorkspaceFont::tracked(plain, 0.5);
    const QFont tight = WorkspaceFont::tracked(plain, -0.25);
    EXPECT_EQ(loose.letterSpacingType(), QFont::AbsoluteSpacing);
    const QString sample = u"SETTINGS"_s;
    // Width before tracking. The sample has eight characters and the spacing also follows the last
    // one, so 0.5 adds 8 * 0.5 = 4 and -0.25 takes off 2.
    const qreal base = QFontMetricsF(plain).horizontalAdvance(sample);
    EXPECT_NEAR(QFontMetricsF(loose).horizontalAdvance(sample), base + 8 * 0.5, 0.01);
    EXPECT_NEAR(QFontMetricsF(tight).horizontalAdvance(sample), base - 8 * 0.25, 0.01);
    // Everything else about the font stays.
    EXPECT_EQ(loose.families(), plain.families());
    EXPECT_EQ(loose.weight(), plain.weight());
    EXPECT_DOUBLE_EQ(WorkspaceFont::size(loose), 11);
}

TEST(WorkspaceFontTest, AFolderRegistersOnlyItsLowerCaseTtfFilesAndPassesOverRefusals)
{
    test::TempDir dir;
    // The files hold no real font data; the callback below stands in for the font database and
    // decides which are accepted.
    for (const QString &name : { u"a.ttf"_s, u"b.otf"_s, u"c.TTF"_s, u"d.ttf"_s, u"e.woff"_s })
        dir.write(name, "font bytes");
    QStringList offered;
    // The callback is given the full path and returns the families it found; an empty list means
    // that the file was refused.
    const int registered = WorkspaceFont::registerFolder(dir.path(), [&offered](const QString &path) {
        offered.append(QFileInfo(path).fileName());
        // The second file is not a font.
        return path.endsWith(u"d.ttf"_s) ? QStringList() : QStringList { u"Test Face"_s };
    });
    // Sorted so that the test does not depend on the order in which the folder is read.
    offered.sort();
    // Both .ttf files were offered, but d.ttf was refused, so the count is 1. The upper-case c.TTF
    // never reached the callback.
    EXPECT_EQ(offered, (QStringList { u"a.ttf"_s, u"d.ttf"_s }));
    EXPECT_EQ(registered, 1);
}

TEST(WorkspaceFontTest, AMissingFolderRegistersNothingAndAsksNothing)
{
    int calls = 0;
    const int registered
        = WorkspaceFont::registerFolder(u"/nonexistent/larkwell/Resources/Fonts"_s, [&calls](const QString &) {
              ++calls;
              // Returns a family, so that an unexpected call would show in the registered count as
              // well as in `calls`.
              return QStringList { u"Test Face"_s };
          });
    EXPECT_EQ(registered, 0);
    EXPECT_EQ(calls, 0);
}

TEST(WorkspaceFontTest, RegisteringAgainAddsNoSecondCopy)
{
    // An earlier test may already have registered the faces, so the repeat is compared with this
    // result and not with a fixed number.
    const int first = WorkspaceFont::registerUnbundled();
    const QStringList styles = QFontDatabase::styles(WorkspaceFont::family.toString());
    // A repeated call reports the same count again, not zero, so callers can check the result
    // however often it has run.
    EXPECT_EQ(WorkspaceFont::registerUnbundled(), first);
    EXPECT_EQ(QFontDatabase::styles(WorkspaceFont::family.toString()), styles);
}

} // namespace
} // namespace quenby
