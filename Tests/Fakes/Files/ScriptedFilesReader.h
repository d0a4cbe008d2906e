#pragma once

#include "Files/FilesReading.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace quenby::test {

// A files reader whose every read waits until the test answers it, in any order, so answers
// that arrive late or out of order are shown without sleeping. Records every call.
class ScriptedFilesReader final : public FilesReading
{
public:
    enum class Operation { browse, search, preview, versions, changed, diff, download };

    struct Call
    {
        Operation operation = Operation::browse;
        // The folder or file path; for a search, the query.
        QString path;
        std::optional<QString> cursor;
        std::optional<int> limit;
        std::optional<FilesSince> since;
        bool answered = false;
    };

    using Answer = std::variant<FilesListing, FilesSearchResult, FilesPreview, FilesVersionList, FilesChangedList,
        FilesDiff, FilesDownload>;

    ScriptedFilesReader();
    ~ScriptedFilesReader() override;

    QCoro::Task<FilesListing> browse(QString path, std::optional<QString> cursor, std::optional<int> limit) override;
    QCoro::Task<FilesSearchResult> search(QString query, std::optional<QString> cursor) override;
    QCoro::Task<FilesPreview> preview(QString path) override;
    QCoro::Task<FilesVersionList> versions() override;
    QCoro::Task<FilesChangedList> changed(FilesSince since) override;
    QCoro::Task<FilesDiff> diff(QString path, FilesSince since) override;
    QCoro::Task<FilesDownload> download(std::optional<QString> path, bool zip, QUrl destination) override;

    [[nodiscard]] QList<Call> calls() const;
    [[nodiscard]] qsizetype count() const;
    // The index of the only unanswered call of `operation`; throws when there is not exactly one.
    [[nodiscard]] qsizetype pending(Operation operation) const;

    // Lets call `index` return `answer`, whose type must be the one the call returns; the
    // waiting read resumes on the event loop. Throws on a wrong index, type or second answer.
    void answer(qsizetype index, Answer answer);
    // Lets call `index` throw `error`.
    void fail(qsizetype index, std::exception_ptr error);
    // Lets every call not answered yet throw `error`.
    void failWaiting(std::exception_ptr error);
    // Every read has been answered and has resumed its caller.
    [[nodiscard]] bool settled() const;

private:
    struct Pending;
    template<typename T> QCoro::Task<T> wait(Call call);
    Pending &slot(qsizetype index);

    QList<std::shared_ptr<Pending>> m_pending;
};

} // namespace quenby::test
