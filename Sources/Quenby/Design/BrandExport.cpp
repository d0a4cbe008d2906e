/*
 * Draws brand pictures in memory, flattens each to one pixel per point and saves it under a fixed
 * name. Control goes from run to write, which makes one asset at a time and hands the images to
 * png; the SVG is built as text from a path by pathData and svgNumber. The file names and their
 * order stand in both assets and write, so a change in one needs the same change in the other.
 */
#include "Design/BrandExport.h"

#include "Design/LarkwellBrand.h"
#include "Support/AtomicFile.h"
#include "Support/Failure.h"
#include "Support/PlainFile.h"
#include "Support/PosixError.h"
#include "Design/WorkspaceFont.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cerrno>
#include <charconv>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::BrandExport {

namespace {

// Blank canvases and the list from assets share these sizes. The icons are drawn from the literal
// sides 1024 and 32 further down, so those numbers have to change together with the first two
// sizes.
constexpr QSize iconPixels(1024, 1024);
constexpr QSize faviconPixels(32, 32);
constexpr QSize markPixels(1024, 800);
constexpr QSize wordmarkPixels(1200, 240);
constexpr QSize cardPixels(1200, 630);

// Points and pixels are one: a picture's resolution is 72 dots per inch, so a font given in
// points sets that many pixels whatever the screen.
constexpr int dotsPerMeterAt72 = 2835;

// A transparent picture of `size` points, one pixel per point.
QImage blankPicture(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDotsPerMeterX(dotsPerMeterAt72);
    image.setDotsPerMeterY(dotsPerMeterAt72);
    return image;
}

// One text of the pictures, set with its first line's top-left corner at `topLeft`.
struct BrandText
{
    QString text;
    QFont font;
    QColor colour;
    QPointF topLeft;
};

// The kerning is added after each letter, so a negative value draws the letters together. Callers
// pass -0.035 of the size: 146 gives -5.11.
QFont brandFont(qreal size, QFont::Weight weight, qreal kerning)
{
    // The application's own face stands in for the desktop's rounded system font: it is the
    // same on every machine, so the exported pictures are too.
    QFont font = WorkspaceFont::font(size, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kerning);
    font.setKerning(true);
    return font;
}

// The layout rectangle has the whole picture's size but starts at the text's corner, so it can
// reach past the edge. No wrap flag is set, so lines break only at a newline in the text.
void drawText(QPainter &painter, const BrandText &text)
{
    painter.setFont(text.font);
    painter.setPen(text.colour);
    const QRectF room(text.topLeft, QSizeF(painter.device()->width(), painter.device()->height()));
    painter.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text.text);
}

void beginPainting(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The colour pairs of the mark and wordmark pictures, in the order they are written.
struct ColourPair
{
    QString name;
    std::function<QColor()> colour;
};

// Each pair holds a function, so its colour is asked for when a picture is drawn, not when the
// table is built on the first call.
const std::array<ColourPair, 2> &colourPairs()
{
    static const std::array<ColourPair, 2> pairs { {
        { u"mint"_s, LarkwellBrand::mint },
        { u"forest"_s, LarkwellBrand::forest },
    } };
    return pairs;
}

QString pointText(const QPointF &point)
{
    return svgNumber(point.x()) + u' ' + svgNumber(point.y()) + u' ';
}

} // namespace

QList<Asset> assets()
{
    QList<Asset> list {
        { u"app-icon.png"_s, iconPixels },
        { u"favicon-32.png"_s, faviconPixels },
        { u"menu-bar.png"_s, faviconPixels },
    };
    for (const ColourPair &pair : colourPairs()) {
        list.append({ u"mark-"_s + pair.name + u".png"_s, markPixels });
        list.append({ u"wordmark-"_s + pair.name + u".png"_s, wordmarkPixels });
    }
    list.append({ u"mark.svg"_s, {} });
    list.append({ u"social-card.png"_s, cardPixels });
    return list;
}

QString svgNumber(double value)
{
    std::array<char, 64> buffer {};
    // Fixed notation with no precision given is the shortest form that reads back exactly.
    const std::to_chars_result result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return u"0.0"_s;
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    // A whole number is written without a point, so the fraction is added here. The tests for n
    // and i keep it off "nan" and "inf".
    if (!text.contains(u'.') && !text.contains(u'n') && !text.contains(u'i'))
        text += u".0"_s;
    return text;
}

// Remembers where the subpath began and where the pen stands. A triangle (0, 0), (4, 0), (4, 4)
// and back to (0, 0) gives "M0.0 0.0 L4.0 0.0 L4.0 4.0 L0.0 0.0 Z "; without the last line it
// stays open and gets no Z.
QString pathData(const QPainterPath &path)
{
    QString data;
    QPointF subpathStart;
    QPointF current;
    bool open = false;
    const auto closeIfBack = [&] {
        if (open && current == subpathStart)
            data += u"Z "_s;
        open = false;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            // QPainterPath has no close element, so a subpath's end shows only when the next one
            // begins or the path runs out; hence this call and the one after the loop.
            closeIfBack();
            subpathStart = element;
            current = element;
            open = true;
            data += u'M' + pointText(element);
            break;
        case QPainterPath::LineToElement:
            current = element;
            data += u'L' + pointText(element);
            break;
        case QPainterPath::CurveToElement:
            // A cubic is its first control point followed by two data elements.
            if (i + 2 < path.elementCount()) {
                const QPointF second = path.elementAt(i + 1);
                const QPointF end = path.elementAt(i + 2);
                data += u'C' + pointText(element) + pointText(second) + pointText(end);
                current = end;
                // Skips the two data elements just read: a curve at index 1 moves i to 3, and the
                // loop goes on at 4.
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    closeIfBack();
    return data;
}

// The path is written unscaled, so the viewBox of 199 by 142 has to fit the coordinates symbol()
// returns. The fill is currentColor, so a page that inlines the document sets the colour.
QByteArray markSvg()
{
    const QString document
        = u"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 199 142\" fill=\"currentColor\">\n"_s
        + u"  <title>Larkwell mark</title>\n"_s
        + u"  <desc>A shell prompt: a three-block chevron beside a cursor bar.</desc>\n"_s + u"  <path d=\""_s
        + pathData(LarkwellBrand::symbol()) + u"\"/>\n"_s + u"</svg>"_s;
    return document.toUtf8();
}

QImage menuBarImage()
{
    return LarkwellBrand::icon(32, true).image;
}

QImage markImage(const QColor &colour)
{
    QImage image = blankPicture(markPixels);
    QPainter painter(&image);
    beginPainting(painter);
    LarkwellBrand::drawMark(&painter, QRectF(QPointF(), markPixels).adjusted(80, 80, -80, -80), colour);
    return image;
}

QImage wordmarkImage(const QColor &colour)
{
    QImage image = blankPicture(wordmarkPixels);
    QPainter painter(&image);
    beginPainting(painter);
    LarkwellBrand::drawMark(&painter, QRectF(24, 45, 180, 148), colour);
    drawText(painter, { u"larkwell"_s, brandFont(146, QFont::DemiBold, -5.11), colour, { 250, 31 } });
    return image;
}

QImage socialCard()
{
    QImage image = blankPicture(cardPixels);
    QPainter painter(&image);
    beginPainting(painter);
    painter.fillRect(QRectF(QPointF(), cardPixels), LarkwellBrand::forest());
    painter.setPen(Qt::NoPen);
    painter.setBrush(LarkwellBrand::mint());
    // The ellipse runs from 780 to 1410 across and from -100 to 730 down, so the 1200 by 630
    // canvas cuts it on three sides. The mark is painted later to lie on top.
    painter.drawEllipse(QRectF(780, -100, 630, 830));
    LarkwellBrand::drawMark(&painter, QRectF(870, 190, 230, 230), LarkwellBrand::forest());
    const auto text = [](qreal size, QFont::Weight weight) { return brandFont(size, weight, size * -0.035); };
    const BrandText texts[] = {
        { u"larkwell"_s, text(39, QFont::DemiBold), LarkwellBrand::mint(), { 72, 58 } },
        { u"A thought,\nout loud."_s, text(91, QFont::Medium), LarkwellBrand::cream(), { 66, 183 } },
        { u"Local dictation for Linux."_s, text(25, QFont::Normal), LarkwellBrand::mint(), { 72, 435 } },
        { LarkwellBrand::webHost.toString(), text(19, QFont::Normal), LarkwellBrand::cream(), { 72, 548 } },
    };
    for (const BrandText &each : texts)
        drawText(painter, each);
    return image;
}

// Encodes in memory before touching the file, so a failed encoding leaves whatever is at the path
// as it was. An image 2048 pixels wide with a device pixel ratio of 2 comes out 1024 wide.
void png(const QImage &image, const QString &path)
{
    const QSize points = image.deviceIndependentSize().toSize();
    QImage bitmap(points, QImage::Format_RGBA8888);
    if (bitmap.isNull())
        throw PosixError(EIO);
    bitmap.fill(Qt::transparent);
    bitmap.setDotsPerMeterX(dotsPerMeterAt72);
    bitmap.setDotsPerMeterY(dotsPerMeterAt72);
    {
        // This painter's scope closes before encoding, so painting has ended when the writer reads
        // the bitmap.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Source mode replaces the bitmap's pixels, alpha included, instead of blending over them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(QPointF(), points), image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(bitmap))
        throw PosixError(EIO);
    PlainFile::write(path, bytes);
}

void write(const QString &folder)
{
    PlainFile::makePath(folder);
    const QDir into(QDir(folder).absolutePath());
    const auto at = [&into](const QString &name) { return into.filePath(name); };
    png(LarkwellBrand::icon(1024, false).image, at(u"app-icon.png"_s));
    png(LarkwellBrand::icon(32, false).image, at(u"favicon-32.png"_s));
    png(menuBarImage(), at(u"menu-bar.png"_s));
    for (const ColourPair &pair : colourPairs()) {
        png(markImage(pair.colour()), at(u"mark-"_s + pair.name + u".png"_s));
        png(wordmarkImage(pair.colour()), at(u"wordmark-"_s + pair.name + u".png"_s));
    }
    AtomicFile::write(at(u"mark.svg"_s), markSvg(), 0644);
    png(socialCard(), at(u"social-card.png"_s));
}

// An exception derived from std::exception ends as one line on err and status 1; success gives 0.
int run(const QString &folder, std::FILE *err)
{
    try {
        write(folder);
    } catch (const std::exception &error) {
        std::fputs(qUtf8Printable(u"Brand export failed: "_s + Failure::sentenceOf(error) + u'\n'), err);
        return 1;
    }
    return 0;
}

} // namespace quenby::BrandExport
