#pragma once

#include "Support/QueuedOnce.h"

#include "Files/FilesRules.h"
#include "Shell/AgentFiles/FilesRowList.h"
#include "Shell/Kit/FileTreeRow.h"

#include <QList>
#include <QMetaObject>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace quenby {

class FilesModel;
class FilesSkeleton;
class KitBanner;
class KitWrapText;
struct FilesRow;

// The left pane of an agent's Files tab: the column head over one of three lists of file
// rows, namely the agent's folder tree (folders opened and closed in place, each long folder
// read a page at a time through its "Show more" row), the files changed in the chosen range,
// or the matches of a file-name search, with still placeholder rows while a list is read and
// the refusal's sentence when it was refused. A search shows whenever the find field holds
// more than blanks, whatever the mode. It draws only what the files session publishes, chosen
// afresh on every change, and sends every click back to it; the tab handles a failed or empty
// root itself.
class FilesTreeView final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // Observed.
        FilesModel *model = nullptr;
        FilesRules::Place place;
    };

    // What fills the pane under its head.
    enum class Body { placeholder, tree, changed, nothingChanged, search, noMatches, refused };

    static constexpr int rowInset = FilesRowList::inset;

    explicit FilesTreeView(Props props, QWidget *parent = nullptr);
    ~FilesTreeView() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] Body body() const { return m_body; }
    [[nodiscard]] bool showsPlaceholder() const { return m_body == Body::placeholder; }
    // The rows of the list on show, in order; empty while none shows.
    [[nodiscard]] QList<FilesRow> listed() const;
    // The row widgets that exist now (those near the viewport), in order.
    [[nodiscard]] QList<QWidget *> rows() const;
    // The widget of the listed row at `index`, scrolled into view first.
    [[nodiscard]] QWidget *row(qsizetype index) const;

    // The pieces, for tests.
    [[nodiscard]] QWidget *head() const { return m_head; }
    [[nodiscard]] QLabel *sizeHead() const { return m_sizeHead; }
    [[nodiscard]] QLabel *changedHead() const { return m_changedHead; }
    [[nodiscard]] FilesRowList *list() const { return m_list; }
    [[nodiscard]] FilesSkeleton *placeholder() const { return m_placeholder; }
    // The line under a changed list cut short, and the banner under a search cut short.
    [[nodiscard]] KitWrapText *shownLine() const { return m_shownLine; }
    [[nodiscard]] KitBanner *banner() const { return m_banner; }
    // The message or the refusal's sentence, while one shows.
    [[nodiscard]] QWidget *message() const { return m_message; }
    // Its title, or the refusal's words.
    [[nodiscard]] QLabel *messageText() const { return m_messageText; }

private:
    void observe();
    // Redraws once the present event is handled: a click's own row may be replaced.
    void refreshSoon() { m_refreshSoon.ask(); }
    void refresh();
    void showMessage(QWidget *message, QLabel *text);
    [[nodiscard]] QWidget *pagingRow(const FilesRow &row, QWidget *parent) const;
    [[nodiscard]] FileTreeRow::Props fileRowProps(const FilesRowList::Line &line) const;

    Props m_props;
    QList<QMetaObject::Connection> m_watch;
    QueuedOnce m_refreshSoon { this, [this] { refresh(); } };
    Body m_body = Body::placeholder;
    // What the message on show says, so a redraw that changes nothing keeps it.
    QString m_messageKey;

    QWidget *m_head = nullptr;
    QLabel *m_sizeHead = nullptr;
    QLabel *m_changedHead = nullptr;
    QVBoxLayout *m_column = nullptr;
    FilesSkeleton *m_placeholder = nullptr;
    FilesRowList *m_list = nullptr;
    QWidget *m_shownRow = nullptr;
    KitWrapText *m_shownLine = nullptr;
    QWidget *m_bannerRow = nullptr;
    KitBanner *m_banner = nullptr;
    QWidget *m_message = nullptr;
    QLabel *m_messageText = nullptr;
};

} // namespace quenby
