/*
 * Renders a widget tree at two scales and packs the results into one TIFF. The mode's entry,
 * render, checks the arguments, calls its drawer for each scale, passes the pages to tiff and
 * saves the bytes; draw is the default drawer and needs a running QApplication. The libtiff
 * callbacks share one TiffMemory, which serves as the file, its position and its error record. The
 * appearance is set before a Picture is built, because the widgets are given their colours in its
 * constructor.
 */
#include "Design/DMGBackground.h"

#include "Design/LarkwellWordmark.h"
#include "Shell/Kit/KitText.h"
#include "Shell/ShellIconView.h"
#include "Shell/SignedOut/SignedOutPods.h"
#include "Support/Failure.h"
#include "Support/PlainFile.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

#include <tiffio.h>

#include <algorithm>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace quenby::DMGBackground {

namespace {

constexpr QPointF rowCentre { 340, 62 };
constexpr QPointF sentenceCentre { 340, 318 };
constexpr int markSide = 30;
constexpr int rowSpacing = 9;

// The size has to be final before centring, so adjustSize comes first. A widget of 281 by 17
// centred on (340, 318) would start at (199.5, 309.5), which rounds to (200, 310).
void placeCentred(QWidget *widget, QPointF centre)
{
    widget->adjustSize();
    const QSizeF size = widget->size();
    widget->move(
        QPoint(int(std::lround(centre.x() - size.width() / 2)), int(std::lround(centre.y() - size.height() / 2))));
}

// A TIFF written into memory: libtiff reads back and seeks while it lays out directories.
struct TiffMemory
{
    QByteArray data;
    // May lie past the end of the data after a seek: a read then gives nothing, and a write fills
    // the gap with zeros.
    qint64 position = 0;
    QString error;
};

// Returns fewer bytes than asked near the end: at position 90 of 100, a request for 20 gives 10.
tsize_t tiffRead(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto *memory = static_cast<TiffMemory *>(handle);
    const qint64 available = std::max<qint64>(0, memory->data.size() - memory->position);
    const qint64 count = std::min<qint64>(size, available);
    if (count > 0)
        std::memcpy(buffer, memory->data.constData() + memory->position, size_t(count));
    memory->position += count;
    return tsize_t(count);
}

tsize_t tiffWrite(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto *memory = static_cast<TiffMemory *>(handle);
    const qint64 end = memory->position + size;
    if (end > memory->data.size())
        memory->data.resize(end, '\0');
    std::memcpy(memory->data.data() + memory->position, buffer, size_t(size));
    memory->position = end;
    return size;
}

// A negative offset arrives as a huge unsigned number, and the cast to qint64 restores its sign:
// -8 from an end of 100 gives 92. A target before the start returns -1 and leaves the position
// alone.
toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto *memory = static_cast<TiffMemory *>(handle);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = memory->position;
    else if (whence == SEEK_END)
        base = memory->data.size();
    const qint64 target = base + qint64(offset);
    if (target < 0)
        return toff_t(-1);
    memory->position = target;
    return toff_t(target);
}

int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return toff_t(static_cast<TiffMemory *>(handle)->data.size());
}

// Returning 0 tells libtiff the data can't be mapped, so it goes through the read callback.
int tiffMap(thandle_t, tdata_t *, toff_t *)
{
    return 0;
}

void tiffUnmap(thandle_t, tdata_t, toff_t)
{ }

int tiffComplaint(TIFF *, void *userData, const char *module, const char *format, va_list arguments)
{
    auto *memory = static_cast<TiffMemory *>(userData);
    if (memory->error.isEmpty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        memory->error = QString::fromUtf8(module ? module : "") + u": "_s + QString::fromUtf8(text);
    }
    return 1; // handled: nothing reaches the process's standard error
}

// Warnings are dropped and, unlike errors, don't make tiff give up its result.
int tiffQuiet(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

// The premultiplied pixel format has to agree with the associated alpha tag, or translucent pixels
// would be misread. With points 680 wide, a page of 1360 pixels gets 72 * 1360 / 680 = 144 dots
// per inch.
bool writePage(TIFF *file, const QImage &page, QSize points)
{
    const QImage pixels = page.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const uint16_t extra[] = { EXTRASAMPLE_ASSOCALPHA };
    const float resolution = 72.0f * float(pixels.width()) / float(points.width());
    TIFFSetField(file, TIFFTAG_IMAGEWIDTH, uint32_t(pixels.width()));
    TIFFSetField(file, TIFFTAG_IMAGELENGTH, uint32_t(pixels.height()));
    TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, uint16_t(4));
    TIFFSetField(file, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    TIFFSetField(file, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(file, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(file, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT));
    TIFFSetField(file, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
    TIFFSetField(file, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    TIFFSetField(file, TIFFTAG_XRESOLUTION, resolution);
    TIFFSetField(file, TIFFTAG_YRESOLUTION, resolution);
    // The default strip size is worked out from the width, depth and sample count, so those tags
    // are set first.
    TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(file, 0));
    for (int row = 0; row < pixels.height(); ++row) {
        // libtiff takes a non-const row, though it only reads it.
        auto *line = const_cast<uchar *>(pixels.constScanLine(row));
        if (TIFFWriteScanline(file, line, uint32_t(row), 0) < 0)
            return false;
    }
    return TIFFWriteDirectory(file) != 0;
}

} // namespace

// Later children stack above earlier ones, so the pods are made first and lie beneath the rest.
// The name's width decides where the row starts: at 101 points the row is 30 + 9 + 101 = 140 wide
// and begins at 340 - 70 = 270.
Picture::Picture(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(pictureSize);

    auto *pods = new SignedOutPods({ .pointer = std::nullopt, .still = true, .trail = trail() }, {}, this);
    pods->setGeometry(rect());

    // The mark and the name side by side on one centre line, the pair centred on rowCentre.
    auto *mark = new ShellIconView({ u"mark"_s }, this);
    auto *name = new LarkwellWordmark({ .size = 22, .colour = WorkspaceTheme::ink() }, this);
    const QSize nameSize = name->sizeHint();
    const qreal rowWidth = markSide + rowSpacing + nameSize.width();
    const int left = int(std::lround(rowCentre.x() - rowWidth / 2));
    mark->setGeometry(left, int(std::lround(rowCentre.y() - markSide / 2.0)), markSide, markSide);
    name->setGeometry(QRect(
        QPoint(left + markSide + rowSpacing, int(std::lround(rowCentre.y() - nameSize.height() / 2.0))), nameSize));

    QLabel *words = KitText::label(
        sentence.toString(), WorkspaceFont::font(13, QFont::Medium), WorkspaceTheme::secondary(), this);
    placeCentred(words, sentenceCentre);
}

QList<QPointF> Picture::trail()
{
    // The lower run at 445 lies 25 points below the picture's height of 420.
    return { { 0, 60 }, { 0, 445 }, { 680, 445 }, { 680, 150 } };
}

void Picture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
}

// Showing the widget off-screen and handling pending events lets polishing and layout finish
// before rendering. Scale 2 makes 1360 by 840 pixels, and the device pixel ratio lets the widget
// still paint in 680 by 420 points.
QImage draw(qreal scale)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    Picture picture;
    picture.setAttribute(Qt::WA_DontShowOnScreen);
    picture.show();
    QApplication::processEvents();
    QImage image(QSize(int(std::lround(pictureSize.width() * scale)), int(std::lround(pictureSize.height() * scale))),
        QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    picture.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

QByteArray tiff(const QList<QImage> &pages, QSize points)
{
    TiffMemory memory;
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffComplaint, &memory);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, &memory);
    TIFF *file = TIFFClientOpenExt(
        "picture.tiff", "w", &memory, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap, tiffUnmap, options);
    TIFFOpenOptionsFree(options);
    if (file == nullptr)
        return {};
    bool written = true;
    // After one page fails, the short circuit skips the others.
    for (const QImage &page : pages)
        written = written && !page.isNull() && writePage(file, page, points);
    // Closing can still write through the callbacks, so the memory must be alive here, and its
    // error and data are looked at only afterwards.
    TIFFClose(file);
    if (!written || !memory.error.isEmpty())
        return {};
    return memory.data;
}

// No value means the arguments belong to another mode; 0 and 1 are exit statuses. Both pages are
// drawn and encoded before the output path is touched, so a failure up to then leaves an existing
// file as it was.
std::optional<int> render(const QStringList &arguments, std::FILE *err, const std::function<QImage(qreal)> &drawer)
{
    if (arguments.size() != 3 || arguments.at(1) != flag)
        return std::nullopt;
    const auto complain = [err](const QString &line) { std::fputs(qUtf8Printable(line + u'\n'), err); };
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    QList<QImage> pages;
    for (const qreal scale : { 1.0, 2.0 }) {
        QImage page = drawer(scale);
        if (page.isNull()) {
            complain(u"The disk image picture didn't draw at "_s + QString::number(scale, 'f', 1) + u'x');
            return 1;
        }
        pages.append(page);
    }
    const QByteArray bytes = tiff(pages, pictureSize);
    if (bytes.isEmpty()) {
        // Ending quietly with success would leave an installer build without its picture.
        complain(u"The disk image picture wasn't written: the TIFF encoder gave no data"_s);
        return 1;
    }
    try {
        PlainFile::write(arguments.at(2), bytes);
    } catch (const std::exception &error) {
        complain(u"The disk image picture wasn't written: "_s + Failure::sentenceOf(error));
        return 1;
    }
    return 0;
}

} // namespace quenby::DMGBackground
