#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Files/FilesReading.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

class QNetworkRequest;

namespace quenby {

class CloudFailure;
class JSONValue;

// The reads of one agent's files from the platform's files service. It takes only the origin
// and the token source from the account's cloud client and sends on terms of its own: longer
// waits and a larger answer cap than the other platform calls (folder pages and diffs are
// big), no redirects, no cookies, no cache, and a refusal reading that keeps the service's
// code but never its detail.
//
// One client per agent; nothing in it changes after construction, so concurrent reads may
// share it. Letting it go cancels the reads still in flight, as does the stop token it was
// made with.
class FilesClient final : public FilesReading
{
public:
    using TokenSource = CloudHTTPClient::TokenSource;
    // A query member: a name, kept as it stands, and a value left out when none.
    using QueryMembers = QList<std::pair<QString, std::optional<QString>>>;

    // Longest wait for the next data of an answer.
    static constexpr std::chrono::seconds dataWait { 60 };
    // Longest a whole exchange may take, a download included.
    static constexpr std::chrono::seconds wholeExchange { 660 };
    // Largest JSON answer read; a larger one reads as "unavailable".
    static constexpr qint64 maxAnswerBytes = 8'388'608;

    // Both throw CloudFailure "invalid_request" when `agent` is not "agt-" followed by 12
    // lower-case hexadecimal digits; nothing is sent then.
    FilesClient(const CloudHTTPClient &cloud, QString agent, std::stop_token stop = {});
    FilesClient(QUrl origin, QString agent, TokenSource token, std::stop_token stop = {});
    ~FilesClient() override;

    FilesClient(const FilesClient &) = delete;
    FilesClient &operator=(const FilesClient &) = delete;

    [[nodiscard]] const QString &agent() const;
    [[nodiscard]] const QUrl &origin() const;

    [[nodiscard]] QCoro::Task<FilesListing> browse(
        QString path, std::optional<QString> cursor, std::optional<int> limit) override;
    [[nodiscard]] QCoro::Task<FilesSearchResult> search(QString query, std::optional<QString> cursor) override;
    [[nodiscard]] QCoro::Task<FilesPreview> preview(QString path) override;
    [[nodiscard]] QCoro::Task<FilesVersionList> versions() override;
    [[nodiscard]] QCoro::Task<FilesChangedList> changed(FilesSince since) override;
    [[nodiscard]] QCoro::Task<FilesDiff> diff(QString path, FilesSince since) override;
    [[nodiscard]] QCoro::Task<FilesDownload> download(std::optional<QString> path, bool zip, QUrl destination) override;

    // The address of an operation: the agent's files address, the suffix ("" or "/search"...)
    // and the members that have a value, in order, each value encoded by PlatformFiles::encode.
    // None when the query cannot stand in an address as formed (a value with no UTF-8 form).
    [[nodiscard]] std::optional<QUrl> address(const QString &suffix, const QueryMembers &members) const;
    // A GET of that address on this client's terms, without the token. Throws CloudFailure
    // "invalid_request" when there is no address.
    [[nodiscard]] QNetworkRequest request(const QString &suffix, const QueryMembers &members) const;
    // What a download asks for, without the token: the file, or the folder as a zip.
    [[nodiscard]] QNetworkRequest downloadRequest(const std::optional<QString> &path, bool zip) const;

private:
    struct State;

    [[nodiscard]] static std::optional<QUrl> addressOf(
        const State &state, const QString &suffix, const QueryMembers &members);
    [[nodiscard]] static QNetworkRequest requestOf(const State &state, const QString &suffix, const QueryMembers &members);
    [[nodiscard]] static QCoro::Task<JSONValue> exchangeJSON(
        std::shared_ptr<const State> state, QString suffix, QueryMembers members);

    std::shared_ptr<State> m_state;
};

} // namespace quenby
