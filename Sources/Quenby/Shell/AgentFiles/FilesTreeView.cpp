/*
 * Turns the state of a files session into what the left pane shows. A session signal asks for a
 * refresh(), which picks one Body from the query, the mode and the state of the load in question,
 * gathers its rows and texts, and then shows or hides the standing widgets to match. Rows go to
 * the FilesRowList, which calls back into fileRowProps() and pagingRow() only when a row needs a
 * widget or new props. Clicks call the session and change nothing here directly; the pane follows
 * when the session signals. Refusals and empty results are separate widgets, swapped by
 * showMessage().
 */
#include "Shell/AgentFiles/FilesTreeView.h"

#include "Cloud/CloudWords.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Files/ChangedTree.h"
#include "Files/FilesRow.h"
#include "Files/FilesSession.h"
#include "Files/FilesWords.h"
#include "Files/SearchRows.h"
#include "Shell/AgentFiles/FilesMessage.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/AgentFiles/FilesPaneSentence.h"
#include "Shell/AgentFiles/FilesSkeleton.h"
#include "Shell/Kit/FileTreeRow.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Support/TextRules.h"

#include <QLabel>
#include <QPointer>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

KitWrapText *treeWords(const QString &text, qreal points, QFont::Weight weight, WorkspaceTheme::Token color)
{
    return new KitWrapText({ .runs = { { text, WorkspaceFont::font(points, weight), std::nullopt } }, .color = color });
}

// No status and an unknown status both give no mark, so the row is drawn as an unchanged one would
// be.
std::optional<FileMark::Kind> treeMark(const std::optional<FilesChangeStatus> &status)
{
    if (!status)
        return std::nullopt;
    switch (status->value()) {
    case FilesChangeStatusWords::added:
        return FileMark::Kind::added;
    case FilesChangeStatusWords::modified:
        return FileMark::Kind::modified;
    case FilesChangeStatusWords::deleted:
        return FileMark::Kind::deleted;
    case FilesChangeStatusWords::unknown:
        break;
    }
    return std::nullopt;
}

// A paging row does not come through here, since the list hands those to pagingRow() instead.
FileTreeRow::Kind treeKind(const FilesRow::Kind &kind)
{
    if (const auto *folder = std::get_if<FilesRow::Kind::Folder>(&kind.value))
        return FileTreeRow::Kind::folder(folder->open);
    if (std::holds_alternative<FilesRow::Kind::Image>(kind.value))
        return FileTreeRow::Kind::image();
    // Links and kinds this copy does not know are shown, and chosen, as files.
    return FileTreeRow::Kind::file();
}

} // namespace

FilesTreeView::FilesTreeView(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    using namespace KitLayout;
    const FilesWords::ColumnWords words = FilesWords::columns;
    const QFont headFont = WorkspaceFont::font(12, QFont::Medium);
    QLabel *name = KitText::label(words.name.toString(), headFont, &WorkspaceTheme::text3);
    m_sizeHead = KitText::label(words.size.toString(), headFont, &WorkspaceTheme::text3);
    m_changedHead = KitText::label(words.changed.toString(), headFont, &WorkspaceTheme::text3);
    for (QLabel *column : { m_sizeHead, m_changedHead })
        column->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The heads take the same widths as the rows' own size and time columns, so the words stand
    // over what they name.
    m_sizeHead->setFixedWidth(int(FileTreeRow::sizeColumn));
    m_changedHead->setFixedWidth(int(FileTreeRow::timeColumn));
    m_head = new QWidget;
    KitIdentity::setIdentifier(*m_head, u"files-tree-head"_s);
    Row({ Aligned { name, Qt::AlignVCenter, 1 }, Aligned { m_sizeHead, Qt::AlignVCenter },
            Aligned { m_changedHead, Qt::AlignVCenter } },
        8, QMargins(20, 8, 18, 4))
        .attachTo(m_head);

    m_placeholder = new FilesSkeleton;
    // Both callbacks read m_props when they are called, so rows bound after setProps() get the
    // model of that moment.
    m_list = new FilesRowList([this](const FilesRowList::Line &line) { return fileRowProps(line); },
        [this](const FilesRow &row, QWidget *parent) { return pagingRow(row, parent); });
    m_shownLine = treeWords(QString(), 11.5, QFont::Normal, WorkspaceTheme::Token::text3);
    KitIdentity::setIdentifier(*m_shownLine, u"files-tree-shown"_s);
    m_shownRow = new QWidget;
    Column({ m_shownLine }, 0, QMargins(10, 10, 10, 10)).attachTo(m_shownRow);
    // Made once with no text and kept; refresh() fills in the text and shows or hides the row
    // around it.
    m_banner = new KitBanner({ .tone = KitTone::info,
        .lead = std::nullopt,
        .text = QString(),
        .button = std::nullopt,
        .buttonRole = KitRole::primary,
        .action = {},
        .size = 12,
        .glyph = std::nullopt,
        .isInline = false });
    KitIdentity::setIdentifier(*m_banner, u"files-tree-banner"_s);
    m_bannerRow = new QWidget;
    Column({ m_banner }, 0, QMargins(10, 0, 10, 0)).attachTo(m_bannerRow);

    auto *body = new QWidget;
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The list takes the height it is given, up to its cap; the spacer takes what is left over.
    m_column->addWidget(m_placeholder);
    m_column->addWidget(m_list, 1);
    m_column->addWidget(m_shownRow);
    m_column->addWidget(m_bannerRow);
    m_column->addStretch();

    Column({ m_head, Aligned { body, {}, 1 } }).attachTo(this);
    // The first refresh() draws the state the session already has, since signals tell only of
    // later changes.
    observe();
    refresh();
}

FilesTreeView::~FilesTreeView() = default;

void FilesTreeView::setProps(Props props)
{
    // Compared before the move, which overwrites the old pointer. The list is emptied on a new
    // model because it keeps the widget of a row whose id and line are equal, and that widget's
    // action would still hold the old model.
    const bool sameModel = props.model == m_props.model;
    m_props = std::move(props);
    if (!sameModel) {
        observe();
        // Rows bound for another model would send their clicks there.
        m_list->setLines({}, std::nullopt);
    }
    refresh();
}

QList<FilesRow> FilesTreeView::listed() const
{
    QList<FilesRow> shown;
    // isHidden() asks about the list's own flag, not whether it is on screen, so the rows are
    // still reported while the whole pane sits in a hidden parent.
    if (m_list->isHidden())
        return shown;
    shown.reserve(m_list->lines().size());
    for (const FilesRowList::Line &line : m_list->lines())
        shown.append(line.row);
    return shown;
}

QList<QWidget *> FilesTreeView::rows() const
{
    return m_list->isHidden() ? QList<QWidget *>() : m_list->built();
}

QWidget *FilesTreeView::row(qsizetype index) const
{
    return m_list->isHidden() ? nullptr : m_list->reveal(index);
}

void FilesTreeView::observe()
{
    // The stored handles are what makes this possible: by now setProps() has replaced the old
    // model, so its session can't be reached from here.
    for (const QMetaObject::Connection &connection : std::as_const(m_watch))
        disconnect(connection);
    m_watch.clear();
    if (!m_props.model)
        return;
    FilesSession &session = m_props.model->session();
    // The braced list compiles only while these signals share one signature; one with other
    // arguments needs its own connect().
    for (const auto signal : { &FilesSession::treeChanged, &FilesSession::rootChanged, &FilesSession::selectedChanged,
             &FilesSession::changedListChanged, &FilesSession::modeChanged, &FilesSession::queryChanged,
             &FilesSession::resultsChanged, &FilesSession::sinceChanged, &FilesSession::versionsChanged })
        m_watch.append(connect(&session, signal, this, &FilesTreeView::refreshSoon));
}

void FilesTreeView::refresh()
{
    const FilesSession *session = m_props.model ? &m_props.model->session() : nullptr;
    // By the session's own rule, so the pane never waits for a search the session does not run.
    const bool searching = session && !TextRules::trimmedBlanks(session->query()).isEmpty();
    // The mode alone does not decide the body, because a running search is tested first below and
    // wins over both modes.
    const bool changedMode = session && session->mode() == FilesSession::Mode::changed;
    // The head names the size and time columns over the tree and over a search, in either
    // mode; over the changed list it names only the files.
    const bool columns = !changedMode || searching;
    m_sizeHead->setVisible(columns);
    m_changedHead->setVisible(columns);

    // The placeholder is the fallback: a load that has neither failed nor delivered a value leaves
    // it standing.
    Body body = Body::placeholder;
    QList<FilesRow> rows;
    std::optional<QString> note;
    std::optional<QString> shown;
    std::optional<QString> banner;
    QString refusal;
    QString title;
    if (!session) {
        body = Body::placeholder;
    } else if (searching) {
        const FilesLoad<FilesSearchResult> &results = session->results();
        // Failure is tested before the value, so a refusal is what shows if a load should report
        // both.
        if (const std::optional<QString> failure = results.failure()) {
            body = Body::refused;
            refusal = *failure;
        } else if (const FilesSearchResult *result = results.get()) {
            body = result->matches.isEmpty() ? Body::noMatches : Body::search;
            if (body == Body::search)
                rows = SearchRows::rows(*result);
            else
                title = FilesWords::noMatches.toString();
            // Worked out for an empty result as well, because the banner can also stand under the
            // message that nothing matched.
            banner = FilesWords::showing(result->matches.size(), result->total, result->partial);
        }
    } else if (changedMode) {
        const FilesLoad<FilesChangedList> &changed = session->changed();
        if (const std::optional<QString> failure = changed.failure()) {
            body = Body::refused;
            refusal = *failure;
        } else if (const FilesChangedList *list = changed.get()) {
            if (list->changes.isEmpty()) {
                body = Body::nothingChanged;
                title = FilesWords::nothingChanged(session->since(), session->versions());
            } else {
                body = Body::changed;
                rows = ChangedTree::rows(list->changes);
                note = FilesRules::note(m_props.place);
                // A list cut short adds a line of its own under the rows, apart from the note,
                // which scrolls with them.
                if (list->truncated)
                    shown = FilesWords::folderMore(list->changes.size(), list->total);
            }
        }
    } else if (!session->root().isIdle() && !session->root().isLoading()) {
        // Any root state but idle and loading counts as a tree, even one that yields no rows.
        body = Body::tree;
        rows = session->browseRows();
        note = FilesRules::note(m_props.place);
    }
    // Stored before any message is made, since showMessage() reads it to choose the message's
    // stretch.
    m_body = body;

    const bool listing = body == Body::tree || body == Body::changed || body == Body::search;
    if (listing) {
        QList<FilesRowList::Line> lines;
        lines.reserve(rows.size());
        for (FilesRow &listed : rows) {
            // Settled before the row is moved into its line. A folder is not marked even when its
            // path equals the selected one. The session can't be null here, as a listing body is
            // chosen only when there is one.
            const bool selected = !listed.isFolder() && session->selected() == listed.path;
            // The counts flag follows the mode, so it is also set for a search made in changed
            // mode.
            lines.append({ .row = std::move(listed), .selected = selected, .counts = changedMode });
        }
        m_list->setLines(std::move(lines), note);
    } else {
        m_list->setLines({}, std::nullopt);
    }
    m_placeholder->setVisible(body == Body::placeholder);
    // The height cap that follows reads the list's lines, so it must come after setLines(). Five
    // matches with rows 28 high give 5 * 28 + 8 = 148; other bodies put the cap back to Qt's
    // maximum, or the last search's cap would remain.
    m_list->setVisible(listing);
    // A search's rows take only the height they need, so its banner sits under the last one.
    m_list->setMaximumHeight(body == Body::search
            ? FilesRowList::rowHeight * int(m_list->lines().size()) + FilesRowList::inset
            : QWIDGETSIZE_MAX);
    m_column->setSpacing(body == Body::search || body == Body::noMatches ? 8 : 0);

    m_shownRow->setVisible(shown.has_value());
    if (shown)
        m_shownLine->setProps(
            { .runs = { { *shown, WorkspaceFont::font(11.5), std::nullopt } }, .color = WorkspaceTheme::Token::text3 });
    const bool bannered = (body == Body::search || body == Body::noMatches) && banner;
    m_bannerRow->setVisible(bannered);
    if (bannered) {
        // Starts from the banner's present props, so that its tone, size and the rest survive a
        // change of text.
        KitBanner::Props props = m_banner->props();
        props.text = *banner;
        m_banner->setProps(std::move(props));
    }

    const QString messageKey = body == Body::refused                ? u"refused:"_s + refusal
        : (body == Body::nothingChanged || body == Body::noMatches) ? u"message:"_s + title
                                                                    : QString();
    // The prefixes keep a refusal and a title with the same words apart. An empty key means no
    // message: both pointers stay null and showMessage() then only removes the old one. While the
    // key is unchanged the widget on show is left alone.
    if (messageKey != m_messageKey) {
        m_messageKey = messageKey;
        QLabel *text = nullptr;
        QWidget *made = nullptr;
        if (body == Body::refused) {
            auto *sentence = new FilesPaneSentence({ .code = refusal });
            text = sentence->words();
            made = sentence;
        } else if (body == Body::nothingChanged || body == Body::noMatches) {
            auto *message = new FilesMessage({ .glyph = body == Body::nothingChanged ? KitGlyph::check : KitGlyph::search,
                .title = title,
                .text = std::nullopt,
                .button = std::nullopt,
                .buttonGlyph = std::nullopt,
                .action = {} });
            text = message->title();
            made = message;
        }
        showMessage(made, text);
    }
}

void FilesTreeView::showMessage(QWidget *message, QLabel *text)
{
    // Hidden at once, because deleteLater() keeps the widget until control is back in the event
    // loop and it would otherwise still take up room in the column. The text pointer is replaced
    // along with it, as it points inside the old message.
    if (m_message) {
        m_message->hide();
        m_message->deleteLater();
    }
    m_message = message;
    m_messageText = text;
    if (!m_message)
        return;
    KitIdentity::setIdentifier(*m_message, u"files-tree-message"_s);
    // Where the list would be: before the line and the banner under it. A search that found
    // nothing says so at the top, as its matches would be, with its banner right under it;
    // the other messages fill the pane.
    m_column->insertWidget(m_column->indexOf(m_list), m_message, m_body == Body::noMatches ? 0 : 1);
    // Inserting into the layout gives the message its parent but does not show it when that parent
    // is already visible.
    m_message->show();
}

QWidget *FilesTreeView::pagingRow(const FilesRow &listed, QWidget *parent) const
{
    // The button's action may run after the model is gone, so it holds a QPointer, which turns
    // null then, and its own copy of the path.
    const QPointer<FilesModel> model(m_props.model);
    // std::get throws for another kind; the list calls this only for rows that hold More.
    const auto &more = std::get<FilesRow::Kind::More>(listed.kind.value);
    auto *paging = new QWidget(parent);
    KitIdentity::setIdentifier(*paging, u"files-tree-more-"_s + listed.path);
    paging->setFixedHeight(FileTreeRow::rowHeight);
    KitWrapText *words
        = treeWords(FilesWords::folderMore(more.shown, more.total), 11.5, QFont::Normal, WorkspaceTheme::Token::text3);
    auto *button = new KitButton({ .title = FilesWords::showMore.toString(),
        .glyph = std::nullopt,
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .look = std::nullopt,
        .wide = false,
        .action =
            [model, path = listed.path] {
                if (model) {
                    // The task is not awaited. Nothing is redrawn here; the longer list appears
                    // once the session signals a change.
                    QCoro::Task<void> reading = model->session().more(path);
                }
            },
        .symbol = std::nullopt });
    KitIdentity::set(*button, u"files-tree-show-more-"_s + listed.path, FilesWords::showMore.toString());
    using namespace KitLayout;
    // Its words start where the glyphs of the rows at its depth do.
    const int indent = int(FileTreeRow::indentStep * listed.depth + FileTreeRow::leadingPadding
        + FileTreeRow::disclosureSlot + FileTreeRow::nameGap);
    // The stretch at the end keeps the words and the button together at the left, however wide the
    // pane is.
    Row({ Aligned { words, Qt::AlignVCenter }, Aligned { button, Qt::AlignVCenter }, Stretch {} }, 8,
        QMargins(indent, 0, 0, 0))
        .attachTo(paging);
    return paging;
}

FileTreeRow::Props FilesTreeView::fileRowProps(const FilesRowList::Line &line) const
{
    const QPointer<FilesModel> model(m_props.model);
    const FilesRow &listed = line.row;
    const bool folder = listed.isFolder();
    // Ages are measured from the model's clock when there is one, and from the system's otherwise.
    const QDateTime now = m_props.model ? m_props.model->now() : QDateTime::currentDateTimeUtc();
    // The name is put through shownName() for display only; the action below uses the row's path,
    // so the shown text has no part in what is opened.
    return { .name = TextRules::shownName(listed.name),
        .depth = listed.depth,
        .kind = treeKind(listed.kind),
        .mark = treeMark(listed.mark),
        .size = FilesWords::sizeColumn(listed, line.counts),
        .time = FilesWords::age(listed.modified, now, QTimeZone::systemTimeZone()),
        .selected = line.selected,
        .gone = listed.gone,
        .look = std::nullopt,
        .action = [model, folder, path = listed.path] {
            if (!model)
                return;
            // The folder flag is captured with the props. Should a row change from folder to file,
            // its line differs and the list asks for new props, action included.
            if (folder) {
                QCoro::Task<void> opening = model->session().toggle(path);
            } else {
                QCoro::Task<void> choosing = model->session().select(path);
            }
        } };
}

} // namespace quenby
