/*
 * Checks the glyph table at three levels: the enum and its raw names, the SVG text made from each
 * body, and the decoded renderers that are kept and handed out again. The two drawn helpers turn a
 * renderer into a 64 pixel square and inkedPixels reduces that to a count, so glyphs can be
 * compared by picture and not only by markup. The earlier tests go through the static KitGlyphs
 * functions and share the drawings those keep. The last one builds a KitGlyphCache of its own with
 * a body function it controls, so a broken body can be fed in without touching the shared table.
 */
#include "Shell/Kit/KitGlyph.h"

#include "Shell/Kit/KitGlyphCache.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The drawing black on transparent at 4 pixels per point.
QImage drawn(QSvgRenderer &drawing)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. Without this fill the ink count and the byte
    // comparison would depend on leftover memory.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.render(&painter, QRectF(0, 0, 64, 64));
    return image;
}

QImage drawn(KitGlyph glyph)
{
    return drawn(KitGlyphs::image(glyph));
}

// Counts pixels with any coverage at all, so a faint anti-aliased edge counts as much as a solid
// pixel. The result lies between 0, nothing drawn, and 4096 for a full 64 by 64 square.
int inkedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

} // namespace

TEST(KitGlyphTest, FiftyGlyphsInOrderNamedExactlyByTheirCase)
{
    const QList<KitGlyph> glyphs = KitGlyphs::all();
    ASSERT_EQ(glyphs.size(), 50);
    for (qsizetype index = 0; index < glyphs.size(); ++index) {
        SCOPED_TRACE(index);
        // Each case's integer value is its place in the list, so the values run from 0 to 49
        // without gaps. Reordering the enum or the list alone fails here.
        EXPECT_EQ(int(glyphs[index]), index);
        // The round trip also shows that names are unique: two glyphs sharing a name could not
        // both come back as themselves.
        EXPECT_EQ(KitGlyphs::fromRaw(KitGlyphs::rawValue(glyphs[index])), glyphs[index]);
    }
    // Lookup is exact and case-sensitive. "chevronDown" is found while "chevrondown" and
    // "ChevronDown" are not, and a miss gives nullopt instead of some default glyph.
    const struct
    {
        QString raw;
        std::optional<KitGlyph> glyph;
    } cases[] = {
        { u"agents"_s, KitGlyph::agents },
        { u"chevronDown"_s, KitGlyph::chevronDown },
        { u"moreVertical"_s, KitGlyph::moreVertical },
        { u"mic"_s, KitGlyph::mic },
        { u"chevrondown"_s, std::nullopt },
        { u"ChevronDown"_s, std::nullopt },
        { u"Agents"_s, std::nullopt },
        { u""_s, std::nullopt },
        { u"gearshape"_s, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        EXPECT_EQ(KitGlyphs::fromRaw(c.raw), c.glyph);
    }
}

TEST(KitGlyphTest, DocumentIsTheFixedHeaderTheBodyAndTheClosingTag)
{
    EXPECT_EQ(KitGlyphs::body(KitGlyph::plus), u"<path d=\"M8 3v10M3 8h10\"/>"_s);
    EXPECT_EQ(KitGlyphs::body(KitGlyph::check), u"<path d=\"M3.5 8.5l3 3 6-7\"/>"_s);
    EXPECT_EQ(KitGlyphs::body(KitGlyph::more),
        u"<circle cx=\"3.5\" cy=\"8\" r=\"0.9\" fill=\"black\"/><circle cx=\"8\" cy=\"8\" r=\"0.9\" fill=\"black\"/>"
        "<circle cx=\"12.5\" cy=\"8\" r=\"0.9\" fill=\"black\"/>"_s);
    EXPECT_EQ(KitGlyphs::body(KitGlyph::moreVertical),
        u"<circle cx=\"8\" cy=\"3.5\" r=\"0.9\" fill=\"black\"/><circle cx=\"8\" cy=\"8\" r=\"0.9\" fill=\"black\"/>"
        "<circle cx=\"8\" cy=\"12.5\" r=\"0.9\" fill=\"black\"/>"_s);
    // The root element sets the stroke and turns filling off for everything inside it. That is why
    // the plus needs nothing but its path, and why the dots, which have to be solid, name a fill
    // themselves.
    EXPECT_EQ(KitGlyphs::document(KitGlyph::plus),
        QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\" "
                   "fill=\"none\" stroke=\"black\" stroke-width=\"1.3\" stroke-linecap=\"butt\" "
                   "stroke-linejoin=\"miter\"><path d=\"M8 3v10M3 8h10\"/></svg>"));
}

TEST(KitGlyphTest, BodiesUseOnlyPathsCirclesAndRectanglesAndFillOnlyTheDots)
{
    for (const KitGlyph glyph : KitGlyphs::all()) {
        SCOPED_TRACE(KitGlyphs::rawValue(glyph).toStdString());
        QString rest = KitGlyphs::body(glyph);
        // Each allowed, self-closed element with at least one attribute is cut out of the copy, so
        // whatever remains is something else: another tag, stray text or an element left open.
        rest.remove(QRegularExpression(u"<(path|circle|rect)( [a-z-]+=\"[^\"]*\")+/>"_s));
        EXPECT_TRUE(rest.isEmpty()) << rest.toStdString();
        const bool dots = glyph == KitGlyph::more || glyph == KitGlyph::moreVertical;
        EXPECT_EQ(KitGlyphs::body(glyph).contains(u"fill="_s), dots);
    }
}

TEST(KitGlyphTest, EveryGlyphDecodesToADrawingOfItsOwn)
{
    QSet<QByteArray> drawings;
    for (const KitGlyph glyph : KitGlyphs::all()) {
        SCOPED_TRACE(KitGlyphs::rawValue(glyph).toStdString());
        // The document itself parses: the kept drawing is never the empty stand-in.
        EXPECT_TRUE(QSvgRenderer(KitGlyphs::document(glyph)).isValid());
        QSvgRenderer &image = KitGlyphs::image(glyph);
        EXPECT_EQ(image.defaultSize(), QSize(16, 16));
        const QImage picture = drawn(glyph);
        // At 4 pixels per point a square point is 16 pixels, so 60 asks for a little under 4
        // square points of ink.
        EXPECT_GT(inkedPixels(picture), 60);
        // The bytes are copied, so they may outlive the picture. Pixels of 32 bits leave no
        // padding at the end of a row, which means equal pictures give equal bytes.
        const QByteArray bytes(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes());
        // web is let off because it draws the same as globe. This relies on globe coming earlier
        // in the list: if web came first, globe would find web's bytes in the set and fail.
        if (glyph != KitGlyph::web) {
            EXPECT_FALSE(drawings.contains(bytes)) << "drawn like another glyph";
        }
        drawings.insert(bytes);
    }
}

TEST(KitGlyphTest, WebAndGlobeDrawAlikeButAreKeptApart)
{
    EXPECT_EQ(drawn(KitGlyph::web), drawn(KitGlyph::globe));
    // Drawings are kept per glyph, not per distinct picture, so equal markup still yields two
    // renderers.
    EXPECT_NE(&KitGlyphs::image(KitGlyph::web), &KitGlyphs::image(KitGlyph::globe));
}

TEST(KitGlyphTest, AGlyphIsDecodedOnceAndTheSameDrawingIsReturned)
{
    const QSvgRenderer *first = &KitGlyphs::image(KitGlyph::chevronDown);
    EXPECT_EQ(&KitGlyphs::image(KitGlyph::chevronDown), first);
    EXPECT_NE(&KitGlyphs::image(KitGlyph::chevronRight), first);
}

TEST(KitGlyphTest, ABodyThatDoesNotParseIsKeptAsAnEmptySixteenPointDrawing)
{
    // Declared before the cache because the body function refers to it, so it is still alive when
    // the cache is destroyed.
    QHash<KitGlyph, int> asked;
    KitGlyphCache cache([&asked](KitGlyph glyph) {
        ++asked[glyph];
        // An unclosed element: not a well-formed document.
        return glyph == KitGlyph::check ? u"<path d=\"M3.5 8.5l3 3 6-7\""_s : KitGlyphs::body(glyph);
    });

    QSvgRenderer *broken = &cache.image(KitGlyph::check);
    // A renderer that failed to load reports an invalid size. The kept replacement still measures
    // 16 by 16 and merely paints nothing.
    EXPECT_EQ(broken->defaultSize(), QSize(16, 16));
    EXPECT_EQ(inkedPixels(drawn(*broken)), 0);
    // Kept like any other: asked again, the same drawing, and the body is not read again.
    EXPECT_EQ(&cache.image(KitGlyph::check), broken);
    EXPECT_EQ(asked.value(KitGlyph::check), 1);

    // The other glyphs of the same table are unharmed.
    EXPECT_GT(inkedPixels(drawn(cache.image(KitGlyph::plus))), 60);
    EXPECT_EQ(&cache.image(KitGlyph::plus), &cache.image(KitGlyph::plus));
    // By now the plus has been requested three times and its body read once.
    EXPECT_EQ(asked.value(KitGlyph::plus), 1);
}
