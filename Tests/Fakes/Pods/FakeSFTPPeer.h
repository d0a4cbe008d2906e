#pragma once

#include "Pods/SFTP/SFTPOptions.h"
#include "Support/LaterDeleter.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QtGlobal>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace quenby {
class SFTPClient;
}

namespace quenby::test {

// The server end of an SFTP client's connection, played in this process over two pipes: it
// records every request, answers INIT with a VERSION of its choice, and leaves every other
// answer to the test, as whole packets or as raw bytes cut and merged however the test likes,
// including bytes no real server would send.
class FakeSFTPPeer
{
public:
    struct Request
    {
        quint8 type = 0;
        quint32 id = 0;
        // What follows the id.
        QByteArray body;
    };

    // One entry of a NAME reply.
    struct Name
    {
        QByteArray name;
        std::optional<quint64> size;
        std::optional<quint32> permissions;
        std::optional<quint32> modified;
    };

    // Called for each request as it arrives (INIT excepted), once all that arrived together
    // are recorded.
    using Responder = std::function<void(FakeSFTPPeer &peer, const Request &request)>;

    FakeSFTPPeer();
    ~FakeSFTPPeer();
    FakeSFTPPeer(const FakeSFTPPeer &) = delete;
    FakeSFTPPeer &operator=(const FakeSFTPPeer &) = delete;

    // A client over this peer, once the version exchange is done; call once.
    [[nodiscard]] QCoro::Task<std::unique_ptr<SFTPClient>> connect(SFTPOptions options = {});

    // The frame that answers INIT; none leaves INIT unanswered. A plain version 3 by default.
    void setVersion(std::optional<QByteArray> frame) { m_version = std::move(frame); }
    void setResponder(Responder responder) { m_responder = std::move(responder); }

    [[nodiscard]] const QList<Request> &requests() const { return m_requests; }
    [[nodiscard]] QList<Request> requestsOf(quint8 type) const;
    // The most requests that were waiting for an answer at one time.
    [[nodiscard]] int mostOutstanding() const { return m_mostOutstanding; }
    // The body of the INIT the client sent, empty until one came.
    [[nodiscard]] const QByteArray &init() const { return m_init; }
    // Bytes the client has written that the peer has not read yet.
    [[nodiscard]] int unreadFromClient() const;

    // Frames `body` and sends it; counts as the answer to one request.
    void reply(const QByteArray &body);
    // Sends bytes as they are.
    void sendRaw(const QByteArray &bytes);
    // Ends the client's output, as a server that exits does, once what was sent is written.
    void hangUp();
    // Closes the peer's end of the client's input, so the client's next write fails.
    void stopListening();

    // Runs the event loop until `count` requests (INIT excepted) have arrived.
    bool waitForRequests(int count);
    // Runs the event loop until the client has read everything sent to it.
    bool waitUntilTaken();

    [[nodiscard]] static QByteArray frame(const QByteArray &body);
    [[nodiscard]] static QByteArray version(const QList<QPair<QByteArray, QByteArray>> &extensions = {});
    [[nodiscard]] static QByteArray status(quint32 id, quint32 code, const QByteArray &message = {});
    [[nodiscard]] static QByteArray handle(quint32 id, const QByteArray &handle);
    [[nodiscard]] static QByteArray data(quint32 id, const QByteArray &bytes);
    [[nodiscard]] static QByteArray attrs(quint32 id, std::optional<quint64> size, std::optional<quint32> permissions,
        std::optional<quint32> modified = std::nullopt);
    [[nodiscard]] static QByteArray names(quint32 id, const QList<Name> &entries);
    // An attribute block with the fields given.
    [[nodiscard]] static QByteArray attributes(
        std::optional<quint64> size, std::optional<quint32> permissions, std::optional<quint32> modified);

    // File type bits of a mode.
    static constexpr quint32 regularFile = 0100644;
    static constexpr quint32 directory = 040755;
    static constexpr quint32 symbolicLink = 0120777;

private:
    void readRequests();
    void flush();

    int m_fromClient = -1;
    int m_toClient = -1;
    // The client's own ends until `connect` hands them over.
    int m_clientInput = -1;
    int m_clientOutput = -1;
    // A second descriptor of the pipe the client reads, to ask how much it has not read yet.
    int m_clientOutputProbe = -1;
    Owned<QSocketNotifier> m_notifier;
    Owned<QSocketNotifier> m_writable;
    QByteArray m_queued;
    bool m_hangingUp = false;
    QByteArray m_buffer;
    QByteArray m_init;
    QList<Request> m_requests;
    int m_outstanding = 0;
    int m_mostOutstanding = 0;
    std::optional<QByteArray> m_version;
    Responder m_responder;
};

} // namespace quenby::test
