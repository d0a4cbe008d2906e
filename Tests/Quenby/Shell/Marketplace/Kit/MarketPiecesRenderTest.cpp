// The marketplace card pieces in every state, light and dark, in a wide sheet (three
// columns) and a narrow one (one column), for a person to look at.
#include "Shell/Marketplace/Connections/ConnectionTile.h"
#include "Shell/Marketplace/Kit/CardStats.h"
#include "Shell/Marketplace/Kit/FittingStats.h"
#include "Shell/Marketplace/Kit/GetPill.h"
#include "Shell/Marketplace/Kit/MarketTile.h"
#include "Shell/Marketplace/Kit/PublisherLine.h"
#include "Shell/Marketplace/Kit/VerifiedSeal.h"
#include "Shell/Models/McpIconImages.h"

#include "Fakes/Platform/FakeMcpCatalogArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/IconBytes.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// An icon as a catalog serves one: a coloured badge with a pale ring on a clear ground.
QByteArray renderIconBytes(QSize size, QColor badge, const char *format)
{
    // The format carries an alpha channel, which the clear ground and the slightly transparent
    // ring need.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // JPEG cannot store transparency, so it gets an almost white ground; other formats start fully
    // clear.
    image.fill(QColor::fromRgba(qstrcmp(format, "JPEG") == 0 ? qRgb(250, 250, 250) : qRgba(0, 0, 0, 0)));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves a margin of 4 percent on each side: a 512 pixel icon is inset by 20.48, which makes
    // the badge 471.04 wide.
    const QRectF box
        = QRectF(image.rect())
              .adjusted(size.width() * 0.04, size.height() * 0.04, -size.width() * 0.04, -size.height() * 0.04);
    painter.setPen(Qt::NoPen);
    painter.setBrush(badge);
    painter.drawRoundedRect(box, size.height() * 0.22, size.height() * 0.22);
    // Measured on the shorter side so that the ring stays a circle in a wide icon: 400 by 200
    // gives a radius of 52 and a line of 17.68.
    const qreal ring = std::min(size.width(), size.height()) * 0.26;
    painter.setPen(QPen(QColor(255, 255, 255, 230), ring * 0.34));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.center(), ring, ring);
    // Drawing has to be finished before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Puts the catalog's icons in the shared store, as tiles would get them.
class MarketPiecesRender : public ::testing::Test
{
protected:
    MarketPiecesRender()
    {
        // The icon store is shared by the whole process, so icons left by an earlier test are
        // dropped before this one fills it.
        images.resetForTests();
        // Points the store at the fake platform, so loads are answered from the icons put into its
        // catalog below. The token coroutine finishes at once with a fixed text.
        images.use(CloudHTTPClient(platform.origin(), []() -> QCoro::Task<QString> { co_return u"token"_s; }));
        FakeMcpCatalogArea &catalog = platform.area<FakeMcpCatalogArea>();
        catalog.putIcon(u"io.example/png"_s, renderIconBytes({ 512, 512 }, QColor(36, 110, 220), "PNG"));
        catalog.putIcon(u"io.example/wide"_s, renderIconBytes({ 400, 200 }, QColor(220, 90, 40), "JPEG"));
        catalog.putIcon(u"io.example/webp"_s, renderIconBytes({ 256, 256 }, QColor(30, 150, 90), "WEBP"));
        catalog.putIcon(u"io.example/svg"_s, svgIconBytes(24, 24));
        for (const QString &name :
            { u"io.example/png"_s, u"io.example/wide"_s, u"io.example/webp"_s, u"io.example/svg"_s }) {
            // Loading is asynchronous. Each icon is waited for here, so that the sheets find it in
            // the store and do not catch a tile still showing its letter.
            images.load(name);
            // EXPECT is used because the ASSERT macros return from the function, which GoogleTest
            // does not allow in a constructor. A missing icon fails the test but the others are
            // still loaded.
            EXPECT_TRUE(spinFor([&] { return images.arrived(name); })) << name.toStdString();
        }
    }
    // The body runs before the members are destroyed, so the store is emptied while the fake
    // platform still exists.
    ~MarketPiecesRender() override { images.resetForTests(); }

    // Renders the pieces `fill` adds in a wide and a narrow sheet.
    static void renderBoth(const QString &name, const std::function<void(RenderSheet &)> &fill)
    {
        // The second argument is the number of columns. `fill` is called once for each sheet, so
        // it has to create new widgets every time and not hand over ones made outside it.
        RenderSheet wide(name + u"-wide"_s, 3);
        fill(wide);
        const QImage wideImage = wide.renderAll();
        // The test itself only asks that a picture came out and that one column is narrower than
        // three; how the pieces look is not compared with anything.
        EXPECT_FALSE(wideImage.isNull());
        RenderSheet narrow(name + u"-narrow"_s, 1);
        fill(narrow);
        const QImage narrowImage = narrow.renderAll();
        EXPECT_LT(narrowImage.width(), wideImage.width());
    }

    // A reference to the shared store, which outlives the fixture, whereas the platform belongs to
    // the fixture and is new for each test.
    McpIconImages &images = McpIconImages::shared();
    FakePlatform platform;
};

// Hands the same widget back, so a piece can be made, narrowed and added to a sheet in one
// expression.
QWidget *piecesFixedWidth(QWidget *piece, int width)
{
    piece->setFixedWidth(width);
    return piece;
}

TEST_F(MarketPiecesRender, Tiles)
{
    renderBoth(u"market-tiles"_s, [](RenderSheet &sheet) {
        sheet.add(u"letter, no icon"_s, new MarketTile({ .name = u"Linear"_s, .size = 40 }));
        // This icon name was never put into the catalog, so the tile has only its letter to show.
        sheet.add(u"letter, keyed, icon never came"_s,
            new MarketTile({ .name = u"sentry"_s, .key = u"sentry-key"_s, .size = 40, .icon = u"io.example/none"_s }));
        // The same 512 pixel source is drawn at two sizes, which lets the scaling be compared side
        // by side.
        sheet.add(u"PNG 512 at 40"_s, new MarketTile({ .name = u"Blue"_s, .size = 40, .icon = u"io.example/png"_s }));
        sheet.add(u"PNG 512 at 64"_s, new MarketTile({ .name = u"Blue"_s, .size = 64, .icon = u"io.example/png"_s }));
        sheet.add(
            u"JPEG 2:1 fitted"_s, new MarketTile({ .name = u"Wide"_s, .size = 40, .icon = u"io.example/wide"_s }));
        sheet.add(u"WebP at 28"_s, new MarketTile({ .name = u"Green"_s, .size = 28, .icon = u"io.example/webp"_s }));
        // The opposite case to the large bitmaps: a drawing of 24 has to be enlarged to 40.
        sheet.add(u"SVG 24 at 40"_s, new MarketTile({ .name = u"Drawn"_s, .size = 40, .icon = u"io.example/svg"_s }));
        sheet.add(u"connection, letter"_s, new ConnectionTile({ .title = u"Postgres"_s, .size = 30 }));
        sheet.add(u"connection, picture"_s,
            new ConnectionTile({ .title = u"Blue"_s, .size = 30, .icon = u"io.example/png"_s }));
        sheet.add(u"connection, setting up, picture"_s,
            new ConnectionTile({ .title = u"Green"_s, .dashed = true, .size = 30, .icon = u"io.example/webp"_s }));
        sheet.add(u"connection, setting up, letter"_s,
            new ConnectionTile({ .title = u"Postgres"_s, .dashed = true, .size = 30 }));
    });
}

TEST_F(MarketPiecesRender, PublisherLinesAndSeals)
{
    const QString longName = u"io.github.modelcontextprotocol-community/servers"_s;
    // Capturing by reference is fine, as renderBoth runs the lambda before it returns and keeps no
    // copy.
    renderBoth(u"market-publisher"_s, [&longName](RenderSheet &sheet) {
        sheet.add(u"not verified, 11"_s, new PublisherLine({ .text = u"acme-labs"_s, .verified = false, .size = 11 }));
        sheet.add(u"verified, 11"_s, new PublisherLine({ .text = u"acme-labs"_s, .verified = true, .size = 11 }));
        sheet.add(u"verified, 13"_s, new PublisherLine({ .text = u"acme-labs"_s, .verified = true, .size = 13 }));
        // The same long name is given less and less room, with and without the seal, to show how
        // the text gives way.
        sheet.add(u"long, verified, 300 pt"_s,
            piecesFixedWidth(new PublisherLine({ .text = longName, .verified = true, .size = 11 }), 300));
        sheet.add(u"long, verified, 160 pt"_s,
            piecesFixedWidth(new PublisherLine({ .text = longName, .verified = true, .size = 11 }), 160));
        sheet.add(u"long, not verified, 120 pt"_s,
            piecesFixedWidth(new PublisherLine({ .text = longName, .verified = false, .size = 11 }), 120));
        sheet.add(u"seal alone, 16"_s, new VerifiedSeal({ .size = 16 }));
    });
}

TEST_F(MarketPiecesRender, FactLines)
{
    const QList<CardStats::Fact> four { { KitGlyph::agents, u"1.2k"_s, false }, { std::nullopt, u"Verified"_s, false },
        { KitGlyph::code, u"14 tools"_s, false }, { KitGlyph::warning, u"Needs a key"_s, true } };
    // Natural widths can be fractions while a widget's width is a whole number. Rounding up keeps
    // the widget from being a fraction too narrow: 211.3 would become 212.
    const int all = int(std::ceil(CardStats::naturalWidth(four)));
    // The width of the first three facts alone is the threshold from which the narrower cases
    // below are worked out.
    const int three = int(std::ceil(CardStats::naturalWidth(four.first(3))));
    // The widths are taken from the measured text and not written as fixed numbers, so each case
    // stays on its side of the threshold when the font changes.
    renderBoth(u"market-facts"_s, [&](RenderSheet &sheet) {
        sheet.add(u"card stats, a warning"_s, new CardStats({ .parts = four }));
        sheet.add(u"card stats, no glyphs"_s,
            new CardStats({ .parts = { { std::nullopt, u"MIT"_s, false }, { std::nullopt, u"v2.1.0"_s, false } } }));
        // Leaves 50 beyond the first three facts, so that the last one has to be shortened.
        sheet.add(u"card stats, last cut"_s,
            piecesFixedWidth(new CardStats({ .parts = four, .truncatesLast = true }), three + 50));
        sheet.add(u"fitting, room for 4"_s, piecesFixedWidth(new FittingStats({ .parts = four }), all + 10));
        // Two more than three facts need, which leaves no useful room for a fourth.
        sheet.add(u"fitting, room for 3"_s, piecesFixedWidth(new FittingStats({ .parts = four }), three + 2));
        // Ten less than three facts need, so the third can no longer be shown whole.
        sheet.add(u"fitting, first alone"_s, piecesFixedWidth(new FittingStats({ .parts = four }), three - 10));
        sheet.add(u"fitting, first cut at 30"_s, piecesFixedWidth(new FittingStats({ .parts = four }), 30));
        // With a single fact there is nothing to drop, so the text itself has to be cut.
        sheet.add(u"fitting, one fact cut at 40"_s,
            piecesFixedWidth(new FittingStats({ .parts = { { std::nullopt, u"Needs a key"_s, true } } }), 40));
        // An empty list of facts is a valid input and still has to render at a given width.
        sheet.add(u"fitting, no facts (nothing)"_s, piecesFixedWidth(new FittingStats({ .parts = {} }), 80));
    });
}

TEST_F(MarketPiecesRender, GetPills)
{
    // The pills cross `added` with `working`; the last one shows which of the two wins when both
    // are set.
    renderBoth(u"market-get"_s, [](RenderSheet &sheet) {
        sheet.add(u"get"_s, new GetPill({ .added = false, .addedWords = u"In My library"_s }));
        sheet.add(u"getting"_s, new GetPill({ .added = false, .addedWords = u"In My library"_s, .working = true }));
        sheet.add(u"added"_s, new GetPill({ .added = true, .addedWords = u"In My library"_s }));
        sheet.add(u"added while working"_s, new GetPill({ .added = true, .addedWords = u"Added"_s, .working = true }));
    });
}

} // namespace
} // namespace quenby::test
