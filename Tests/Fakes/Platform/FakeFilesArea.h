#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QSize>
#include <QString>

#include <optional>

namespace quenby::test {

// The platform's files service for agents' workspaces, over in-memory files:
//
//   GET /v1/platform/agents/<agent>/files            ?path=&cursor=&limit=  a folder page
//   GET .../files/search                             ?q=&cursor=            names holding q
//   GET .../files/preview                            ?path=                 text, image or none
//   GET .../files/versions                                                  saved versions
//   GET .../files/changed                            ?since=                changes after a point
//   GET .../files/diff                               ?path=&since=          one file's diff
//   GET .../files/download                           ?path=                 the file's bytes
//   GET .../files/zip                                ?path=                 a folder as a zip
//
// Routes are registered per agent (serve), under that agent's files address only, so the
// agents and GitHub areas keep the rest of /v1/platform/agents/. A GitHub area made after
// serve() takes over every agent path, files included: make it first.
//
// Folders exist through the files in them. Cursors are offsets; a page holds `limit`
// entries, or the page size set here when the request gives none. A fault, when set,
// answers every files request in its place until it is cleared.
class FakeFilesArea final : public FakePlatform::Area
{
public:
    struct Fault
    {
        enum class Kind {
            Refuse, // `status` with `body` as `contentType` (empty: no Content-Type)
            Redirect, // 302 to the same address under /moved, with `body` as `contentType`
            Oversized, // 200 with a JSON object of exactly `size` bytes
            NotJSON, // 200 with a body that is not JSON
            Truncated, // 200 announcing more than is sent, then the connection closes
            Compressed, // 200 with a deflate-encoded JSON body nobody asked for
        };
        Kind kind = Kind::Refuse;
        int status = 500;
        QByteArray body;
        QByteArray contentType;
        qint64 size = 0;

        static Fault refuse(int status, QByteArray body, QByteArray contentType = "application/json");
        static Fault redirect(QByteArray body = {}, QByteArray contentType = "text/html");
        static Fault oversized(qint64 size);
        static Fault notJSON();
        static Fault truncated();
        static Fault compressed();
    };

    struct Change
    {
        QString path;
        QString status; // "A", "M", "D"
        QDateTime at;
        qint64 added = 0;
        qint64 removed = 0;
        QString diff;
        // The platform compares no lines of a binary file, nor of one with a side over 2 MB.
        bool binary = false;
        bool tooLarge = false;
    };

    explicit FakeFilesArea(FakePlatform &fake);

    // Answers the files requests of `agent` from now on; once an agent, however often asked.
    void serve(const QString &agent);
    [[nodiscard]] bool serves(const QString &agent) const;

    void putFile(const QString &agent, const QString &path, QByteArray bytes,
        QString contentType = QStringLiteral("text/plain"), std::optional<QSize> pixels = std::nullopt);
    // Newest last; listed newest first.
    void putVersion(const QString &agent, const QString &id, const QString &reason, const QDateTime &savedAt);
    void putChange(const QString &agent, Change change);
    // The time of the person's last message, the start of "last-message".
    void setLastMessage(const QString &agent, const QDateTime &at);
    // The "X-Larkwell-Source" header of downloads; none leaves it out.
    void setDownloadSource(std::optional<QByteArray> source);
    // Entries in a page when the request names no limit (100 at first).
    void setPageSize(int size);
    // Changes listed at most, the rest counted in the total and the list marked cut short;
    // none lists them all.
    void setChangedLimit(std::optional<int> limit);
    // Searches answer as stopped before the end.
    void setSearchPartial(bool partial);
    void setFault(std::optional<Fault> fault);

    // The bytes of every file in the agent's workspace, by path.
    [[nodiscard]] QMap<QString, QByteArray> files(const QString &agent) const;
    // The files requests received, oldest first.
    [[nodiscard]] QList<RecordedRequest> requests() const;

private:
    struct FakeFile
    {
        QByteArray bytes;
        QString contentType;
        std::optional<QSize> pixels;
    };
    struct FakeVersion
    {
        QString id;
        QString reason;
        QDateTime savedAt;
    };
    struct Workspace
    {
        QMap<QString, FakeFile> files;
        QList<FakeVersion> versions;
        QList<Change> changes;
        QDateTime lastMessage;
    };

    FakeResponse route(const QString &agent, const RecordedRequest &request);
    FakeResponse faulty(const Fault &fault, const RecordedRequest &request);
    FakeResponse browse(const Workspace &workspace, const QMap<QString, QString> &query) const;
    FakeResponse search(const Workspace &workspace, const QMap<QString, QString> &query) const;
    FakeResponse preview(const Workspace &workspace, const QMap<QString, QString> &query) const;
    FakeResponse versions(const Workspace &workspace) const;
    static QJsonObject versionRecord(const FakeVersion &version);
    // Reads "since" into the time after which changes count (invalid: all of them) and the
    // version the range starts from (the one it names, or for the last message the newest
    // saved at or before it); a refusal when it cannot be read.
    std::optional<FakeResponse> rangeStart(
        const Workspace &workspace, const QString &since, QDateTime &at, std::optional<QJsonObject> &base) const;
    FakeResponse changed(const Workspace &workspace, const QMap<QString, QString> &query) const;
    FakeResponse diff(const Workspace &workspace, const QMap<QString, QString> &query) const;
    FakeResponse download(const Workspace &workspace, const QMap<QString, QString> &query) const;
    FakeResponse zip(const Workspace &workspace, const QMap<QString, QString> &query) const;

    FakePlatform &m_fake;
    mutable QMutex m_lock;
    QMap<QString, Workspace> m_workspaces;
    QSet<QString> m_served;
    std::optional<QByteArray> m_downloadSource;
    int m_pageSize = 100;
    std::optional<int> m_changedLimit;
    bool m_searchPartial = false;
    std::optional<Fault> m_fault;
    QList<RecordedRequest> m_requests;
};

} // namespace quenby::test
