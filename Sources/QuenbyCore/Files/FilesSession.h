#pragma once

#include "Files/FilesChangedList.h"
#include "Files/FilesDiff.h"
#include "Files/FilesLoad.h"
#include "Files/FilesPreview.h"
#include "Files/FilesRow.h"
#include "Files/FilesSearchResult.h"
#include "Files/FilesSince.h"
#include "Files/FilesSource.h"
#include "Files/FilesTree.h"
#include "Files/FilesVersion.h"
#include "Support/Pause.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class FilesReading;

// The model behind one agent's Files tab: the folder tree browsed page by page, the file
// chosen for preview, the search, the saved versions, the files changed since a chosen point
// and the diff of one of them. Every read ends as a value of its state, never as an error to
// the caller; the views draw those values.
//
// Lives on the main thread; its signals fire only when a value really changes. The person
// clicks faster than the platform answers, so each answer is checked before it is applied:
// previews and diffs carry the ticket `asked`, changed lists the ticket `changedAsked`, and a
// search answer must still fit the typed query. A typed query is searched only after a pause.
//
// The model may be freed while reads are in flight: they run to their end on a reader they
// keep alive and then find the model gone.
class FilesSession final : public QObject
{
    Q_OBJECT

public:
    enum class Mode { all, changed };
    enum class DiffStyle { sideBySide, unified };

    // Waits for the given time; may throw when the token is stopped first.
    using Sleep = quenby::Sleep;

    // The pause between the last keystroke and the search that the application uses.
    static constexpr std::chrono::milliseconds searchDelay { 250 };
    // Saved versions the range picker lists before it is expanded.
    static constexpr int pickerVersions = 3;
    // Characters of the query searched for.
    static constexpr qsizetype queryLimit = 200;

    // Reads nothing yet. Without `sleep`, pauses are timers on the main thread.
    FilesSession(std::shared_ptr<FilesReading> reader, std::chrono::milliseconds delay, Sleep sleep = {},
        QObject *parent = nullptr);
    ~FilesSession() override;

    [[nodiscard]] Mode mode() const { return m_mode; }
    [[nodiscard]] const FilesTree &tree() const { return m_tree; }
    [[nodiscard]] const FilesLoad<FilesSource> &root() const { return m_root; }
    [[nodiscard]] const std::optional<QString> &selected() const { return m_selected; }
    [[nodiscard]] const FilesLoad<FilesPreview> &preview() const { return m_preview; }
    [[nodiscard]] const QString &query() const { return m_query; }
    [[nodiscard]] const FilesLoad<FilesSearchResult> &results() const { return m_results; }
    [[nodiscard]] const FilesSince &since() const { return m_since; }
    [[nodiscard]] const QList<FilesVersion> &versions() const { return m_versions; }
    [[nodiscard]] const FilesLoad<FilesChangedList> &changed() const { return m_changed; }
    [[nodiscard]] const FilesLoad<FilesDiff> &diff() const { return m_diff; }
    [[nodiscard]] DiffStyle diffStyle() const { return m_diffStyle; }
    [[nodiscard]] const std::optional<QString> &notice() const { return m_notice; }
    [[nodiscard]] const std::optional<FilesSource> &latestSource() const { return m_latestSource; }

    // The two values the views set.
    void setDiffStyle(DiffStyle style);
    void setNotice(std::optional<QString> notice);

    // (Re)reads the root folder, the saved versions and the changed list side by side, and
    // starts browsing over: cached folders, open folders, the selection, its preview and
    // diff are dropped, and answers to earlier previews and diffs with them.
    [[nodiscard]] QCoro::Task<void> load();
    // Opens or closes a folder, reading its first page when it is neither cached nor in flight.
    [[nodiscard]] QCoro::Task<void> toggle(QString path);
    // Reads the next page of a folder; nothing while one is read or after the last.
    [[nodiscard]] QCoro::Task<void> more(QString path);
    // Chooses a file and reads its preview (all files) or its diff (changed files); a path
    // known as a folder changes nothing.
    [[nodiscard]] QCoro::Task<void> select(QString path);
    [[nodiscard]] QCoro::Task<void> setMode(Mode mode);
    // Re-reads the changed list, and the selected file's diff when changed files are shown.
    [[nodiscard]] QCoro::Task<void> setSince(FilesSince since);
    // Takes the find field's text and searches it after the pause, unless more is typed first.
    void type(const QString &text);
    // Searches the current query at once; a pending delayed search still runs.
    [[nodiscard]] QCoro::Task<void> searchNow();

    // A folder read, a folder entry of its parent's listing, or a folder match of the search.
    [[nodiscard]] bool isFolder(const QString &path) const;

    // The tree's rows, files marked with their status in the loaded changed list.
    [[nodiscard]] QList<FilesRow> browseRows() const;
    [[nodiscard]] bool hasFiles() const;
    [[nodiscard]] bool canDownloadEverything() const { return hasFiles(); }
    // The platform's count, which may exceed the changes listed.
    [[nodiscard]] std::optional<qint64> changedCount() const;
    // The workspace shows nothing to browse: loaded, all files, no query, and no rows.
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] const std::optional<FilesSource> &source() const { return m_latestSource; }

    // The failure text kept for a failed read: a platform refusal's code, "unavailable" for
    // anything else.
    [[nodiscard]] static QString failureText(std::exception_ptr error);
    // The query as searched: without blanks at its ends, cut to `queryLimit` characters.
    [[nodiscard]] static QString searchedText(const QString &query);

Q_SIGNALS:
    void modeChanged();
    void treeChanged();
    void rootChanged();
    void selectedChanged();
    void previewChanged();
    void queryChanged();
    void resultsChanged();
    void sinceChanged();
    void versionsChanged();
    void changedListChanged();
    void diffChanged();
    void diffStyleChanged();
    void noticeChanged();
    void latestSourceChanged();

private:
    [[nodiscard]] QCoro::Task<void> readDiff(QString path, qint64 ask);
    [[nodiscard]] QCoro::Task<void> readChanged();

    template<typename T> void assign(T &field, T value, void (FilesSession::*changed)());
    // After a read: the session went, or is going and takes no answer.
    [[nodiscard]] static bool gone(const QPointer<FilesSession> &self);

    std::shared_ptr<FilesReading> m_reader;
    bool m_closing = false;
    std::chrono::milliseconds m_delay;
    Sleep m_sleep;

    Mode m_mode = Mode::all;
    FilesTree m_tree;
    FilesLoad<FilesSource> m_root;
    std::optional<QString> m_selected;
    FilesLoad<FilesPreview> m_preview;
    QString m_query;
    FilesLoad<FilesSearchResult> m_results;
    FilesSince m_since;
    QList<FilesVersion> m_versions;
    FilesLoad<FilesChangedList> m_changed;
    FilesLoad<FilesDiff> m_diff;
    DiffStyle m_diffStyle = DiffStyle::sideBySide;
    std::optional<QString> m_notice;
    std::optional<FilesSource> m_latestSource;

    // Stopped by the next keystroke: the pending delayed search.
    std::stop_source m_search;
    qint64 m_asked = 0;
    qint64 m_changedAsked = 0;
};

} // namespace quenby
