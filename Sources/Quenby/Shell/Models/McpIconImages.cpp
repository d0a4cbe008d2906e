#include "Shell/Models/McpIconImages.h"

#include "Library/McpCatalogEndpoints.h"
#include "Library/McpIconCache.h"
#include "Support/Clock.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// Icons decode behind everything the person waits for: a pool of its own at low priority,
// two threads, so a storefront of new icons never takes the cores from the window.
QThreadPool &McpIconImages::decodePool()
{
    struct Holder
    {
        QThreadPool pool;
        Holder()
        {
            pool.setObjectName(u"McpIcons"_s);
            pool.setMaxThreadCount(2);
            pool.setThreadPriority(QThread::LowPriority);
            // Qt 6.4 keeps one allocation limit for every reader of the process. Icons are
            // the only pictures this application decodes from outside, so the limit is
            // theirs: a format that cannot scale while it reads (WebP) allocates the whole
            // image first, and an icon claiming more than this is refused unread.
            const int limit = QImageReader::allocationLimit();
            if (limit == 0 || limit > McpIconImages::allocationLimit)
                QImageReader::setAllocationLimit(McpIconImages::allocationLimit);
        }
    };
    // Made once and never destroyed: a pool torn down among the static destructors, after
    // the application object has gone, can wait for ever on its own idle threads at exit.
    static Holder *const holder = new Holder;
    return holder->pool;
}

namespace {

// The size to read an image of `declared` pixels at: the longest side brought down to the
// limit, keeping the shape. Pixels are never enlarged; a drawing is made at the limit, since
// its size is only the one it suggests.
QSize iconReadSize(const QSize &declared, bool drawing)
{
    const int longest = std::max(declared.width(), declared.height());
    if (longest <= McpIconImages::longestSide && !drawing)
        return declared;
    const QSize scaled = declared.scaled(McpIconImages::longestSide, McpIconImages::longestSide, Qt::KeepAspectRatio);
    return scaled.expandedTo(QSize(1, 1));
}

} // namespace

McpIconImages &McpIconImages::shared()
{
    static McpIconImages images;
    return images;
}

McpIconImages::~McpIconImages() = default;

void McpIconImages::use(const CloudHTTPClient &client, std::shared_ptr<Clock> clock)
{
    if (m_cache)
        return;
    // The client is kept whole: it asks its token source on every read, so a renewed token
    // is used and none is held here.
    m_cache = std::make_unique<McpIconCache>(
        [client](QString name) { return readIcon(client, std::move(name)); }, std::move(clock));
}

QCoro::Task<std::optional<QByteArray>> McpIconImages::readIcon(CloudHTTPClient client, QString name)
{
    QCoro::Task<std::optional<QByteArray>> reading = McpCatalogEndpoints::catalogIcon(client, std::move(name));
    std::optional<QByteArray> bytes = co_await std::move(reading);
    // The cache keeps the bytes for the life of the process; a body read in chunks carries
    // room to grow that would be kept with it.
    if (bytes)
        bytes->squeeze();
    co_return bytes;
}

QImage McpIconImages::image(const std::optional<QString> &name) const
{
    return name ? m_images.value(*name) : QImage();
}

bool McpIconImages::arrived(const std::optional<QString> &name) const
{
    return name && m_images.contains(*name);
}

QPropertyNotifier McpIconImages::watch(const QString &name, std::function<void()> changed)
{
    return arrival(name).addNotifier(std::move(changed));
}

QProperty<bool> &McpIconImages::arrival(const QString &name)
{
    std::shared_ptr<QProperty<bool>> &held = m_arrivals[name];
    if (!held)
        held = std::make_shared<QProperty<bool>>(m_images.contains(name));
    return *held;
}

void McpIconImages::load(const std::optional<QString> &name)
{
    if (!name || !m_cache || m_asked.contains(*name))
        return;
    // Taken before anything waits, so tiles asking in the same moment share one read and
    // one decoding.
    m_asked.insert(*name);
    fetch(*name);
}

QCoro::Task<void> McpIconImages::fetch(QString name)
{
    const QPointer<McpIconImages> self(this);
    const quint64 era = m_era;
    QCoro::Task<std::optional<QByteArray>> reading = m_cache->icon(name);
    const std::optional<QByteArray> data = co_await std::move(reading);
    if (!self || self->m_era != era)
        co_return;
    if (!data) {
        m_asked.remove(name);
        co_return;
    }
    const QFuture<std::optional<QImage>> decoding = picture(*data);
    std::optional<QImage> decoded = co_await decoding;
    if (!self || self->m_era != era)
        co_return;
    if (!decoded) {
        m_asked.remove(name);
        co_return;
    }
    store(name, std::move(*decoded));
}

void McpIconImages::store(const QString &name, QImage image)
{
    m_images.insert(name, std::move(image));
    if (const auto held = m_arrivals.constFind(name); held != m_arrivals.constEnd())
        (*held)->setValue(true);
    Q_EMIT pictureArrived(name);
}

QFuture<std::optional<QImage>> McpIconImages::picture(QByteArray data)
{
    return QtConcurrent::run(&decodePool(), [data = std::move(data)] { return decode(data); });
}

std::optional<QImage> McpIconImages::decode(const QByteArray &data)
{
    // Sets the process's allocation limit before the first reader runs, on whatever thread.
    Q_UNUSED(decodePool());
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize declared = reader.size();
    const QByteArray format = reader.format();
    const bool drawing = format == "svg" || format == "svgz";
    // Reading at the small size is what keeps memory small: JPEG decodes at a fraction,
    // PNG scales line by line, a drawing is drawn at that size.
    if (declared.isValid() && !declared.isEmpty())
        reader.setScaledSize(iconReadSize(declared, drawing));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // A format that does not tell its size beforehand is scaled once read.
    if (std::max(image.width(), image.height()) > longestSide)
        image = image.scaled(longestSide, longestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Premultiplied pixels draw without a conversion on every paint.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.setDevicePixelRatio(pictureRatio);
    return image;
}

void McpIconImages::resetForTests()
{
    ++m_era;
    m_cache.reset();
    m_images.clear();
    m_asked.clear();
    // The properties stay: tiles may still hold handles to them.
    for (const std::shared_ptr<QProperty<bool>> &held : std::as_const(m_arrivals))
        held->setValue(false);
}

} // namespace quenby
