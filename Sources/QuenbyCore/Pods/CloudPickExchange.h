#pragma once

#include "Pods/CloudTerminalPick.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;

namespace quenby {

class Clock;

// Carries the terminal pick hand-off between processes of this user. A request is a small
// notice file dropped atomically into a folder only this user can enter (0700, checked,
// never through a link) and seen by every listening exchange through a watch on that
// folder; the answer goes into the tab's pick file in "picks" under the same folder. Nothing
// leaves the user: no bus, no socket, no file another user could read or plant.
//
// Notices are kept for `noticeLifetime`, longer than any asker polls, and removed by the
// next post after that. A listener ignores what was there before it started and notices
// older than their lifetime. Lives on one thread, the one with the event loop it watches on.
class CloudPickExchange final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds noticeLifetime { 60'000 };

    // `clock` stamps and ages the notices; the system clock when null.
    explicit CloudPickExchange(QString folder, std::shared_ptr<Clock> clock = {}, QObject *parent = nullptr);
    ~CloudPickExchange() override;

    CloudPickExchange(const CloudPickExchange &) = delete;
    CloudPickExchange &operator=(const CloudPickExchange &) = delete;

    // "larkwell-cloud-pick" in this user's private runtime folder (XDG_RUNTIME_DIR, else a
    // checked folder of the user's own under /tmp); nothing when there is none.
    [[nodiscard]] static std::optional<QString> defaultFolder();

    [[nodiscard]] const QString &folder() const { return m_folder; }
    // The folder of the tabs' pick files.
    [[nodiscard]] QString picksFolder() const;

    // Asking side: posts the request to every listening exchange, after removing the tab's
    // earlier pick file and notices past their lifetime. Throws PosixError when the folder
    // cannot be made private or the notice cannot be written.
    void post(const CloudTerminals::PickRequest &request);
    // The text of `tab`'s pick file as awaitPick reads it: nothing when it is missing, is not
    // a small regular file, or is not UTF-8. The reader holds only the path, so it may
    // outlive the exchange and run on any thread.
    [[nodiscard]] std::function<std::optional<QString>()> pickReader(const QUuid &tab) const;
    // Removes `tab`'s pick file once its answer is taken or given up.
    void forgetPick(const QUuid &tab);

    // Answering side: starts watching for requests; false when the folder cannot be made
    // private or watched. Requests already waiting are not news and are not delivered.
    bool listen();
    // Delivers the requests that arrived since the last look; the watch calls it, and so
    // may anyone who wants to look now.
    void collect();
    // Writes the acknowledgement, then later the answer, into the request's pick file; each
    // replaces the file whole. Throws PosixError.
    void acknowledge(const CloudTerminals::PickRequest &request);
    void answer(const CloudTerminals::PickRequest &request, const CloudTerminalChoice &choice);

Q_SIGNALS:
    // Once for each request a listening exchange sees, in the order of the notices' names.
    void requested(const quenby::CloudTerminals::PickRequest &request);

private:
    void ensureFolder(const QString &folder) const;
    void writePick(const QUuid &tab, const QString &text);
    [[nodiscard]] QStringList noticeNames() const;
    [[nodiscard]] bool stale(const QString &noticeName) const;

    QString m_folder;
    std::shared_ptr<Clock> m_clock;
    QFileSystemWatcher *m_watcher = nullptr;
    QSet<QString> m_seen;
};

} // namespace quenby
