#pragma once

#include "Cloud/CloudHTTPClient.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QProperty>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace quenby {

class Clock;
class McpIconCache;

// The catalog server icons of the whole application as pictures ready to draw, by the
// server's catalog name. One icon cache, installed by the first platform client the platform
// model hands over and kept for the rest of the process, reads each icon once; the bytes are
// decoded off the main thread into a small picture, stored for the life of the process and
// announced to the tiles that show that one server. Main thread only.
class McpIconImages final : public QObject
{
    Q_OBJECT

public:
    // The longest side of a stored picture in pixels; it draws at half that in points.
    static constexpr int longestSide = 128;
    static constexpr qreal pictureRatio = 2;
    // The most a single icon may take while it is decoded, in megabytes (4096 by 4096
    // pixels of four bytes).
    static constexpr int allocationLimit = 64;

    [[nodiscard]] static McpIconImages &shared();
    ~McpIconImages() override;

    // Installs the cache with a loader that reads icons through `client`; once a cache is
    // installed, later clients change nothing. `clock` times the pause after a failed read
    // (tests pass their own).
    void use(const CloudHTTPClient &client, std::shared_ptr<Clock> clock = nullptr);
    // The installed cache; null before the first use().
    [[nodiscard]] McpIconCache *cache() const { return m_cache.get(); }

    // The stored pictures; entries are only ever added.
    [[nodiscard]] const QHash<QString, QImage> &images() const { return m_images; }
    // The stored picture of `name`; a null image while there is none.
    [[nodiscard]] QImage image(const std::optional<QString> &name) const;
    // The names whose icon is being read or decoded, or whose picture is stored. A name
    // leaves when its read or its decoding gives no picture, so a later load asks again.
    [[nodiscard]] const QSet<QString> &asked() const { return m_asked; }

    // Asks for the icon of `name` and returns at once; the picture, if any, arrives later.
    // Without a name, without a cache yet, or for a name already asked, nothing happens (and
    // nothing is kept for later).
    void load(const std::optional<QString> &name);

    // Whether a picture is stored for `name`; false without a name.
    [[nodiscard]] bool arrived(const std::optional<QString> &name) const;
    // Calls `changed` whenever arrived(name) changes (it turns true once, when the picture
    // is stored), for as long as the handle is kept. Only the watchers of `name` are
    // called, so a picture that arrives wakes the tiles that show it and no others.
    [[nodiscard]] QPropertyNotifier watch(const QString &name, std::function<void()> changed);

    // Decodes icon bytes into a picture on a low-priority pool of its own; none for bytes
    // that are not an image. The answer is awaited on the caller's thread.
    [[nodiscard]] static QFuture<std::optional<QImage>> picture(QByteArray data);
    // The decoding itself, blocking: scaled while it is read so the longest side is at most
    // `longestSide` pixels (never enlarged, save for drawings, which have no pixels of
    // their own), turned upright, with a pixel ratio of `pictureRatio`.
    [[nodiscard]] static std::optional<QImage> decode(const QByteArray &data);
    // The pool picture() decodes on.
    [[nodiscard]] static QThreadPool &decodePool();

    // Tests start again with no cache and nothing stored or asked.
    void resetForTests();

Q_SIGNALS:
    // A picture for `name` has been stored; once per name.
    void pictureArrived(const QString &name);

private:
    McpIconImages() = default;

    // One icon's bytes from the platform, as the cache keeps them.
    static QCoro::Task<std::optional<QByteArray>> readIcon(CloudHTTPClient client, QString name);
    QCoro::Task<void> fetch(QString name);
    void store(const QString &name, QImage image);
    // The per-name answer watch() hands out, made on first ask.
    QProperty<bool> &arrival(const QString &name);

    std::unique_ptr<McpIconCache> m_cache;
    QHash<QString, QImage> m_images;
    QSet<QString> m_asked;
    // Kept for the life of the process: a tile's handle refers to its name's property.
    QHash<QString, std::shared_ptr<QProperty<bool>>> m_arrivals;
    // Rises with every reset, so a read begun before one is dropped when it ends.
    quint64 m_era = 0;
};

} // namespace quenby
