/*
 * Turns a widget into a PNG file without putting a window on the screen. write() pins the look and
 * the motion, shows the widget, lets it settle, captures it and saves the picture; a failure ends
 * the process through fail(). shell() and placeholder() build a view and pass it to write().
 * writeQuietly() takes much the same path but prints nothing, and measures a view of no given size
 * a second time.
 */
#include "Shell/Renders/LaunchRender.h"

#include "Renders/EventPump.h"
#include "Renders/RenderPng.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/AppSection.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Teams/Lines/LineRouter.h"
#include "Shell/Teams/Lines/LinesLayer.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/ShellGround.h"
#include "Support/AtomicFile.h"
#include "Support/PosixError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::LaunchRender {

namespace {

// A size turned into pixels must be a number a widget and an image can hold.
bool launchRenderSideIsSound(double side)
{
    return std::isfinite(side) && side > 0 && side <= largestSide;
}

QSize launchRenderPoints(QSizeF size)
{
    // Rounded up, so a fractional size does not lose its last point: 900.2 becomes 901.
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

// Work the view posted while it settled (queued rebuilds, replaced children waiting for
// deletion) is done before the picture, so nothing half-replaced is drawn.
void launchRenderFlushPosted()
{
    // Board lines route on threads of their own; a picture shows them routed, as they are once
    // the cards rest.
    LinesLayer::restAll();
    LineRouter::settleAll();
    // Handling one event can post others, such as a rebuild that leaves old children to delete, so
    // there are several rounds. The fixed count keeps a view that posts again each time from
    // holding up the render.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        // Deletions are asked for by type because the plain call can leave them queued when no
        // event loop is running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void launchRenderSettleAndLayOut(QWidget &root, std::chrono::milliseconds settle)
{
    // The order matters: settling and posted work may still replace children, so layouts are
    // activated last, when the widgets they place are the ones to be drawn.
    EventPump::runLoopFor(settle);
    launchRenderFlushPosted();
    if (QLayout *top = root.layout())
        top->activate();
    for (QLayout *layout : root.findChildren<QLayout *>())
        layout->activate();
}

} // namespace

QSizeF windowFrom(const QString &text)
{
    QList<double> numbers;
    for (const QString &piece : text.split(u'x', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double number = piece.toDouble(&ok);
        // Pieces that are not numbers are skipped, not refused: "1400xax900" still leaves two
        // numbers and reads as 1400 by 900. "1400" leaves one and gives the default window.
        if (ok)
            numbers.append(number);
    }
    // "inf", "nan", "0" and "-5" read as numbers, but no window has such a side.
    if (numbers.size() != 2 || !launchRenderSideIsSound(numbers.at(0)) || !launchRenderSideIsSound(numbers.at(1)))
        return defaultWindow;
    return QSizeF(numbers.at(0), numbers.at(1));
}

QSizeF window()
{
    // Read once per process; a later change of the variable has no effect.
    static const QSizeF size = windowFrom(qEnvironmentVariable("LARKWELL_RENDER_WINDOW"));
    return size;
}

QSize fittingSize(const QWidget &root)
{
    // The maximum is applied last and so wins over the hint: a hint of 800 with a maximum of 600
    // gives 600.
    QSize size = root.sizeHint().expandedTo(root.minimumSize()).boundedTo(root.maximumSize());
    // A hint's height is for the hint's width; a view that fixes another width (a gallery of
    // wrapping words) needs the height of that width, or its foot is cut off.
    if (root.minimumWidth() == root.maximumWidth()) {
        size.setWidth(root.minimumWidth());
        if (root.hasHeightForWidth())
            size.setHeight(std::clamp(root.heightForWidth(size.width()), root.minimumHeight(), root.maximumHeight()));
    }
    return size;
}

void show(QWidget &root, std::optional<QSizeF> size, std::chrono::milliseconds settle)
{
    root.setWindowFlag(Qt::FramelessWindowHint);
    // The widget goes through a real show, with its events and layout, but no window appears.
    root.setAttribute(Qt::WA_DontShowOnScreen);
    // A missing or unusable size is not an error; the widget is then drawn at the size that fits
    // it.
    if (size && launchRenderSideIsSound(size->width()) && launchRenderSideIsSound(size->height()))
        root.resize(launchRenderPoints(*size));
    else
        root.resize(fittingSize(root));
    root.show();
    launchRenderSettleAndLayOut(root, settle);
}

QImage capture(QWidget &root, qreal ratio, bool windowGround, const QColor &fill)
{
    const QSize points = root.size();
    // Written as !(ratio > 0) so that NaN is refused too, which `ratio <= 0` would let through.
    // The null image returned here becomes "no bitmap" in writeFile.
    if (points.isEmpty() || !launchRenderSideIsSound(points.width()) || !launchRenderSideIsSound(points.height())
        || !(ratio > 0))
        return {};
    QImage picture((QSizeF(points) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    // The painter goes on working in points while the image holds more pixels: at ratio 2, a view
    // of 900 by 420 fills 1800 by 840.
    picture.setDevicePixelRatio(ratio);
    picture.fill(fill);
    // Drawing the children alone leaves out the root's own background, so `fill` shows behind
    // them.
    if (windowGround)
        root.render(&picture);
    else
        root.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

QImage image(QWidget &root, std::optional<QSizeF> size, std::chrono::milliseconds settle)
{
    show(root, size, settle);
    return capture(root);
}

std::optional<QByteArray> encode(const QImage &picture)
{
    return RenderPng::encode(picture);
}

std::optional<QString> save(const QByteArray &png, const QString &path)
{
    // The exception ends here and becomes a value. Callers read an empty answer as success and
    // text as the reason for failure.
    try {
        AtomicFile::writeOutput(path, png);
    } catch (const PosixError &error) {
        return error.userText();
    }
    return std::nullopt;
}

std::optional<QString> writeFile(const QImage &picture, const QString &path)
{
    if (picture.isNull())
        return u"no bitmap"_s;
    const std::optional<QByteArray> png = encode(picture);
    if (!png)
        return u"no PNG"_s;
    return save(*png, path);
}

QString failureLine(const Request &request, const QString &reason)
{
    return u"Launch render "_s + request.name() + u" failed: "_s + reason + u'\n';
}

void fail(const Request &request, const QString &reason)
{
    std::fputs(failureLine(request, reason).toUtf8().constData(), stderr);
    std::fflush(stderr);
    // Nothing of the half-made render is worth tearing down: the exit is immediate.
    ::_exit(1);
}

bool write(QWidget &root, const Request &request, std::optional<QSizeF> size, std::chrono::milliseconds settle)
{
    // Both pins have to be in place before the widget is shown and stay until it is captured,
    // since it settles and paints in between.
    const ScopedAppearance appearance(request.dark ? Appearance::dark : Appearance::light);
    const KitMotion::Pin still(false);
    // Read after the look is pinned, so text coloured by the palette gets the theme colours of
    // that look.
    QPalette palette = root.palette();
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(role, WorkspaceTheme::text());
    palette.setColor(QPalette::Highlight, WorkspaceTheme::accent());
    palette.setColor(QPalette::Link, WorkspaceTheme::accent());
    root.setPalette(palette);

    const QImage picture = image(root, size, settle);
    root.hide();
    if (const std::optional<QString> reason = writeFile(picture, request.output.toLocalFile()))
        fail(request, *reason);
    // fail() does not return, so reaching this line means the file was written.
    return true;
}

void writeQuietly(QWidget &root, std::optional<QSizeF> size, bool dark, const QString &path)
{
    const ScopedAppearance appearance(dark ? Appearance::dark : Appearance::light);
    const KitMotion::Pin still(false);
    show(root, size, quietSettle);
    if (!size) {
        // What the view loaded while it settled may have made it grow: it is drawn whole.
        root.resize(fittingSize(root));
        launchRenderSettleAndLayOut(root, quietRegrowSettle);
    }
    const QImage picture = capture(root);
    root.hide();
    // An answer means failure. The reason is dropped, and status 1 alone reports it.
    if (writeFile(picture, path))
        ::_exit(1);
}

bool shell(const Request &request, const AppSection &section, PlatformModel &platform, ThisMacModel *thisMac,
    const QString &plan, std::optional<SettingsTab> settingsTab, QSizeF size, bool permissions,
    const std::function<void(AppShell &)> &configure)
{
    SampleShell sample({ .dark = request.dark,
        .section = section,
        .platform = &platform,
        .thisMac = thisMac,
        .plan = plan.toUtf8(),
        .settingsTab = settingsTab,
        .permissions = permissions,
        .configure = configure });
    // The answer is kept so that finish() can run after the picture is taken and before the sample
    // is destroyed.
    const bool written = write(sample.view(), request, size, windowSettle);
    sample.finish();
    return written;
}

std::unique_ptr<QWidget> placeholderView(const Request &request, const QString &owner)
{
    auto view = std::make_unique<ShellGround>();
    auto *label = new MonoLabel({ .text = notDrawnYet + owner, .color = WorkspaceTheme::Token::text3 });
    QLabel *name = KitText::label(request.name(), WorkspaceFont::mono(22, QFont::Medium), &WorkspaceTheme::ink);
    QLabel *look
        = KitText::label(request.dark ? u"dark"_s : u"light"_s, WorkspaceFont::mono(12), &WorkspaceTheme::secondary);
    using namespace KitLayout;
    const Box column = Column(
        { Aligned { label, Qt::AlignHCenter }, Aligned { name, Qt::AlignHCenter }, Aligned { look, Qt::AlignHCenter } },
        12);
    // The column keeps its own height in the middle of the window, not spread over it.
    column.attachTo(view.get())->setAlignment(Qt::AlignCenter);
    return view;
}

bool placeholder(const Request &request, const QString &owner)
{
    const std::unique_ptr<QWidget> view = placeholderView(request, owner);
    return write(*view, request, window(), windowSettle);
}

} // namespace quenby::LaunchRender
